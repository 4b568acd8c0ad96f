// What the window shows: the placement of the screen for each scaling mode,
// the processor's scaling, and the window's pixels against the composed
// screen.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "hosts/window/drawing_hints.h"
#include "hosts/window/headless_sdl.h"
#include "hosts/window/scaling.h"
#include "hosts/window/software_scaler.h"
#include "hosts/window/window_front_end.h"
#include "platform/cga_colours.h"

namespace korv::window {
namespace {

TEST(WindowScaling, ThePictureForEachModeAndWindow) {
  struct Case {
    ScaleMode mode;
    int image_width, output_width, output_height;
    PixelRect picture;
    int multiple_x, multiple_y;
    bool linear;
  };
  const Case cases[] = {
      // 1600 by 1200 is 320 by 200 at 5 by 6: whole multiples, no filtering.
      {ScaleMode::kSharp, 320, 1600, 1200, {0, 0, 1600, 1200}, 5, 6, false},
      {ScaleMode::kExact, 320, 1600, 1200, {0, 0, 1600, 1200}, 1, 1, false},
      // Letterboxed: a wide window has black left and right.
      {ScaleMode::kSharp, 320, 1920, 1080, {240, 0, 1440, 1080}, 5, 6, true},
      {ScaleMode::kSharp, 640, 1280, 960, {0, 0, 1280, 960}, 2, 5, true},
      {ScaleMode::kNearest, 320, 1000, 700, {33, 0, 933, 700}, 1, 1, false},
      // Exact: the largest whole-number scale near 5:6 that fits.
      {ScaleMode::kExact, 320, 1280, 960, {160, 80, 960, 800}, 1, 1, false},
      {ScaleMode::kExact, 640, 1280, 960, {320, 280, 640, 400}, 1, 1, false},
      {ScaleMode::kExact, 320, 300, 150, {-10, -25, 320, 200}, 1, 1, false},
      {ScaleMode::kSquare, 320, 640, 480, {0, 40, 640, 400}, 2, 2, false},
      {ScaleMode::kSquare, 320, 320, 200, {0, 0, 320, 200}, 1, 1, false},
      // Smooth: one linear step straight to the 4:3 picture.
      {ScaleMode::kSmooth, 320, 1920, 1080, {240, 0, 1440, 1080}, 1, 1, true},
      {ScaleMode::kSmooth, 640, 1600, 1200, {0, 0, 1600, 1200}, 1, 1, true},
  };
  for (const Case& c : cases) {
    const ScreenPlacement placement =
        PlaceScreen(c.mode, c.image_width, 200, c.output_width, c.output_height);
    EXPECT_EQ(placement.picture, c.picture) << c.output_width << "x" << c.output_height;
    if (c.mode != ScaleMode::kExact) {
      EXPECT_EQ(placement.multiple_x, c.multiple_x) << c.output_width;
      EXPECT_EQ(placement.multiple_y, c.multiple_y) << c.output_width;
    }
    EXPECT_EQ(placement.linear, c.linear) << c.output_width;
  }
  EXPECT_EQ(ScaleModeNamed("sharp"), ScaleMode::kSharp);
  EXPECT_EQ(ScaleModeNamed("square"), ScaleMode::kSquare);
  EXPECT_EQ(ScaleModeNamed("smooth"), ScaleMode::kSmooth);
  EXPECT_EQ(ScaleModeNamed("blurred"), std::nullopt);
}

// A screen of vertical stripes and one odd pixel.
std::unique_ptr<RgbImage> Stripes() {
  auto image = std::make_unique<RgbImage>();
  image->width_px = 320;
  image->height_px = 200;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      image->pixels[static_cast<std::size_t>(y * 320 + x)] = x % 2 ? 0xFFFFFF : 0x0000AA;
  image->pixels[100 * 320 + 100] = 0xAA5500;
  return image;
}

TEST(WindowScaling, APixelOfThePictureIsInTheCellItShows) {
  // 320 by 240 letterboxed 40 pixels from the left of a window 400 wide.
  const PixelRect picture{40, 0, 320, 240};
  struct Case {
    int columns, x, y;
    std::optional<CellPlace> cell;
  };
  const Case cases[] = {
      {40, 40, 0, CellPlace{1, 1}},  {40, 47, 9, CellPlace{1, 1}},
      {40, 48, 10, CellPlace{2, 2}}, {40, 359, 239, CellPlace{25, 40}},
      {80, 44, 0, CellPlace{1, 2}},  {80, 359, 120, CellPlace{13, 80}},
      {40, 39, 0, std::nullopt},     {40, 360, 0, std::nullopt},
      {40, 100, 240, std::nullopt},  {40, 100, -1, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CellAtPixel(picture, c.columns, c.x, c.y), c.cell)
        << c.columns << " " << c.x << "," << c.y;
}

TEST(WindowScaling, SoftwareSharpBlendsOnlyNeighboursAndRedrawsOnlyTheChange) {
  const std::unique_ptr<RgbImage> image = Stripes();
  const int width = 1440, height = 1080;
  const ScreenPlacement placement = PlaceScreen(ScaleMode::kSharp, 320, 200, width, height);
  SoftwareScaler scaler;
  scaler.Prepare(placement, 320, 200);
  std::vector<std::uint32_t> whole(static_cast<std::size_t>(width * height), 0x123456);
  const PixelRect drawn = scaler.Draw(*image, {0, 0, 320, 200}, whole.data(), width, height, width);
  EXPECT_EQ(drawn, placement.picture);
  // Each window column shows one screen column, or blends two neighbours
  // at their border: never a colour that is neither, and at most one
  // blended column between two screen columns.
  int blended = 0;
  for (int x = 0; x < width; ++x) {
    const std::uint32_t pixel = whole[static_cast<std::size_t>(10 * width + x)];
    blended += pixel != 0xFFFFFF && pixel != 0x0000AA;
  }
  EXPECT_LE(blended, 320);
  EXPECT_GT(blended, 0);

  // Drawing only a changed pixel gives the same window as drawing it all.
  std::unique_ptr<RgbImage> changed = Stripes();
  changed->pixels[50 * 320 + 7] = 0xFF55FF;
  std::vector<std::uint32_t> part = whole;
  const PixelRect small = scaler.Draw(*changed, {7, 50, 1, 1}, part.data(), width, height, width);
  EXPECT_LE(small.width, 7);
  EXPECT_LE(small.height, 7);
  scaler.Draw(*changed, {0, 0, 320, 200}, whole.data(), width, height, width);
  EXPECT_EQ(part, whole);
}

// Where the window is a whole multiple of the screen, each screen pixel is
// a block of window pixels of its own colour, and drawing the rows of a
// change gives what drawing the whole screen gives, whatever the mode.
TEST(WindowScaling, WholeMultiplesAreBlocksAndEveryModeRedrawsAChangeAsTheWhole) {
  struct Case {
    ScaleMode mode;
    int width, height;
    int block_x, block_y;  // 0: no whole multiple
  };
  const Case cases[] = {
      {ScaleMode::kSharp, 1600, 1200, 5, 6}, {ScaleMode::kExact, 1280, 960, 3, 4},
      {ScaleMode::kSquare, 640, 400, 2, 2},  {ScaleMode::kNearest, 1000, 700, 0, 0},
      {ScaleMode::kSmooth, 1000, 700, 0, 0}, {ScaleMode::kSharp, 1440, 1080, 0, 0},
      {ScaleMode::kExact, 300, 150, 1, 1},
  };
  const std::unique_ptr<RgbImage> image = Stripes();
  for (int y = 0; y < 200; ++y) image->pixels[static_cast<std::size_t>(y * 320 + 3)] = 0x55FF55;
  std::unique_ptr<RgbImage> changed = Stripes();
  for (int y = 0; y < 200; ++y) changed->pixels[static_cast<std::size_t>(y * 320 + 3)] = 0x55FF55;
  for (int x = 40; x < 60; ++x) changed->pixels[static_cast<std::size_t>(120 * 320 + x)] = 0xFF5555;
  for (const Case& c : cases) {
    const ScreenPlacement placement = PlaceScreen(c.mode, 320, 200, c.width, c.height);
    SoftwareScaler scaler;
    scaler.Prepare(placement, 320, 200);
    const auto size = static_cast<std::size_t>(c.width * c.height);
    std::vector<std::uint32_t> part(size, 0x123456);
    scaler.Draw(*image, {0, 0, 320, 200}, part.data(), c.width, c.height, c.width);
    if (c.block_x > 0) {
      const PixelRect& picture = placement.picture;
      for (int y = std::max(picture.y, 0); y < std::min(picture.y + picture.height, c.height); ++y)
        for (int x = std::max(picture.x, 0); x < std::min(picture.x + picture.width, c.width); ++x)
          ASSERT_EQ(part[static_cast<std::size_t>(y * c.width + x)],
                    image->Pixel((x - picture.x) / c.block_x, (y - picture.y) / c.block_y))
              << c.width << "x" << c.height << " at " << x << "," << y;
    }
    scaler.Draw(*changed, {40, 120, 20, 1}, part.data(), c.width, c.height, c.width);
    std::vector<std::uint32_t> whole(size, 0x123456);
    scaler.Draw(*changed, {0, 0, 320, 200}, whole.data(), c.width, c.height, c.width);
    EXPECT_EQ(part, whole) << c.width << "x" << c.height;
  }
}

// Smooth scaling blends each channel on its own: between dark blue and
// white stripes every window pixel has red equal to green, both within the
// two colours' channels, and blue no lower than the dark blue's.
TEST(WindowScaling, SmoothBlendsEachChannelOnItsOwn) {
  const std::unique_ptr<RgbImage> image = Stripes();
  image->pixels[100 * 320 + 100] = 0xFFFFFF;  // only the two colours
  const int width = 1000, height = 750;
  const ScreenPlacement placement = PlaceScreen(ScaleMode::kSmooth, 320, 200, width, height);
  SoftwareScaler scaler;
  scaler.Prepare(placement, 320, 200);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
  scaler.Draw(*image, {0, 0, 320, 200}, pixels.data(), width, height, width);
  int blended = 0;
  for (const std::uint32_t pixel : pixels) {
    const std::uint32_t red = pixel >> 16, green = pixel >> 8 & 0xFF, blue = pixel & 0xFF;
    ASSERT_EQ(red, green) << std::hex << pixel;
    ASSERT_GE(blue, 0xAAu) << std::hex << pixel;
    blended += pixel != 0xFFFFFF && pixel != 0x0000AA;
  }
  EXPECT_GT(blended, width * height / 2);
}

// Without a graphics device, or told to draw in software, the window draws
// into its surface without making a renderer (so OpenGL is never loaded).
TEST(WindowFrame, OnlyTheProcessorDrawsWithoutADeviceOrWhenToldTo) {
  struct Case {
    DrawingHints hints;
    bool processor;
  };
  const Case cases[] = {
      {{"", "", true}, false},        {{"", "", false}, true},       {{"1", "", true}, true},
      {{"true", "", true}, true},     {{"0", "", true}, false},      {{"false", "", true}, false},
      {{"", "software", true}, true}, {{"", "opengl", true}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OnlyProcessorDraws(c.hints), c.processor)
        << "'" << c.hints.always_software << "' '" << c.hints.render_driver << "' "
        << c.hints.graphics_device;

  testing::UseHeadlessSdl();
  const char* kept = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  const std::string kept_value = kept ? kept : "";
  ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  WindowOptions options;
  options.width = 640;
  options.height = 480;
  std::string why;
  std::unique_ptr<WindowFrontEnd> window = WindowFrontEnd::Open(options, why);
  if (kept) {
    ::setenv("LIBGL_ALWAYS_SOFTWARE", kept_value.c_str(), 1);
  } else {
    ::unsetenv("LIBGL_ALWAYS_SOFTWARE");
  }
  ASSERT_TRUE(window) << why;
  EXPECT_EQ(window->Display().PathName(), "surface");
}

// The window's pixels at 320 by 200 without scaling are the composed
// screen itself, by textures and by the window's surface alike.
TEST(WindowFrame, TheUnscaledWindowIsTheComposedScreen) {
  for (const DrawPath path : {DrawPath::kTextures, DrawPath::kSurface}) {
    WindowOptions options;
    options.mode = ScaleMode::kSquare;
    options.width = 320;
    options.height = 200;
    options.path = path;
    testing::UseHeadlessSdl();
    std::string why;
    const std::unique_ptr<WindowFrontEnd> window = WindowFrontEnd::Open(options, why);
    ASSERT_TRUE(window) << why;
    CellConsole& screen = window->Screen();
    screen.SwitchToGraphics();
    screen.SetPalette(1);
    screen.SetBackground(1);
    for (std::size_t i = 0; i < kVideoMemoryBytes; ++i)
      screen.Video()[i] = static_cast<std::uint8_t>(i * 37 + i / 80);
    for (const char c : std::string("THE LIGHTHOUSE\x01\xB0\xDB"))
      screen.Write(static_cast<std::uint8_t>(c));
    window->ShowNow();

    auto expected = std::make_unique<RgbImage>();
    ComposeScreen(screen, screen, false, *expected);
    int width = 0, height = 0;
    window->Display().OutputSize(width, height);
    ASSERT_EQ(width, 320) << window->Display().PathName();
    ASSERT_EQ(height, 200);
    std::vector<std::uint32_t> pixels(320 * 200);
    ASSERT_TRUE(window->Display().ReadPixels(pixels.data(), 320, 200));
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        ASSERT_EQ(pixels[static_cast<std::size_t>(y * 320 + x)], expected->Pixel(x, y))
            << window->Display().PathName() << " at " << x << "," << y;
    // The same image is what a screenshot is taken from.
    EXPECT_EQ(window->ShownImage().Pixel(5, 5), expected->Pixel(5, 5));
  }
}

// Scan lines darken the lower part of every screen row in the window, by
// textures and by the surface alike; the composed screen has none.
TEST(WindowFrame, ScanLinesAreDrawnInTheWindowOnly) {
  for (const DrawPath path : {DrawPath::kTextures, DrawPath::kSurface}) {
    WindowOptions options;
    options.width = 640;
    options.height = 480;
    options.path = path;
    options.look.scan_lines = true;
    testing::UseHeadlessSdl();
    std::string why;
    const std::unique_ptr<WindowFrontEnd> window = WindowFrontEnd::Open(options, why);
    ASSERT_TRUE(window) << why;
    window->Screen().Write(0xDB);  // a full block
    window->ShowNow();
    int width = 0, height = 0;
    window->Display().OutputSize(width, height);
    ASSERT_EQ(height, 480) << window->Display().PathName();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * 2);
    ASSERT_TRUE(window->Display().ReadPixels(pixels.data(), width, 2));
    // 2.4 window rows a screen row: the first is lit, the second a gap.
    const std::uint32_t lit = pixels[8];
    const std::uint32_t gap = pixels[static_cast<std::size_t>(width) + 8];
    EXPECT_EQ(lit, 0xAAAAAAu) << window->Display().PathName();
    EXPECT_LT(gap & 0xFF, 0x80u) << window->Display().PathName();
    EXPECT_GT(gap & 0xFF, 0x40u) << window->Display().PathName();
    EXPECT_EQ(window->ShownImage().Pixel(0, 1), 0xAAAAAAu);
  }
}

}  // namespace
}  // namespace korv::window
