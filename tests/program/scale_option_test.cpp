// The window's scaling is one option: --scale with every mode, --scaling
// as its older spelling, and either as a key of the configuration file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/command_line.h"
#include "program/config.h"

namespace korv {
namespace {

TEST(ScaleOption, BothSpellingsAndTheConfigurationKeysChooseTheSameMode) {
  // Without the window front-end there is no point in going on, so the test is skipped rather than
  // failed.
  if (!FindFrontEnd(BuiltFrontEnds(), "window")) GTEST_SKIP() << "a build without the window";
  struct Case {
    std::vector<std::string> arguments;
    std::string scale;
    bool smooth;
  };
  // The smooth flag is expected to be true only where the mode that wins is "smooth"; "sharp",
  // "nearest" and "exact" all leave it false.
  const Case cases[] = {
      {{"--scale", "smooth"}, "smooth", true},
      {{"--scaling", "smooth"}, "smooth", true},
      {{"--scaling", "sharp"}, "sharp", false},
      {{"--scale", "nearest"}, "nearest", false},
      // The last one given wins, whichever its spelling.
      {{"--scaling", "smooth", "--scale", "exact"}, "exact", false},
      {{"--scale", "square", "--scaling", "smooth"}, "smooth", true},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine parsed = ParseCommandLine(c.arguments);
    ASSERT_TRUE(parsed.options) << c.arguments.front() << ": " << parsed.error;
    EXPECT_EQ(parsed.options->front_end.Get("scale"), c.scale) << c.arguments.front();
    EXPECT_EQ(parsed.options->comforts.presentation.smooth, c.smooth) << c.scale;
  }
  // The error has to name the spelling that was typed, --scaling, and list the modes of both
  // spellings.
  const ParsedCommandLine blurred = ParseCommandLine({"--scaling", "blurred"});
  EXPECT_FALSE(blurred.options);
  EXPECT_EQ(blurred.error, "--scaling needs sharp, smooth, exact, nearest or square");

  std::vector<std::string> reports;
  // One key stands before any section and the other under [game A], each in a different spelling.
  const std::vector<ConfigLine> lines =
      ParseConfig("scale = nearest\n[game A]\nscaling = smooth\n", "korv.conf", reports);
  EXPECT_TRUE(reports.empty());
  const std::vector<std::string> arguments = ConfigArguments(lines, "A");
  // The general key must come out before the game's own: as the later argument wins, "smooth" for
  // game A then overrides "nearest".
  EXPECT_EQ(arguments, (std::vector<std::string>{"--scale", "nearest", "--scaling", "smooth"}));
  const ParsedCommandLine parsed = ParseCommandLine(arguments);
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_EQ(parsed.options->front_end.Get("scale"), "smooth");
}

}  // namespace
}  // namespace korv
