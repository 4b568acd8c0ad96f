// The registry of front-ends and the choice of one without --ui.
#include "hosts/front_end.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "program/command_line.h"
#include "support/run_program.h"

namespace korv {
namespace {

using testing::RunKorvProgram;

// The built front-ends of the names, in this order; nothing when one of
// them is not built here.
std::optional<std::vector<FrontEndEntry>> Built(std::initializer_list<std::string_view> names) {
  std::vector<FrontEndEntry> entries;
  for (std::string_view name : names) {
    const FrontEndEntry* entry = FindFrontEnd(BuiltFrontEnds(), name);
    if (!entry) return std::nullopt;
    entries.push_back(*entry);
  }
  return entries;
}

// The entries' own ranks choose, whatever the build's order.
TEST(FrontEnds, TheDefaultFollowsTheSurroundingsAndTheBuild) {
  using Names = std::initializer_list<std::string_view>;
  const Names all{"window", "terminal", "plain"}, no_window{"terminal", "plain"},
      plain_only{"plain"}, no_terminal{"window", "plain"}, reversed{"plain", "terminal", "window"};
  struct Case {
    bool display, input_terminal, output_terminal;
    Names built;
    std::string_view chosen;
  };
  const Case cases[] = {
      {true, true, true, all, "window"},
      {false, true, true, all, "terminal"},
      {true, true, false, all, "plain"},  // output to a pipe or a file: the headless run
      {false, true, false, all, "plain"},
      {true, false, true, all, "plain"},  // input from a pipe or a file
      {false, false, false, all, "plain"},
      {true, true, true, no_window, "terminal"},
      {true, true, true, plain_only, "plain"},
      {false, true, true, no_terminal, "plain"},
      {true, true, true, no_terminal, "window"},
      {true, true, true, reversed, "window"},
      {false, true, true, reversed, "terminal"},
      {true, false, false, reversed, "plain"},
  };
  int tried = 0;
  for (const Case& c : cases) {
    const std::optional<std::vector<FrontEndEntry>> built = Built(c.built);
    if (!built) continue;
    ++tried;
    const Surroundings surroundings{c.display, c.input_terminal, c.output_terminal};
    EXPECT_EQ(DefaultFrontEnd(surroundings, *built), c.chosen)
        << c.display << c.input_terminal << c.output_terminal << " of " << built->size();
  }
  EXPECT_GT(tried, 0);
  // A build whose front-ends all decline (or give no rank) uses its first.
  const FrontEndEntry web{.name = "web"}, other{.name = "other"};
  const std::vector<FrontEndEntry> unranked{web, other};
  EXPECT_EQ(DefaultFrontEnd(Surroundings{true, true, true}, unranked), "web");
  EXPECT_EQ(DefaultFrontEnd(Surroundings{}, std::span<const FrontEndEntry>()), "");
}

TEST(FrontEnds, TheBuildListsItsFrontEndsAndRefusesOthers) {
  ASSERT_NE(FindFrontEnd(BuiltFrontEnds(), "plain"), nullptr);
  // One letter short of a name that is built: a near miss must not match.
  EXPECT_EQ(FindFrontEnd(BuiltFrontEnds(), "plan"), nullptr);

  const auto help = RunKorvProgram("--help", "", false);
  EXPECT_EQ(help.status, 0);
  // The line break and two blanks before the name and the blank after it make sure that the name
  // heads its own line of the help, not just that it occurs inside another word.
  for (const FrontEndEntry& entry : BuiltFrontEnds())
    EXPECT_NE(help.out.find("\n  " + std::string(entry.name) + " "), std::string::npos) << help.out;

  // A longer word that begins with a front-end's name is refused as well, with the usage following
  // the message.
  const auto unknown = RunKorvProgram("--ui windows", "", false);
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("unknown front-end: windows\nusage: korv"), std::string::npos)
      << unknown.err;
}

// A front-end's option is its own: the shared command line does not take it
// before the registry, and no other built front-end has one of its name.
TEST(FrontEnds, TheirOptionsAreTheirsAlone) {
  std::set<std::string_view> seen;
  for (const FrontEndEntry& entry : BuiltFrontEnds())
    for (const FrontEndOption& option : entry.options)
      for (std::string_view name : {option.name, option.older_name}) {
        if (name.empty()) continue;
        EXPECT_TRUE(seen.insert(name).second) << name << " of " << entry.name;
        const std::string word = "--" + std::string(name);
        EXPECT_EQ(ParseCommandLine({word}, {}).error, "unknown option: " + word) << entry.name;
      }
}

// The completion takes the front-ends and their options from the program
// (korv --completion-words): every built front-end, each of its options as
// a switch or with a value, and the values its table allows; the script
// itself names none of them, so that a new front-end needs nothing there.
TEST(FrontEnds, TheCompletionWordsNameEveryFrontEndAndItsOptions) {
  const std::string words = FrontEndCompletionWords(BuiltFrontEnds());
  std::ifstream file(std::string(KORV_SOURCE_DIR) + "/dist/korv.bash");
  const std::string completion{std::istreambuf_iterator<char>(file),
                               std::istreambuf_iterator<char>()};
  ASSERT_FALSE(completion.empty());
  const auto has_line = [&words](const std::string& line) {
    return words.find(line + "\n") != std::string::npos;
  };
  for (const FrontEndEntry& entry : BuiltFrontEnds()) {
    EXPECT_TRUE(has_line("front-end " + std::string(entry.name))) << entry.name;
    EXPECT_EQ(completion.find(" " + std::string(entry.name) + " "), std::string::npos)
        << entry.name;
    for (const FrontEndOption& option : entry.options)
      for (std::string_view name : {option.name, option.older_name}) {
        if (name.empty()) continue;
        const std::string word = "--" + std::string(name);
        EXPECT_TRUE(has_line((option.value_name.empty() ? "flag " : "valued ") + word)) << word;
        EXPECT_EQ(completion.find(word), std::string::npos) << word;
        if (option.allowed.empty()) continue;
        std::string values = "values " + word;
        for (std::string_view value : option.allowed) values += " " + std::string(value);
        EXPECT_TRUE(has_line(values)) << values;
      }
  }
}

}  // namespace
}  // namespace korv
