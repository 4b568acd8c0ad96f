// Snapshots of a whole run of the sample adventure in colour mode: one PNG
// for every block of the screen log, each the composed screen of its wait.
#include "comforts/snapshot_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "comforts/screen_log.h"
#include "comforts/watcher_fan_out.h"
#include "game/startup.h"
#include "images/png_file.h"
#include "pictures/cga_image.h"
#include "support/run_program.h"
#include "support/test_host.h"

namespace korv {
namespace {

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(SnapshotWriter, OnePictureForEveryScreenLogBlock) {
  const std::string dir = testing::ScratchDirectory("snapshots");
  testing::TestHost host;
  const std::filesystem::path examples = std::string(KORV_SOURCE_DIR) + "/examples/lighthouse";
  for (const auto& file : std::filesystem::directory_iterator(examples))
    if (file.is_regular_file())
      host.files.AddFile(file.path().filename().string(), ReadWhole(file.path()));
  host.game->settings.NoPause = true;
  host.Type({"40", "n", "take lamp", "n"});

  ScreenLog log(host.console, host.console);
  ASSERT_TRUE(log.Open(dir + "/screen.log"));
  SnapshotWriter snapshots(host.console, host.console);
  ASSERT_TRUE(snapshots.Open(dir + "/shots/run"));  // made with its parent
  WatcherFanOut watchers;
  watchers.Add(log);
  watchers.Add(snapshots);
  host.platform.watcher = &watchers;
  EXPECT_EQ(RunProgram(*host.game), 0);

  std::istringstream blocks(ReadWhole(dir + "/screen.log"));
  long logged = 0;
  for (std::string line; std::getline(blocks, line);)
    if (line.rfind("@@ ", 0) == 0 && line.rfind("@@ video", 0) != 0) ++logged;
  EXPECT_GT(logged, 4);
  EXPECT_EQ(snapshots.Waits(), logged);
  EXPECT_FALSE(snapshots.FirstFailure());
  long files = 0;
  for ([[maybe_unused]] const auto& file : std::filesystem::directory_iterator(dir + "/shots/run"))
    ++files;
  EXPECT_EQ(files, logged);

  // The last wait is the line wait where the input ended; nothing has
  // changed on the screen since.
  char name[16];
  std::snprintf(name, sizeof name, "/%04ld.png", logged);
  const auto last = ReadPngRgb(dir + "/shots/run" + name);
  ASSERT_TRUE(last) << last.error().message;
  auto expected = std::make_unique<RgbImage>();
  ComposeScreen(host.console, host.console, true, *expected);
  ASSERT_EQ(last.value().width_px, 320);
  ASSERT_EQ(last.value().height_px, 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      ASSERT_EQ(last.value().Pixel(x, y), expected->Pixel(x, y)) << x << "," << y;
  // Above the text window the snapshot is the picture plane itself, and it
  // holds a picture.
  std::vector<std::uint8_t> rgb(kRgbImageBytes);
  RenderCgaImage(host.console.Video(), host.console.Background(), host.console.Palette(),
                 std::span<std::uint8_t, kRgbImageBytes>(rgb));
  int colours_seen = 0;
  for (int y = 0; y < 160; ++y) {
    for (int x = 0; x < 320; ++x) {
      const std::size_t at = 3 * static_cast<std::size_t>(y * 320 + x);
      const auto colour =
          static_cast<std::uint32_t>(rgb[at] << 16 | rgb[at + 1] << 8 | rgb[at + 2]);
      ASSERT_EQ(last.value().Pixel(x, y), colour) << x << "," << y;
      colours_seen += colour != last.value().Pixel(0, 0);
    }
  }
  EXPECT_GT(colours_seen, 1000);
  std::filesystem::remove_all(dir);
}

TEST(SnapshotWriter, ADirectoryThatCannotBeMade) {
  const std::string dir = testing::ScratchDirectory("snapshots-file");
  std::ofstream(dir + "/taken") << "a file";
  testing::TestHost host;
  SnapshotWriter snapshots(host.console, host.console);
  const Result<void> opened = snapshots.Open(dir + "/taken");
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().message.rfind(dir + "/taken: ", 0), 0u) << opened.error().message;
  std::filesystem::remove_all(dir);
}

// A directory that holds snapshots keeps them: the numbers go on after the
// highest, and a name taken meanwhile (here a link to another file) is a
// failure of that snapshot, never written over or through.
TEST(SnapshotWriter, GoesOnAfterTheSnapshotsThereAndReplacesNothing) {
  const std::string dir = testing::ScratchDirectory("snapshots-again");
  const std::string shots = dir + "/shots", target = dir + "/target";
  std::filesystem::create_directory(shots);
  std::ofstream(shots + "/0001.png") << "an earlier run's";
  std::ofstream(target) << "not a snapshot";
  std::filesystem::create_symlink(target, shots + "/0002.png");
  std::ofstream(shots + "/notes.png") << "not numbered";
  testing::TestHost host;
  SnapshotWriter snapshots(host.console, host.console);
  ASSERT_TRUE(snapshots.Open(shots));
  std::filesystem::create_symlink(target, shots + "/0003.png");
  for (int wait = 0; wait < 2; ++wait) snapshots.BeforeInput(InputKind::kLine, false, false);
  EXPECT_EQ(ReadWhole(shots + "/0001.png"), "an earlier run's");
  EXPECT_EQ(ReadWhole(target), "not a snapshot");
  EXPECT_TRUE(std::filesystem::is_symlink(shots + "/0003.png"));
  ASSERT_TRUE(snapshots.FirstFailure());
  EXPECT_EQ(snapshots.FirstFailure()->message, shots + "/0003.png: File exists");
  EXPECT_TRUE(ReadPngRgb(shots + "/0004.png"));
  EXPECT_FALSE(std::filesystem::exists(shots + "/0005.png"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace korv
