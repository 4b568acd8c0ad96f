// The options in force and the configuration's place, as the help shows
// them: from the command line and the configuration file together.
#include "program/run_summary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program/config.h"
#include "support/run_program.h"

namespace korv {
namespace {

using Lines = std::vector<std::string>;

// Each case goes through ParseCommandLine alone, so no configuration file plays a part. The
// expected lists open with the --ui line, which comes from the second argument of RunSummary, and
// the bare word "game" is left out as it is no option.
TEST(RunSummary, ListsTheOptionsGivenInTheirOwnSpelling) {
  struct Case {
    Lines arguments;
    Lines shown;
  };
  // The order shown is the summary's own: the last case types --seed after --speak, yet "--seed 2"
  // is listed first.
  const Case cases[] = {
      {{"game"}, {"--ui terminal"}},
      {{"--demo", "--no-pause", "--seed", "7"},
       {"--ui terminal", "--demo", "--no-pause", "--seed 7"}},
      {{"--transcript", "t.html", "--map", "m.svg", "--no-autosave", "--palette", "high",
        "--monochrome", "amber", "--scan-lines", "game"},
       {"--ui terminal", "--transcript t.html", "--map m.svg", "--no-autosave", "--palette high",
        "--monochrome amber", "--scan-lines"}},
      // A value given twice is the later one.
      {{"--speak", "--speak-option", "-s 150", "--seed", "1", "--seed", "2", "game"},
       {"--ui terminal", "--seed 2", "--speak", "--speak-option -s 150"}},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine parsed = ParseCommandLine(c.arguments);
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(RunSummary(*parsed.options, "terminal").options, c.shown) << c.arguments[0];
  }
}

TEST(RunSummary, TakesTheConfigurationsOptionsAndSaysWhereItIs) {
  const std::string home = testing::ScratchDirectory("summary-config");
  // Points the configuration lookup at the scratch directory, so that the settings of whoever runs
  // the test cannot change the results.
  const testing::ScopedVariable config_home("XDG_CONFIG_HOME", home);
  const std::string path = home + "/korv/korv.conf";
  // ASSERT_TRUE cannot stand in a lambda that returns a value, so a failed parse is recorded and
  // an empty summary returned instead of reading an empty optional.
  auto summary = [](const Lines& arguments) {
    const ParsedCommandLine parsed = WithConfiguration(arguments, ParseCommandLine(arguments));
    EXPECT_TRUE(parsed.options) << parsed.error;
    return parsed.options ? RunSummary(*parsed.options, "window") : HelpSummary{};
  };

  // Must run before korv.conf is written below.
  EXPECT_EQ(summary({"game"}).config_path, path + " (none there)");
  std::filesystem::create_directories(home + "/korv");
  std::ofstream(path) << "palette = high\nno-pause\n";
  const HelpSummary read = summary({"--seed", "3", "game"});
  EXPECT_EQ(read.config_path, path);
  EXPECT_EQ(read.options, (Lines{"--ui window", "--no-pause", "--seed 3", "--palette high"}));
  // The file still exists here, so its two options are missing only because of --no-config.
  const HelpSummary skipped = summary({"--no-config", "game"});
  EXPECT_EQ(skipped.config_path, "not read (--no-config)");
  EXPECT_EQ(skipped.options, Lines{"--ui window"});

  std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace korv
