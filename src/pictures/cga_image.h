#pragma once
// The picture plane as a host sees it: video memory, background colour and
// palette turned into a 320 by 200 RGB image, without the text (the picture
// tool writes it out; front-ends show the composed screen, which draws the
// same colours).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/cga_colours.h"
#include "platform/graphics.h"

namespace korv {

// The colours of pixel values 0 to 3 (the front-ends' name for
// PixelColours).
constexpr std::array<RgbColour, 4> PaletteRgb(int background, int palette) {
  return PixelColours(background, palette);
}

constexpr std::size_t kRgbImageBytes =
    static_cast<std::size_t>(kScreenWidthPx) * kScreenHeightPx * 3;

// Fills `rgb` (red, green, blue a pixel, rows from the top) from the video
// memory, in the colours of PixelColours.
void RenderCgaImage(const VideoMemory& video, int background, int palette,
                    std::span<std::uint8_t, kRgbImageBytes> rgb);

}  // namespace korv
