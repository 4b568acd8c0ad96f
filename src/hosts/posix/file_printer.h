#pragma once
// The printer as a file: appended to, created at the first printer output,
// line ends written as carriage return and line feed. The width setting
// inserts no line breaks. A printer file that cannot be opened or written
// is reported once and then left alone, as a printer that is switched off:
// the game goes on without it.

#include <cstdio>
#include <string>

#include "platform/printer.h"
#include "platform/system.h"

namespace korv {

class FilePrinter : public Printer {
 public:
  // reports: where the first failure is reported ("korv: cannot write the
  // printer file FILE: REASON"), or nothing.
  explicit FilePrinter(std::string path, System* reports = nullptr)
      : path_(std::move(path)), reports_(reports) {}
  ~FilePrinter() override;
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

  void Write(std::uint8_t ch) override;
  void EndLine() override;
  void SetWidth(int columns) override { (void)columns; }

 private:
  bool Ready();
  // Notes the failure that errno describes, reports it and closes the file.
  void Failed();
  std::string path_;
  System* reports_ = nullptr;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

}  // namespace korv
