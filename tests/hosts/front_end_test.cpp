// The registry of front-ends and the choice of one without --ui.
#include "hosts/front_end.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/run_program.h"

namespace korv {
namespace {

using testing::RunKorvProgram;

TEST(FrontEnds, TheDefaultFollowsTheSurroundingsAndTheBuild) {
  // Only the names are filled in, since the expected choice is compared by name.
  const FrontEndEntry window{"window", "", nullptr}, terminal{"terminal", "", nullptr},
      plain{"plain", "", nullptr}, web{"web", "", nullptr};
  const std::vector<FrontEndEntry> all{window, terminal, plain}, no_window{terminal, plain},
      plain_only{plain}, no_terminal{window, plain}, web_only{web};
  struct Case {
    bool display, input_terminal, output_terminal;
    // A reference, so the lists declared above must outlive the cases.
    const std::vector<FrontEndEntry>& built;
    std::string_view chosen;
  };
  // The window needs a display and both terminals, the terminal front-end needs both terminals,
  // and plain takes the rest. With no display and no_terminal built, for example, window and
  // terminal both drop out and plain is left.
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
      {false, false, false, web_only, "web"},  // a build without these uses its own
  };
  for (const Case& c : cases) {
    const Surroundings surroundings{c.display, c.input_terminal, c.output_terminal};
    // The flags print as digits before the size of the list, so a failing row reads like "011 of
    // 2".
    EXPECT_EQ(DefaultFrontEnd(surroundings, c.built), c.chosen)
        << c.display << c.input_terminal << c.output_terminal << " of " << c.built.size();
  }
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

}  // namespace
}  // namespace korv
