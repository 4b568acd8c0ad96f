// The command line, the fatal errors and the screen log, through the real
// executable.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "support/adventure_builder.h"
#include "support/run_program.h"

namespace korv {
namespace {

using testing::AdventureBuilder;
using testing::RunKorvProgram;
using testing::ScratchDirectory;

std::string GameDirectory(const std::string& name, const std::string& database) {
  const std::string dir = ScratchDirectory(name);
  std::ofstream(dir + "/KRV01.DAT", std::ios::binary) << database;
  return dir;
}

TEST(CommandLine, UnusableCommandLinesExitWithStatus2) {
  for (const char* arguments :
       {"--bogus", "/no/such/directory", "--seed", "--seed -4", "--ui nothing", "a b", "--demo a",
        "--scale", "--scale blurred", "--snapshots"}) {
    const auto run = RunKorvProgram(arguments, "", false);
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_NE(run.err.find("usage: korv"), std::string::npos) << arguments;
  }
}

// In the build directory --demo plays the sources' demo adventure, from a
// copy in the player's data directory.
TEST(CommandLine, DemoPlaysFromACopyInTheDataDirectory) {
  const std::string data = ScratchDirectory("demo-data");
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  const auto run = RunKorvProgram("--demo --no-pause", "80\nN\nSAVE\nC\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Hollin House"), std::string::npos) << run.out;
  EXPECT_TRUE(std::filesystem::exists(data + "/korv/demo/KRV01.DAT"));
  EXPECT_TRUE(std::filesystem::exists(data + "/korv/demo/R001.PAK"));
  EXPECT_TRUE(std::filesystem::exists(data + "/korv/demo/SAVEGC.DAT"));
  std::filesystem::remove_all(data);
}

// A directory without a game is said at once, naming it, before any
// question, also when there is no input at all.
TEST(CommandLine, MissingDatabaseIsFatalBeforeTheQuestions) {
  const std::string dir = ScratchDirectory("empty");
  for (const std::string input : {"80\n", ""}) {
    const auto run = RunKorvProgram(dir, input);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "korv: " + dir +
                           ": no adventure database (KRV??.DAT) here; give the adventure's "
                           "directory, or try korv --demo\n");
    EXPECT_EQ(run.out.find("How many columns"), std::string::npos) << run.out;
  }
}

TEST(CommandLine, ShortOrOversizedDatabasesAreFatal) {
  const std::string text = AdventureBuilder{}.Text();
  const std::string cases[] = {
      text.substr(0, text.size() / 2),                  // ends early
      text.substr(0, text.size() / 2) + "\x1A" + text,  // Ctrl-Z ends it early
      "\"X\"\r\n200\r\n",                               // beyond the item table
  };
  for (const std::string& database : cases) {
    const auto run = RunKorvProgram(GameDirectory("short", database), "80\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("KRV01.DAT"), std::string::npos) << run.err;
  }
}

TEST(CommandLine, EndOfInputEndsWithStatus0AndTheLogHasEveryWait) {
  AdventureBuilder b;
  b.messages = {"HERO"};
  const auto run = RunKorvProgram(GameDirectory("log", b.Text()), "80\r\nhello\n");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string& log = run.screen_log;
  // Wait 1 is the columns question, then two command-line waits (the second
  // meets the end of input and is still logged).
  EXPECT_EQ(log.rfind("@@ 1 answer ", 0), 0u);
  const auto second = log.find("@@ 2 line 22,21\n");
  ASSERT_NE(second, std::string::npos);
  const auto third = log.find("@@ 3 line ");
  ASSERT_NE(third, std::string::npos);
  // 24 rows follow each header, trailing blanks removed.
  const std::string block = log.substr(second, third - second);
  EXPECT_EQ(std::count(block.begin(), block.end(), '\n'), 25);
  EXPECT_NE(block.find("\nHERO, I WANT YOU TO\n"), std::string::npos);
  EXPECT_EQ(log.find("@@ video"), std::string::npos);  // 80 columns: no picture plane
  EXPECT_NE(log.substr(third).find("HERO, I WANT YOU TO hello\n"), std::string::npos);
}

TEST(CommandLine, ColourModeLogsThePicturePlane) {
  const auto run = RunKorvProgram(GameDirectory("colour", AdventureBuilder{}.Text()), "40\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.screen_log.find("\n@@ video "), std::string::npos);
  EXPECT_NE(run.screen_log.find(" palette 1 background 0 pictures 1\n"), std::string::npos);
}

// Snapshots with the headless front-end: one PNG for every block of the
// screen log, in a directory made for them; one that cannot be made is an
// unusable command line.
TEST(CommandLine, SnapshotsAreNumberedLikeTheScreenLogsBlocks) {
  const std::string dir = GameDirectory("snapshots", AdventureBuilder{}.Text());
  const auto run = RunKorvProgram("--snapshots " + dir + "/shots/run " + dir, "40\nlook\nlook\n");
  EXPECT_EQ(run.status, 0) << run.err;
  long blocks = 0;
  for (std::size_t at = run.screen_log.find("@@ "); at != std::string::npos;
       at = run.screen_log.find("\n@@ ", at + 1))
    blocks += run.screen_log.compare(at == 0 ? 0 : at + 1, 8, "@@ video") != 0;
  EXPECT_GE(blocks, 4);  // the question, two commands and the end of the input at least
  for (long n = 1; n <= blocks + 1; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "/%04ld.png", n);
    EXPECT_EQ(std::filesystem::exists(dir + "/shots/run" + name), n <= blocks) << name;
  }
  std::ofstream(dir + "/taken") << "a file";
  const auto refused = RunKorvProgram("--snapshots " + dir + "/taken " + dir, "80\n", false);
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("cannot write snapshots: " + dir + "/taken"), std::string::npos)
      << refused.err;
  std::filesystem::remove_all(dir);
}

