#pragma once
// Walkthrough files: lines the player types, each followed by checks of
// what the game answers (texts that must or must not appear, regular
// expressions, the picture plane's hash, flags and counters, the end of the
// program). docs/walkthroughs.md describes the form. This part reads the
// files and judges one response; walkthrough_command.h plays them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "database/game_state.h"

namespace korv::authoring {

struct WalkthroughCheck {
  enum class Kind {
    kText,     // the text appears in the response
    kPattern,  // the regular expression matches somewhere in the response
    kVideo,    // the screen log's "@@ video" line begins with these fields
    kFlag,     // a flag is set or clear
    kCounter,  // a counter compared with a number
    kEnded,    // the program has ended
  };
  enum class Comparison { kEqual, kNotEqual, kLess, kLessOrEqual, kGreater, kGreaterOrEqual };

  Kind kind = Kind::kText;
  bool negated = false;  // "!": the text or pattern must not appear
  int line = 0;
  std::string source;        // the check as written, for the report
  std::string text;          // kText: flowed; kPattern: the expression; kVideo: the fields
  bool ignore_case = false;  // kPattern
  int slot = 0;              // kFlag, kCounter
  bool flag_set = true;
  Comparison comparison = Comparison::kEqual;
  Int16 value = 0;
};

// One typed line and the checks of the game's answer to it. The first step
// of a walkthrough types nothing: it stands for the start-up.
struct WalkthroughStep {
  std::optional<std::string> typed;
  int line = 0;
  std::vector<WalkthroughCheck> checks;
};

struct Walkthrough {
  std::string path;
  // The game's directory as the file names it (relative to the file's own
  // directory), or empty: the file's own directory.
  std::string game_directory;
  std::uint64_t seed = 1;
  bool developer = false;
  std::vector<WalkthroughStep> steps;
};

// Reads a walkthrough file. The error lists every line that cannot be read,
// each as "path:line: error: message".
Result<Walkthrough> ParseWalkthrough(std::string_view path, std::string_view text);

// The text as checks read it: every run of blanks and line ends one blank,
// none at either end, so that a text wrapped over rows reads as one line.
std::string FlowedText(std::string_view text);

// What a check looks at.
struct Response {
  std::string_view text;   // as the headless front-end shows it
  std::string_view video;  // the "@@ video" line; empty outside colour mode
  const GameState* state = nullptr;
  bool ended = false;  // the program has ended rather than waiting for input
};

// Nothing when the check holds; otherwise what was found instead.
std::optional<std::string> CheckResponse(const WalkthroughCheck& check, const Response& response);

}  // namespace korv::authoring
