// Signals while the program saves, through the real executable: Ctrl+C lets
// the save in progress finish and then ends the program with status 130; a
// termination or a hang-up ends it as before, but only after the save, so
// that no temporary file is left beside the area. The area's file is a
// complete save throughout.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "state/program_exit.h"
#include "support/action_table.h"
#include "support/adventure_builder.h"
#include "support/child_process.h"
#include "support/run_program.h"

namespace korv {
namespace {

namespace opcode = testing::opcode;
using testing::AdventureBuilder;
using testing::ChildProcess;
using testing::ReadFileText;

constexpr int kStartTimeoutMs = 10000;
constexpr int kExitTimeoutMs = 5000;
constexpr int kRunsPerSignal = 12;
constexpr int kSaves = 5000;  // more than any run gets through before its signal

AdventureBuilder SavingAdventure() {
  AdventureBuilder b;
  b.verbs = {",", ",SAVE,"};
  b.messages = {"KEEPER", "*a vault"};
  for (int i = 1; i < 60; ++i) b.items.push_back({"coin", static_cast<Int16>(i % 7), 0, 0});
  b.actions = testing::EncodeTable({{1, 0, {}, {{0, 0}}, {opcode::kSave}}});
  return b;
}

// A complete save of the adventure: its number of lines, each a number and
// a blank, ended by a carriage return and a line feed.
bool CompleteSave(const std::string& text, int lines) {
  int count = 0;
  for (std::size_t at = 0; at < text.size(); ++count) {
    const std::size_t end = text.find(" \r\n", at);
    if (end == std::string::npos) return false;
    at = end + 3;
  }
  return count == lines;
}

bool AnyTemporary(const std::string& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().filename().string().find(".tmp-") != std::string::npos) return true;
  return false;
}

TEST(SaveSignals, ASaveInProgressFinishesAndLeavesNoTemporary) {
  struct Case {
    int signal_number;
    bool exits_130;  // else the signal ends it
  };
  const Case cases[] = {{SIGINT, true}, {SIGTERM, false}, {SIGHUP, false}};
  const AdventureBuilder adventure = SavingAdventure();
  const int lines = 1 + 2 * static_cast<int>(adventure.items.size()) + 128 + 7;
  std::string typed = "80\n";
  for (int i = 0; i < kSaves; ++i) typed += "SAVE\nA\n";
  std::mt19937 random(12);
  for (const Case& c : cases) {
    for (int run = 0; run < kRunsPerSignal; ++run) {
      const std::string dir = testing::ScratchDirectory("save-signal");
      const std::string area = dir + "/SAVEGA.DAT";
      std::ofstream(dir + "/KRV01.DAT", std::ios::binary) << adventure.Text();
      ChildProcess child({dir}, "/dev/null", dir + "/err");
      std::thread writer([&child, &typed] { child.Write(typed); });
      // The signal falls after the first save, at some moment of the saves
      // that follow it.
      EXPECT_TRUE(testing::WaitForFileText(area, " \r\n", kStartTimeoutMs));
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
      child.Signal(c.signal_number);
      const testing::ChildExit exit = child.Wait(kExitTimeoutMs);
      writer.join();
      const std::string what = "signal " + std::to_string(c.signal_number) + " run " +
                               std::to_string(run) + ": " + ReadFileText(dir + "/err");
      EXPECT_FALSE(exit.timed_out) << what;
      if (c.exits_130) {
        EXPECT_TRUE(exit.exited) << what;
        EXPECT_EQ(exit.status, kInterruptStatus) << what;
      } else {
        EXPECT_EQ(exit.signal, c.signal_number) << what;
      }
      EXPECT_TRUE(CompleteSave(ReadFileText(area), lines)) << what;
      EXPECT_FALSE(AnyTemporary(dir)) << what;
    }
  }
}

}  // namespace
}  // namespace korv
