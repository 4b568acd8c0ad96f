// Files that cannot be written, through the real executable: the first
// failure of each file is reported once on standard error, naming the file
// and the reason; a screen log or standard output that fails ends the run
// with status 1, a printer that fails does not; a closed pipe on standard
// output ends the program quietly, as SIGPIPE ends programs in a pipe; a
// file-size limit is a reported failure, not a kill.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/action_table.h"
#include "support/adventure_builder.h"
#include "support/child_process.h"
#include "support/run_program.h"

namespace korv {
namespace {

using testing::ReadFileText;
using testing::RunKorvProgram;
using testing::ScratchDirectory;

// Every command prints a message, to the printer too after PON.
std::string TalkingAdventure(const std::string& dir) {
  testing::AdventureBuilder b;
  b.verbs = {",", ",TALK,"};
  b.messages = {"PLAYER", "words for the screen and the printer"};
  b.actions = testing::EncodeTable({{1, 0, {}, {{0, 0}}, {1}}});
  std::ofstream(dir + "/KRV01.DAT", std::ios::binary) << b.Text();
  return dir;
}

std::string Talk(int times) {
  std::string typed = "80\nPON\n";
  for (int i = 0; i < times; ++i) typed += "TALK\n";
  return typed;
}

TEST(WriteFailures, AreReportedOnceWithTheFileAndTheReason) {
  const std::string dir = TalkingAdventure(ScratchDirectory("write-failures"));
  struct Case {
    const char* name;
    std::string arguments;  // before the directory
    int status;
    std::string report;
  };
  const Case cases[] = {
      {"screen log", "--screen-log /dev/full", 1,
       "korv: cannot write the screen log /dev/full: No space left on device\n"},
      {"standard output", "--printer /dev/null", 1,
       "korv: cannot write standard output: No space left on device\n"},
      {"printer on a full disk", "--printer /dev/full", 0,
       "korv: cannot write the printer file /dev/full: No space left on device\n"},
      {"printer in no directory", "--printer " + dir + "/none/PRINTER.TXT", 0,
       "korv: cannot write the printer file " + dir +
           "/none/PRINTER.TXT: No such file or directory\n"},
      // Play goes on without its record, which is reported at the end.
      {"transcript on a full disk", "--transcript /dev/full", 1,
       "korv: cannot write the transcript /dev/full: No space left on device\n"},
      {"recording on a full disk", "--record /dev/full", 1,
       "korv: cannot write the recording /dev/full: No space left on device\n"},
      {"transcript in no directory", "--transcript " + dir + "/none/t.txt", 2,
       "korv: cannot write the transcript " + dir + "/none/t.txt: No such file or directory\n"},
      {"recording in no directory", "--record " + dir + "/none/r.txt", 2,
       "korv: cannot write the recording " + dir + "/none/r.txt: No such file or directory\n"},
      {"trace on a full disk", "--trace-file /dev/full", 1,
       "korv: cannot write the trace /dev/full: No space left on device\n"},
      {"trace in no directory", "--trace-file " + dir + "/none/t.txt", 2,
       "korv: cannot write the trace " + dir + "/none/t.txt: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    const std::string out = c.name == std::string("standard output") ? "/dev/full" : "/dev/null";
    std::ofstream(dir + "/in") << Talk(20);
    const std::string command = std::string(KORV_EXECUTABLE) + " " + c.arguments + " " + dir +
                                " <" + dir + "/in >" + out + " 2>" + dir + "/err";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << c.name;
    EXPECT_EQ(WEXITSTATUS(raw), c.status) << c.name;
    EXPECT_EQ(ReadFileText(dir + "/err"), c.report) << c.name;
  }
  std::filesystem::remove_all(dir);
}

TEST(WriteFailures, AClosedPipeEndsTheProgramQuietly) {
  const std::string dir = TalkingAdventure(ScratchDirectory("closed-pipe"));
  std::ofstream(dir + "/in") << Talk(5000);
  // The reader takes one byte and goes; the program's status is the one the
  // shell reports for it.
  const std::string command = "bash -c '" + std::string(KORV_EXECUTABLE) + " " + dir + " <" + dir +
                              "/in 2>" + dir +
                              "/err | head -c 1 >/dev/null; exit ${PIPESTATUS[0]}'";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 128 + SIGPIPE);
  EXPECT_EQ(ReadFileText(dir + "/err"), "");
}

TEST(WriteFailures, AFileSizeLimitIsAReportedFailure) {
  const std::string dir = TalkingAdventure(ScratchDirectory("size-limit"));
  std::ofstream(dir + "/in") << Talk(100);
  const std::string file = dir + "/written";
  const struct {
    const char* option;
    std::string report;
  } cases[] = {
      {"--screen-log", "korv: cannot write the screen log " + file + ": File too large\n"},
      {"--transcript", "korv: cannot write the transcript " + file + ": File too large\n"},
      {"--record", "korv: cannot write the recording " + file + ": File too large\n"},
      {"--snapshots",
       "korv: a snapshot could not be written: " + file + "/0001.png: File too large\n"},
  };
  for (const auto& c : cases) {
    // bash counts the limit in blocks of 1,024 bytes: each file passes it
    // at its first block.
    std::filesystem::remove_all(file);
    const std::string command = "bash -c 'ulimit -f 1; " + std::string(KORV_EXECUTABLE) +
                                " --printer /dev/null " + c.option + " " + file + " " + dir + " <" +
                                dir + "/in >/dev/null 2>" + dir + "/err'";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1) << c.option;
    EXPECT_EQ(ReadFileText(dir + "/err"), c.report);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace korv
