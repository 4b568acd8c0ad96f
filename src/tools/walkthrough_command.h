#pragma once
// `korv test FILE...`: plays walkthroughs and checks the game's answers.
// Each file is played from the start-up on the headless front-end, its
// console kept in memory, with the game's files copied into memory (saves
// stay there), the seed the file gives and the pauses skipped; the first
// check that fails ends that file's run and is reported with the response.

#include <array>
#include <string>

#include "tools/tool_command_line.h"
#include "tools/walkthrough.h"

namespace korv::authoring {

inline constexpr std::string_view kTestOperands = "FILE...";
inline constexpr std::array kTestToolOptions{
    ToolOption{"--game", "DIR", "the game's directory for every file (default: as each file says)"},
    ToolOption{"--show", "", "print what each run shows, typed lines included"},
    ToolOption{"--bless", "", "write the game's answers into each file, keeping the checks"},
    ToolOption{"--trace", "", "with a failure, the action scan's trace of the failing line"},
    ToolOption{"--coverage", "FILE",
               "what the files never reached; FILE: the same as an lcov tracefile", true},
};

struct WalkthroughOutcome {
  bool passed = false;
  int steps_played = 0;  // typed lines whose answers were checked
  // Why the run failed: the place, the check and the response shown.
  std::string report;
  std::string transcript;  // everything the headless front-end showed
  // When blessing: what the game answered to each step that was played
  // (its rows as the screen showed them) and whether each of its checks
  // held; a blessing run plays on past a check that fails.
  struct Answer {
    std::vector<std::string> rows;
    std::vector<bool> holds;
  };
  std::vector<Answer> answers;
};

// Plays the walkthrough on the game in the directory (read into memory).
WalkthroughOutcome PlayWalkthrough(const Walkthrough& walkthrough,
                                   const std::string& game_directory);

// Runs the tool and returns its exit status: 0 when every walkthrough
// passed, 1 when one failed or could not be read, 2 unusable arguments.
int RunTestTool(const ToolArguments& arguments);

}  // namespace korv::authoring
