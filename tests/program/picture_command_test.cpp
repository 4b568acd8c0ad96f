// `korv picture` through the real executable: a PNG to a picture file and
// back, the header summary, the refusals with their exit statuses, and
// libpng loaded for a PNG only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "images/png_file.h"
#include "platform/cga_colours.h"
#include "support/child_process.h"
#include "support/run_program.h"
#include "support/test_data.h"

namespace korv {
namespace {

using testing::ReadFileText;
using testing::RunKorvProgram;
using testing::ScratchDirectory;

// A 16 by 6 palette image of palette 1 on blue, index = pixel value.
PngIndexed Overlay() {
  PngIndexed image{16, 6, {}, {}};
  for (const RgbColour& colour : PixelColours(1, 1)) image.palette.push_back(colour.Packed());
  // Each row starts one value further than the row above (0 1 2 3 ..., then 1 2 3 0 ...), so all
  // four pixel values occur and a shifted pixel or swapped neighbouring rows would change the
  // indices compared after the round trip.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 16; ++x) image.indices.push_back(static_cast<std::uint8_t>((x + y) % 4));
  return image;
}

TEST(PictureCommand, PngToPictureAndBack) {
  const std::string dir = ScratchDirectory("picture-command");
  ASSERT_TRUE(WritePngIndexed(dir + "/in.png", Overlay()));

  const auto made =
      RunKorvProgram("picture " + dir + "/in.png " + dir + "/B001.PAK --at 40,10", "", false);
  ASSERT_EQ(made.status, 0) << made.err;
  // The place comes from --at 40,10, while the size, palette and background come from the image
  // itself. Four pixel values need two bits each, so the 96 pixels would fill 24 bytes unpacked,
  // against the 12 bytes of runs here.
  const std::string summary = dir +
                              "/B001.PAK: 35 bytes, 16x6 at (40, 10), palette 1 (cyan, magenta, "
                              "white), background 1 blue, single width, DataLength 36, 12 bytes "
                              "of runs\n";
  EXPECT_EQ(made.out, summary);
  // Given a picture file alone, the command writes nothing and summarises it. The equal text shows
  // that what was reported while writing can be read back from the file.
  EXPECT_EQ(RunKorvProgram("picture " + dir + "/B001.PAK", "", false).out, summary);

  const auto back = RunKorvProgram("picture " + dir + "/B001.PAK " + dir + "/back.png", "", false);
  ASSERT_EQ(back.status, 0) << back.err;
  const Result<PngIndexed> read = ReadPngIndexed(dir + "/back.png");
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_EQ(read.value().indices, Overlay().indices);
  // Indices mean nothing without their colours, so the palette must return in the same order too.
  EXPECT_EQ(read.value().palette, Overlay().palette);

  // On its base, the whole screen.
  ASSERT_EQ(RunKorvProgram(
                "picture " + dir + "/B001.PAK " + dir + "/screen.png --base " + dir + "/B001.PAK",
                "", false)
                .status,
            0);
  // Without --base the PNG held just the 16 by 6 image; with it the width is that of the screen,
  // even though the base is the same small picture.
  EXPECT_EQ(ReadPngIndexed(dir + "/screen.png").value().width_px, 320);
  std::filesystem::remove_all(dir);
}

TEST(PictureCommand, Refusals) {
  const std::string dir = ScratchDirectory("picture-refusals");
  // The input is a valid PNG, so a refusal that names it comes from the other arguments.
  ASSERT_TRUE(WritePngIndexed(dir + "/in.png", Overlay()));
  const std::string bad =
      std::filesystem::path(KORV_SOURCE_DIR) / "tests/data/malformed/NOT_IMAGE.PAK";
  // Status 2 is for a command line that is incomplete, malformed or combines options wrongly;
  // status 1 is for a well-formed one whose files or values then fail.
  struct Case {
    std::string arguments;
    int status;
    std::string error;
  };
  const std::string png = dir + "/in.png", pak = dir + "/out.PAK";
  // For --at 310,0 the right edge would be 310 + 16 = 326, past 320. The malformed file appears
  // twice: with --find the option is refused with 2, alone its content is refused with 1.
  const std::vector<Case> cases = {
      {"", 2, "give a picture file to summarise"},
      {png + " " + pak + " extra", 2, "give a picture file to summarise"},
      {png, 2, "a PNG file; give the picture file to write"},
      {png + " " + pak + " --at 4", 2, "--at takes 2 whole numbers separated by commas, not '4'"},
      {png + " " + pak + " --palette one", 2, "--palette takes a whole number, not 'one'"},
      {png + " " + pak + " --find --rectangle 0,0,16,6", 2, "exclude each other"},
      {png + " " + pak + " --double-width --single-width", 2, "exclude each other"},
      {png + " " + pak + " --screen", 2, "--screen goes with a picture file made into a PNG"},
      {bad + " " + dir + "/x.png --find", 2, "--find goes with a PNG made into a picture file"},
      {png + " " + pak + " --at 310,0", 1, "reaches past the 320x200 screen"},
      {png + " " + pak + " --nearest", 1, "needs a palette (0 or 1) and a background"},
      {dir + "/missing.png " + pak, 1, "missing.png: No such file or directory"},
      {bad, 1, "first byte is not 0xFD"},
  };
  for (const Case& c : cases) {
    const auto run = RunKorvProgram("picture " + c.arguments, "", false);
    EXPECT_EQ(run.status, c.status) << c.arguments;
    // Searching backwards from position 0 can match only there, so this is a prefix test.
    EXPECT_EQ(run.err.rfind("korv picture: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    // The cases share one directory, so a picture file left by one of them would fail the later
    // ones as well.
    EXPECT_FALSE(std::filesystem::exists(pak)) << c.arguments;
  }
  std::filesystem::remove_all(dir);
}

// The loader's own account of the libraries it loads (glibc's LD_DEBUG): a
// game loads none of the libraries opened at their first use, since it
// uses none of them; the picture tool opens libpng for its PNG.
TEST(PictureCommand, OnlyAPngLoadsLibpng) {
  const std::string dir = ScratchDirectory("picture-late-libpng");
  // The shell sets the variable for this one command only, so neither the test process nor printf
  // in the pipe below is traced.
  const std::string korv = std::string("LD_DEBUG=libs ") + KORV_EXECUTABLE;
  const std::string lighthouse = std::string(KORV_SOURCE_DIR) + "/examples/lighthouse";
  const std::string run =
      korv + " --ui plain --no-pause " + lighthouse + " >" + dir + "/out 2>" + dir + "/err";
  // A pipeline's status is that of its last command, here korv. The doubled backslashes leave the
  // line ends for printf to expand.
  EXPECT_EQ(std::system(("printf '80\\nn\\nLOOK\\n' | " + run).c_str()), 0);
  // The room's text proves that the game really played; a run that stopped early would load few
  // libraries and prove nothing.
  EXPECT_NE(ReadFileText(dir + "/out").find("foot of an old lighthouse"), std::string::npos);
  const std::string game_loads = ReadFileText(dir + "/err");
  // The loader's account goes to standard error. Finding libc in it shows that tracing worked,
  // without which the absences checked next would hold trivially.
  EXPECT_NE(game_loads.find("libc.so.6"), std::string::npos) << "no account of the libraries";
  for (const char* library : {"libpng16", "libz.so", "libSDL2", "libtinfo", "libncurses"})
    EXPECT_EQ(game_loads.find(library), std::string::npos) << library << " in\n" << game_loads;

  // This run overwrites the same err file, so the game's account had to be read before it.
  const std::string picture =
      korv + " picture " + lighthouse + "/R001.PAK " + dir + "/R001.png 2>" + dir + "/err";
  EXPECT_EQ(std::system(picture.c_str()), 0);
  EXPECT_NE(ReadFileText(dir + "/err").find("libpng16.so.16"), std::string::npos);
  const Result<PngRgb> written = ReadPngRgb(dir + "/R001.png");
  EXPECT_TRUE(written) << written.error().message;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace korv
