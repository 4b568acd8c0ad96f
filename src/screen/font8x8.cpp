#include "screen/font8x8.h"

#include <string_view>

namespace korv {

namespace {

// The drawn glyphs (see the file for its form).
constexpr std::string_view kDrawnGlyphs =
#include "screen/font8x8.inc"
    ;

struct FontBuild {
  std::array<Glyph, 256> glyphs{};
  std::array<bool, 256> defined{};

  // Every glyph is drawn or built exactly once; a second one is a mistake
  // in the tables, reported as a compile error.
  constexpr void Define(int code, const Glyph& glyph) {
    if (defined[static_cast<std::size_t>(code)]) throw "glyph defined twice";
    defined[static_cast<std::size_t>(code)] = true;
    glyphs[static_cast<std::size_t>(code)] = glyph;
  }
};

constexpr int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  throw "glyph header is not a hexadecimal byte";
}

// A row of '#' and '.' as a bit pattern, leftmost pixel in bit 7.
constexpr std::uint8_t RowBits(std::string_view row, int first_column) {
  std::uint8_t bits = 0;
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (row[i] == '#') {
      bits |= static_cast<std::uint8_t>(0x80 >> (first_column + static_cast<int>(i)));
    } else if (row[i] != '.') {
      throw "glyph row holds something other than '#' and '.'";
    }
  }
  return bits;
}

constexpr void ReadDrawnGlyphs(FontBuild& font) {
  std::string_view text = kDrawnGlyphs;
  auto next_line = [&text] {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return line;
  };
  while (!text.empty()) {
    const std::string_view header = next_line();
    if (header.empty() || header.starts_with("--")) continue;
    if (header.size() < 2 || (header.size() > 2 && header[2] != ' '))
      throw "glyph header is not a byte";
    const int code = HexValue(header[0]) * 16 + HexValue(header[1]);
    Glyph glyph{};
    for (auto& row : glyph) {
      const std::string_view line = next_line();
      if (line.size() != kGlyphSizePx) throw "glyph row is not 8 pixels";
      row = RowBits(line, 0);
    }
    font.Define(code, glyph);
  }
}

// Accents above the small letters in rows 0 and 1 (which every small letter
// leaves blank), and the cedilla below in row 7; 5 pixels in columns 1 to 5
// like the letters.
struct Accent {
  std::string_view row0, row1, row7;
};
constexpr Accent kAcute{"...#.", "..#..", "....."};
constexpr Accent kGrave{".#...", "..#..", "....."};
constexpr Accent kCircumflex{"..#..", ".#.#.", "....."};
constexpr Accent kDiaeresis{".#.#.", ".....", "....."};
constexpr Accent kRing{".###.", ".#.#.", "....."};  // closed by the top of the a
constexpr Accent kTilde{".##.#", "#..#.", "....."};
constexpr Accent kCedilla{".....", ".....", "..##."};

struct Accented {
  int code;
  char letter;  // 'i' stands for the dotless i
  const Accent& accent;
};
constexpr Accented kAccented[] = {
    {0x81, 'u', kDiaeresis}, {0x82, 'e', kAcute},      {0x83, 'a', kCircumflex},
    {0x84, 'a', kDiaeresis}, {0x85, 'a', kGrave},      {0x86, 'a', kRing},
    {0x87, 'c', kCedilla},   {0x88, 'e', kCircumflex}, {0x89, 'e', kDiaeresis},
    {0x8A, 'e', kGrave},     {0x8B, 'i', kDiaeresis},  {0x8C, 'i', kCircumflex},
    {0x8D, 'i', kGrave},     {0x93, 'o', kCircumflex}, {0x94, 'o', kDiaeresis},
    {0x95, 'o', kGrave},     {0x96, 'u', kCircumflex}, {0x97, 'u', kGrave},
    {0x98, 'y', kDiaeresis}, {0xA0, 'a', kAcute},      {0xA1, 'i', kAcute},
    {0xA2, 'o', kAcute},     {0xA3, 'u', kAcute},      {0xA4, 'n', kTilde},
};

