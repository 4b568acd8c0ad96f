/*
 * Appends printer output to a file opened on first use; after one failed open, later output is
 * dropped without another try.
 */
#include "platform/file_printer.h"

namespace korv {

FilePrinter::~FilePrinter() {
  if (file_) std::fclose(file_);
}

bool FilePrinter::Ready() {
  if (file_) return true;
  if (failed_) return false;
  file_ = std::fopen(path_.c_str(), "ab");
  failed_ = file_ == nullptr;
  return file_ != nullptr;
}

void FilePrinter::Write(std::uint8_t ch) {
  if (Ready()) std::fputc(ch, file_);
}

void FilePrinter::EndLine() {
  if (!Ready()) return;
  std::fputs("\r\n", file_);
  // Pushes each finished line out without waiting for the close.
  std::fflush(file_);
}

}  // namespace korv
