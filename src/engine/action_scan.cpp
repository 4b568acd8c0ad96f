// FIXME: placeholder until the action engine is built: every command is
// answered as not understood, and no automatic action runs.
#include "engine/action_scan.h"

#include "database/game_state.h"
#include "game/game.h"
#include "game/turn_loop.h"
#include "output/writer.h"

namespace korv {

ScanOutcome ActionScan(Game& game) {
  if (game.parser.command.Verb != 0) {
    PrintWrapped(game, "I didn't completely understand your commmand.");
    NewLine(game);
    RestIgnored(game);
  }
  return ScanOutcome::kFinished;
}

void RememberCommand(Game& game) {
  const ParsedCommand& c = game.parser.command;
  const Int16 values[6] = {c.Verb, c.Noun, c.Prep, c.Adverb, c.Partp, c.Noun2};
  for (int i = 0; i < 6; ++i) game.state.SetCounter(counter::kRememberedVerb + i, values[i]);
}

void ForgetFirstVerbEntry(Game& game) { game.scan.FirstVerbEntry.reset(); }

}  // namespace korv
