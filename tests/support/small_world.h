#pragma once
// A small world set straight into the game state, and a way to run one
// action command with its arguments without a scan: the argument Numbers
// go into the action table and the scan position just before them, as if
// the command's code had just been read.

#include <initializer_list>

#include "engine/commands.h"
#include "state/game.h"

namespace korv::testing {

// Rooms: 1 a forest (north to 2, south to 3), 2 a cave described with a
// star (south to 1), 3 a meadow without exits, 4 the death room (a star
// description). Items: 0 "nothing" out of play, 1 a lamp that gives light in
// the forest (with an overlay there), 2 a key in the cave, 3 an apple in the
// meadow, 4 " Excalibur" out of play. Nouns: 1 ,LAMP,LANTERN, 2 ,KEY,
// 3 ,APPLE, 4 ,SWORD,EXCALIBUR,. The player is in the forest; the carrying
// limit is 4.
void SetUpSmallWorld(Game& game);

// A family's runner: RunItemCommand, RunCounterCommand, ...
using CommandRunner = CommandEffect (*)(Game&, Opcode);

// Runs the command with the given argument values, each written as a Number.
CommandEffect RunCommand(Game& game, CommandRunner family, Opcode op,
                         std::initializer_list<int> arguments);
// True when the last command read exactly the arguments it was given.
inline bool ReadEveryArgument(const Game& game) {
  return game.scan.position == game.state.HighestAction;
}

}  // namespace korv::testing
