#include "hosts/posix/host_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/name_matching.h"
#include "hosts/posix/signals_deferred.h"

namespace korv {

namespace {

class HostInputFile : public InputFile {
 public:
  explicit HostInputFile(int fd) : fd_(fd) {}
  ~HostInputFile() override { ::close(fd_); }
  HostInputFile(const HostInputFile&) = delete;
  HostInputFile& operator=(const HostInputFile&) = delete;

  std::optional<std::size_t> Read(std::span<std::uint8_t> buffer) override {
    for (;;) {
      const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) return std::nullopt;
    }
  }

 private:
  int fd_;
};

// Whether the entry is a directory, following a symbolic link; an entry
// whose type cannot be learned counts as a file.
bool IsDirectory(int directory_fd, const dirent& entry) {
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return entry.d_type == DT_DIR;
  struct stat info {};
  return ::fstatat(directory_fd, entry.d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
}

// The names of the directory's entries other than directories, sorted. Read
// with the C library's directory calls: the game's files are looked for at
// every start, and those calls do much less work than a directory
// iterator.
std::vector<std::string> SortedNames(const std::string& directory) {
  std::vector<std::string> names;
  DIR* listing = ::opendir(directory.c_str());
  if (listing == nullptr) return names;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == ".." || IsDirectory(::dirfd(listing), *entry)) continue;
    names.emplace_back(name);
  }
  ::closedir(listing);
  std::sort(names.begin(), names.end());
  return names;
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

// A file is written whole through a temporary beside it named after the file
// and the writing process: NAME.tmp-PID-XXXXXX.
std::string TemporaryPrefix(std::string_view name) {
  return std::string(name) + ".tmp-";
}

// The process id in a temporary's name after its prefix, or 0.
pid_t WriterOf(std::string_view rest) {
  pid_t pid = 0;
  std::size_t at = 0;
  for (; at < rest.size() && rest[at] >= '0' && rest[at] <= '9' && pid < 100'000'000; ++at)
    pid = pid * 10 + (rest[at] - '0');
  return at < rest.size() && rest[at] == '-' ? pid : 0;
}

// Removes the temporaries of earlier writes of the file that never ended (the
// writer was killed, the machine lost power): those whose process no longer
// exists. A temporary of a process that still runs may be in the middle of
// its write and stays.
void RemoveLeftoverTemporaries(const std::string& directory, std::string_view name) {
  const std::string prefix = TemporaryPrefix(name);
  for (const std::string& entry : SortedNames(directory)) {
    if (!entry.starts_with(prefix)) continue;
    const pid_t writer = WriterOf(std::string_view(entry).substr(prefix.size()));
    if (writer <= 0 || writer == ::getpid()) continue;
    if (::kill(writer, 0) != 0 && errno == ESRCH)
      ::unlink((std::filesystem::path(directory) / entry).c_str());
  }
}

// How many symbolic links a save follows to its file before it gives up (a
// loop of links).
constexpr int kMaxLinkHops = 16;

// The file a write of path goes to: path itself, or, when path is a symbolic
// link, the file the links lead to (which need not exist yet). Nothing for a
// loop of links or a link that cannot be read.
std::optional<std::filesystem::path> FollowLinks(std::filesystem::path path) {
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
      return errno == ENOENT ? std::optional(path) : std::nullopt;
    if (!S_ISLNK(info.st_mode)) return path;
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(path, error);
    if (error) return std::nullopt;
    path = (target.is_absolute() ? target : path.parent_path() / target).lexically_normal();
  }
  return std::nullopt;
}

// The permission bits a new file gets: 0666 less the process's umask, as
// for any file the user creates.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Whether the user may replace the existing file: it grants the user write
// permission, and somebody at all (so a file nobody may write stays so even
// for the superuser).
bool MayReplace(const std::filesystem::path& path, const struct stat& info) {
  return ::access(path.c_str(), W_OK) == 0 && (info.st_mode & 0222) != 0;
}

// Gives the new file its permission bits. The browser's file system has no
// permissions to keep, and its fchmod fails on an open file.
bool KeepMode(int fd, mode_t mode) {
#ifdef __EMSCRIPTEN__
  (void)fd, (void)mode;
  return true;
#else
  return ::fchmod(fd, mode) == 0;
#endif
}

}  // namespace

