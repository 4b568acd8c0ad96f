#pragma once
// The picture area as the terminal encoders see it: one palette index (0 to
// 3) a pixel, rows from the top, and the four colours those indices show.
// The picture area is scan lines 0 to 159 of the graphics screen, the text
// rows 1 to 20 above the text window, 40 by 20 character cells.

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "pictures/cga_image.h"
#include "platform/graphics.h"

namespace korv {

constexpr int kPictureAreaWidthPx = kScreenWidthPx;
constexpr int kPictureAreaHeightPx = 160;
constexpr int kPictureAreaColumns = 40;
constexpr int kPictureAreaRows = 20;
constexpr std::size_t kPictureAreaPixels =
    static_cast<std::size_t>(kPictureAreaWidthPx) * kPictureAreaHeightPx;

// The RGB colours of pixel values 0 to 3 (PixelColours of the screen's
// background and palette).
using PictureColours = std::array<RgbColour, 4>;

// A view of an image of palette indices; only the low two bits of a pixel
// count. The pixels are not owned.
struct IndexedImage {
  std::span<const std::uint8_t> pixels;
  int width_px = 0;
  int height_px = 0;
  int stride_bytes = 0;

  // True when the sizes are positive and every row lies within `pixels`.
  bool Valid() const;
  int At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_bytes) +
                  static_cast<std::size_t>(x)] &
           3;
  }
};

using PictureAreaPixels = std::array<std::uint8_t, kPictureAreaPixels>;

// Unpacks scan lines 0 to 159 of the interlaced video memory, four pixels a
// byte with the leftmost in the top bits, into one index a pixel.
void UnpackPictureArea(const VideoMemory& video, PictureAreaPixels& pixels);

// The unpacked picture area as an image of 320 by 160 pixels.
inline IndexedImage PictureAreaImage(const PictureAreaPixels& pixels) {
  return {pixels, kPictureAreaWidthPx, kPictureAreaHeightPx, kPictureAreaWidthPx};
}

// Appends the decimal digits of a number that is 0 or more; escape
// sequences are built with it without allocating beyond the buffer's growth.
inline void AppendDecimal(std::string& out, int value) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

}  // namespace korv
