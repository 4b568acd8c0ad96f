#pragma once
// Code page 437, the character set of the PC's screen, and Unicode: the
// glyph every byte shows as (control bytes included, as the adapter draws
// them), its UTF-8 form, and the way back for typed characters.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korv {

// The code point a byte shows as. Bytes 1 to 31 and 127 are the adapter's
// symbols (smileys, card suits, arrows, the house); byte 0 shows as a blank
// cell and reads as U+0020.
char32_t Cp437CodePoint(std::uint8_t byte);

// The UTF-8 form of one character, at most 4 bytes, in place.
struct Utf8Char {
  std::array<char, 4> bytes{};
  std::uint8_t size = 0;
  std::string_view View() const { return {bytes.data(), size}; }
};

// The UTF-8 form of a byte's glyph (from a table, no work per call).
const Utf8Char& Cp437Utf8(std::uint8_t byte);
// Appends the UTF-8 form of every byte of `text` to `out`.
void AppendCp437AsUtf8(std::string_view text, std::string& out);
// The UTF-8 form of the text, but a line end stays a line end: the game's
// text as a tool prints it line by line on a terminal, where no byte of
// the game can be a control that moves the cursor or retitles the window.
std::string Cp437LinesAsUtf8(std::string_view text);

// The byte whose glyph is `code_point`, or nothing. Besides the 255 glyphs
// of bytes 1 to 255 a few look-alikes are taken: curly quotes as the
// straight ones, the dashes and the minus sign as '-', Greek beta, mu and
// the ohm, n-ary sum signs as the code page's letters.
std::optional<std::uint8_t> Cp437FromCodePoint(char32_t code_point);
// The same for a typed character: control bytes (0 to 31 and 127, which
// would move the cursor, beep or end the line) are never typed.
std::optional<std::uint8_t> TypedCp437(char32_t code_point);

// UTF-8 of any code point up to U+10FFFF (surrogates excepted); nothing
// for what has no UTF-8 form.
std::optional<Utf8Char> EncodeUtf8(char32_t code_point);
// Decodes one character from `text` at `at` and moves `at` past it. A
// malformed sequence (bad lead or continuation byte, overlong form,
// surrogate, beyond U+10FFFF, cut short) gives nothing and moves `at` past
// its first byte, so a caller can skip it and go on.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& at);

}  // namespace korv
