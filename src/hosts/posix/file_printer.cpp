/*
 * Write and EndLine both go through Ready, which opens the file at the first output, and an error
 * in opening or writing ends in Failed, after which Ready refuses all further output.
 */
#include "hosts/posix/file_printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace korv {

FilePrinter::~FilePrinter() {
  // Closing writes out what is still buffered since the last EndLine, so a write error may first
  // show here.
  if (file_ && std::fclose(file_) != 0 && !failed_ && reports_)
    reports_->ReportLine("korv: cannot write the printer file " + path_ + ": " +
                         std::strerror(errno));
}

void FilePrinter::Failed() {
  // Kept before fclose, which may change errno.
  const int error = errno;
  failed_ = true;
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (reports_)
    reports_->ReportLine("korv: cannot write the printer file " + path_ + ": " +
                         std::strerror(error));
}

bool FilePrinter::Ready() {
  if (file_) return true;
  if (failed_) return false;
  // Opened without blocking: a FIFO without a reader in its place must not
  // hold the game.
  const int fd = ::open(path_.c_str(),
                        O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd >= 0) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file_ = ::fdopen(fd, "ab");
    if (!file_) ::close(fd);
  }
  if (!file_) Failed();
  return file_ != nullptr;
}

void FilePrinter::Write(std::uint8_t ch) {
  if (Ready() && std::fputc(ch, file_) == EOF) Failed();
}

void FilePrinter::EndLine() {
  if (!Ready()) return;
  // Flushed at every line end, so a finished line reaches the file while the game runs.
  if (std::fputs("\r\n", file_) == EOF || std::fflush(file_) != 0) Failed();
}

}  // namespace korv
