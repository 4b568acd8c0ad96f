// The screen log's picture-plane line follows the colour mode, which the
// start-up dialogue fixes before it switches to the graphics screen.
#include "comforts/screen_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game/startup.h"
#include "support/run_program.h"
#include "support/test_host.h"

namespace korv {
namespace {

using testing::TestHost;

std::string LoggedRun(bool developer, std::initializer_list<std::string> typed) {
  const std::string path = testing::ScratchDirectory("screen-log") + "/log";
  {
    TestHost host;
    ScreenLog log(host.console, host.console);
    EXPECT_TRUE(log.Open(path));
    host.platform.watcher = &log;
    host.game->settings.DeveloperMode = developer;
    host.Type(typed);
    RunProgram(*host.game);  // the input ends at a question of the dialogue
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The line after the 24 rows of block n, or "" when there is none.
std::string LineAfterRows(const std::string& log, int n) {
  std::size_t at = log.find("@@ " + std::to_string(n) + " ");
  if (at == std::string::npos) return "<no block>";
  for (int line = 0; line <= kLastTextRow; ++line) at = log.find('\n', at) + 1;
  const std::size_t end = log.find('\n', at);
  return end == std::string::npos ? "" : log.substr(at, end - at);
}

TEST(ScreenLogColourMode, DirectoryQuestionsBeforeTheGraphicsScreenLogThePlane) {
  // The columns question (wait 1) comes before the colour mode is chosen;
  // the adventure number (wait 2) and the picture directory question
  // (wait 3) come after it, before the graphics screen: the plane is all
  // zero and palette and background read 0.
  const std::string log = LoggedRun(true, {"40", "99"});
  EXPECT_EQ(LineAfterRows(log, 1).rfind("@@ video", 0), std::string::npos);
  char zero_plane[80];
  std::snprintf(zero_plane, sizeof zero_plane, "@@ video %016llx palette 0 background 0 pictures 0",
                static_cast<unsigned long long>(HashVideoMemory(VideoMemory{})));
  EXPECT_EQ(LineAfterRows(log, 2), zero_plane);
  EXPECT_EQ(LineAfterRows(log, 3), zero_plane);
}

}  // namespace
}  // namespace korv
