// The front-ends' own options: taken by the shared command line from the
// tables of the front-ends built, checked against them, and refused for a
// front-end the build lacks; the configuration file takes them too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/command_line.h"
#include "program/config.h"

namespace korv {
namespace {

void Brighter(std::string_view value, PresentationOptions& look) {
  look.high_intensity = value == "bright";
}

constexpr std::string_view kShades[] = {"dim", "bright"};
constexpr FrontEndOption kGlassOptions[] = {
    {.name = "shade",
     .older_name = "tint",
     .value_name = "S",
     .allowed = kShades,
     .look = Brighter},
    {.name = "label", .value_name = "TEXT"},
    {.name = "tall"},
};
const FrontEndEntry kGlass{.name = "glass", .options = kGlassOptions};
const FrontEndEntry kBare{.name = "bare"};

TEST(FrontEndOptions, ABuiltFrontEndsOptionsAreTakenByItsTable) {
  const FrontEndEntry built[] = {kBare, kGlass};
  const ParsedCommandLine parsed = ParseCommandLine(
      {"--tint", "dim", "--tall", "--label", "--x", "--shade", "bright", "--seed", "4"}, built);
  ASSERT_TRUE(parsed.options) << parsed.error;
  const FrontEndSettings& settings = parsed.options->front_end;
  // The older spelling is the same option; the last value wins.
  EXPECT_EQ(settings.Get("shade"), "bright");
  EXPECT_EQ(settings.Get("tint"), std::nullopt);
  EXPECT_EQ(settings.Get("tall"), "");
  EXPECT_EQ(settings.Get("label"), "--x");  // any value, as the option's own
  EXPECT_EQ(settings.Get("wide"), std::nullopt);
  EXPECT_TRUE(parsed.options->comforts.presentation.high_intensity);
  EXPECT_EQ(parsed.options->seed, 4u);
  EXPECT_FALSE(
      ParseCommandLine({"--shade", "dim"}, built).options->comforts.presentation.high_intensity);
}

TEST(FrontEndOptions, BadValuesAndOptionsOfFrontEndsNotBuiltAreRefused) {
  const FrontEndEntry built[] = {kGlass};
  const FrontEndEntry without[] = {kBare};
  struct Case {
    std::vector<std::string> arguments;
    std::span<const FrontEndEntry> built;
    std::string error;
  };
  const Case cases[] = {
      {{"--shade", "pale"}, built, "--shade needs dim or bright"},
      {{"--tint"}, built, "--tint needs dim or bright"},
      {{"--label"}, built, "--label needs a value"},
      {{"--label", ""}, built, "--label needs a value"},
      {{"--shade", "dim"}, without, "unknown option: --shade"},
      {{"--tall"}, without, "unknown option: --tall"},
      {{"--"}, built, ""},
      {{"-tall"}, built, "unknown option: -tall"},
      {{"---tall"}, built, "unknown option: ---tall"},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine parsed = ParseCommandLine(c.arguments, c.built);
    EXPECT_EQ(parsed.error, c.error) << c.arguments.front();
    EXPECT_EQ(parsed.options.has_value(), c.error.empty()) << c.arguments.front();
  }
}

// The configuration takes the built front-ends' options under their names,
// a switch as yes or no, and checks a value as the command line does.
TEST(FrontEndOptions, TheConfigurationTakesTheBuiltFrontEndsOptions) {
  const FrontEndEntry* window = FindFrontEnd(BuiltFrontEnds(), "window");
  const FrontEndEntry* terminal = FindFrontEnd(BuiltFrontEnds(), "terminal");
  if (!window || !terminal) GTEST_SKIP() << "a build without the window or the terminal";
  std::vector<std::string> reports;
  const std::vector<ConfigLine> lines = ParseConfig(
      "fullscreen = yes\npictures = sixel\npictures = photo\nfullscreen = no\nscaling = exact\n",
      "korv.conf", reports);
  EXPECT_EQ(reports, (std::vector<std::string>{
                         "korv.conf:3: --pictures needs kitty, sixel, blocks or none (ignored)"}));
  const std::vector<std::string> arguments = ConfigArguments(lines, "");
  EXPECT_EQ(arguments, (std::vector<std::string>{"--fullscreen", "--pictures", "sixel", "--scaling",
                                                 "exact"}));
  const ParsedCommandLine parsed = ParseCommandLine(arguments);
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_EQ(parsed.options->front_end.Get("pictures"), "sixel");
  EXPECT_EQ(parsed.options->front_end.Get("scale"), "exact");
}

}  // namespace
}  // namespace korv
