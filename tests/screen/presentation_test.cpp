// The presentation of the composed screen: scaling, intensity, monochrome
// and scan lines, on a copy of a screen that stays as it was composed.
#include "screen/presentation.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/cga_colours.h"

namespace korv {
namespace {

// A 2 by 1 screen: cyan, then light grey.
std::unique_ptr<RgbImage> TwoPixels() {
  auto image = std::make_unique<RgbImage>();
  image->width_px = 2;
  image->height_px = 1;
  image->pixels[0] = kCgaColours[3].Packed();
  image->pixels[1] = kCgaColours[7].Packed();
  return image;
}

TEST(Presentation, AppliesEachLookToACopyOnly) {
  const auto image = TwoPixels();
  const RgbImage before = *image;
  // Shared by every case, so each call has to replace both size and contents: the four pixels of
  // "sharp" are followed by a case that expects two.
  std::vector<std::uint32_t> out;
  using Mono = PresentationOptions::Monochrome;
  struct Case {
    const char* name;
    // Filled by position: high intensity, monochrome, smoothing, scan lines. Swapping two of the
    // bool fields would still compile but test another look.
    PresentationOptions look;
    bool graphics;
    int width, height;
    // Width times height pixels, row by row from the top; the scan-line case expects its second
    // row darkened, AA to 6A.
    std::vector<std::uint32_t> expected;
  };
  const std::uint32_t cyan = 0x00AAAA, grey = 0xAAAAAA;
  // Smoothing two pixels to four mixes the middle ones a quarter and three quarters of the way:
  // red goes 0, 2A (170/4), 7F (170*3/4), AA, fractions dropped.
  const std::vector<Case> cases = {
      {"sharp", {}, true, 4, 1, {cyan, cyan, grey, grey}},
      {"high intensity", {true, Mono::kOff, false, false}, true, 2, 1, {0x55FFFF, 0xFFFFFF}},
      {"intensity leaves the text screen",
       {true, Mono::kOff, false, false},
       false,
       2,
       1,
       {cyan, grey}},
      {"green", {false, Mono::kGreen, false, false}, false, 1, 1, {0x17772F}},
      {"monochrome leaves the graphics screen",
       {false, Mono::kAmber, false, false},
       true,
       1,
       1,
       {cyan}},
      {"scan lines",
       {false, Mono::kOff, false, true},
       true,
       2,
       2,
       {cyan, grey, 0x006A6A, 0x6A6A6A}},
      {"smooth", {false, Mono::kOff, true, false}, true, 4, 1, {cyan, 0x2AAAAA, 0x7FAAAA, grey}},
  };
  for (const Case& c : cases) {
    PresentScreen(*image, c.graphics, c.look, c.width, c.height, out);
    EXPECT_EQ(out, c.expected) << c.name;
  }
  // Checked once after the loop, so a write to the source by any look shows here.
  EXPECT_EQ(image->pixels, before.pixels);
  EXPECT_FALSE(ChangesColours({}));
}

}  // namespace
}  // namespace korv
