// The screen font: every printable character has its own glyph, the blanks
// are empty, and the row of the underline cursor stays clear where text
// sits on a line.
#include "screen/font8x8.h"

#include <gtest/gtest.h>

#include <map>

namespace korv {
namespace {

bool Empty(const Glyph& glyph) {
  for (std::uint8_t row : glyph)
    if (row) return false;
  return true;
}

TEST(Font8x8, PrintableGlyphsAreDistinctAndBlanksEmpty) {
  std::map<Glyph, int> seen;
  for (int ch = 33; ch <= 126; ++ch) {
    SCOPED_TRACE(ch);
    const Glyph& glyph = kFont8x8[static_cast<std::size_t>(ch)];
    EXPECT_FALSE(Empty(glyph));
    const auto [it, inserted] = seen.emplace(glyph, ch);
    EXPECT_TRUE(inserted) << "same glyph as " << it->second;
  }
  for (int ch : {0x00, 0x20, 0xFF})
    EXPECT_TRUE(Empty(kFont8x8[static_cast<std::size_t>(ch)])) << ch;
  for (int ch = 0x80; ch <= 0xFE; ++ch)
    EXPECT_FALSE(Empty(kFont8x8[static_cast<std::size_t>(ch)])) << ch;
}

TEST(Font8x8, OnlyDescendersReachTheCursorRow) {
  const std::string descenders = ",;_gjpqy";
  for (int ch = 32; ch <= 126; ++ch) {
    const bool uses_row = kFont8x8[static_cast<std::size_t>(ch)][kCursorRow] != 0;
    EXPECT_EQ(uses_row, descenders.find(static_cast<char>(ch)) != std::string::npos)
        << static_cast<char>(ch);
  }
}

TEST(Font8x8, BuiltGlyphs) {
  // A small letter with an accent is its letter with the accent above it;
  // the dotless i gives up its dot.
  const Glyph& e = kFont8x8['e'];
  const Glyph& e_acute = kFont8x8[0x82];
  for (std::size_t row = 2; row < 8; ++row) EXPECT_EQ(e_acute[row], e[row]) << row;
  EXPECT_NE(e_acute[0] | e_acute[1], 0);
  EXPECT_NE(kFont8x8[0xA1][0], kFont8x8['i'][0]);
  // Lines meet their neighbours at the cell's edges: a horizontal single
  // line in row 3, a vertical one in column 3, doubles in 2 and 4.
  EXPECT_EQ(kFont8x8[0xC4][3], 0xFF);
  EXPECT_EQ(kFont8x8[0xCD][2], 0xFF);
  EXPECT_EQ(kFont8x8[0xCD][4], 0xFF);
  for (std::size_t row = 0; row < 8; ++row) {
    EXPECT_EQ(kFont8x8[0xB3][row], 0x10);
    EXPECT_EQ(kFont8x8[0xBA][row], 0x28);
    EXPECT_EQ(kFont8x8[0xDB][row], 0xFF);
  }
}

}  // namespace
}  // namespace korv
