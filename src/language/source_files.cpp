/*
 * Reads whole source files into memory, from the disk or from a map, and works out the path of an
 * included file. The disk reader opens first and then checks the open descriptor, so type, size
 * and identity belong to the very file that is read. Failures come back as an Error holding the
 * reason.
 */
#include "language/source_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace korv::authoring {

namespace {

// Closes the descriptor however the read ends.
class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

std::string TooLarge() {
  return "is larger than " + std::to_string(kLargestSourceBytes >> 20) + " MB";
}

}  // namespace

Result<SourceFile> DiskFileReader::Read(const std::string& path) {
  const OpenFile file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.fd() < 0) return Error{std::strerror(errno)};
  struct stat info {};
  if (::fstat(file.fd(), &info) != 0) return Error{std::strerror(errno)};
  if (S_ISDIR(info.st_mode)) return Error{"is a directory"};
  if (!S_ISREG(info.st_mode)) return Error{"is not a regular file"};
  // A file already too large is refused before a buffer of its size is made.
  if (static_cast<std::uint64_t>(info.st_size) > kLargestSourceBytes) return Error{TooLarge()};
  ::fcntl(file.fd(), F_SETFL, ::fcntl(file.fd(), F_GETFL) & ~O_NONBLOCK);
  SourceFile source;
  source.identity = std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
  // Read up to the cap and one byte beyond, so that a file that grows while
  // it is read is still refused rather than read without bound.
  source.text.resize(static_cast<std::size_t>(info.st_size) + 1);
  std::size_t filled = 0;
  while (true) {
    if (filled == source.text.size()) {
      if (filled > kLargestSourceBytes) return Error{TooLarge()};
      // The buffer starts one byte larger than the file, so it fills up only when the file has
      // grown. Doubling up to the cap plus one always leaves room, so read is never asked for zero
      // bytes, which would look like the end of the file.
      source.text.resize(std::min<std::size_t>(filled * 2, kLargestSourceBytes + 1));
    }
    const ssize_t n = ::read(file.fd(), source.text.data() + filled, source.text.size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Error{std::strerror(errno)};
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  if (filled > kLargestSourceBytes) return Error{TooLarge()};
  source.text.resize(filled);
  return source;
}

Result<SourceFile> MemoryFileReader::Read(const std::string& path) {
  const auto found = files_.find(path);
  if (found == files_.end()) return Error{""};
  return SourceFile{found->second, path};
}

// "a/b/main.txt" naming "c.txt" gives "a/b/c.txt". A ".." in the name is left as it is; the file's
// identity tells equal files apart from different ones.
std::string IncludedPath(std::string_view including_file, std::string_view name) {
  if (name.starts_with('/')) return std::string(name);
  const std::size_t slash = including_file.rfind('/');
  if (slash == std::string_view::npos) return std::string(name);
  return std::string(including_file.substr(0, slash + 1)) + std::string(name);
}

}  // namespace korv::authoring
