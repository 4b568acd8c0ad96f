// PNG files: the composed screen written and read back pixel for pixel,
// the 4:3 row pattern, palette images, and failures that name the file.
#include "images/png_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/run_program.h"

namespace korv {
namespace {

using testing::ScratchDirectory;

// A screen image with a different colour in every row and column, so a
// wrong row or a shifted pixel shows.
std::unique_ptr<RgbImage> Pattern(int width_px) {
  auto image = std::make_unique<RgbImage>();
  image->width_px = width_px;
  image->height_px = kScreenImageHeightPx;
  for (int y = 0; y < image->height_px; ++y)
    for (int x = 0; x < width_px; ++x)
      image->pixels[static_cast<std::size_t>(y * width_px + x)] =
          static_cast<std::uint32_t>(y << 16 | (x & 0xFF) << 8 | (x >> 8) * 0x55);
  return image;
}

TEST(PngFile, ScreenImagesRoundTrip) {
  const std::string dir = ScratchDirectory("png-round-trip");
  for (const int width_px : {320, 640}) {
    SCOPED_TRACE(width_px);
    const auto image = Pattern(width_px);
    struct Case {
      PngAspect aspect;
      int height_px;
      std::vector<int> repeats;  // file rows per screen row, for the first 5
    };
    const Case cases[] = {
        {PngAspect::kUnscaled, 200, {1, 1, 1, 1, 1}},
        {PngAspect::kFourByThree, width_px * 3 / 4,
         width_px == 320 ? std::vector<int>{1, 1, 2, 1, 1} : std::vector<int>{2, 3, 2, 3, 2}},
    };
    for (const Case& c : cases) {
      const std::string path = dir + "/screen.png";
      ASSERT_TRUE(WritePng(path, *image, c.aspect));
      const auto read = ReadPngRgb(path);
      ASSERT_TRUE(read) << read.error().message;
      ASSERT_EQ(read.value().width_px, width_px);
      ASSERT_EQ(read.value().height_px, c.height_px);
      std::vector<int> repeats(200);
      for (int y = 0; y < c.height_px; ++y) {
        const int source = static_cast<int>(read.value().Pixel(0, y) >> 16);
        ASSERT_LT(source, 200);
        ++repeats[static_cast<std::size_t>(source)];
        for (int x = 0; x < width_px; ++x)
          ASSERT_EQ(read.value().Pixel(x, y), image->Pixel(x, source)) << x << "," << y;
      }
      // The pattern of repeats is the same for every group of 5 screen rows.
      for (std::size_t row = 0; row < 200; ++row)
        ASSERT_EQ(repeats[row], c.repeats[row % 5]) << row;
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(PngFile, PaletteImagesKeepTheirIndices) {
  const std::string dir = ScratchDirectory("png-indexed");
  PngIndexed image{5,
                   3,
                   {0, 1, 2, 3, 0, 3, 3, 2, 1, 0, 1, 1, 1, 1, 2},
                   {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF}};
  const std::string path = dir + "/indexed.png";
  ASSERT_TRUE(WritePngIndexed(path, image));
  const auto indexed = ReadPngIndexed(path);
  ASSERT_TRUE(indexed) << indexed.error().message;
  EXPECT_EQ(indexed.value().width_px, 5);
  EXPECT_EQ(indexed.value().height_px, 3);
  EXPECT_EQ(indexed.value().indices, image.indices);
  EXPECT_EQ(indexed.value().palette, image.palette);
  const auto rgb = ReadPngRgb(path);
  ASSERT_TRUE(rgb);
  EXPECT_EQ(rgb.value().Pixel(3, 0), 0xFFFFFFu);
  EXPECT_EQ(rgb.value().Pixel(2, 2), 0x55FFFFu);
  // An RGB image has no indices to give.
  ASSERT_TRUE(WritePng(dir + "/rgb.png", *Pattern(320)));
  const auto refused = ReadPngIndexed(dir + "/rgb.png");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, dir + "/rgb.png: not a palette image");
  image.indices[4] = 4;
  EXPECT_FALSE(WritePngIndexed(path, image));
  std::filesystem::remove_all(dir);
}

TEST(PngFile, FailuresNameTheFileAndTheReason) {
  const std::string dir = ScratchDirectory("png-failures");
  const auto image = Pattern(320);
  ASSERT_TRUE(WritePng(dir + "/good.png", *image));
  std::ifstream in(dir + "/good.png", std::ios::binary);
  const std::string good{std::istreambuf_iterator<char>(in), {}};
  std::ofstream(dir + "/short.png", std::ios::binary) << good.substr(0, good.size() / 2);
  std::ofstream(dir + "/text.png", std::ios::binary) << "not a picture at all";
  std::string huge = good.substr(0, 24);  // signature, IHDR length and type, then the size
  huge += std::string("\x00\x01\x00\x00\x00\x01\x00\x00", 8);
  huge += good.substr(32);
  std::ofstream(dir + "/huge.png", std::ios::binary) << huge;

  const auto missing_dir = WritePng(dir + "/none/x.png", *image);
  ASSERT_FALSE(missing_dir);
  EXPECT_EQ(missing_dir.error().message, dir + "/none/x.png: No such file or directory");
  // A full disk; the device itself is left in place.
  const auto full = WritePng("/dev/full", *image);
  ASSERT_FALSE(full);
  EXPECT_EQ(full.error().message, "/dev/full: No space left on device");
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
  // A half-written file does not stay behind as if it were a picture: here
  // the file-size limit stops the write after 100 bytes.
  {
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit{};
    ::getrlimit(RLIMIT_FSIZE, &old_limit);
    rlimit limit = old_limit;
    limit.rlim_cur = 100;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const auto too_large = WritePng(dir + "/limited.png", *image);
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    ASSERT_FALSE(too_large);
    EXPECT_EQ(too_large.error().message, dir + "/limited.png: File too large");
    EXPECT_FALSE(std::filesystem::exists(dir + "/limited.png"));
  }
  for (const std::string name : {"none.png", "short.png", "text.png", "huge.png"}) {
    SCOPED_TRACE(name);
    const auto read = ReadPngRgb(dir + "/" + name);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().message.rfind(dir + "/" + name + ": ", 0), 0u) << read.error().message;
    EXPECT_GT(read.error().message.size(), dir.size() + name.size() + 3);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace korv
