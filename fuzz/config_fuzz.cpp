// Fuzzes the configuration reader: the input is the configuration file's
// text. Every line kept must stand as a command line of its own, in its
// section; every report, once escaped as the program prints it, must hold
// no control character a terminal obeys; and the lines that apply to a game
// are taken in front of an empty command line as a start would take them.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/report_text.h"
#include "program/command_line.h"
#include "program/config.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// C0, DEL and C1 (U+0080 to U+009F), or a byte of 0x80 to 0x9F that is
// no part of a UTF-8 sequence: a terminal obeys each. Bytes of a sequence
// that is whole are the text's own.
bool HoldsControl(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const std::size_t length = byte >= 0xC2 && byte <= 0xDF   ? 2
                               : byte >= 0xE0 && byte <= 0xEF ? 3
                               : byte >= 0xF0 && byte <= 0xF4 ? 4
                                                              : 1;
    bool whole = length > 1 && i + length <= text.size();
    for (std::size_t k = 1; whole && k < length; ++k)
      whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    if (whole) {
      if (byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F) return true;
      i += length;
      continue;
    }
    if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte <= 0x9F)) return true;
    ++i;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> reports;
  const std::vector<korv::ConfigLine> lines = korv::ParseConfig(text, "korv.conf", reports);
  int last = 0;
  std::string identifier;
  for (const korv::ConfigLine& line : lines) {
    Check(line.line > last);
    last = line.line;
    Check(!line.arguments.empty() && line.arguments.front().starts_with("--"));
    Check(korv::ParseCommandLine(line.arguments).options.has_value());
    if (identifier.empty() && !line.section.empty()) identifier = line.section;
  }
  for (const std::string& report : reports) {
    Check(report.starts_with("korv.conf:"));
    Check(!HoldsControl(korv::ReportText(report)));
  }
  for (const std::string_view game : {std::string_view(), std::string_view(identifier)}) {
    std::vector<std::string> arguments = korv::ConfigArguments(lines, game);
    (void)korv::ParseCommandLine(arguments);
  }
  return 0;
}
