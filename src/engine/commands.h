#pragma once
// The families of action commands (codes 52 to 127, engine/opcodes.h). Each
// runs one command whose code has just been read, reading its own arguments
// with ReadArgument, and says how the command leaves the scan.

#include "engine/action_format.h"
#include "engine/command_effect.h"
#include "engine/opcodes.h"

namespace korv {

struct Game;

// The number of argument Numbers a command reads (0 to 3); -1 for a code
// that is no command.
using action_format::ArgumentCount;

// Each family carries out the commands the opcode table gives it; a command
// of another family only has its arguments read.
// Items, rooms and the player.
CommandEffect RunItemCommand(Game& game, Opcode op);
// Flags and counters.
CommandEffect RunCounterCommand(Game& game, Opcode op);
// Output, pictures and game control.
CommandEffect RunOutputCommand(Game& game, Opcode op);
// The flow of the scan.
CommandEffect RunFlowCommand(Game& game, Opcode op);

}  // namespace korv
