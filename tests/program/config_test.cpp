// The configuration file: its lines read, the game's section chosen, its
// faults reported with their lines, and the command line winning.
#include "program/config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "support/run_program.h"

namespace korv {
namespace {

// A single text is parsed once and then asked for three sets of arguments, so the common lines,
// the two game sections and the rejected lines are all checked against the same parse.
TEST(Config, ReadsOptionsAndGameSectionsAndReportsWhatItLeavesOut) {
  std::vector<std::string> reports;
  const auto lines = ParseConfig(
      "# the look\n"
      "palette = high\n"
      "speak\n"
      "colour = pink\n"
      "[game LIGHT]\n"
      "monochrome = amber\n"
      "seed = -3\n"
      "autosave = no\n"
      "strict = perhaps\n"
      "[games]\n"
      "no-pause\n"
      "[game QUARRY]\n"
      "scaling = smooth\n"
      "speak-option = -v\n"
      "speak-option = en-us\n",
      "korv.conf", reports);
  EXPECT_EQ(reports, (std::vector<std::string>{
                         "korv.conf:4: unknown key colour (ignored)",
                         "korv.conf:7: --seed needs an unsigned number (ignored)",
                         "korv.conf:9: strict is yes or no (ignored)",
                         "korv.conf:10: a section reads [game IDENTIFIER]; the lines up to the "
                         "next section are ignored",
                     }));
  // Common lines come first and the section's after them. A bare key becomes a plain switch, and
  // "autosave = no" turns into --no-autosave.
  EXPECT_EQ(ConfigArguments(lines, "LIGHT"),
            (std::vector<std::string>{"--palette", "high", "--speak", "--monochrome", "amber",
                                      "--no-autosave"}));
  // A repeated key is kept each time and in file order, so -v still comes before en-us.
  EXPECT_EQ(ConfigArguments(lines, "QUARRY"),
            (std::vector<std::string>{"--palette", "high", "--speak", "--scaling", "smooth",
                                      "--speak-option", "-v", "--speak-option", "en-us"}));
  // An empty identifier selects no section. The missing --no-pause also shows that lines under a
  // bad header do not fall back to the common part.
  EXPECT_EQ(ConfigArguments(lines, ""), (std::vector<std::string>{"--palette", "high", "--speak"}));
}

TEST(Config, IsFoundWhereThePathSaysAndTheCommandLineWins) {
  const std::string home = testing::ScratchDirectory("config-home");
  const char* kept = std::getenv("XDG_CONFIG_HOME");
  // The value is copied because a later setenv may invalidate the pointer getenv returned.
  const std::string kept_value = kept ? kept : "";
  ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  EXPECT_EQ(ConfigPath(), home + "/korv/korv.conf");
  const auto path = testing::RunKorvProgram("--config-path", "", false);
  EXPECT_EQ(path.out, home + "/korv/korv.conf\n");

  // An ofstream creates no directories, so the korv directory must exist before the file is
  // written.
  std::filesystem::create_directories(home + "/korv");
  const std::string game = std::string(KORV_SOURCE_DIR) + "/examples/lighthouse";
  // The sample's identifier, read from its database.
  std::ofstream(home + "/korv/korv.conf") << "seed = 5\nfrobnicate = 1\n[game NOSUCHGAME]\n"
                                             "ui = nowhere\n";
  const auto run = testing::RunKorvProgram("--seed 1 --no-pause " + game, "80\nn\n", false);
  EXPECT_EQ(run.status, 0) << run.err;
  // The match is exact: "ui = nowhere" in the section of a game not being played must add no
  // message.
  EXPECT_EQ(run.err, "korv: " + home + "/korv/korv.conf:2: unknown key frobnicate (ignored)\n");
  // The game's own section applies; the command line wins over it.
  std::ofstream(home + "/korv/korv.conf")
      << "[game LIGHTHOUSE]\ntranscript = " << home << "/from-config.txt\n";
  ASSERT_EQ(testing::RunKorvProgram("--no-pause " + game, "80\nn\n", false).status, 0);
  EXPECT_TRUE(std::filesystem::exists(home + "/from-config.txt"));
  // The first run's transcript has to go, or the check after the next run would find it and could
  // not tell which path was used.
  std::filesystem::remove(home + "/from-config.txt");
  ASSERT_EQ(testing::RunKorvProgram("--no-pause --transcript " + home + "/given.txt " + game,
                                    "80\nn\n", false)
                .status,
            0);
  EXPECT_FALSE(std::filesystem::exists(home + "/from-config.txt"));
  EXPECT_TRUE(std::filesystem::exists(home + "/given.txt"));
  // The unknown front-end of another game's section is never tried.
  const auto bad = testing::RunKorvProgram("--no-config --ui nowhere " + game, "", false);
  // Status 2 proves that "nowhere" really is refused when it is asked for, which gives the earlier
  // status 0 its meaning.
  EXPECT_EQ(bad.status, 2);
  // A variable that was unset is unset again, not left empty, so later tests in this process find
  // the environment as it was.
  if (kept) {
    ::setenv("XDG_CONFIG_HOME", kept_value.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
  std::filesystem::remove_all(home);
}

// The configuration is the player's file but may hold any bytes: its
// reports show controls escaped, and a file that is no configuration (too
// large, or no regular file) is refused unread with one line.
TEST(Config, ItsReportsShowNoControlsAndAnOddFileIsRefusedUnread) {
  const std::string home = testing::ScratchDirectory("config-odd");
  const char* kept = std::getenv("XDG_CONFIG_HOME");
  const std::string kept_value = kept ? kept : "";
  ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  std::filesystem::create_directories(home + "/korv");
  const std::string path = home + "/korv/korv.conf";
  const std::string game = std::string(KORV_SOURCE_DIR) + "/examples/lighthouse";
  // Opening a fifo for reading waits for a writer; the time limit turns such a wait into a failed
  // status.
  auto run = [&] {
    return testing::RunKorvProgramWith("timeout 60", "--no-pause " + game, "80\nn\n", false);
  };

  // The literal is split after \x9d because a hex escape takes every hex digit that follows, and
  // the 0 would be read as part of it.
  std::ofstream(path) << "\x1b]0;PWNED\x07 = 1\n\xc2\x9d"
                         "0;PWNED\xc2\x9c = 1\n";
  const auto controls = run();
  EXPECT_EQ(controls.status, 0);
  // The doubled backslashes expect visible text such as \x1b, with each byte of a two-byte UTF-8
  // control escaped separately.
  EXPECT_EQ(controls.err, "korv: " + path + ":1: unknown key \\x1b]0;PWNED\\x07 (ignored)\n" +
                              "korv: " + path +
                              ":2: unknown key \\xc2\\x9d0;PWNED\\xc2\\x9c (ignored)\n");

  // The large file holds a valid seed line and a comment of 2 << 20 = 2097152 characters, so only
  // its size can be the reason for refusal.
  const struct {
    const char* name;
    std::function<void()> make;
    const char* reason;
  } refused[] = {
      {"too large",
       [&] { std::ofstream(path) << "seed = 5\n"
                                 << std::string(2 << 20, '#') << "\n"; },
       "is larger than"},
      {"fifo", [&] { ::mkfifo(path.c_str(), 0600); }, "is not a regular file"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    // mkfifo fails if the path already exists, and writing to a leftover fifo would block, so each
    // case starts with the path free.
    std::filesystem::remove(path);
    c.make();
    const auto odd = run();
    EXPECT_EQ(odd.status, 0);
    // Position 0 means the refusal is the first thing reported, while status 0 shows that the game
    // is still played.
    EXPECT_EQ(odd.err.find("korv: the configuration " + path + " " + c.reason), 0u) << odd.err;
    EXPECT_NE(odd.err.find("; it is not read\n"), std::string::npos) << odd.err;
  }
  if (kept) {
    ::setenv("XDG_CONFIG_HOME", kept_value.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
  std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace korv
