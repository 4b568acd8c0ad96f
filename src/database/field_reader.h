#pragma once
// Reads the comma- or line-separated fields of a database text file, one at
// a time, from a stream: the whole file is never held in memory.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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
  long Offset() const { return consumed_ + static_cast<long>(at_); }
  // The text of the number field read last, as the file holds it (before
  // it is taken as a number and clamped into 16 bits); valid until the next
  // read.
  std::string_view LastNumberText() const { return last_number_; }
  // Whether the file could not be read (rather than ended).
  bool ReadFailed() const { return read_failed_; }

 private:
  static constexpr int kEnd = -1;
  // The next byte, or kEnd. The buffer never holds the Ctrl-Z that ends a
  // text file, nor anything after it.
  int Peek() { return at_ < size_ ? buffer_[at_] : Refill(); }
  // Steps over the byte Peek gave.
  void Advance() {
    if (at_ < size_) ++at_;
  }
  int Refill();
  // Skips blanks and zero bytes before a field; false at the end of the file.
  bool SkipToField();
  // Fast paths for the usual forms of a quoted text and a number field.
  void TakeQuotedRun(std::string& value);
  bool ReadPlainNumber(Int16& value);
  // Consumes a carriage return and a line feed that directly follows it.
  void ConsumeLineEnd();
  // The line-end rules, kept in one place. EndsField consumes c when it
  // ends a field: a comma, or a carriage return (with its line feed) that
  // does not directly follow a lone line feed. EndAfterBlanks ends a field
  // that blanks or a closing quote have ended: it skips blanks, then
  // consumes a comma or a line end; anything else starts the next field.
  bool EndsField(int c, bool after_line_feed);
  void EndAfterBlanks();
  // The next byte of an unquoted field, zero bytes passed over; kEnd at the
  // end of the input or of the field, whose end EndsField has consumed.
  int PeekInField(bool after_line_feed);

  InputFile& file_;
  std::array<std::uint8_t, 4096> buffer_{};
  std::size_t size_ = 0;
  std::size_t at_ = 0;
  bool ended_ = false;
  bool read_failed_ = false;
  std::string_view last_number_;
  long consumed_ = 0;  // bytes of the file before the buffer
  std::array<char, 256> number_text_{};
};

// The decimal number a number field's text begins with (after blanks, tabs
// and line feeds), or 0; clamped into 16 bits.
Int16 NumberFromField(std::string_view text);

}  // namespace korv
