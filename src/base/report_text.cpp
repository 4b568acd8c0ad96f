/*
 * Escapes control characters in a line while copying all other bytes unchanged. Each position is
 * first tried as a complete UTF-8 sequence, and only a byte that starts none is judged alone. That
 * order matters: the second byte of 0xC3 0x89 lies in the C1 range but belongs to an ordinary
 * letter.
 */
#include "base/report_text.h"

#include <cstdint>

namespace korv {

namespace {

void AppendEscaped(std::uint8_t byte, std::string& out) {
  constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

bool Continuation(std::uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence a lead byte starts, or 1 for a byte
// that starts none.
std::size_t SequenceLength(std::uint8_t lead) {
  // 0xC0, 0xC1 and bytes above 0xF4 never begin valid UTF-8, so they count as single bytes.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

}  // namespace

void AppendReportText(std::string_view line, std::string& out) {
  for (std::size_t i = 0; i < line.size();) {
    const auto byte = static_cast<std::uint8_t>(line[i]);
    const std::size_t length = SequenceLength(byte);
    // A sequence cut off by the end of the line is not whole, so its lead byte is handled alone.
    bool whole = length > 1 && i + length <= line.size();
    for (std::size_t k = 1; whole && k < length; ++k)
      whole = Continuation(static_cast<std::uint8_t>(line[i + k]));
    if (whole) {
      // U+0080 to U+009F are 0xC2 0x80 to 0xC2 0x9F.
      const bool c1 = byte == 0xC2 && static_cast<std::uint8_t>(line[i + 1]) <= 0x9F;
      for (std::size_t k = 0; k < length; ++k) {
        if (c1) {
          AppendEscaped(static_cast<std::uint8_t>(line[i + k]), out);
        } else {
          out += line[i + k];
        }
      }
      i += length;
      continue;
    }
    if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte <= 0x9F)) {
      AppendEscaped(byte, out);
    } else {
      out += line[i];
    }
    ++i;
  }
}

std::string ReportText(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  AppendReportText(line, out);
  return out;
}

}  // namespace korv
