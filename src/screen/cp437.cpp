/*
 * Translates between code page 437 bytes, Unicode code points and UTF-8 through three tables built
 * at compile time. The glyph table comes first; the UTF-8 table encodes it, and the reverse table
 * inverts it and adds the look-alikes. Byte to text is then a plain index, while code point to
 * byte is a binary search that relies on the reverse table being sorted and free of duplicates.
 * The UTF-8 encoder is shared by the table build and by callers at run time, and the decoder
 * stands apart from the tables.
 */
#include "screen/cp437.h"

#include <algorithm>

namespace korv {

namespace {

// The glyph of every byte, in rows of 16. ASCII 32 to 126 is itself.
constexpr std::array<char32_t, 256> kCodePoints = [] {
  std::array<char32_t, 256> table{};
  for (int c = 32; c < 127; ++c) table[static_cast<std::size_t>(c)] = static_cast<char32_t>(c);
  constexpr char32_t kLow[32] = {
      0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
      0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
      0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
      0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
  };
  constexpr char32_t kHigh[128] = {
      0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
      0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
      0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
      0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
      0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
      0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
      0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
      0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
      0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
      0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
      0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
      0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
      0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
      0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
      0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
      0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
  };
  for (std::size_t c = 0; c < 32; ++c) table[c] = kLow[c];
  // Byte 127 lies between the ASCII loop, which stops at 126, and kHigh, which starts at 128, so
  // it is set by itself.
  table[127] = 0x2302;
  for (std::size_t c = 0; c < 128; ++c) table[128 + c] = kHigh[c];
  return table;
}();

// Picks the length from the size of the code point, then puts the top bits in the lead byte and 6
// bits in each byte after it. U+263A takes three: 0xE0 | 2, 0x80 | 0x18 and 0x80 | 0x3A, which is
// E2 98 BA.
constexpr std::optional<Utf8Char> Encode(char32_t code_point) {
  Utf8Char out;
  auto put = [&out](unsigned value) { out.bytes[out.size++] = static_cast<char>(value); };
  if (code_point < 0x80) {
    put(code_point);
  } else if (code_point < 0x800) {
    put(0xC0 | code_point >> 6);
    put(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    // Surrogates fall inside the three-byte range but have no UTF-8 form, so they are refused
    // before any byte is put.
    if (code_point >= 0xD800 && code_point <= 0xDFFF) return std::nullopt;
    put(0xE0 | code_point >> 12);
    put(0x80 | (code_point >> 6 & 0x3F));
    put(0x80 | (code_point & 0x3F));
  } else if (code_point <= 0x10FFFF) {
    put(0xF0 | code_point >> 18);
    put(0x80 | (code_point >> 12 & 0x3F));
    put(0x80 | (code_point >> 6 & 0x3F));
    put(0x80 | (code_point & 0x3F));
  } else {
    return std::nullopt;
  }
  return out;
}

constexpr std::array<Utf8Char, 256> kUtf8 = [] {
  std::array<Utf8Char, 256> table{};
  // The dereference needs a value from Encode for every entry; it holds because no code point in
  // the table is a surrogate or above U+10FFFF.
  for (std::size_t c = 0; c < 256; ++c) table[c] = *Encode(kCodePoints[c]);
  return table;
}();

struct Reverse {
  char32_t code_point = 0;
  std::uint8_t byte = 0;
};

// Characters that are not in the code page but that a player typing them
// clearly means as one of its bytes.
constexpr Reverse kLookAlikes[] = {
    {0x2018, '\''}, {0x2019, '\''}, {0x201C, '"'},  {0x201D, '"'},  {0x2013, '-'},  {0x2014, '-'},
    {0x2212, '-'},  {0x03B2, 0xE1}, {0x03BC, 0xE6}, {0x2126, 0xEA}, {0x2211, 0xE4},
};

// Every glyph of bytes 1 to 255 and the look-alikes, sorted by code point
// for a binary search. Byte 0 is left out: its blank is byte 32's.
constexpr auto kReverse = [] {
  // The size must match what the two loops write, 255 glyphs and the look-alikes. A slot left over
  // would stay as code point 0 and sort to the front as a false entry.
  std::array<Reverse, 255 + std::size(kLookAlikes)> table{};
  std::size_t n = 0;
  for (std::size_t c = 1; c < 256; ++c) table[n++] = {kCodePoints[c], static_cast<std::uint8_t>(c)};
  for (const Reverse& r : kLookAlikes) table[n++] = r;
  std::sort(table.begin(), table.end(),
            [](const Reverse& a, const Reverse& b) { return a.code_point < b.code_point; });
  return table;
}();

// Sorting puts equal code points side by side, so comparing neighbours finds every duplicate. With
// one, the search could return either byte, as std::sort keeps no order among equals. A look-alike
// that is already a glyph of the page therefore stops the build.
static_assert(std::adjacent_find(kReverse.begin(), kReverse.end(),
                                 [](const Reverse& a, const Reverse& b) {
                                   return a.code_point == b.code_point;
                                 }) == kReverse.end(),
              "every code point names one byte");

}  // namespace

char32_t Cp437CodePoint(std::uint8_t byte) {
  return kCodePoints[byte];
}

const Utf8Char& Cp437Utf8(std::uint8_t byte) {
  return kUtf8[byte];
}

void AppendCp437AsUtf8(std::string_view text, std::string& out) {
  // The cast matters where char is signed: byte 0x80 would be -128 and index far outside the
  // table.
  for (const char c : text) out += kUtf8[static_cast<std::uint8_t>(c)].View();
}

std::string Cp437LinesAsUtf8(std::string_view text) {
  std::string out;
  // Enough for plain ASCII; other glyphs take two or three bytes, and the string grows for them.
  out.reserve(text.size());
  for (const char c : text) {
    // Byte 10 has a glyph of its own, U+25D9, so it must be caught before the table. A carriage
    // return is not spared and comes out as U+266A.
    if (c == '\n')
      out += c;
    else
      out += kUtf8[static_cast<std::uint8_t>(c)].View();
  }
  return out;
}

std::optional<std::uint8_t> Cp437FromCodePoint(char32_t code_point) {
  const auto* it = std::lower_bound(
      kReverse.begin(), kReverse.end(), code_point,
      [](const Reverse& entry, char32_t wanted) { return entry.code_point < wanted; });
  // lower_bound gives the first entry not below the wanted code point, so an absent one yields the
  // end or a larger neighbour.
  if (it == kReverse.end() || it->code_point != code_point) return std::nullopt;
  return it->byte;
}

std::optional<std::uint8_t> TypedCp437(char32_t code_point) {
  const auto byte = Cp437FromCodePoint(code_point);
  // The test is on the byte found, not on the character typed: U+263A has a glyph, but its byte is
  // 1, so it is refused.
  if (!byte || *byte < 32 || *byte == 127) return std::nullopt;
  return byte;
}

std::optional<Utf8Char> EncodeUtf8(char32_t code_point) {
  return Encode(code_point);
}

std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& at) {
  // At the end `at` stays where it is, unlike after a malformed sequence, so a caller's loop must
  // test `at` against the size.
  if (at >= text.size()) return std::nullopt;
  // Moving on before any check means that each failure below leaves `at` one byte further, and a
  // loop over bad text still ends.
  const std::size_t start = at++;
  const auto lead = static_cast<std::uint8_t>(text[start]);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t value = 0;
  // The smallest value that needs this many bytes. C0 80 decodes to 0, below 0x80, and is refused
  // as overlong.
  char32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, value = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, value = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, value = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  // The lead byte and `extra` more must fit: with 3 bytes of text, a start at 1 and 2 extra, 3 - 1
  // <= 2 means cut short.
  if (text.size() - start <= static_cast<std::size_t>(extra)) return std::nullopt;
  for (int i = 1; i <= extra; ++i) {
    const auto next = static_cast<std::uint8_t>(text[start + static_cast<std::size_t>(i)]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    value = value << 6 | (next & 0x3F);
  }
  // The range can only be judged on the whole value: F4 90 80 80 has well-formed bytes but gives
  // 0x110000.
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return std::nullopt;
  at = start + 1 + static_cast<std::size_t>(extra);
  return value;
}

}  // namespace korv
