// The picture area unpacked from video memory: each pixel's index, in the
// palette's colours, is the pixel of the screen's RGB image.

#include "hosts/terminal/picture_image.h"

#include <gtest/gtest.h>

#include <vector>

#include "terminal_support.h"

namespace korv::testing {
namespace {

TEST(UnpackPictureArea, MatchesTheScreenImage) {
  for (const char* name : {"R001.PAK", "R003.PAK"}) {
    ScreenPicture picture = ExamplePicture(name);
    // Marks in both banks and at the edges, under the drawn picture.
    picture.video[0] = 0x1B;                              // line 0, pixels 0-3
    picture.video[kOddBankOffset + 79 * 80 + 79] = 0xE4;  // line 159, pixels 316-319
    UnpackPictureArea(picture.video, picture.pixels);
    std::vector<std::uint8_t> rgb(kRgbImageBytes);
    const int background = 9;
    const int palette = 0;
    RenderCgaImage(picture.video, background, palette,
                   std::span<std::uint8_t, kRgbImageBytes>(rgb));
    const PictureColours colours = PixelColours(background, palette);
    for (std::size_t pixel = 0; pixel < kPictureAreaPixels; ++pixel) {
      const RgbColour& colour = colours[picture.pixels[pixel]];
      ASSERT_EQ(Packed(colour),
                (rgb[3 * pixel] << 16 | rgb[3 * pixel + 1] << 8 | rgb[3 * pixel + 2]))
          << name << " pixel " << pixel;
    }
    EXPECT_EQ(picture.pixels[1], 1);
    EXPECT_EQ(picture.pixels[kPictureAreaPixels - 1], 0);
    EXPECT_EQ(picture.pixels[kPictureAreaPixels - 4], 3);
  }
}

}  // namespace
}  // namespace korv::testing
