#pragma once
// The colours of the graphics adapter as a monitor shows them, shared by
// the picture renderer of the core and the composed screen of the
// front-ends, and the layout of a scan line in the interlaced video memory.

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/graphics.h"

namespace korv {

struct RgbColour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  // The colour as one 0xRRGGBB number.
  constexpr std::uint32_t Packed() const {
    return static_cast<std::uint32_t>(red) << 16 | static_cast<std::uint32_t>(green) << 8 | blue;
  }
};

// The adapter's 16 colours (red, green, blue and intensity signals) as an
// RGB monitor shows them: 0xAA for a signal that is on, 0x55 added for
// intensity. Colour 6 is the monitor's brown (0xAA5500), which halves the
// green of dark yellow.
inline constexpr std::array<RgbColour, 16> kCgaColours = {{
    {0x00, 0x00, 0x00},  // 0 black
    {0x00, 0x00, 0xAA},  // 1 blue
    {0x00, 0xAA, 0x00},  // 2 green
    {0x00, 0xAA, 0xAA},  // 3 cyan
    {0xAA, 0x00, 0x00},  // 4 red
    {0xAA, 0x00, 0xAA},  // 5 magenta
    {0xAA, 0x55, 0x00},  // 6 brown
    {0xAA, 0xAA, 0xAA},  // 7 white (light grey)
    {0x55, 0x55, 0x55},  // 8 dark grey
    {0x55, 0x55, 0xFF},  // 9 light blue
    {0x55, 0xFF, 0x55},  // 10 light green
    {0x55, 0xFF, 0xFF},  // 11 light cyan
    {0xFF, 0x55, 0x55},  // 12 light red
    {0xFF, 0x55, 0xFF},  // 13 light magenta
    {0xFF, 0xFF, 0x55},  // 14 yellow
    {0xFF, 0xFF, 0xFF},  // 15 bright white
}};

// The colour numbers of pixel values 1, 2 and 3 in the low-intensity
// palettes of the four-colour mode: palette 0 green, red, brown; palette 1
// cyan, magenta, white. Pixel value 0 shows the background colour.
inline constexpr std::array<std::array<int, 3>, 2> kPaletteColours = {{{2, 4, 6}, {3, 5, 7}}};

// The colours of the four pixel values for a background and a palette. As
// on the adapter, only the low four bits of the background and the lowest
// bit of the palette number count.
constexpr std::array<RgbColour, 4> PixelColours(int background, int palette) {
  const auto& set = kPaletteColours[static_cast<std::size_t>(palette & 1)];
  return {kCgaColours[static_cast<std::size_t>(background & 15)],
          kCgaColours[static_cast<std::size_t>(set[0])],
          kCgaColours[static_cast<std::size_t>(set[1])],
          kCgaColours[static_cast<std::size_t>(set[2])]};
}

// Where scan line `line` (0 to 199) starts in the video memory: even lines
// in the first bank, odd ones in the second.
constexpr std::size_t ScanLineOffset(int line) {
  return (line % 2 ? kOddBankOffset : 0) + static_cast<std::size_t>(kBytesPerScanLine * (line / 2));
}

}  // namespace korv
