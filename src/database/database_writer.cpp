#include "database/database_writer.h"

#include <optional>
#include <string_view>

#include "database/database_layout.h"
#include "database/text.h"

namespace korv {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// What to write before the text so that, without quotes, it reads back as
// itself, or nothing when it cannot be written so. A field without quotes
// runs to its comma or line end, loses the blanks before it, the tabs it
// begins with, the blanks it ends with and any line feed, and is a quoted
// field when its first byte is a quote; a tab before a text that begins
// with a blank or a quote keeps that byte (and counts towards the 255).
std::optional<std::string_view> BareLead(std::string_view text) {
  if (text.empty() || text.front() == '\t' || text.back() == ' ') return std::nullopt;
  if (text.find_first_of(std::string_view(",\r\n\0\x1A", 5)) != std::string_view::npos)
    return std::nullopt;
  const bool lead = text.front() == ' ' || text.front() == '"';
  if (text.size() + (lead ? 1 : 0) > kMaxText) return std::nullopt;
  return lead ? std::string_view("\t") : std::string_view();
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
    if (const auto lead = BareLead(value); lead && value.find('"') != std::string::npos) {
      out_ += *lead;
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
  if (text.find('"') != std::string_view::npos && !BareLead(text))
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
