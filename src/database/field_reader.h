#pragma once
// Reads the comma- or line-separated fields of a database text file, one at
// a time, from a stream: the whole file is never held in memory.

#include <array>
#include <cstdint>
#include <string>

#include "database/int16.h"
#include "platform/file_system.h"

namespace korv {

class FieldReader {
 public:
  explicit FieldReader(InputFile& file) : file_(file) {}

  // Reads the next text field into value. False when the file has ended
  // before the field begins.
  bool ReadText(std::string& value);
  // Reads the next number field. False when the file has ended before it.
  bool ReadNumber(Int16& value);
  // Byte offset of the next unread byte, for error reports.
  long Offset() const { return offset_; }

 private:
  static constexpr int kEnd = -1;
  int Peek();
  void Advance();
  // Skips blanks and zero bytes before a field; false at the end of the file.
  bool SkipToField();
  // Consumes a carriage return and a line feed that directly follows it.
  void ConsumeLineEnd();

  InputFile& file_;
  std::array<std::uint8_t, 4096> buffer_{};
  std::size_t size_ = 0;
  std::size_t at_ = 0;
  bool ended_ = false;
  long offset_ = 0;
  std::string number_text_;
};

// The decimal number a number field's text begins with (after blanks, tabs
// and line feeds), or 0; clamped into 16 bits.
Int16 NumberFromField(const std::string& text);

}  // namespace korv
