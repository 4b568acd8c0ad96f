#pragma once
// The 8 by 8 font of the emulated screen: all 256 characters of code page
// 437, the same cells in 40 and 80 columns.

#include <array>
#include <cstdint>

namespace korv {

constexpr int kGlyphSizePx = 8;

// One glyph: 8 rows from the top, bit 7 of a row the leftmost pixel.
using Glyph = std::array<std::uint8_t, kGlyphSizePx>;

// Row 7 is kept free by every glyph but the descenders, the shades, the
// blocks and the lines; the underline cursor is drawn there.
constexpr int kCursorRow = 7;

extern const std::array<Glyph, 256> kFont8x8;

}  // namespace korv
