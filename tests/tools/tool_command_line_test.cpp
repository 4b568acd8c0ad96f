/*
 * Checks how a tool's words are sorted into options, values and operands, and how the usage text
 * is laid out. The shared option table goes in through a small wrapper; tests that need an
 * optional value or no options at all pass their own table to the parser. A parse yields either
 * arguments or an error text, so the arguments are tested for presence before they are read. It
 * all runs in memory, without starting a program.
 */
#include "tools/tool_command_line.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace korv::authoring {
namespace {

// An option with a nonempty second field takes the next word as its value; an empty field makes a
// bare switch. The texts here are asserted word for word in the usage test below, so both change
// together.
constexpr std::array kOptions{ToolOption{"-o", "FILE", "where the output goes"},
                              ToolOption{"--svg", "", "draw as SVG"}};

ParsedToolArguments Parse(const std::vector<std::string>& arguments) {
  return ParseToolArguments(arguments, kOptions);
}

TEST(ToolCommandLine, OptionsValuesAndOperandsInAnyOrder) {
  // A lone "-" is an operand although it begins with a dash, and "out" and "last" are consumed by
  // -o, so neither shows up among the operands.
  const ParsedToolArguments parsed = Parse({"a", "-o", "out", "--svg", "-", "-o", "last", "b"});
  ASSERT_TRUE(parsed.arguments) << parsed.error;
  const ToolArguments& a = *parsed.arguments;
  EXPECT_EQ(a.operands, (std::vector<std::string>{"a", "-", "b"}));
  EXPECT_EQ(a.Value("-o"), "last");  // the last use counts
  EXPECT_TRUE(a.Has("--svg"));
  // A switch that was given has an empty value, not an absent one.
  EXPECT_EQ(a.Value("--svg"), "");
  EXPECT_FALSE(a.help);
}

TEST(ToolCommandLine, DoubleDashEndsTheOptions) {
  // Without the "--", the final -o would fail for want of its FILE. The "--" itself is not kept as
  // an operand.
  const ParsedToolArguments parsed = Parse({"--", "--svg", "-o"});
  ASSERT_TRUE(parsed.arguments) << parsed.error;
  EXPECT_EQ(parsed.arguments->operands, (std::vector<std::string>{"--svg", "-o"}));
  EXPECT_FALSE(parsed.arguments->Has("--svg"));
}

TEST(ToolCommandLine, UnusableArgumentsSayWhy) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--png"}, "unknown option: --png"},
      {{"a", "-o"}, "-o needs FILE"},
      {{"-x", "--svg"}, "unknown option: -x"},
  };
  for (const auto& [arguments, error] : cases) {
    const ParsedToolArguments parsed = Parse(arguments);
    EXPECT_FALSE(parsed.arguments);
    EXPECT_EQ(parsed.error, error);
  }
}

// An option whose value may be left out takes it only after "=", so that
// the next word stays an operand.
TEST(ToolCommandLine, AnOptionalValueIsGivenAfterAnEqualsSign) {
  constexpr std::array kWithOptional{ToolOption{"--cover", "FILE", "count", true}};
  const struct {
    std::vector<std::string> arguments;
    // Absent means the option was not given; an empty string means it was given without a value.
    std::optional<std::string> value;
    std::vector<std::string> operands;
    std::string error;
  } cases[] = {
      {{"--cover", "a.walk"}, "", {"a.walk"}, ""},
      {{"--cover=out.info", "a.walk"}, "out.info", {"a.walk"}, ""},
      {{"a.walk"}, std::nullopt, {"a.walk"}, ""},
      {{"--cover=", "a.walk"}, std::nullopt, {}, "--cover= needs FILE"},
      {{"--coverage"}, std::nullopt, {}, "unknown option: --coverage"},
  };
  for (const auto& c : cases) {
    const ParsedToolArguments parsed = ParseToolArguments(c.arguments, kWithOptional);
    EXPECT_EQ(parsed.error, c.error) << c.arguments[0];
    // A failed parse has no arguments to read, so in those rows only the error counts.
    if (!parsed.arguments) continue;
    EXPECT_EQ(parsed.arguments->Value("--cover"), c.value) << c.arguments[0];
    EXPECT_EQ(parsed.arguments->operands, c.operands) << c.arguments[0];
  }
  EXPECT_EQ(ToolUsage("test", "FILE...", kWithOptional),
            "usage: korv test [OPTIONS] FILE...\n"
            "  --cover[=FILE]    count\n"
            "  --help            this text\n");
}

TEST(ToolCommandLine, HelpIsUnderstoodByEveryTool) {
  for (const char* help : {"--help", "-h"}) {
    // The option table is empty, so help has to be known to the parser itself.
    const ParsedToolArguments parsed = ParseToolArguments(std::vector<std::string>{"x", help}, {});
    ASSERT_TRUE(parsed.arguments) << help;
    EXPECT_TRUE(parsed.arguments->help);
  }
  EXPECT_EQ(ToolUsage("map", "DIR", kOptions),
            "usage: korv map [OPTIONS] DIR\n"
            "  -o FILE           where the output goes\n"
            "  --svg             draw as SVG\n"
            "  --help            this text\n");
}

}  // namespace
}  // namespace korv::authoring
