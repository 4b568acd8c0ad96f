// The picture tool: images to picture files and back through the
// interpreter's own reader and decoder, the choice of palette, background,
// rectangle and width, its refusals, the header summary, and the pictures
// of the examples.

#include "tools/picture_tool.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/cga_colours.h"

namespace korv::authoring {
namespace {

// `colour` is an index into the adapter's colour table, 0 to 15. It is not range-checked here, so
// callers must pass a valid one.
std::uint32_t Rgb(int colour) {
  return kCgaColours[static_cast<std::size_t>(colour)].Packed();
}

// A palette image of pixel values whose entries are the four colours.
SourceImage PaletteImage(const PixelImage& pixels) {
  // The palette starts empty and the loop below appends the colours in pixel value order,
  // background first, so index 2 in `values` shows palette entry 2.
  PngIndexed png{pixels.width_px, pixels.height_px, pixels.values, {}};
  for (const RgbColour& colour : PixelColours(pixels.background, pixels.palette))
    png.palette.push_back(colour.Packed());
  // `value()` relies on each index having a palette entry. `FromIndexed` refuses an index beyond
  // the palette, so patterns must stay within 0 to 3.
  return FromIndexed(png).value();
}

// Pixel values from a pattern of `width_px` by `height_px`.
template <typename Pattern>
PixelImage Pixels(int width_px, int height_px, Pattern pattern, int palette = 1,
                  int background = 0) {
  // Values are appended row by row, so pixel (x, y) ends up at y * width_px + x, the layout the
  // tests index by hand.
  PixelImage image{width_px, height_px, {}, palette, background};
  for (int y = 0; y < height_px; ++y)
    for (int x = 0; x < width_px; ++x)
      image.values.push_back(static_cast<std::uint8_t>(pattern(x, y)));
  return image;
}

// The file drawn by the interpreter's decoder onto a cleared screen, read
// back inside `area`.
PngIndexed Drawn(const std::vector<std::uint8_t>& file, const ScreenRectangle& area) {
  PictureScreen screen;
  // EXPECT rather than ASSERT, because ASSERT returns without a value and so compiles only in
  // functions returning void.
  EXPECT_TRUE(DrawPictureFile("P.PAK", file, screen));
  return ScreenImage(screen, area).value();
}

// Binary mode keeps the bytes unaltered. A path that cannot be opened gives an empty vector, not
// an error.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each case is encoded, then drawn by the interpreter's code. The file's rectangle and width are
// checked both as the tool reports them and as the decoder sees them, so an agreed mistake in the
// tool alone would still show on the screen.
TEST(PictureTool, PixelsToFileAndBack) {
  struct Case {
    const char* what;
    PixelImage image;
    PictureOptions options;
    ScreenRectangle rectangle;  // the one the file must have
    bool double_width;
  };
  // Neighbours differ here: on row 0 the first two pixels are 0 and 7 % 4 = 3. That rules out
  // double width, which needs both pixels of a pair alike.
  auto noise = [](int x, int y) { return (x * 7 + y * 13 + x * y) % 4; };
  // x / 2 is the same for both pixels of a pair, so this pattern can be stored double width
  // without loss, yet it changes from pair to pair.
  auto pairs = [](int x, int y) { return ((x / 2) * 5 + y * 3 + (x / 2) * y) % 4; };
  // The + 1 moves the block edges to odd x. Pixel 38 gives 39 / 40 = 0 and pixel 39 gives 1, so
  // that pair differs and the picture must stay single width. The large flat blocks keep a full
  // screen within the file size limit.
  auto blocks = [](int x, int y) { return (((x + 1) / 40) ^ (y / 6)) % 4; };
  // Columns 37 to 50 and rows 21 to 30 are set. Widened to 4-pixel bytes and line pairs, that is x
  // 36 to 51 and y 20 to 31, hence the expected rectangle {36, 20, 16, 12}. Pixels 36 and 37
  // differ, so double width is out.
  auto blob = [](int x, int y) { return x >= 37 && x <= 50 && y >= 21 && y <= 30 ? 2 : 0; };
  // Three bytes of pairs: grown by a byte to four, they are stored as two.
  auto paired_blob = [pairs](int x, int y) {
    // 1 + pairs % 3 is 1 to 3 and never 0, so no edge of the blob is mistaken for background when
    // the rectangle is searched for.
    return x >= 40 && x < 52 && y >= 20 && y < 30 ? 1 + pairs(x, y) % 3 : 0;
  };
  // In the last case the rectangle covers x 96 to 115 and y 98 to 105, while the image covers only
  // x 100 to 107 and y 100 to 103. The margin around it must come out as pixel value 0.
  const std::vector<Case> cases = {
      {"room picture", Pixels(320, 160, blocks, 0, 1), {}, {0, 0, 320, 160}, false},
      {"title", Pixels(320, 200, blocks), {}, {0, 0, 320, 200}, false},
      {"overlay",
       Pixels(36, 40, noise, 0, 8),
       {.at_x_px = 60, .at_y_px = 60},
       {60, 60, 36, 40},
       false},
      {"doubled pairs", Pixels(64, 20, pairs), {.at_x_px = 8, .at_y_px = 4}, {8, 4, 64, 20}, true},
      {"doubled, single forced",
       Pixels(64, 20, pairs),
       {.at_x_px = 8, .at_y_px = 4, .double_width = DoubleWidthChoice::kNever},
       {8, 4, 64, 20},
       false},
      {"found",
       Pixels(320, 160, blob),
       {.rectangle_choice = RectangleChoice::kFound},
       {36, 20, 16, 12},
       false},
      {"found, grown for double width",
       Pixels(320, 160, paired_blob),
       {.rectangle_choice = RectangleChoice::kFound},
       {40, 20, 16, 10},
       true},
      {"given, beyond the image",
       Pixels(8, 4, noise),
       {.at_x_px = 100,
        .at_y_px = 100,
        .rectangle_choice = RectangleChoice::kGiven,
        .rectangle = {96, 98, 20, 8}},
       {96, 98, 20, 8},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result<PictureFile> file = MakePictureFile(c.image, c.options);
    // ASSERT, since the lines below call `value()`, which needs a result to be there.
    ASSERT_TRUE(file) << file.error().message;
    EXPECT_EQ(file.value().rectangle, c.rectangle);
    EXPECT_EQ(file.value().layout.double_width, c.double_width);

    // A new screen for each case, so that no pixel of an earlier picture can pass for one of this
    // picture.
    PictureScreen screen;
    const Result<PictureHeader> header = DrawPictureFile("P.PAK", file.value().bytes, screen);
    ASSERT_TRUE(header) << header.error().message;
    EXPECT_EQ(HeaderRectangle(header.value()), c.rectangle);
    EXPECT_EQ(header.value().Palette, c.image.palette);
    EXPECT_EQ(header.value().Background, c.image.background);
    // Ties the header's length field to the real file size: a file of 100 bytes must have a
    // DataLength of 101.
    EXPECT_EQ(header.value().DataLength + 7 - 8, static_cast<int>(file.value().bytes.size()));

    // The whole screen holds the image where it was laid and pixel value 0
    // elsewhere.
    const PngIndexed drawn = ScreenImage(screen, {0, 0, 320, 200}).value();
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        // Screen position to image position. With the overlay at x 60, screen column 60 is image
        // column 0 and column 96 is image column 36, already outside its width of 36.
        const int ix = x - c.options.at_x_px, iy = y - c.options.at_y_px;
        const bool inside = ix >= 0 && iy >= 0 && ix < c.image.width_px && iy < c.image.height_px;
        const int expected =
            inside ? c.image.values[static_cast<std::size_t>(iy * c.image.width_px + ix)] : 0;
        // ASSERT stops at the first wrong pixel, where EXPECT could report up to 64,000 of them.
        ASSERT_EQ(drawn.indices[static_cast<std::size_t>(y * 320 + x)], expected) << x << "," << y;
      }
    }
  }
}

TEST(PictureTool, DoubleWidthOnlyWhenShorter) {
  // Pairs alike, but one repeat run holds the plain picture either way, so
  // single width is kept unless double width is asked for.
  const PixelImage plain = Pixels(8, 2, [](int, int) { return 1; });
  EXPECT_FALSE(MakePictureFile(plain, {}).value().layout.double_width);
  const Result<PictureFile> forced =
      MakePictureFile(plain, {.double_width = DoubleWidthChoice::kAlways});
  ASSERT_TRUE(forced);
  EXPECT_TRUE(forced.value().layout.double_width);
  // Equal sizes are the point of the test: double width saves nothing here, and on a tie the
  // automatic choice above stays with single width.
  EXPECT_EQ(forced.value().bytes.size(), MakePictureFile(plain, {}).value().bytes.size());
  EXPECT_EQ(Drawn(forced.value().bytes, {0, 0, 8, 2}).indices, plain.values);
}

TEST(PictureTool, FindsPaletteAndBackground) {
  auto four = [](int x, int y) { return (x + y) % 4; };
  // Gives only 1, 2 and 3. With no pixel of value 0, the background cannot be learned from the
  // pixels, only from a palette entry or from the options.
  auto no_background = [](int x, int) { return 1 + x % 3; };
  struct Case {
    const char* what;
    SourceImage image;
    PictureOptions options;
    int palette;
    int background;
  };
  // An RGB image of the colours, and a palette image whose entries are in
  // another order than the pixel values.
  auto rgb = [](const PixelImage& p) {
    // An RGB image carries no indices, so palette and background have to be worked out from the
    // colours alone.
    PngRgb png{p.width_px, p.height_px, {}};
    for (const std::uint8_t v : p.values)
      png.pixels.push_back(PixelColours(p.background, p.palette)[v].Packed());
    return FromRgb(png);
  };
  // Colours 2, 4 and 6 are those of palette 0, which leaves 8 as the background. The indices 0, 1,
  // 2, 3 must therefore become the values 3, 0, 1, 2: mapping goes by colour, not by index.
  PngIndexed shuffled{4, 1, {0, 1, 2, 3}, {Rgb(6), Rgb(8), Rgb(2), Rgb(4)}};
  // The same RGB pixels without background appear twice: with no option the background falls back
  // to 0, with `.background = 13` it is 13. The palette image without background pixels still
  // yields 8 from its entry 0.
  const std::vector<Case> cases = {
      {"palette image", PaletteImage(Pixels(8, 2, four, 0, 9)), {}, 0, 9},
      {"palette image without background pixels",
       PaletteImage(Pixels(8, 2, no_background, 0, 8)),
       {},
       0,
       8},
      {"rgb", rgb(Pixels(8, 2, four, 1, 12)), {}, 1, 12},
      {"shuffled palette", FromIndexed(shuffled).value(), {}, 0, 8},
      {"no background pixel, none given", rgb(Pixels(8, 2, no_background, 1, 5)), {}, 1, 0},
      {"no background pixel, given",
       rgb(Pixels(8, 2, no_background, 1, 5)),
       {.background = 13},
       1,
       13},
      // Background green with palette 0: green is both pixel value 0 and 1.
      {"background in the palette", PaletteImage(Pixels(8, 2, four, 0, 2)), {}, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result<PixelImage> mapped = MapColours(c.image, c.options);
    ASSERT_TRUE(mapped) << mapped.error().message;
    EXPECT_EQ(mapped.value().palette, c.palette);
    EXPECT_EQ(mapped.value().background, c.background);
    // Every pixel shows its colour.
    for (std::size_t i = 0; i < c.image.pixels.size(); ++i)
      EXPECT_EQ(PixelColours(c.background, c.palette)[mapped.value().values[i]].Packed(),
                c.image.pixels[i]);
  }
  // A palette image keeps its indices as values, even where two values show
  // the same colour.
  const PixelImage green = Pixels(8, 2, four, 0, 2);
  // Values 0 and 1 are both green here, so the colour comparison above cannot tell them apart.
  // Only comparing the values shows that the indices were kept.
  EXPECT_EQ(MapColours(PaletteImage(green), {}).value().values, green.values);
}

TEST(PictureTool, NearestColours) {
  // Palette 1 on blue: blue, cyan, magenta, white.
  PngRgb png{6, 1, {0x000000, 0x1010C0, 0x20B0A0, 0xC000B0, 0xFFFFFF, 0x808080}};
  // Black is one of the adapter's colours but not one of these four, so it goes to blue, value 0,
  // like the dark blue beside it. Mid grey goes to white, value 3.
  const Result<PixelImage> mapped =
      MapColours(FromRgb(png), {.mapping = ColourMapping::kNearest, .palette = 1, .background = 1});
  ASSERT_TRUE(mapped) << mapped.error().message;
  EXPECT_EQ(mapped.value().values, (std::vector<std::uint8_t>{0, 0, 1, 2, 3, 3}));
  // The same call without a background is refused: nearest mapping has to be told which background
  // to measure against.
  EXPECT_FALSE(MapColours(FromRgb(png), {.mapping = ColourMapping::kNearest, .palette = 1}));
}

TEST(PictureTool, FindsTheRectangle) {
  // A single pixel of value 3 on background, to show how the smallest find is rounded out to one
  // byte by two lines.
  auto dot = [](int px, int py) {
    return [=](int x, int y) { return x == px && y == py ? 3 : 0; };
  };
  struct Case {
    PixelImage image;
    int at_x, at_y;
    std::optional<ScreenRectangle> found;
  };
  // Rounding is done on screen positions, after the image's offset is added. The dot at (0, 0) of
  // an image laid at (7, 9) gives {4, 8, 4, 2}; the dot at (5, 3) rounds down to (4, 2). An image
  // of value 0 throughout has no rectangle.
  const std::vector<Case> cases = {
      {Pixels(320, 160, dot(0, 0)), 0, 0, ScreenRectangle{0, 0, 4, 2}},
      {Pixels(320, 160, dot(319, 159)), 0, 0, ScreenRectangle{316, 158, 4, 2}},
      {Pixels(320, 160, dot(5, 3)), 0, 0, ScreenRectangle{4, 2, 4, 2}},
      {Pixels(10, 10, dot(0, 0)), 7, 9, ScreenRectangle{4, 8, 4, 2}},
      {Pixels(10, 10, [](int, int) { return 0; }), 0, 0, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(FindRectangle(c.image, c.at_x, c.at_y), c.found);
}

TEST(PictureTool, Refusals) {
  auto noise = [](int x, int y) {
    // Scrambled so that there are few repeats for runs to shorten; a full screen at four pixels a
    // byte is 16,000 bytes unpacked. The arithmetic is unsigned, so it wraps without undefined
    // behaviour, and after the shift the number fits an int and is not negative, keeping the
    // result within 0 to 3.
    return static_cast<int>((x * 2654435761u ^ y * 40503u) >> 7) % 4;
  };
  auto value = [](int v) { return [=](int, int) { return v; }; };
  struct Case {
    SourceImage image;
    PictureOptions options;
    // Part of the expected message, searched for as a substring, so a case need not spell out the
    // whole text.
    const char* message;
  };
  PngRgb odd_colour{2, 1, {0x000000, 0x123456}};
  PngRgb five{5, 1, {Rgb(0), Rgb(2), Rgb(4), Rgb(6), Rgb(8)}};
  // Green belongs to palette 0 and cyan to palette 1. Whichever palette is tried, black and one
  // other colour would both have to be the background.
  PngRgb both_palettes{3, 1, {Rgb(0), Rgb(2), Rgb(3)}};
  // Each case is meant to break one rule. The image 40 wide at x 284 ends at 324 but starts on a
  // byte bound, while the one at x 2 fits the screen but starts inside a byte.
  const std::vector<Case> cases = {
      {PaletteImage(Pixels(324, 8, value(1))),
       {},
       "the image is 324x8 pixels, larger than the 320x200 screen"},
      {PaletteImage(Pixels(40, 8, value(1))),
       {.at_x_px = 284},
       "the image (40x8 at (284, 0)) reaches past the 320x200 screen"},
      {PaletteImage(Pixels(40, 8, value(1))),
       {.at_x_px = 2},
       "does not lie on byte and line-pair bounds"},
      {PaletteImage(Pixels(8, 8, value(1))),
       {.rectangle_choice = RectangleChoice::kGiven, .rectangle = {300, 0, 24, 8}},
       "the rectangle 24x8 at (300, 0) is not inside the 320x200 screen"},
      {PaletteImage(Pixels(8, 8, value(1))),
       {.rectangle_choice = RectangleChoice::kGiven, .rectangle = {0, 1, 8, 8}},
       "does not lie on byte and line-pair bounds"},
      {PaletteImage(Pixels(8, 8, value(0))),
       {.rectangle_choice = RectangleChoice::kFound},
       "nothing to draw"},
      {PaletteImage(Pixels(320, 200, noise)), {}, "more than the 10,002 bytes"},
      {PaletteImage(Pixels(8, 2, [](int x, int) { return x % 4; })),
       {.double_width = DoubleWidthChoice::kAlways},
       "cannot be drawn double width: pixels (0, 0) and (1, 0) differ"},
      {PaletteImage(Pixels(12, 2, value(1))),
       {.double_width = DoubleWidthChoice::kAlways},
       "width of 12 pixels is not a multiple of 8"},
      {FromRgb(odd_colour), {}, "pixel (1, 0) has the colour #123456, none of the adapter's 16"},
      {FromRgb(five), {}, "are not a background and the three colours of one palette"},
      {FromRgb(both_palettes), {}, "(0 black, 2 green, 3 cyan) are not a background"},
      {PaletteImage(Pixels(8, 2, [](int x, int) { return 1 + x % 2; })),
       {.palette = 0},
       "are not a background and the three colours of palette 0 (green, red, brown)"},
      {PaletteImage(Pixels(8, 2, value(1))), {.palette = 2}, "palette 2 is neither 0 nor 1"},
      {PaletteImage(Pixels(8, 2, value(1))),
       {.background = 16},
       "background 16 is outside 0 to 15"},
  };
  for (const Case& c : cases) {
    const Result<PictureFile> file = MakePictureFile(c.image, c.options);
    ASSERT_FALSE(file) << c.message;
    EXPECT_NE(file.error().message.find(c.message), std::string::npos) << file.error().message;
  }
  // Index 4 with only two palette entries fails in `FromIndexed` itself, before there is a
  // `SourceImage`, so it cannot be a row of the table.
  PngIndexed beyond{2, 1, {0, 4}, {Rgb(0), Rgb(1)}};
  EXPECT_FALSE(FromIndexed(beyond));
}

TEST(PictureTool, Summary) {
  // Four bands 9 pixels wide, with values 0 to 3. The edge between pixels 8 and 9 splits a pair,
  // which is why the summary must say single width.
  const PixelImage overlay = Pixels(
      36, 40, [](int x, int) { return x / 9; }, 0, 8);
  const Result<PictureFile> file = MakePictureFile(overlay, {.at_x_px = 60, .at_y_px = 60});
  ASSERT_TRUE(file);
  // The count of run bytes is taken from the file size, so the expected text holds however well
  // the runs pack.
  const std::size_t runs = file.value().bytes.size() - 7 - 16;
  EXPECT_EQ(SummarisePictureFile("B001.PAK", file.value().bytes).value(),
            "B001.PAK: " + std::to_string(file.value().bytes.size()) +
                " bytes, 36x40 at (60, 60), palette 0 (green, red, brown), background 8 dark grey, "
                "single width, DataLength " +
                std::to_string(runs + 16 + 8) + ", " + std::to_string(runs) + " bytes of runs");
  const std::vector<std::uint8_t> not_a_picture = {0x42, 0, 0, 0, 0, 1, 0, 0};
  EXPECT_FALSE(SummarisePictureFile("X.PAK", not_a_picture));
  PictureScreen screen;
  EXPECT_FALSE(DrawPictureFile("X.PAK", not_a_picture, screen));
}

TEST(PictureTool, OverlayOnItsRoomThroughPngFiles) {
  // The process id in the name keeps test processes running at the same time out of each other's
  // files.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("korv_picture_tool_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const PixelImage room = Pixels(
      320, 160, [](int x, int y) { return (x / 16 + y / 10) % 4; }, 1, 1);
  // Uses the room's palette and background, as the whole screen is later saved as one image with a
  // single set of four colours.
  const PixelImage item = Pixels(
      24, 10, [](int x, int y) { return x == y ? 3 : 2; }, 1, 1);
  const std::vector<std::uint8_t> room_file = MakePictureFile(room, {}).value().bytes;
  const std::vector<std::uint8_t> item_file =
      MakePictureFile(item, {.at_x_px = 100, .at_y_px = 50}).value().bytes;

  PictureScreen screen;
  // The room goes first. It covers the whole 320x160 area and would wipe out the item if drawn
  // after it.
  ASSERT_TRUE(DrawPictureFile("R.PAK", room_file, screen));
  ASSERT_TRUE(DrawPictureFile("B.PAK", item_file, screen));
  const std::string path = (dir / "screen.png").string();
  ASSERT_TRUE(WritePngIndexed(path, ScreenImage(screen, {0, 0, 320, 160}).value()));

  // The PNG of the screen made into a picture again shows the same.
  const Result<SourceImage> read = ReadSourceImage(path);
  ASSERT_TRUE(read) << read.error().message;
  const Result<PictureFile> again = MakePictureFile(read.value(), {});
  ASSERT_TRUE(again) << again.error().message;
  const PngIndexed shown = Drawn(again.value().bytes, {0, 0, 320, 160});
  for (int y = 0; y < 160; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool on_item = x >= 100 && x < 124 && y >= 50 && y < 60;
      // Inside the item the index is relative to its corner: screen pixel (105, 53) is item pixel
      // (5, 3), at 3 * 24 + 5 = 77.
      const int expected = on_item ? item.values[static_cast<std::size_t>((y - 50) * 24 + x - 100)]
                                   : room.values[static_cast<std::size_t>(y * 320 + x)];
      ASSERT_EQ(shown.indices[static_cast<std::size_t>(y * 320 + x)], expected);
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(PictureTool, ExamplePicturesEncodedAgainDrawTheSame) {
  const std::filesystem::path dir = std::filesystem::path(KORV_SOURCE_DIR) / "examples/lighthouse";
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".PAK") continue;
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t> old_file = ReadBytes(entry.path());
    const Result<std::vector<std::uint8_t>> new_file = ReencodePictureFile(name, old_file);
    ASSERT_TRUE(new_file) << new_file.error().message;
    // Encoding again may shorten a file but must not lengthen it.
    EXPECT_LE(new_file.value().size(), old_file.size());
    PictureScreen old_screen, new_screen;
    const PictureHeader old_header = DrawPictureFile(name, old_file, old_screen).value();
    const PictureHeader new_header = DrawPictureFile(name, new_file.value(), new_screen).value();
    // Compares the whole video memory, so a stray write outside the picture's rectangle would be
    // caught too.
    EXPECT_EQ(old_screen.video, new_screen.video);
    EXPECT_EQ(HeaderRectangle(old_header), HeaderRectangle(new_header));
    EXPECT_EQ(old_header.Background, new_header.Background);
    EXPECT_EQ(old_header.Palette, new_header.Palette);
    EXPECT_EQ(old_header.DoubleWidth, new_header.DoubleWidth);
    ++checked;
  }
  // Guards against a loop that found nothing and so passed. Adding or removing a .PAK file in the
  // example means changing this count.
  EXPECT_EQ(checked, 8);
}

TEST(PictureTool, DemoArtConverts) {
  // Each PNG of the demo adventure, where it lies and the palette and
  // background its colours must be found to be.
  struct Art {
    const char* name;
    int x, y, palette, background;
  };
  // The list is fixed, not read from the directory, so new art needs a row here. Every x is a
  // multiple of 4 and every y is even, as placement on byte and line-pair bounds demands.
  const std::vector<Art> art = {
      {"S000", 0, 0, 1, 0},     {"S001", 0, 0, 0, 9},    {"R001", 0, 0, 0, 1},
      {"R002", 0, 0, 0, 1},     {"R003", 0, 0, 0, 8},    {"R004", 0, 0, 0, 1},
      {"R005", 0, 0, 1, 1},     {"R006", 0, 0, 0, 0},    {"R007", 0, 0, 1, 0},
      {"R008", 0, 0, 1, 1},     {"R009", 0, 0, 0, 0},    {"R010", 0, 0, 1, 1},
      {"R011", 0, 0, 0, 0},     {"R012", 0, 0, 0, 0},    {"R013", 0, 0, 1, 0},
      {"R014", 0, 0, 1, 1},     {"B001", 60, 60, 0, 8},  {"B002", 224, 50, 0, 8},
      {"B003", 260, 50, 0, 8},  {"B004", 200, 80, 1, 1}, {"B005", 148, 64, 1, 1},
      {"B006", 128, 40, 0, 1},  {"B007", 212, 50, 1, 0}, {"B008", 136, 112, 0, 0},
      {"B009", 212, 106, 1, 1},
  };
  const std::filesystem::path dir = std::filesystem::path(KORV_SOURCE_DIR) / "examples/demo/art";
  for (const Art& a : art) {
    SCOPED_TRACE(a.name);
    const Result<SourceImage> image =
        ReadSourceImage((dir / (std::string(a.name) + ".png")).string());
    ASSERT_TRUE(image) << image.error().message;
    const Result<PictureFile> file =
        MakePictureFile(image.value(), {.at_x_px = a.x, .at_y_px = a.y});
    ASSERT_TRUE(file) << file.error().message;
    EXPECT_EQ(file.value().layout.palette, a.palette);
    EXPECT_EQ(file.value().layout.background, a.background);
    const ScreenRectangle placed{a.x, a.y, image.value().width_px, image.value().height_px};
    // Indices are compared, not colours, so the art's own index numbers must already be the pixel
    // values.
    EXPECT_EQ(Drawn(file.value().bytes, placed).indices, image.value().indices);
  }
}

}  // namespace
}  // namespace korv::authoring
