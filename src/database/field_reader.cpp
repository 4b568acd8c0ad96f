#include "database/field_reader.h"

#include <algorithm>
#include <cstring>

#include "database/text.h"

namespace korv {

namespace {
constexpr int kBlank = ' ';
constexpr int kComma = ',';
constexpr int kQuote = '"';
constexpr int kCarriageReturn = '\r';
constexpr int kLineFeed = '\n';
constexpr int kTab = '\t';
constexpr int kEndOfFileMark = 0x1A;
}  // namespace

int FieldReader::Refill() {
  if (ended_) return kEnd;
  consumed_ += static_cast<long>(size_);
  size_ = 0;
  at_ = 0;
  const auto got = file_.Read(buffer_);
  if (!got || *got == 0) {
    ended_ = true;
    read_failed_ = !got;
    return kEnd;
  }
  size_ = *got;
  // Ctrl-Z ends a text file: nothing from it on is ever read.
  if (const void* mark = std::memchr(buffer_.data(), kEndOfFileMark, size_)) {
    size_ = static_cast<std::size_t>(static_cast<const std::uint8_t*>(mark) - buffer_.data());
    ended_ = true;
    if (size_ == 0) return kEnd;
  }
  return buffer_[0];
}

bool FieldReader::SkipToField() {
  for (;;) {
    const int c = Peek();
    if (c == kEnd) return false;
    if (c != kBlank && c != 0) return true;
    Advance();
  }
}

void FieldReader::ConsumeLineEnd() {
  Advance();  // the carriage return
  while (Peek() == 0) Advance();
  if (Peek() == kLineFeed) Advance();
}

bool FieldReader::EndsField(int c, bool after_line_feed) {
  if (c == kComma) {
    Advance();
    return true;
  }
  if (c == kCarriageReturn && !after_line_feed) {
    ConsumeLineEnd();
    return true;
  }
  return false;
}

int FieldReader::PeekInField(bool after_line_feed) {
  for (;;) {
    const int c = Peek();
    if (c == kEnd) return kEnd;
    if (c != 0) return EndsField(c, after_line_feed) ? kEnd : c;
    Advance();
  }
}

void FieldReader::EndAfterBlanks() {
  while (Peek() == kBlank || Peek() == 0) Advance();
  const int c = Peek();
  if (c == kComma || c == kCarriageReturn) EndsField(c, false);
}

void FieldReader::TakeQuotedRun(std::string& value) {
  // The common case: the closing quote stands in the buffer, with no zero
  // byte before it and within the field's 255 characters. The general loop
  // reads whatever this leaves.
  const std::uint8_t* start = buffer_.data() + at_;
  const std::size_t available = std::min(size_ - at_, kMaxText + 1);
  const void* quote = std::memchr(start, kQuote, available);
  if (!quote) return;
  const auto length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(quote) - start);
  if (std::memchr(start, 0, length)) return;
  value.assign(reinterpret_cast<const char*>(start), length);
  at_ += length;
}

bool FieldReader::ReadPlainNumber(Int16& value) {
  // The common form: an optional minus and one to five digits, ended by a
  // comma or by a carriage return and line feed, all in the buffer. Anything
  // else is left to the general loop.
  constexpr std::size_t kLongest = 9;  // "-", five digits, CR, LF and one spare
  if (size_ - at_ < kLongest) return false;
  const std::uint8_t* const start = buffer_.data() + at_;
  const std::uint8_t* p = start;
  const bool negative = *p == '-';
  if (negative) ++p;
  int number = 0;
  int digits = 0;
  while (digits < 5 && *p >= '0' && *p <= '9') {
    number = number * 10 + (*p - '0');
    ++p;
    ++digits;
  }
  if (digits == 0) return false;
  if (*p == kComma) {
    ++p;
  } else if (*p == kCarriageReturn && p[1] == kLineFeed) {
    p += 2;
  } else {
    return false;
  }
  last_number_ = std::string_view(reinterpret_cast<const char*>(start),
                                  static_cast<std::size_t>(digits + (negative ? 1 : 0)));
  at_ += static_cast<std::size_t>(p - start);
  value = Clamp16(negative ? -number : number);
  return true;
}

bool FieldReader::ReadText(std::string& value) {
  value.clear();
  if (!SkipToField()) return false;
  if (Peek() == kQuote) {
    Advance();
    TakeQuotedRun(value);
    for (;;) {
      const int c = Peek();
      if (c == kEnd) return true;
      if (c == 0) {
        Advance();
        continue;
      }
      if (c == kQuote) {
        Advance();
        break;
      }
      if (value.size() == kMaxText) return true;  // the rest is the next field
      value.push_back(static_cast<char>(c));
      Advance();
    }
    EndAfterBlanks();
    return true;
  }
  bool after_line_feed = false;
  for (;;) {
    const int c = PeekInField(after_line_feed);
    if (c == kEnd) break;
    if (c == kLineFeed || c == kCarriageReturn) {
      // A lone line feed, and a carriage return right after it, are dropped
      // and do not end the field.
      after_line_feed = c == kLineFeed;
      Advance();
      continue;
    }
    after_line_feed = false;
    if (value.size() == kMaxText) break;
    value.push_back(static_cast<char>(c));
    Advance();
  }
  std::size_t first = 0;
  while (first < value.size() && value[first] == kTab) ++first;
  value.erase(0, first);
  while (!value.empty() && value.back() == kBlank) value.pop_back();
  return true;
}

bool FieldReader::ReadNumber(Int16& value) {
  std::size_t length = 0;
  if (!SkipToField()) return false;
  if (ReadPlainNumber(value)) return true;
  bool after_line_feed = false;
  for (;;) {
    const int c = PeekInField(after_line_feed);
    if (c == kEnd) break;
    if (c == kCarriageReturn) {  // directly after a lone line feed: dropped
      after_line_feed = false;
      Advance();
      continue;
    }
    if (c == kBlank) {
      EndAfterBlanks();
      break;
    }
    after_line_feed = c == kLineFeed;
    if (length == kMaxText) break;
    number_text_[length++] = static_cast<char>(c);
    Advance();
  }
  last_number_ = std::string_view(number_text_.data(), length);
  value = NumberFromField(last_number_);
  return true;
}

Int16 NumberFromField(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
    negative = text[at] == '-';
    ++at;
  }
  std::int64_t number = 0;
  bool any_digit = false;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    any_digit = true;
    if (number < 1000000) number = number * 10 + (text[at] - '0');
    ++at;
  }
  if (!any_digit) return 0;
  return Clamp16(negative ? -number : number);
}

}  // namespace korv
