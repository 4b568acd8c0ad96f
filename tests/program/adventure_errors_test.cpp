// Adventure errors through the real executable: a number the tables give
// no meaning is reported once on standard error and play goes on; with
// --strict it ends the program with status 1.
#include <gtest/gtest.h>

#include <fstream>

#include "support/action_table.h"
#include "support/adventure_builder.h"
#include "support/run_program.h"

namespace korv {
namespace {

using action_format::Entry;
using testing::AdventureBuilder;
using testing::RunKorvProgram;
using testing::ScratchDirectory;

constexpr int kLookVerb = 1;

// An adventure whose one automatic entry (entry 0, always run) carries the
// commands given, and whose LOOK is answered by an entry that does nothing,
// so that the automatic entry runs again after every LOOK.
std::string AdventureDirectory(const std::string& name, const std::vector<int>& commands) {
  AdventureBuilder b;
  b.verbs = {",", ",LOOK,"};
  b.messages = {"SCRIBE", "*a study"};
  Entry automatic{0, 100, {}, {{0, 0}}, commands};
  Entry look{kLookVerb, 0, {}, {{0, 0}}, {0}};
  std::vector<Int16> actions;
  testing::AppendEntry(actions, automatic);
  testing::AppendEntry(actions, look);
  b.actions = actions;
  const std::string dir = ScratchDirectory(name);
  std::ofstream(dir + "/KRV01.DAT", std::ios::binary) << b.Text();
  return dir;
}

struct ErrorCase {
  const char* name;
  std::vector<int> commands;
  const char* report;  // the report line, without "korv: " and its line end
};

const ErrorCase kCases[] = {
    {"counter",
     {99, 5, 200, 102, 200},
     "adventure error in entry 0: counter number outside 0 to 63 (200)"},
    {"flag", {58, 64}, "adventure error in entry 0: flag number outside 0 to 63 (64)"},
    {"indirect",
     {99, 300, 7, 127, 1, 7},
     "adventure error in entry 0: counter number outside 0 to 63 (300)"},
    {"item", {74, 100}, "adventure error in entry 0: item number outside the item table (100)"},
    {"room", {54, 150}, "adventure error in entry 0: room number outside the room table (150)"},
    {"column",
     {99, 9, 2, 94, 3, 1, 2},
     "adventure error in entry 0: room column outside 0 to 7 (9)"},
    {"message",
     {300},
     "adventure error in entry 0: message number outside the message table (300)"},
    {"loop", {114}, "adventure error in entry 0: loop end with no open loop (0)"},
};

TEST(AdventureErrors, ReportedOnceOnStandardErrorAndPlayGoesOn) {
  for (const ErrorCase& c : kCases) {
    const auto run = RunKorvProgram(AdventureDirectory(c.name, c.commands), "80\nLOOK\nLOOK\n");
    EXPECT_EQ(run.status, 0) << c.name << "\n" << run.err;
    // Entry 0 ran three times: one report.
    EXPECT_EQ(run.err, std::string("korv: ") + c.report + "\n") << c.name;
    // The game went on to the prompt after each LOOK, and the report is not
    // on the game's screen.
    EXPECT_NE(run.screen_log.find("@@ 4 line "), std::string::npos) << c.name;
    EXPECT_EQ(run.screen_log.find("adventure error"), std::string::npos) << c.name;
    EXPECT_EQ(run.out.find("adventure error"), std::string::npos) << c.name;
  }
}

TEST(AdventureErrors, StrictModeEndsTheProgramWithStatus1) {
  for (const ErrorCase& c : kCases) {
    const auto run =
        RunKorvProgram("--strict " + AdventureDirectory(c.name, c.commands), "80\nLOOK\nLOOK\n");
    EXPECT_EQ(run.status, 1) << c.name << "\n" << run.err;
    EXPECT_EQ(run.err, std::string("korv: ") + c.report + "\n") << c.name;
    // The automatic actions run before the first prompt: no command line is read.
    EXPECT_EQ(run.screen_log.find("@@ 2 line "), std::string::npos) << c.name;
  }
}

TEST(AdventureErrors, EachEntryAndKindIsReportedOnce) {
  // Entry 0 reads two bad counters of one kind and a bad flag: one line for
  // the counters (the first met) and one for the flag.
  const auto run = RunKorvProgram(AdventureDirectory("kinds", {99, 1, 70, 99, 1, 71, 58, 99}),
                                  "80\nLOOK\nLOOK\nLOOK\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "korv: adventure error in entry 0: counter number outside 0 to 63 (70)\n"
            "korv: adventure error in entry 0: flag number outside 0 to 63 (99)\n");
}

}  // namespace
}  // namespace korv
