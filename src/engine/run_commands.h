#pragma once
// The command list of an accepted entry: message codes are printed, command
// codes dispatched to their family, each reading its own arguments.

#include "engine/command_effect.h"

namespace korv {

struct Game;

// Runs the current entry's command list, which begins after the scan
// position (the last element of the condition list) and holds
// (header mod 16) + 1 elements. Returns kContinue when the list is complete
// (or the table ends inside it), or the effect of the command that left it
// early. A list whose codes and arguments cross its last element stops the
// program with a fatal error after the crossing command has run.
CommandEffect RunCommands(Game& game);

}  // namespace korv
