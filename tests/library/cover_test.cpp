#include "library/cover.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "hosts/posix/host_file_system.h"
#include "pictures/picture_encoder.h"
#include "platform/cga_colours.h"
#include "support/run_program.h"

namespace korv::testing {

namespace {

// The demo as the build compiles it, beside the program.
std::string BuiltDemo() {
  return (std::filesystem::path(KORV_EXECUTABLE).parent_path() / "examples/demo").string();
}

// An image as the rows of its CGA colour numbers, one hex digit a pixel.
std::string ColourRows(const CoverImage& cover) {
  std::string rows;
  for (int y = 0; y < cover.height_px; ++y) {
    for (int x = 0; x < cover.width_px; ++x) {
      const std::uint32_t pixel = cover.Pixel(x, y);
      char digit = '?';
      for (std::size_t c = 0; c < kCgaColours.size(); ++c)
        if (kCgaColours[c].Packed() == pixel) digit = "0123456789abcdef"[c];
      rows += digit;
    }
    rows += '\n';
  }
  return rows;
}

}  // namespace

// The demo's title picture drawn small is the checked-in image, pixel for
// pixel (tests/data/demo_cover.txt: the colour number of every pixel).
TEST(Cover, TheDemosTitlePictureDrawnSmall) {
  HostFileSystem files(BuiltDemo());
  const std::optional<CoverImage> cover = LoadCover(files);
  ASSERT_TRUE(cover);
  EXPECT_EQ(cover->width_px, kCoverWidthPx);
  EXPECT_EQ(cover->height_px, kCoverHeightPx);
  std::ifstream in(std::string(KORV_SOURCE_DIR) + "/tests/data/demo_cover.txt");
  std::ostringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(ColourRows(*cover), expected.str());
}

// Each cover pixel is the value most of its 4 by 4 block shows; of equals
// the higher one, so that a line two pixels wide is not lost in the
// background. Drawn in the picture's background and palette.
TEST(Cover, ABlockShowsItsCommonestValue) {
  const struct {
    int block;
    std::array<int, 4> counts;  // of pixel values 0 to 3, 16 in all
    int shown;                  // the value the cover shows
  } cases[] = {
      {0, {16, 0, 0, 0}, 0}, {1, {8, 0, 0, 8}, 3}, {2, {11, 5, 0, 0}, 0},
      {3, {5, 5, 6, 0}, 2},  {4, {4, 4, 4, 4}, 3}, {5, {0, 9, 7, 0}, 1},
  };
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kScreenWidthPx) * 160, 0);
  for (const auto& c : cases) {
    int value = 0, left = c.counts[0];
    for (int i = 0; i < 16; ++i) {
      while (left == 0) left = c.counts[static_cast<std::size_t>(++value)];
      --left;
      const int x = c.block * kCoverScale + i % 4, y = i / 4;
      pixels[static_cast<std::size_t>(y * kScreenWidthPx + x)] = static_cast<std::uint8_t>(value);
    }
  }
  const PictureLayout layout{.background = 1, .palette = 0};
  const Result<std::vector<std::uint8_t>> file = EncodePicture(layout, pixels);
  ASSERT_TRUE(file);
  const std::string dir = ScratchDirectory("cover-blocks");
  std::ofstream(dir + "/S000.PAK", std::ios::binary)
      .write(reinterpret_cast<const char*>(file.value().data()),
             static_cast<std::streamsize>(file.value().size()));
  HostFileSystem files(dir);
  const std::optional<CoverImage> cover = LoadCover(files);
  ASSERT_TRUE(cover);
  const auto colours = PixelColours(layout.background, layout.palette);
  for (const auto& c : cases)
    EXPECT_EQ(cover->Pixel(c.block, 0), colours[static_cast<std::size_t>(c.shown)].Packed())
        << "block " << c.block;
  EXPECT_EQ(cover->Pixel(0, 1), colours[0].Packed());
}

// Without a title picture the cover is the picture of the room the game
// starts in: the lighthouse's rock, R001.PAK.
TEST(Cover, WithoutATitlePictureTheStartRoomsPicture) {
  const std::string dir = ExampleCopy("cover-start-room", "lighthouse");
  std::filesystem::remove(dir + "/S000.PAK");
  HostFileSystem files(dir);
  EXPECT_EQ(StartRoomPicture(files), "R001.PAK");
  const std::optional<CoverImage> cover = LoadCover(files);
  auto rock = std::make_unique<PictureBytes>();
  ASSERT_TRUE(ReadPictureFile(files, "R001.PAK", *rock));
  ASSERT_TRUE(cover);
  EXPECT_EQ(*cover, DrawCover(*rock));
  std::filesystem::remove(dir + "/R001.PAK");
  EXPECT_FALSE(LoadCover(files));
}

// A directory without a game's pictures, or with a file that is no
// picture, has no cover.
TEST(Cover, NoTitlePictureNoCover) {
  const std::string dir = ScratchDirectory("cover-none");
  HostFileSystem files(dir);
  EXPECT_FALSE(LoadCover(files));
  std::ofstream(dir + "/S000.PAK") << "not a picture";
  EXPECT_FALSE(LoadCover(files));
}

}  // namespace korv::testing
