#pragma once
// The picture plane as a host sees it: video memory, background colour and
// palette turned into a 320 by 200 RGB image. Every front-end shows the
// screen through this one function.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/graphics.h"

namespace korv {

struct RgbColour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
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

// The colours of pixel values 0 to 3: the background colour, then the
// palette's three. As on the adapter, only the low four bits of the
// background and the lowest bit of the palette number count.
std::array<RgbColour, 4> PaletteRgb(int background, int palette);

constexpr std::size_t kRgbImageBytes =
    static_cast<std::size_t>(kScreenWidthPx) * kScreenHeightPx * 3;

// Fills `rgb` (red, green, blue a pixel, rows from the top) from the video
// memory in the colours of PaletteRgb.
void RenderCgaImage(const VideoMemory& video, int background, int palette,
                    std::span<std::uint8_t, kRgbImageBytes> rgb);

}  // namespace korv
