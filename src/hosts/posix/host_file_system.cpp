#include "hosts/posix/host_file_system.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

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

std::vector<std::string> SortedNames(const std::string& directory) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
       it.increment(error)) {
    std::error_code type_error;
    if (!it->is_directory(type_error)) names.push_back(it->path().filename().string());
  }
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

std::optional<std::string> HostFileSystem::FindByPattern(std::string_view pattern) {
  for (const std::string& name : SortedNames(current_))
    if (MatchesNamePattern(name, pattern)) return name;
  return std::nullopt;
}

std::optional<std::string> HostFileSystem::FindName(std::string_view name) {
  struct stat info {};
  if (::stat(PathOf(name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) return std::string(name);
  for (const std::string& candidate : SortedNames(current_))
    if (SameNameIgnoringCase(candidate, name)) return candidate;
  return std::nullopt;
}

std::unique_ptr<InputFile> HostFileSystem::Open(std::string_view name) {
  const int fd = ::open(PathOf(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<HostInputFile>(fd);
}

WriteOutcome HostFileSystem::WriteWhole(std::string_view name,
                                        std::span<const std::uint8_t> bytes) {
  // The new contents go to a temporary file in the same directory, which
  // replaces the old file only once it is complete and on the disk, so an
  // interrupted or failed write leaves the previous file as it was.
  const std::string target = PathOf(name);
  RemoveLeftoverTemporaries(current_, name);
  std::string temporary = PathOf(TemporaryPrefix(name) + std::to_string(::getpid()) + "-XXXXXX");
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return WriteOutcome::kNotCreated;
  const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || ::rename(temporary.c_str(), target.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return WriteOutcome::kNotWritten;
  }
  ::chmod(target.c_str(), 0644);
  const int dir = ::open(current_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return WriteOutcome::kWritten;
}

}  // namespace korv