HostFileSystem::HostFileSystem(const std::string& start_directory) {
  std::error_code error;
  const auto absolute = std::filesystem::absolute(start_directory, error);
  current_ = error ? start_directory : absolute.lexically_normal().string();
}

std::string HostFileSystem::PathOf(std::string_view name) const {
  return (std::filesystem::path(current_) / std::string(name)).string();
}

void HostFileSystem::ChangeDirectory(std::string_view path) {
  if (path.empty()) return;
  std::string host_path(path);
  std::replace(host_path.begin(), host_path.end(), '\\', '/');
  std::error_code error;
  const std::filesystem::path target = std::filesystem::path(host_path).is_absolute()
                                           ? std::filesystem::path(host_path)
                                           : std::filesystem::path(current_) / host_path;
  if (std::filesystem::is_directory(target, error) && !error)
    current_ = target.lexically_normal().string();
}

bool HostFileSystem::HoldsMatch(std::string_view pattern) const {
  DIR* listing = ::opendir(current_.c_str());
  if (listing == nullptr) return false;
  bool found = false;
  while (const dirent* entry = ::readdir(listing)) {
    if (MatchesNamePattern(entry->d_name, pattern) && !IsDirectory(::dirfd(listing), *entry)) {
      found = true;
      break;
    }
  }
  ::closedir(listing);
  return found;
}

std::optional<std::string> HostFileSystem::FindByPattern(std::string_view pattern) {
  return FirstNameMatching(SortedNames(current_), pattern);
}

std::optional<std::string> HostFileSystem::FindName(std::string_view name) {
  struct stat info {};
  if (::stat(PathOf(name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) return std::string(name);
  for (const std::string& candidate : SortedNames(current_))
    if (SameNameIgnoringCase(candidate, name)) return candidate;
  return std::nullopt;
}

std::unique_ptr<InputFile> HostFileSystem::Open(std::string_view name) {
  // Without blocking: a FIFO or a device in the place of a game's file
  // would hold the open (or the first read) for ever. Only regular files
  // are read.
  const int fd = ::open(PathOf(name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    open_problem_ = std::string("cannot be read: ") + std::strerror(errno);
    return nullptr;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    open_problem_ = "not a regular file";
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return std::make_unique<HostInputFile>(fd);
}

WriteOutcome HostFileSystem::WriteWhole(std::string_view name,
                                        std::span<const std::uint8_t> bytes) {
  // Ctrl+C, a termination or a hang-up waits until the write is done, so
  // that no temporary file stays behind; they take effect afterwards.
  const SignalsDeferred deferred;
  // A symbolic link is written through to its file, so that saves kept
  // elsewhere stay there. Only to a file of the same name (letter case
  // aside), though: the game's directory may come from anyone, and a link
  // to an unrelated file (a profile, a key) must not make a save overwrite
  // it.
  const std::optional<std::filesystem::path> followed = FollowLinks(PathOf(name));
  if (!followed || !SameNameIgnoringCase(followed->filename().string(), name))
    return WriteOutcome::kNotCreated;
  const std::filesystem::path& target = *followed;
  const std::string directory = target.parent_path().string();
  const std::string file_name = target.filename().string();
  // The new file keeps the mode of the one it replaces; a file the user may
  // not write, or that is no regular file, is not replaced.
  mode_t mode = NewFileMode();
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0) {
    if (!S_ISREG(existing.st_mode) || !MayReplace(target, existing))
      return WriteOutcome::kNotCreated;
    mode = existing.st_mode & 0777;
  }
  // The new contents go to a temporary file in the same directory, which
  // replaces the old file only once it is complete and on the disk, so an
  // interrupted or failed write leaves the previous file as it was.
  RemoveLeftoverTemporaries(directory, file_name);
  std::string temporary =
      (target.parent_path() / (TemporaryPrefix(file_name) + std::to_string(::getpid()) + "-XXXXXX"))
          .string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return WriteOutcome::kNotCreated;
  const bool written = KeepMode(fd, mode) && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || ::rename(temporary.c_str(), target.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return WriteOutcome::kNotWritten;
  }
  const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return WriteOutcome::kWritten;
}

}  // namespace korv
