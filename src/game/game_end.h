#pragma once
// Death and the end of the game.

#include "engine/command_effect.h"

namespace korv {

struct Game;

// The death command: "I'm dead...", the player moves to the death room,
// which is described. Play goes on.
void PlayerDies(Game& game);
// The game-over command: asks whether to play again. "N" ends the program
// (a ProgramExit); any other reply restarts the game, which the scan hands
// back to the game loop as kGameRestarted.
CommandEffect GameOver(Game& game);

}  // namespace korv
