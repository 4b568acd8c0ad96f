#pragma once
// The printer as a file: appended to, created at the first printer output,
// line ends written as carriage return and line feed. The width setting
// inserts no line breaks.

#include <cstdio>
#include <string>

#include "platform/printer.h"

namespace korv {

class FilePrinter : public Printer {
 public:
  explicit FilePrinter(std::string path) : path_(std::move(path)) {}
  ~FilePrinter() override;
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

  void Write(std::uint8_t ch) override;
  void EndLine() override;
  void SetWidth(int columns) override { (void)columns; }

 private:
  bool Ready();
  std::string path_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

}  // namespace korv
