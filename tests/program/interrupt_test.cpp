// Ctrl+C through the real executable: whatever the program is doing, an
// interrupt ends it with status 130 promptly (within ten seconds, so that
// a loaded machine running the sanitizer build does not make it flaky).
// Each interrupt is sent once the program is seen doing what the case is
// about, never after a fixed time.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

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
using testing::ScratchDirectory;
using testing::WaitForFileText;

constexpr int kStartTimeoutMs = testing::kEventTimeoutMs;
constexpr int kInterruptTimeoutMs = 10000;
// The processor time an endless loop has taken before the interrupt: it is
// then surely in the loop.
constexpr long kLoopRunMs = 200;

// The process sleeps in a pause: its system call is one of the sleeps.
bool Sleeping(pid_t pid) {
  const std::string call = testing::ReadFileText("/proc/" + std::to_string(pid) + "/syscall");
  const long number = std::atol(call.c_str());
  return !call.empty() && (number == SYS_nanosleep || number == SYS_clock_nanosleep);
}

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

TEST(Interrupt, EndlessAutomaticLoopEndsWithStatus130) {
  // Entry 0 begins a loop; entry 1, its body, ends it and so sends the scan
  // back to itself for ever: the automatic actions at the start of the game
  // never finish. The other adventures print a message or pause in every
  // round.
  struct Case {
    const char* name;
    std::vector<int> body;
    const char* width;
  };
  const Case cases[] = {
      {"silent", {113}, "80\n"},
      {"printing", {1, 113}, "80\n"},
      {"printing-colour", {1, 113}, "40\n"},
      {"pausing", {88, 113}, "80\n"},  // the long pause, about two seconds a round
  };
  for (const Case& c : cases) {
    AdventureBuilder b;
    b.messages = {"LOOPER", "round and round"};
    std::vector<Int16> actions;
    testing::AppendEntry(actions, action_format::Entry{0, 100, {}, {{0, 0}}, {opcode::kLoop}});
    testing::AppendEntry(actions, action_format::Entry{0, 0, {}, {{0, 0}}, c.body});
    b.actions = actions;
    const std::string dir = ScratchDirectory(c.name);
    std::ofstream(dir + "/KRV01.DAT", std::ios::binary) << b.Text();
    // The endless output goes nowhere. The first question in the screen
    // log shows the program ready for Ctrl+C; the loop has begun once it
    // has used processor time after the answer, or, where it pauses, once
    // it sleeps in the pause.
    const std::string log = dir + "/log";
    ChildProcess child({"--screen-log", log, dir}, "/dev/null", dir + "/err");
    EXPECT_TRUE(WaitForFileText(log, "@@ 1 answer ", kStartTimeoutMs)) << c.name;
    const long before_ms = testing::CpuTimeMs(child.Pid());
    child.Write(c.width);
    const bool pausing = c.body[0] == 88;
    EXPECT_TRUE(testing::WaitFor(
        [&] {
          return pausing ? Sleeping(child.Pid())
                         : testing::CpuTimeMs(child.Pid()) - before_ms >= kLoopRunMs;
        },
        kStartTimeoutMs))
        << c.name;
    child.Signal(SIGINT);
    const testing::ChildExit exit = child.Wait(kInterruptTimeoutMs);
    EXPECT_FALSE(exit.timed_out) << c.name;
    EXPECT_TRUE(exit.exited) << c.name << " signal " << exit.signal;
    EXPECT_EQ(exit.status, kInterruptStatus) << c.name << "\n"
                                             << testing::ReadFileText(dir + "/err");
  }
}

TEST(Interrupt, EndsARunOfLinesThatNeverReachTheScan) {
  // Three million lines of an unknown word, then empty lines, come through
  // a pipe as fast as the program takes them: it is busy all the time and
  // never waits for input, and Ctrl+C must still end it.
  constexpr int kLines = 3'000'000;
  for (const std::string line : {"XYZZY\n", "\n"}) {
    const std::string dir = ScratchDirectory("unknown-words");
    std::ofstream(dir + "/KRV01.DAT", std::ios::binary) << AdventureBuilder{}.Text();
    ChildProcess child({dir}, dir + "/out", dir + "/err");
    // The lines are written by a thread, in blocks, until the program ends
    // (the write then fails).
    std::thread writer([&child, &line] {
      child.Write("80\n");
      std::string block;
      for (int i = 0; i < 4096; ++i) block += line;
      for (int written = 0; written < kLines; written += 4096) child.Write(block);
    });
    // The program is well into the lines once its output has come.
    EXPECT_TRUE(WaitForFileText(dir + "/out", "I WANT YOU TO", kStartTimeoutMs));
    child.Signal(SIGINT);
    const testing::ChildExit exit = child.Wait(kInterruptTimeoutMs);
    writer.join();
    EXPECT_FALSE(exit.timed_out);
    EXPECT_TRUE(exit.exited) << "signal " << exit.signal;
    EXPECT_EQ(exit.status, kInterruptStatus) << testing::ReadFileText(dir + "/err");
  }
}

}  // namespace
}  // namespace korv
