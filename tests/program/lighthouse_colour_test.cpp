// The sample adventure in colour mode: the picture plane follows the room,
// the items' overlays and the Z switch.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace korv {
namespace {

using testing::RunKorvProgram;
using testing::ScratchDirectory;

struct VideoAtWait {
  std::string kind;
  std::string hash;
  bool pictures = false;
};

// The video line of every line wait of a screen log, in order.
std::vector<VideoAtWait> LineWaits(const std::string& log) {
  std::vector<VideoAtWait> waits;
  std::istringstream in(log);
  std::string line;
  std::string kind;
  while (std::getline(in, line)) {
    if (line.rfind("@@ video ", 0) == 0) {
      if (kind == "line") waits.push_back({kind, line.substr(9, 16), line.back() == '1'});
    } else if (line.rfind("@@ ", 0) == 0) {
      std::istringstream header(line.substr(3));
      std::string number;
      header >> number >> kind;
    }
  }
  return waits;
}

TEST(LighthouseColour, ThePicturePlaneFollowsThePlay) {
  const std::string dir = ScratchDirectory("lighthouse-pictures");
  const std::filesystem::path examples = std::string(KORV_SOURCE_DIR) + "/examples/lighthouse";
  for (const auto& file : std::filesystem::directory_iterator(examples))
    if (file.is_regular_file())
      std::filesystem::copy_file(file.path(), dir / file.path().filename());
  const auto run = RunKorvProgram("--no-pause --seed 1 " + dir,
                                  "40\nn\ntake key\ntake lamp\nunlock door\nn\nz\nz\ns\n");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<VideoAtWait> waits = LineWaits(run.screen_log);
  ASSERT_EQ(waits.size(), 8u);  // one before each command and the last at the end of input
  const std::string rock_with_lamp = waits[0].hash;
  EXPECT_EQ(waits[1].hash, rock_with_lamp);  // the key has no overlay
  const std::string rock = waits[2].hash;    // the lamp's overlay is gone
  EXPECT_NE(rock, rock_with_lamp);
  const std::string hall = waits[4].hash;
  EXPECT_NE(hall, rock);
  // Z clears the screen and switches pictures off, Z again draws the room.
  EXPECT_FALSE(waits[5].pictures);
  EXPECT_NE(waits[5].hash, hall);
  EXPECT_TRUE(waits[6].pictures);
  EXPECT_EQ(waits[6].hash, hall);
  // Back on the rock, without the lamp lying there.
  EXPECT_EQ(waits[7].hash, rock);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace korv
