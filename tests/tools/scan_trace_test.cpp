// --trace on small compiled games: the entries the scan looked at, why
// each was passed over, the conditions found false, the entry that ran and
// its commands, each named by its source line. The trace goes to standard
// error or its own file, never to the screen or the screen log.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/child_process.h"
#include "support/run_program.h"

namespace korv::authoring {
namespace {

namespace fs = std::filesystem;

constexpr const char* kWorld = R"(game "TRACE"
prompt "YOU"
start hall
carry 4
verb take: TAKE, GET
verb wait: WAIT
noun lamp: LAMP
noun brass: BRASS, KEY#
noun iron: IRON, KEY#
room hall "*A bare hall"
item lamp_item "lamp" at hall noun lamp
item brass_key "brass key" at hall noun brass
item iron_key "iron key" at hall noun iron
flag lit
)";

// The game's source compiled into dir/game, its source map beside it.
std::string CompiledGame(const fs::path& dir, const std::string& entries) {
  std::ofstream(dir / "trace.kvs") << kWorld << entries;
  const std::string game = (dir / "game").string();
  const auto compiled =
      testing::RunKorvProgram("compile " + (dir / "trace.kvs").string() + " -o " + game, "", false);
  EXPECT_EQ(compiled.status, 0) << compiled.err;
  return game;
}

// The trace names the source as seen from where korv runs: the test names
// it by the file alone.
std::string WithFileName(std::string trace) {
  constexpr std::string_view kName = "trace.kvs:";
  for (std::size_t at = trace.find(kName); at != std::string::npos;
       at = trace.find(kName, at + kName.size())) {
    const std::size_t start = trace.find_last_of(" \n", at);
    const std::size_t from = start == std::string::npos ? 0 : start + 1;
    trace.erase(from, at - from);
    at = from;
  }
  return trace;
}

std::string ReadFile(const fs::path& path) {
  return testing::ReadFileText(path.string());
}

TEST(ScanTrace, TellsTheScanInTheSourcesTerms) {
  const struct {
    const char* name;
    const char* entries;
    const char* typed;
    const char* seed;
    const char* trace;
  } cases[] = {
      {"an entry that fails on its second condition",
       "on take lamp\n  if here lamp_item and lit\n  take lamp_item \"Taken.\"\nend\n"
       "on take lamp\n  \"Too dark.\"\nend\n",
       "80\ntake lamp\n", "1",
       "command TAKE LAMP (verb 1, noun 1)\n"
       "trace.kvs:15: entry 0: condition 2 false: flag lit (lit is clear)\n"
       "trace.kvs:15: entry 0: conditions fail\n"
       "trace.kvs:19: entry 1: runs\n"
       "trace.kvs:19: entry 1:   say message 3 \"Too dark.\"\n"},
      // The question is the parser's: the scan sees the noun chosen.
      {"a clarifying question",
       "on take brass\n  \"Brass.\"\nend\n"
       "on take iron\n  if carried iron_key\n  \"Held.\"\nend\n"
       "on take iron\n  take iron_key \"Iron.\"\nend\n",
       "80\ntake key\nn\ny\n", "1",
       "command TAKE IRON (verb 1, noun 3)\n"
       "trace.kvs:15: entry 0: passed over: noun 2 is not the command's\n"
       "trace.kvs:18: entry 1: condition 1 false: carried iron_key (iron_key is in room 1)\n"
       "trace.kvs:18: entry 1: conditions fail\n"
       "trace.kvs:22: entry 2: runs\n"
       "trace.kvs:22: entry 2:   take iron_key\n"
       "trace.kvs:22: entry 2:   say message 4 \"Iron.\"\n"},
      // "not" is shown where the source wrote it; a group as a whole.
      {"negated conditions and groups",
       "on take lamp\n  if not here lamp_item or lit\n  \"Gone.\"\nend\n"
       "on take lamp\n  if not (here lamp_item and not lit)\n  \"Gone.\"\nend\n",
       "80\ntake lamp\n", "1",
       "command TAKE LAMP (verb 1, noun 1)\n"
       "trace.kvs:15: entry 0: condition 1 false: not here lamp_item (lamp_item is in room 1)\n"
       "trace.kvs:15: entry 0: condition 2 false: flag lit (lit is clear)\n"
       "trace.kvs:15: entry 0: conditions fail\n"
       "trace.kvs:19: entry 1: not (group) false\n"
       "trace.kvs:19: entry 1: conditions fail\n"},
      {"an automatic entry with a chance",
       "auto 50%\n  \"A draught.\"\nend\n"
       "on wait\n  \"Time passes.\"\nend\n",
       "80\nwait\n", "6",
       "automatic entries\n"
       "trace.kvs:15: entry 0: passed over: chance 50%, drew 74\n"
       "command WAIT (verb 2)\n"
       "trace.kvs:18: entry 1: runs\n"
       "trace.kvs:18: entry 1:   say message 3 \"Time passes.\"\n"
       "automatic entries\n"
       "trace.kvs:15: entry 0: runs\n"
       "trace.kvs:15: entry 0:   say message 2 \"A draught.\"\n"},
  };
  for (const auto& c : cases) {
    const fs::path dir = testing::ScratchDirectory("scan-trace");
    const std::string game = CompiledGame(dir, c.entries);
    const std::string play = "--ui plain --no-pause --seed " + std::string(c.seed) + " ";
    const auto traced = testing::RunKorvProgram(play + "--trace " + game, c.typed);
    EXPECT_EQ(traced.status, 0) << c.name;
    EXPECT_EQ(WithFileName(traced.err), c.trace) << c.name;

    // The screen and its log are those of a run without the trace; the
    // trace's own file holds what standard error did.
    const auto plain = testing::RunKorvProgram(play + game, c.typed);
    EXPECT_EQ(traced.out, plain.out) << c.name;
    EXPECT_EQ(traced.screen_log, plain.screen_log) << c.name;
    EXPECT_EQ(traced.screen_log.find("entry"), std::string::npos) << c.name;
    const fs::path file = dir / "trace.txt";
    const auto to_file =
        testing::RunKorvProgram(play + "--trace-file " + file.string() + " " + game, c.typed);
    EXPECT_EQ(to_file.err, "") << c.name;
    EXPECT_EQ(ReadFile(file), traced.err) << c.name;

    // Without the map the entries are named by their numbers alone, line
    // for line.
    fs::remove(fs::path(game) / "KRV01.MAP");
    const auto unmapped = testing::RunKorvProgram(play + "--trace " + game, c.typed);
    EXPECT_EQ(unmapped.err.find("trace.kvs"), std::string::npos) << c.name;
    EXPECT_EQ(std::count(unmapped.err.begin(), unmapped.err.end(), '\n'),
              std::count(traced.err.begin(), traced.err.end(), '\n'))
        << c.name;
    if (c.name == cases[0].name) {
      EXPECT_EQ(unmapped.err,
                "command TAKE LAMP (verb 1, noun 1)\n"
                "entry 0: condition 2 false: flag 1 (flag 1 is clear)\n"
                "entry 0: conditions fail\n"
                "entry 1: runs\n"
                "entry 1:   say message 3 \"Too dark.\"\n");
    }
    fs::remove_all(dir);
  }
}

// The developer mode's own traces are part of the screen and stay as they
// are; the author's trace goes beside them, to standard error only.
TEST(ScanTrace, TheDeveloperModesTracesStayOnTheScreenAsTheyAre) {
  const fs::path dir = testing::ScratchDirectory("scan-trace-developer");
  const std::string game =
      CompiledGame(dir, "on take lamp\n  if here lamp_item and lit\n  \"Taken.\"\nend\n");
  // -1 to the columns question turns the developer traces on.
  const std::string play = "--ui plain --no-pause --seed 1 --developer ";
  const auto traced = testing::RunKorvProgram(play + "--trace " + game, "-1\n1\ntake lamp\n");
  const auto plain = testing::RunKorvProgram(play + game, "-1\n1\ntake lamp\n");
  EXPECT_NE(plain.screen_log.find("CMD: 0 -1 P LGL: 2 =-1 LGL: 8"), std::string::npos)
      << plain.screen_log;
  EXPECT_EQ(traced.screen_log, plain.screen_log);
  EXPECT_EQ(traced.out, plain.out);
  EXPECT_NE(WithFileName(traced.err).find("trace.kvs:15: entry 0: condition 2 false: flag lit"),
            std::string::npos)
      << traced.err;
  fs::remove_all(dir);
}

// korv test --trace puts the trace of the line whose answer did not fit
// beside the mismatch, and only that line's.
TEST(ScanTrace, TheWalkthroughsFirstMismatchComesWithItsTrace) {
  const fs::path dir = testing::ScratchDirectory("scan-trace-test");
  std::ofstream(dir / "trace.kvs") << kWorld
                                   << "on take lamp\n  if here lamp_item and lit\n  take "
                                      "lamp_item \"Taken.\"\nend\n";
  std::ofstream(dir / "w.walk") << "game trace.kvs\n> 80\n> WAIT\n> TAKE LAMP\nTaken.\n";
  const auto run =
      testing::RunKorvProgramWith("env -C " + dir.string(), "test --trace w.walk", "", false);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("  | I can't do that yet.\n  | YOU, I WANT YOU TO\n"
                         "trace:\n"
                         "  command TAKE LAMP (verb 1, noun 1)\n"
                         "  trace.kvs:15: entry 0: condition 2 false: flag lit (lit is clear)\n"
                         "  trace.kvs:15: entry 0: conditions fail\n"
                         "1 walkthrough: 0 passed, 1 failed\n"),
            std::string::npos)
      << run.out;
  fs::remove_all(dir);
}

TEST(ScanTrace, AFileThatCannotBeWrittenIsSaidBeforePlay) {
  const fs::path dir = testing::ScratchDirectory("scan-trace-unwritable");
  const std::string game = CompiledGame(dir, "on wait\n  \"Time passes.\"\nend\n");
  const auto run = testing::RunKorvProgram(
      "--ui plain --trace-file " + (dir / "missing" / "t.txt").string() + " " + game, "80\n",
      false);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("korv: cannot write the trace"), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find("YOU, I WANT YOU TO"), std::string::npos) << run.out;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace korv::authoring
