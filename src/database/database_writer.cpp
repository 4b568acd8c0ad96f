#include "database/database_writer.h"

#include <string_view>

#include "database/database_layout.h"
#include "database/text.h"

namespace korv {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// True when the text, written without quotes, reads back as itself: a
// field without quotes runs to its comma or line end, loses the blanks and
// tabs around it and any line feed, and begins a quoted field when its
// first byte is a quote.
bool ReadsBareAsItself(std::string_view text) {
  if (text.empty() || text.size() > kMaxText) return false;
  if (text.front() == '"' || text.front() == ' ' || text.front() == '\t' || text.back() == ' ')
    return false;
  return text.find_first_of(std::string_view(",\r\n\0\x1A", 5)) == std::string_view::npos;
}

// Writes the fields the layout gives; the first text that cannot be written
// stops the walk and is remembered with its place.
class FieldWriter {
 public:
  explicit FieldWriter(std::string& out) : out_(out) {}

  bool Text(const std::string& value, const char* block) {
    ++field_;
    if (const char* fault = UnwritableText(value)) {
      error_ = Error{"field " + std::to_string(field_) + " (" + block + "): the text " + fault};
      return false;
    }
    if (ReadsBareAsItself(value) && value.find('"') != std::string::npos) {
      out_ += value;
    } else {
      out_ += '"';
      out_ += value;
      out_ += '"';
    }
    out_ += kLineEnd;
    return true;
  }
  bool Number(Int16 value, const char*) {
    ++field_;
    out_ += std::to_string(value);
    out_ += kLineEnd;
    return true;
  }
  const Error& error() const { return error_; }

 private:
  std::string& out_;
  int field_ = 0;
  Error error_;
};

}  // namespace

const char* UnwritableText(std::string_view text) {
  if (text.size() > kMaxText) return "is longer than 255 characters";
  for (char c : text) {
    if (c == '\0') return "holds a zero byte";
    if (c == '\x1A') return "holds the byte 0x1A, which ends a database file";
  }
  if (text.find('"') != std::string_view::npos && !ReadsBareAsItself(text))
    return "holds a double quote, and a comma, a line end or blanks at its ends, so that it can "
           "be written neither in quotes nor without";
  return nullptr;
}

Result<std::string> WriteDatabase(const GameState& state) {
  KORV_TRY(CheckHeaderCapacities(state));
  std::string out;
  FieldWriter writer(out);
  if (!VisitDatabaseHeader(state, writer) || !VisitDatabaseTables(state, writer))
    return writer.error();
  return out;
}

}  // namespace korv
