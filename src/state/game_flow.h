#pragma once
// What the commands of a turn ask of the game flow around them: the
// player's death and the game's end, saving and restoring, the two waits
// for the player in the middle of a turn (a key press, a question's
// answer), and dropping the rest of the input line. The game flow
// implements it (game/standard_flow.h) and every Game holds one, so the
// engine, the parser and the text writer reach the flow without depending
// on it. None of these is asked at every command.

#include <string>
#include <string_view>

#include "engine/command_effect.h"

namespace korv {

struct Game;

class GameFlow {
 public:
  virtual ~GameFlow() = default;

  // The death command: play goes on in the death room.
  virtual void PlayerDies(Game& game) const = 0;
  // The game-over command: ends the program (a ProgramExit) or answers
  // kGameRestarted, which the scan hands back to the game loop.
  virtual CommandEffect GameOver(Game& game) const = 0;
  // The save and restore commands; the command list goes on after both.
  virtual void SaveGame(Game& game) const = 0;
  virtual void RestoreGame(Game& game) const = 0;
  // Waits for a key press.
  virtual void WaitForKeyPress(Game& game) const = 0;
  // Asks a question whose answer is one text.
  virtual std::string AskText(Game& game, std::string_view prompt) const = 0;
  // Drops the rest of the input line, saying so when something was pending.
  virtual void RestIgnored(Game& game) const = 0;
};

}  // namespace korv
