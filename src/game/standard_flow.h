#pragma once
// The game flow the commands of a turn call on: the game's end, save and
// restore, the input waits and the turn loop's dropping of the rest of the
// line, as this folder implements them. Stateless, shared by every game.

#include "state/game_flow.h"

namespace korv {

const GameFlow& StandardFlow();

}  // namespace korv
