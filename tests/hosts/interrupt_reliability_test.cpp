// Ctrl+C through the real executable: whatever the program is doing, an
// interrupt ends it with status 130 within a second.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>

#include "support/adventure_builder.h"
#include "support/child_process.h"
#include "support/run_program.h"

namespace korv {
namespace {

using testing::AdventureBuilder;
using testing::ChildProcess;
using testing::ScratchDirectory;
using testing::WaitForFileText;

constexpr int kInterruptStatus = 130;
constexpr int kStartTimeoutMs = 10000;
constexpr int kInterruptTimeoutMs = 1000;

struct Interrupted {
  testing::ChildExit exit;
  std::string err;
};

// Starts korv on the adventure, types the text, waits until the screen log
// shows the text given, then sends SIGINT.
Interrupted InterruptWhen(const std::string& name, const AdventureBuilder& adventure,
                          const std::string& typed, const std::string& log_text) {
  const std::string dir = ScratchDirectory(name);
  std::ofstream(dir + "/KRV01.DAT", std::ios::binary) << adventure.Text();
  ChildProcess child({"--screen-log", dir + "/log", dir}, dir + "/out", dir + "/err");
  child.Write(typed);
  EXPECT_TRUE(WaitForFileText(dir + "/log", log_text, kStartTimeoutMs)) << name;
  child.Signal(SIGINT);
  Interrupted result{child.Wait(kInterruptTimeoutMs), ""};
  result.err = testing::ReadFileText(dir + "/err");
  return result;
}

TEST(Interrupt, WhileWaitingForInputEndsWithStatus130) {
  struct Case {
    const char* name;
    const char* typed;
    const char* log_text;
  };
  const Case cases[] = {
      {"question", "", "@@ 1 answer "},  // the columns question
      {"line", "80\n", "@@ 2 line "},    // the command line
      {"colour", "40\n", "@@ 2 line "},  // the command line under a picture
      {"later", "80\nLOOK\nHELLO\n", "@@ 4 line "},
  };
  for (const Case& c : cases) {
    const Interrupted run = InterruptWhen(c.name, AdventureBuilder{}, c.typed, c.log_text);
    EXPECT_FALSE(run.exit.timed_out) << c.name;
    EXPECT_TRUE(run.exit.exited) << c.name << " signal " << run.exit.signal;
    EXPECT_EQ(run.exit.status, kInterruptStatus) << c.name << "\n" << run.err;
  }
}

}  // namespace
}  // namespace korv
