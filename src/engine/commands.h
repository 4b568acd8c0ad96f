#pragma once
// The families of action commands (codes 52 to 127). Each runs one command
// whose code has just been read, reading its own arguments with
// ReadArgument, and says how the command leaves the scan.

#include "engine/action_format.h"
#include "engine/command_effect.h"

namespace korv {

struct Game;

// The number of argument Numbers a command reads (0 to 3); -1 for a code
// that is no command.
using action_format::ArgumentCount;

// Items, rooms and the player: 52, 53, 54, 56, 57, 59, 61, 62, 66, 72, 74,
// 75, 76, 80, 94, 95.
CommandEffect RunItemCommand(Game& game, int code);
// Flags and counters: 58, 60, 64, 65, 67, 68, 77, 78, 79, 81, 82, 83, 91,
// 97 to 109, 123, 125, 126, 127.
CommandEffect RunCounterCommand(Game& game, int code);
// Output, pictures and game control: 63, 70, 71, 84 to 90, 93, 96, 110,
// 119, 120, 122.
CommandEffect RunOutputCommand(Game& game, int code);
// The flow of the scan: 55, 69, 73, 92, 111 to 118, 121, 124.
CommandEffect RunFlowCommand(Game& game, int code);

}  // namespace korv
