/*
 * Expands each video memory byte into four RGB pixels, finding every row with ScanLineOffset.
 */
#include "pictures/cga_image.h"

namespace korv {

void RenderCgaImage(const VideoMemory& video, int background, int palette,
                    std::span<std::uint8_t, kRgbImageBytes> rgb) {
  const std::array<RgbColour, 4> colours = PixelColours(background, palette);
  std::uint8_t* pixel = rgb.data();
  for (int line = 0; line < kScreenHeightPx; ++line) {
    const std::size_t row = ScanLineOffset(line);
    for (int column = 0; column < kBytesPerScanLine; ++column) {
      const std::uint8_t byte = video[row + static_cast<std::size_t>(column)];
      // The leftmost pixel sits in the top two bits: a byte of 0x1B gives values 0, 1, 2, 3 from
      // left to right.
      for (int shift = 6; shift >= 0; shift -= 2) {
        const RgbColour& colour = colours[(byte >> shift) & 3];
        *pixel++ = colour.red;
        *pixel++ = colour.green;
        *pixel++ = colour.blue;
      }
    }
  }
}

}  // namespace korv
