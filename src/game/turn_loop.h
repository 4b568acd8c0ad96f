#pragma once
// The turn loop: prompt, read a line, parse it, run the command scan and the
// automatic scan, and again.

#include <string>

#include "engine/action_scan.h"

namespace korv {

struct Game;

// Runs turns until the game is restarted (the only way it returns); the end
// of the program leaves it as a ProgramExit. at_prompt: the screen shows
// the prompt already (a resumed run), so the first turn reads at once.
void TurnLoop(Game& game, bool at_prompt = false);
// Runs the automatic scan: Verb is kept aside and set to 0 for it.
ScanOutcome RunAutomaticActions(Game& game);
// Drops the rest of the input line, saying so when something was pending.
void RestIgnored(Game& game);

}  // namespace korv