constexpr void BuildAccented(FontBuild& font) {
  for (const Accented& a : kAccented) {
    Glyph glyph = font.glyphs[static_cast<std::size_t>(a.letter)];
    if (a.letter == 'i') glyph[0] = 0;  // the dot gives way to the accent
    const std::uint8_t marks[3] = {RowBits(a.accent.row0, 1), RowBits(a.accent.row1, 1),
                                   RowBits(a.accent.row7, 1)};
    const std::size_t rows[3] = {0, 1, 7};
    for (int i = 0; i < 3; ++i) {
      if (glyph[rows[i]] & marks[i]) throw "accent overlaps its letter";
      glyph[rows[i]] |= marks[i];
    }
    font.Define(a.code, glyph);
  }
}

// The shades (a quarter, a half and three quarters of the pixels set, in
// patterns that repeat every 2 rows so neighbouring cells join) and the
// full and half blocks.
constexpr void BuildShadesAndBlocks(FontBuild& font) {
  Glyph light{}, medium{}, dark{}, full{}, lower{}, left{}, right{}, upper{};
  for (std::size_t row = 0; row < kGlyphSizePx; ++row) {
    const bool even = row % 2 == 0;
    light[row] = even ? 0x88 : 0x22;
    medium[row] = even ? 0xAA : 0x55;
    dark[row] = static_cast<std::uint8_t>(~(even ? 0x22 : 0x88));
    full[row] = 0xFF;
    lower[row] = row >= 4 ? 0xFF : 0x00;
    upper[row] = row < 4 ? 0xFF : 0x00;
    left[row] = 0xF0;
    right[row] = 0x0F;
  }
  font.Define(0xB0, light);
  font.Define(0xB1, medium);
  font.Define(0xB2, dark);
  font.Define(0xDB, full);
  font.Define(0xDC, lower);
  font.Define(0xDD, left);
  font.Define(0xDE, right);
  font.Define(0xDF, upper);
}

