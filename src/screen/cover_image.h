#pragma once
// A game's cover as the library shows it: a small image of its title
// picture, each pixel 0xRRGGBB, rows from the top. Empty when the game has
// no picture to show.

#include <cstdint>
#include <vector>

namespace korv {

struct CoverImage {
  int width_px = 0;
  int height_px = 0;
  std::vector<std::uint32_t> pixels;

  bool Empty() const { return pixels.empty(); }
  std::uint32_t Pixel(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_px) +
                  static_cast<std::size_t>(x)];
  }
  bool operator==(const CoverImage&) const = default;
};

}  // namespace korv
