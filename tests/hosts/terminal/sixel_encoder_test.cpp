// The sixel form of the picture area, read back by ImageMagick: every pixel
// in its palette colour, also enlarged.

#include "hosts/terminal/sixel_encoder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "terminal_support.h"

namespace korv::testing {
namespace {

// The RGB pixels ImageMagick reads from the sixel data, or nothing when it
// fails. Its sixel reader leaves the pixels as palette entries that its raw
// RGB writer does not see (all black), so the picture goes through PNG.
std::vector<std::uint8_t> DecodeWithImageMagick(const std::string& sixel) {
  char directory[] = "/tmp/korv-sixel-XXXXXX";
  if (!mkdtemp(directory)) return {};
  const std::string input = std::string(directory) + "/picture.six";
  const std::string middle = std::string(directory) + "/picture.png";
  const std::string output = std::string(directory) + "/picture.rgb";
  std::ofstream(input, std::ios::binary) << sixel;
  const std::string command = "convert 'sixel:" + input + "' 'png:" + middle + "' && convert '" +
                              middle + "' -depth 8 'rgb:" + output + "'";
  std::vector<std::uint8_t> rgb;
  if (std::system(command.c_str()) == 0) {
    std::ifstream file(output, std::ios::binary);
    rgb.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  std::remove(input.c_str());
  std::remove(middle.c_str());
  std::remove(output.c_str());
  rmdir(directory);
  return rgb;
}

// A sixel colour is given in percent, so it comes back within 3 of each
// 8-bit level; the screen's levels are 85 apart.
bool Near(std::uint8_t got, std::uint8_t expected) {
  return std::abs(got - expected) <= 3;
}

struct SixelCase {
  const char* picture;  // a file of the sample adventure, or nothing for the made-up one
  SixelScale scale;
};

class SixelTest : public ::testing::TestWithParam<SixelCase> {};

TEST_P(SixelTest, ImageMagickReadsThePictureBack) {
  const SixelCase& c = GetParam();
  const ScreenPicture picture = c.picture ? ExamplePicture(c.picture) : MadeUpPicture();
  std::string out;
  ASSERT_TRUE(AppendSixel(picture.Image(), picture.colours, out, c.scale));
  ASSERT_TRUE(out.starts_with("\x1bP0;1;0q\"1;1;"));
  ASSERT_TRUE(out.ends_with("\x1b\\"));
  if (c.picture) std::cout << c.picture << ": sixel " << out.size() << " bytes\n";

  const int width_px = kPictureAreaWidthPx * c.scale.x;
  const int height_px = kPictureAreaHeightPx * c.scale.y;
  const std::vector<std::uint8_t> rgb = DecodeWithImageMagick(out);
  ASSERT_EQ(rgb.size(), static_cast<std::size_t>(3 * width_px * height_px));
  int wrong = 0;
  for (int y = 0; y < height_px && wrong < 5; ++y) {
    for (int x = 0; x < width_px && wrong < 5; ++x) {
      const std::uint8_t* got = &rgb[static_cast<std::size_t>(3 * (y * width_px + x))];
      const RgbColour& expected =
          picture
              .colours[static_cast<std::size_t>(picture.Image().At(x / c.scale.x, y / c.scale.y))];
      if (!Near(got[0], expected.red) || !Near(got[1], expected.green) ||
          !Near(got[2], expected.blue)) {
        ADD_FAILURE() << "pixel " << x << "," << y;
        ++wrong;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pictures, SixelTest,
                         ::testing::Values(SixelCase{nullptr, {}}, SixelCase{"R001.PAK", {}},
                                           SixelCase{"R003.PAK", {}}, SixelCase{nullptr, {2, 3}}));

TEST(Sixel, DefinesFourRegistersAndCountsRuns) {
  // A 16 by 6 image: columns 0-9 value 1, 10-15 value 2 in the top row,
  // value 0 elsewhere.
  std::vector<std::uint8_t> pixels(16 * 6, 0);
  for (int x = 0; x < 16; ++x) pixels[static_cast<std::size_t>(x)] = x < 10 ? 1 : 2;
  const IndexedImage image{pixels, 16, 6, 16};
  std::string out;
  ASSERT_TRUE(AppendSixel(image, PixelColours(0, 1), out));
  EXPECT_EQ(out,
            "\x1bP0;1;0q\"1;1;16;6"
            "#0;2;0;0;0#1;2;0;67;67#2;2;67;0;67#3;2;67;67;67"
            "#0!16}$#1!10@$#2!10?!6@"  // value 0 in rows 1-5 (bits 1-5), then the top row
            "\x1b\\");
  EXPECT_FALSE(AppendSixel(image, PixelColours(0, 1), out, {0, 1}));
}

}  // namespace
}  // namespace korv::testing
