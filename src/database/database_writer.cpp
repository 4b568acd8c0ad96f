#include "database/database_writer.h"

#include <string_view>

#include "database/database_layout.h"
#include "database/text.h"

namespace korv {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Writes the fields the layout gives; the first text that cannot be written
// stops the walk and is remembered with its place.
class FieldWriter {
 public:
  explicit FieldWriter(std::string& out) : out_(out) {}

  bool Text(const std::string& value, const char* block) {
    ++field_;
    if (const char* fault = Unwritable(value)) {
      error_ = Error{"field " + std::to_string(field_) + " (" + block + "): the text " + fault};
      return false;
    }
    out_ += '"';
    out_ += value;
    out_ += '"';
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
  // Why a quoted text would not read back as itself, or nullptr.
  static const char* Unwritable(std::string_view text) {
    if (text.size() > kMaxText) return "is longer than 255 characters";
    for (char c : text) {
      if (c == '"') return "holds a double quote";
      if (c == '\0') return "holds a zero byte";
      if (c == '\x1A') return "holds the byte 0x1A, which ends a database file";
    }
    return nullptr;
  }

  std::string& out_;
  int field_ = 0;
  Error error_;
};

}  // namespace

Result<std::string> WriteDatabase(const GameState& state) {
  KORV_TRY(CheckHeaderCapacities(state));
  std::string out;
  FieldWriter writer(out);
  if (!VisitDatabaseHeader(state, writer) || !VisitDatabaseTables(state, writer))
    return writer.error();
  return out;
}

}  // namespace korv
