#include "language/diagnostics.h"

#include <algorithm>
#include <cstdint>

#include "screen/cp437.h"

namespace korv::authoring {

namespace {

// A source full of mistakes still gives a report a reader can take in.
constexpr std::size_t kMostReports = 400;

bool IsControl(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F;
}

void AppendEscaped(unsigned char byte, std::string& out) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 15];
}

// A report's own line: paths and names as they are, but a control byte
// (from a file name or an include's text) shown as \x1b and the like, so
// that it cannot move the cursor, retitle the terminal or cut the report.
std::string WithoutControls(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (IsControl(static_cast<unsigned char>(c)))
      AppendEscaped(static_cast<unsigned char>(c), out);
    else
      out += c;
  }
  return out;
}

// A source line as the report shows it: a control byte (a tab aside) as
// \x1b and the like, a byte above 127 as the character the game's screen
// shows for it. `columns` gets the width each byte takes, for the caret.
std::string ShownSourceLine(std::string_view line, std::vector<std::uint8_t>& columns) {
  std::string out;
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\t' || (!IsControl(byte) && byte < 0x80)) {
      out += c;
      columns.push_back(1);
    } else if (IsControl(byte)) {
      AppendEscaped(byte, out);
      columns.push_back(4);
    } else {
      out += Cp437Utf8(byte).View();
      columns.push_back(1);
    }
  }
  return out;
}

}  // namespace

std::string_view SourceLine(std::string_view text, int line) {
  std::size_t start = 0;
  for (int l = 1; l < line; ++l) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) return {};
    start = end + 1;
  }
  std::size_t end = text.find('\n', start);
  if (end == std::string_view::npos) end = text.size();
  std::string_view result = text.substr(start, end - start);
  if (!result.empty() && result.back() == '\r') result.remove_suffix(1);
  return result;
}

int Diagnostics::AddFile(std::string path, std::string text) {
  files_.push_back({std::move(path), std::move(text)});
  return static_cast<int>(files_.size()) - 1;
}

void Diagnostics::Error(SourceLocation where, std::string message) {
  ++error_count_;
  Add(Severity::kError, where, std::move(message));
}

void Diagnostics::Warning(SourceLocation where, std::string message) {
  Add(Severity::kWarning, where, std::move(message));
}

void Diagnostics::Add(Severity severity, SourceLocation where, std::string message) {
  if (reports_.size() >= kMostReports) {
    truncated_ = true;
    return;
  }
  reports_.push_back({severity, where, std::move(message)});
}

std::vector<Diagnostic> Diagnostics::Sorted() const {
  std::vector<Diagnostic> sorted = reports_;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Diagnostic& a, const Diagnostic& b) {
    if (a.where.file != b.where.file) return a.where.file < b.where.file;
    if (a.where.line != b.where.line) return a.where.line < b.where.line;
    return a.where.column < b.where.column;
  });
  return sorted;
}

std::string Diagnostics::Format(const Diagnostic& d) const {
  const char* kind = d.severity == Severity::kError ? "error" : "warning";
  if (d.where.file < 0 || d.where.file >= FileCount())
    return std::string("korv: ") + kind + ": " + WithoutControls(d.message) + "\n";
  std::string out = WithoutControls(FilePath(d.where.file)) + ":" + std::to_string(d.where.line) +
                    ":" + std::to_string(d.where.column) + ": " + kind + ": " +
                    WithoutControls(d.message) + "\n";
  const std::string_view line = SourceLine(FileText(d.where.file), d.where.line);
  if (line.empty()) return out;
  std::vector<std::uint8_t> columns;
  out += ShownSourceLine(line, columns);
  out += '\n';
  // The caret line repeats the tabs of the source line so that it lines up.
  const std::size_t before =
      std::min<std::size_t>(line.size(), static_cast<std::size_t>(std::max(d.where.column, 1) - 1));
  for (std::size_t i = 0; i < before; ++i) out.append(columns[i], line[i] == '\t' ? '\t' : ' ');
  out += "^\n";
  return out;
}

std::string Diagnostics::Format() const {
  std::string out;
  for (const Diagnostic& d : Sorted()) out += Format(d);
  if (truncated_) out += "korv: too many errors and warnings; the rest are not shown\n";
  return out;
}

}  // namespace korv::authoring
