// Code page 437 and Unicode: known glyphs, the way back for every byte,
// typed characters and UTF-8 in both directions.
#include "screen/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace korv {
namespace {

TEST(Cp437, KnownGlyphs) {
  struct Case {
    std::uint8_t byte;
    char32_t code_point;
    const char* utf8;
  };
  // Control bytes have glyphs here: 0x0A is a picture character, not a line break, and 0 reads as
  // a blank.
  const Case cases[] = {
      {0x00, U' ', " "}, {0x01, U'☺', "☺"}, {0x07, U'•', "•"},      {0x0A, U'◙', "◙"},
      {0x1B, U'←', "←"}, {0x1F, U'▼', "▼"}, {'A', U'A', "A"},       {'~', U'~', "~"},
      {0x7F, U'⌂', "⌂"}, {0x80, U'Ç', "Ç"}, {0x9E, U'₧', "₧"},      {0xA9, U'⌐', "⌐"},
      {0xB0, U'░', "░"}, {0xC5, U'┼', "┼"}, {0xCE, U'╬', "╬"},      {0xDB, U'█', "█"},
      {0xE1, U'ß', "ß"}, {0xE6, U'µ', "µ"}, {0xEA, U'Ω', "Ω"},      {0xF9, U'∙', "∙"},
      {0xFA, U'·', "·"}, {0xFE, U'■', "■"}, {0xFF, 0xA0, "\u00A0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(Cp437CodePoint(c.byte), c.code_point);
    EXPECT_EQ(Cp437Utf8(c.byte).View(), c.utf8);
  }
}

TEST(Cp437, EveryByteComesBackFromItsGlyph) {
  for (int byte = 1; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const auto b = static_cast<std::uint8_t>(byte);
    EXPECT_EQ(Cp437FromCodePoint(Cp437CodePoint(b)), b);
    const std::string_view utf8 = Cp437Utf8(b).View();
    std::size_t at = 0;
    EXPECT_EQ(DecodeUtf8(utf8, at), Cp437CodePoint(b));
    // The position must end just past the sequence, for example at 3 for the three bytes of the
    // full block.
    EXPECT_EQ(at, utf8.size());
  }
  // Byte 0 shows as a blank and a blank is byte 32.
  EXPECT_EQ(Cp437FromCodePoint(Cp437CodePoint(0)), 0x20);
}

TEST(Cp437, TypedCharacters) {
  struct Case {
    char32_t code_point;
    std::optional<std::uint8_t> byte;
  };
  // Typing is looser and stricter than the glyph table. Curly quotes and the long dash become
  // plain ASCII, and Greek beta and mu take the bytes shown as sharp s and the micro sign.
  // Characters whose only byte is a control code or 0x7F give no value, nor do control characters
  // themselves.
  const Case cases[] = {
      {U'a', 'a'},  {U'é', 0x82}, {U'Ñ', 0xA5}, {U'’', '\''},  {U'“', '"'}, {U'—', '-'},
      {U'β', 0xE1}, {U'μ', 0xE6}, {U'€', {}},   {U'☺', {}},    {U'⌂', {}},  {0x0D, {}},
      {0x1B, {}},   {0x7F, {}},   {0x00, {}},   {0x1F600, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<std::uint32_t>(c.code_point));
    EXPECT_EQ(TypedCp437(c.code_point), c.byte);
  }
  // The glyphs of control bytes name them, though a player never types them.
  EXPECT_EQ(Cp437FromCodePoint(U'☺'), 0x01);
}

TEST(Cp437, Utf8) {
  // These take 1, 2, 3, 4 and 4 bytes in UTF-8; the last is the highest code point there is.
  for (const char32_t code_point : {U'A', U'é', U'€', U'😀', char32_t{0x10FFFF}}) {
    SCOPED_TRACE(static_cast<std::uint32_t>(code_point));
    const auto encoded = EncodeUtf8(code_point);
    ASSERT_TRUE(encoded);
    std::size_t at = 0;
    EXPECT_EQ(DecodeUtf8(encoded->View(), at), code_point);
    EXPECT_EQ(at, encoded->View().size());
  }
  // A surrogate and the first value past the Unicode range have no encoding.
  EXPECT_FALSE(EncodeUtf8(0xD800));
  EXPECT_FALSE(EncodeUtf8(0x110000));
  // Malformed input is skipped one byte at a time.
  for (const std::string bad : {"\x80", "\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80",
                                "\xF4\x90\x80\x80", "\xFF", "\xC3("}) {
    SCOPED_TRACE(bad);
    std::size_t at = 0;
    EXPECT_FALSE(DecodeUtf8(bad, at));
    // A failed decode still moves on, so a loop over bad text ends. Only one byte goes: after
    // "\xC3(" the bracket is left to be read as itself.
    EXPECT_EQ(at, 1u);
  }
  std::string out;
  // The escape byte comes out as its arrow glyph, so a terminal sequence in the text turns into
  // visible characters.
  AppendCp437AsUtf8("\x1B[2J\x82t\xE9", out);
  EXPECT_EQ(out, "←[2Jét\u0398");
}

}  // namespace
}  // namespace korv
