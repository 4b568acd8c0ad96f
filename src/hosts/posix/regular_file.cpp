/*
 * Opens the path once and runs its checks on the open descriptor, so that they and the bytes
 * concern the same file even if the path is replaced meanwhile. A missing file comes back as the
 * default RegularFile, other failures through Refused with a reason, and bytes only after a read
 * that reached the end. The size limit is checked against fstat first, then against the running
 * total.
 */
#include "hosts/posix/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace korv {

namespace {

RegularFile Refused(std::string why,
                    RegularFile::Outcome outcome = RegularFile::Outcome::kRefused) {
  RegularFile file;
  file.outcome = outcome;
  file.why = std::move(why);
  return file;
}

std::string TooLarge(std::size_t limit_bytes) {
  return "is larger than " + std::to_string(limit_bytes) + " bytes";
}

}  // namespace

RegularFile ReadRegularFile(const std::string& path, std::size_t limit_bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    // Only ENOENT counts as missing; a path through something that is no directory (ENOTDIR) is
    // reported as unopened.
    if (errno == ENOENT) return {};
    return Refused(std::string("cannot be read: ") + std::strerror(errno),
                   RegularFile::Outcome::kUnopened);
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return Refused("is not a regular file");
  }
  if (static_cast<std::uint64_t>(info.st_size) > limit_bytes) {
    ::close(fd);
    return Refused(TooLarge(limit_bytes));
  }
  RegularFile file;
  file.outcome = RegularFile::Outcome::kRead;
  file.bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      // The text is taken before close, which may change errno.
      const std::string why = std::strerror(errno);
      ::close(fd);
      return Refused("cannot be read: " + why);
    }
    // A file that grows while it is read is held to the same limit.
    if (file.bytes.size() + static_cast<std::size_t>(got) > limit_bytes) {
      ::close(fd);
      return Refused(TooLarge(limit_bytes));
    }
    file.bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return file;
}

}  // namespace korv