TEST(CommandLine, LongAndBinaryInputIsHarmless) {
  std::string input = "80\n" + std::string(3'000'000, 'x') + "\n";
  for (int i = 0; i < 256; ++i) input.push_back(static_cast<char>(i));
  input += "\n";
  const auto run = RunKorvProgram(GameDirectory("long", AdventureBuilder{}.Text()), input);
  EXPECT_EQ(run.status, 0) << run.err;
  // The echo shows only the first 255 characters of the long line.
  EXPECT_NE(run.screen_log.find(std::string(55, 'x') + "\n" + std::string(80, 'x')),
            std::string::npos);
  EXPECT_EQ(run.screen_log.find(std::string(81, 'x')), std::string::npos);
}

TEST(Subcommands, HelpListsEveryTool) {
  const auto run = RunKorvProgram("--help", "", false);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("usage: korv [OPTIONS] [DIR]\n", 0), 0u) << run.out;
  for (const char* tool : {"compile", "decompile", "list", "check", "map", "picture", "test"})
    EXPECT_NE(run.out.find("\n  " + std::string(tool) + " "), std::string::npos) << tool;
}

TEST(Subcommands, AToolAnswersItsHelpAndRefusesWhatItDoesNotKnow) {
  const auto help = RunKorvProgram("map --help", "", false);
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: korv map [OPTIONS] DIR\n", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("--svg"), std::string::npos);

  const auto unknown = RunKorvProgram("map --bogus adventure", "", false);
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.err.rfind("korv map: unknown option: --bogus\nusage: korv map", 0), 0u)
      << unknown.err;
}

TEST(Subcommands, AToolNotBuiltSaysSoInOneLine) {
  const auto run = RunKorvProgram("test walkthrough.txt", "", false);
  if (run.err.find("not built") == std::string::npos) GTEST_SKIP() << "every tool is built";
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "korv: test is not built yet\n");
  EXPECT_EQ(run.out, "");
}

TEST(Subcommands, OnlyTheFirstArgumentNamesATool) {
  // A game directory named like a tool is played when given as ./check, or
  // after an option.
  const std::string top = ScratchDirectory("named-like-a-tool");
  std::filesystem::create_directory(top + "/check");
  AdventureBuilder b;
  b.messages = {"HERO"};
  std::ofstream(top + "/check/KRV01.DAT", std::ios::binary) << b.Text();
  std::filesystem::current_path(top);
  for (const char* arguments : {"./check", "--seed 1 check"}) {
    const auto run = RunKorvProgram(arguments, "80\n", false);
    EXPECT_EQ(run.status, 0) << arguments << run.err;
    EXPECT_NE(run.out.find("HERO, I WANT YOU TO"), std::string::npos) << arguments;
  }
}

TEST(CommandLine, TwoDashesEndTheOptions) {
  // A game directory whose name begins with "-" is given after "--".
  const std::string top = ScratchDirectory("dash-directory");
  std::filesystem::create_directory(top + "/-game");
  AdventureBuilder b;
  b.messages = {"HERO"};
  std::ofstream(top + "/-game/KRV01.DAT", std::ios::binary) << b.Text();
  std::filesystem::current_path(top);
  const auto played = RunKorvProgram("--seed 1 -- -game", "80\n", false);
  EXPECT_EQ(played.status, 0) << played.err;
  EXPECT_NE(played.out.find("HERO, I WANT YOU TO"), std::string::npos) << played.out;
  const auto refused = RunKorvProgram("-game", "80\n", false);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err.rfind("korv: unknown option: -game\n", 0), 0u) << refused.err;
  EXPECT_EQ(RunKorvProgram("-- -game --seed", "80\n", false).status, 2);  // one directory only
}

}  // namespace
}  // namespace korv
