// The RGB image of the picture plane: interlaced rows, pixel order within a
// byte, the background and the two palettes.

#include "pictures/cga_image.h"

#include <gtest/gtest.h>

#include <vector>

#include "picture_support.h"

namespace korv::testing {
namespace {

struct Image {
  std::vector<std::uint8_t> rgb = std::vector<std::uint8_t>(kRgbImageBytes);
  std::uint32_t Pixel(int x, int y) const {
    const std::size_t at = 3 * static_cast<std::size_t>(y * 320 + x);
    return static_cast<std::uint32_t>(rgb[at] << 16 | rgb[at + 1] << 8 | rgb[at + 2]);
  }
};

Image Render(const VideoMemory& video, int background, int palette) {
  Image image;
  RenderCgaImage(video, background, palette, std::span<std::uint8_t, kRgbImageBytes>(image.rgb));
  return image;
}

TEST(CgaImage, PixelsAndColours) {
  VideoMemory video{};
  video[VideoOffset(1, 0)] = 0x1B;     // pixels 0, 1, 2, 3 on scan line 1
  video[VideoOffset(198, 79)] = 0xC0;  // pixel 3 at the left of the last byte of line 198
  struct Case {
    int background, palette;
    std::uint32_t zero, one, two, three;
  };
  const std::vector<Case> cases = {
      {0, 0, 0x000000, 0x00AA00, 0xAA0000, 0xAA5500},
      {1, 1, 0x0000AA, 0x00AAAA, 0xAA00AA, 0xAAAAAA},
      {14, 1, 0xFFFF55, 0x00AAAA, 0xAA00AA, 0xAAAAAA},
      {16 + 9, 3, 0x5555FF, 0x00AAAA, 0xAA00AA, 0xAAAAAA},  // only the low bits count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.background);
    const Image image = Render(video, c.background, c.palette);
    EXPECT_EQ(image.Pixel(0, 1), c.zero);
    EXPECT_EQ(image.Pixel(1, 1), c.one);
    EXPECT_EQ(image.Pixel(2, 1), c.two);
    EXPECT_EQ(image.Pixel(3, 1), c.three);
    EXPECT_EQ(image.Pixel(316, 198), c.three);
    EXPECT_EQ(image.Pixel(317, 198), c.zero);
    EXPECT_EQ(image.Pixel(0, 0), c.zero);
    EXPECT_EQ(image.Pixel(1, 2), c.zero);
  }
}

TEST(CgaImage, TheSixteenColours) {
  const std::uint32_t expected[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                      0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                      0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (int colour = 0; colour < 16; ++colour)
    EXPECT_EQ(Render(VideoMemory{}, colour, 0).Pixel(100, 100), expected[colour]) << colour;
}

}  // namespace
}  // namespace korv::testing
