#include "database/field_reader.h"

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

int FieldReader::Peek() {
  if (ended_) return kEnd;
  if (at_ == size_) {
    const auto got = file_.Read(buffer_);
    if (!got || *got == 0) {
      ended_ = true;
      return kEnd;
    }
    size_ = *got;
    at_ = 0;
  }
  const int byte = buffer_[at_];
  if (byte == kEndOfFileMark) {
    ended_ = true;  // Ctrl-Z ends a text file
    return kEnd;
  }
  return byte;
}

void FieldReader::Advance() {
  if (Peek() == kEnd) return;
  ++at_;
  ++offset_;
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

bool FieldReader::ReadText(std::string& value) {
  value.clear();
  if (!SkipToField()) return false;
  if (Peek() == kQuote) {
    Advance();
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
    while (Peek() == kBlank || Peek() == 0) Advance();
    if (Peek() == kComma)
      Advance();
    else if (Peek() == kCarriageReturn)
      ConsumeLineEnd();
    return true;
  }
  bool after_line_feed = false;
  for (;;) {
    const int c = Peek();
    if (c == kEnd) break;
    if (c == 0) {
      Advance();
      continue;
    }
    if (c == kComma) {
      Advance();
      break;
    }
    if (c == kCarriageReturn && !after_line_feed) {
      ConsumeLineEnd();
      break;
    }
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
  number_text_.clear();
  if (!SkipToField()) return false;
  bool after_line_feed = false;
  for (;;) {
    const int c = Peek();
    if (c == kEnd) break;
    if (c == 0) {
      Advance();
      continue;
    }
    if (c == kComma) {
      Advance();
      break;
    }
    if (c == kCarriageReturn && !after_line_feed) {
      ConsumeLineEnd();
      break;
    }
    if (c == kCarriageReturn) {  // directly after a lone line feed: dropped
      after_line_feed = false;
      Advance();
      continue;
    }
    if (c == kBlank) {
      while (Peek() == kBlank || Peek() == 0) Advance();
      if (Peek() == kComma)
        Advance();
      else if (Peek() == kCarriageReturn)
        ConsumeLineEnd();
      break;
    }
    after_line_feed = c == kLineFeed;
    if (number_text_.size() == kMaxText) break;
    number_text_.push_back(static_cast<char>(c));
    Advance();
  }
  value = NumberFromField(number_text_);
  return true;
}

Int16 NumberFromField(const std::string& text) {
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