// The box-drawing characters as straight strokes: a single line runs in row
// or column 3 (the middle of the letters), a double one in rows or columns 2
// and 4. Where two double lines meet, the inner strokes stop at each other
// so the corners stay open, as on the adapter's screen.
struct Stroke {
  char axis = 0;  // 'h' a row, 'v' a column, 0 none
  int at = 0;
  int from = 0;
  int to = 0;
};
struct BoxGlyph {
  int code;
  Stroke strokes[8];
};
constexpr BoxGlyph kBoxGlyphs[] = {
    {0xB3, {{'v', 3, 0, 7}}},
    {0xB4, {{'v', 3, 0, 7}, {'h', 3, 0, 3}}},
    {0xB5, {{'v', 3, 0, 7}, {'h', 2, 0, 3}, {'h', 4, 0, 3}}},
    {0xB6, {{'v', 2, 0, 7}, {'v', 4, 0, 7}, {'h', 3, 0, 2}}},
    {0xB7, {{'h', 3, 0, 4}, {'v', 2, 3, 7}, {'v', 4, 3, 7}}},
    {0xB8, {{'h', 2, 0, 3}, {'h', 4, 0, 3}, {'v', 3, 2, 7}}},
    {0xB9, {{'v', 4, 0, 7}, {'v', 2, 0, 2}, {'v', 2, 4, 7}, {'h', 2, 0, 2}, {'h', 4, 0, 2}}},
    {0xBA, {{'v', 2, 0, 7}, {'v', 4, 0, 7}}},
    {0xBB, {{'h', 2, 0, 4}, {'v', 4, 2, 7}, {'h', 4, 0, 2}, {'v', 2, 4, 7}}},
    {0xBC, {{'h', 4, 0, 4}, {'v', 4, 0, 4}, {'h', 2, 0, 2}, {'v', 2, 0, 2}}},
    {0xBD, {{'h', 3, 0, 4}, {'v', 2, 0, 3}, {'v', 4, 0, 3}}},
    {0xBE, {{'h', 2, 0, 3}, {'h', 4, 0, 3}, {'v', 3, 0, 4}}},
    {0xBF, {{'h', 3, 0, 3}, {'v', 3, 3, 7}}},
    {0xC0, {{'v', 3, 0, 3}, {'h', 3, 3, 7}}},
    {0xC1, {{'h', 3, 0, 7}, {'v', 3, 0, 3}}},
    {0xC2, {{'h', 3, 0, 7}, {'v', 3, 3, 7}}},
    {0xC3, {{'v', 3, 0, 7}, {'h', 3, 3, 7}}},
    {0xC4, {{'h', 3, 0, 7}}},
    {0xC5, {{'h', 3, 0, 7}, {'v', 3, 0, 7}}},
    {0xC6, {{'v', 3, 0, 7}, {'h', 2, 3, 7}, {'h', 4, 3, 7}}},
    {0xC7, {{'v', 2, 0, 7}, {'v', 4, 0, 7}, {'h', 3, 4, 7}}},
    {0xC8, {{'v', 2, 0, 4}, {'h', 4, 2, 7}, {'v', 4, 0, 2}, {'h', 2, 4, 7}}},
    {0xC9, {{'h', 2, 2, 7}, {'v', 2, 2, 7}, {'h', 4, 4, 7}, {'v', 4, 4, 7}}},
    {0xCA, {{'h', 4, 0, 7}, {'h', 2, 0, 2}, {'v', 2, 0, 2}, {'h', 2, 4, 7}, {'v', 4, 0, 2}}},
    {0xCB, {{'h', 2, 0, 7}, {'h', 4, 0, 2}, {'v', 2, 4, 7}, {'h', 4, 4, 7}, {'v', 4, 4, 7}}},
    {0xCC, {{'v', 2, 0, 7}, {'v', 4, 0, 2}, {'h', 2, 4, 7}, {'v', 4, 4, 7}, {'h', 4, 4, 7}}},
    {0xCD, {{'h', 2, 0, 7}, {'h', 4, 0, 7}}},
    {0xCE,
     {{'h', 2, 0, 2},
      {'v', 2, 0, 2},
      {'h', 2, 4, 7},
      {'v', 4, 0, 2},
      {'h', 4, 0, 2},
      {'v', 2, 4, 7},
      {'h', 4, 4, 7},
      {'v', 4, 4, 7}}},
    {0xCF, {{'h', 2, 0, 7}, {'h', 4, 0, 7}, {'v', 3, 0, 2}}},
    {0xD0, {{'h', 3, 0, 7}, {'v', 2, 0, 3}, {'v', 4, 0, 3}}},
    {0xD1, {{'h', 2, 0, 7}, {'h', 4, 0, 7}, {'v', 3, 4, 7}}},
    {0xD2, {{'h', 3, 0, 7}, {'v', 2, 3, 7}, {'v', 4, 3, 7}}},
    {0xD3, {{'v', 2, 0, 3}, {'v', 4, 0, 3}, {'h', 3, 2, 7}}},
    {0xD4, {{'v', 3, 0, 4}, {'h', 2, 3, 7}, {'h', 4, 3, 7}}},
    {0xD5, {{'v', 3, 2, 7}, {'h', 2, 3, 7}, {'h', 4, 3, 7}}},
    {0xD6, {{'h', 3, 2, 7}, {'v', 2, 3, 7}, {'v', 4, 3, 7}}},
    {0xD7, {{'v', 2, 0, 7}, {'v', 4, 0, 7}, {'h', 3, 0, 7}}},
    {0xD8, {{'h', 2, 0, 7}, {'h', 4, 0, 7}, {'v', 3, 0, 7}}},
    {0xD9, {{'h', 3, 0, 3}, {'v', 3, 0, 3}}},
    {0xDA, {{'h', 3, 3, 7}, {'v', 3, 3, 7}}},
};

constexpr void BuildBoxGlyphs(FontBuild& font) {
  for (const BoxGlyph& box : kBoxGlyphs) {
    Glyph glyph{};
    for (const Stroke& s : box.strokes) {
      for (int i = s.from; s.axis && i <= s.to; ++i) {
        const int row = s.axis == 'h' ? s.at : i;
        const int column = s.axis == 'h' ? i : s.at;
        glyph[static_cast<std::size_t>(row)] |= static_cast<std::uint8_t>(0x80 >> column);
      }
    }
    font.Define(box.code, glyph);
  }
}

constexpr std::array<Glyph, 256> BuildFont() {
  FontBuild font;
  ReadDrawnGlyphs(font);
  BuildAccented(font);
  BuildShadesAndBlocks(font);
  BuildBoxGlyphs(font);
  for (const bool defined : font.defined)
    if (!defined) throw "a glyph is missing";
  return font.glyphs;
}

}  // namespace

constinit const std::array<Glyph, 256> kFont8x8 = BuildFont();

}  // namespace korv
