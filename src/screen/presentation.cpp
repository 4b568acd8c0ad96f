/*
 * Scales the composed screen to a window's size and recolours it on the way. PresentScreen walks
 * the output pixels, fetches source pixels already passed through PresentedColour, blends them
 * when smoothing is on and darkens scan lines last. Colours are therefore changed before blending,
 * which matters because the high intensity look recognises exact adapter colours.
 */
#include "screen/presentation.h"

#include <algorithm>

#include "platform/cga_colours.h"

namespace korv {

namespace {

std::uint32_t Brightened(std::uint32_t pixel) {
  // Colours 1 to 7 of the adapter become 9 to 15; the rest stay.
  for (int colour = 1; colour < 8; ++colour)
    if (kCgaColours[static_cast<std::size_t>(colour)].Packed() == pixel)
      return kCgaColours[static_cast<std::size_t>(colour + 8)].Packed();
  return pixel;
}

std::uint32_t Monochrome(std::uint32_t pixel, PresentationOptions::Monochrome tint) {
  const unsigned r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
  // The weights add up to 1000, so white gives level 255 and the full phosphor colour. Grey
  // 0x808080 gives level 128, and with the green phosphor 0x198033.
  const unsigned level = (299 * r + 587 * g + 114 * b) / 1000;
  // The phosphor's colour at full brightness, scaled by the level.
  const std::uint32_t phosphor =
      tint == PresentationOptions::Monochrome::kGreen ? 0x33FF66 : 0xFFB000;
  const auto channel = [&](int shift) {
    return ((phosphor >> shift & 0xFF) * level / 255) << shift;
  };
  return channel(16) | channel(8) | channel(0);
}

// The weight runs from 0 (all a) to 256 (all b); the channels are mixed apart so that none carries
// into its neighbour.
std::uint32_t Blend(std::uint32_t a, std::uint32_t b, unsigned weight_b_256) {
  std::uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const unsigned ca = a >> shift & 0xFF, cb = b >> shift & 0xFF;
    out |= ((ca * (256 - weight_b_256) + cb * weight_b_256) >> 8) << shift;
  }
  return out;
}

std::uint32_t Dimmed(std::uint32_t pixel) {
  // A half plus an eighth of each channel: 255 becomes 127 + 31 = 158. The masks drop the bits
  // shifted in from the channel above.
  return (pixel >> 1 & 0x7F7F7F) + (pixel >> 3 & 0x1F1F1F);  // about 62%
}

}  // namespace

std::uint32_t PresentedColour(std::uint32_t pixel, bool graphics, const PresentationOptions& look) {
  if (graphics && look.high_intensity) return Brightened(pixel);
  if (!graphics && look.monochrome != PresentationOptions::Monochrome::kOff)
    return Monochrome(pixel, look.monochrome);
  return pixel;
}

// Does not ask which screen is shown: a monochrome look counts even while a graphics screen leaves
// it without effect.
bool ChangesColours(const PresentationOptions& look) {
  return look.high_intensity || look.monochrome != PresentationOptions::Monochrome::kOff ||
         look.smooth || look.scan_lines;
}

void PresentScreen(const RgbImage& composed, bool graphics, const PresentationOptions& look,
                   int width_px, int height_px, std::vector<std::uint32_t>& out) {
  // The buffer gets its size even when the return below leaves nothing drawn; a negative size
  // counts as 0.
  out.resize(static_cast<std::size_t>(std::max(width_px, 0)) *
             static_cast<std::size_t>(std::max(height_px, 0)));
  if (width_px <= 0 || height_px <= 0 || composed.width_px <= 0 || composed.height_px <= 0) return;
  // The clamping repeats the edge pixels, as smoothing asks for the column and row one past the
  // last.
  auto source = [&](int x, int y) {
    return PresentedColour(composed.Pixel(std::clamp(x, 0, composed.width_px - 1),
                                          std::clamp(y, 0, composed.height_px - 1)),
                           graphics, look);
  };
  for (int y = 0; y < height_px; ++y) {
    // The source position of the output pixel's centre, in 256ths.
    const long sy = ((2L * y + 1) * composed.height_px * 256) / (2L * height_px) - 128;
    const int row = static_cast<int>(std::max(sy, 0L) >> 8);
    const unsigned fy = static_cast<unsigned>(std::max(sy, 0L) & 0xFF);
    // The lower part of each screen row is the gap between the beam's lines.
    const long within = ((2L * y + 1) * composed.height_px * 2) / (2L * height_px) % 2;
    for (int x = 0; x < width_px; ++x) {
      std::uint32_t pixel;
      if (!look.smooth) {
        pixel = source(static_cast<int>(static_cast<long>(x) * composed.width_px / width_px),
                       static_cast<int>(static_cast<long>(y) * composed.height_px / height_px));
      } else {
        const long sx = ((2L * x + 1) * composed.width_px * 256) / (2L * width_px) - 128;
        const int column = static_cast<int>(std::max(sx, 0L) >> 8);
        const unsigned fx = static_cast<unsigned>(std::max(sx, 0L) & 0xFF);
        const std::uint32_t top = Blend(source(column, row), source(column + 1, row), fx);
        const std::uint32_t bottom =
            Blend(source(column, row + 1), source(column + 1, row + 1), fx);
        pixel = Blend(top, bottom, fy);
      }
      if (look.scan_lines && within == 1) pixel = Dimmed(pixel);
      out[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_px) +
          static_cast<std::size_t>(x)] = pixel;
    }
  }
}

}  // namespace korv
