#pragma once
// Leaving the program: the end of input, the player's "no" to another game,
// an interrupt, or a fatal error. Thrown from wherever it happens and caught
// once, at the top of the run.

#include <string>

#include "state/game.h"

namespace korv {

struct ProgramExit {
  int status = 0;
  // A one-line report for standard error, or empty. It is shown after
  // "korv: ": it says what is wrong in words, after the file's name and a
  // colon where a file is at fault ("KRV01.DAT: not a regular file").
  std::string report;
};

// The exit status of a program that the player interrupted (Ctrl+C).
constexpr int kInterruptStatus = 130;

// A fatal error: the program stops with status 1 and this report.
[[noreturn]] inline void Fatal(std::string report) {
  throw ProgramExit{1, std::move(report)};
}

// Ends the program with the interrupt status when the player has pressed
// Ctrl+C (or closed the window) since. Inline: the input waits and the
// scan's loop look at every line and every so many entries.
inline void LeaveIfInterrupted(Game& game) {
  if (game.platform.system.InterruptRequested()) throw ProgramExit{kInterruptStatus, ""};
}

}  // namespace korv
