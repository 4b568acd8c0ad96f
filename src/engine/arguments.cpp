#include "engine/arguments.h"

#include <algorithm>

#include "engine/access.h"
#include "engine/action_format.h"
#include "game/game.h"

namespace korv {

Int16 ReadPastTableEnd(Game& game) {
  ScanState& scan = game.scan;
  ReportAdventureError(game, AdventureError::kTableEnd, scan.position + 1);
  scan.position = LastActionIndex(game) + 1;
  return 0;
}

Int16 ReadNumber(Game& game) {
  const int first = ReadElement(game);
  if (!action_format::IsTwoElementNumber(first)) return static_cast<Int16>(first);
  return action_format::TwoElementValue(first, ReadElement(game));
}

Argument ReadingsOf(Game& game, Int16 value) {
  Argument a{value, value, value};
  const ParsedCommand& c = game.parser.command;
  if (value == 998) {
    a.item = game.state.Counter(counter::kNounItem);
    a.word = c.Noun;
  } else if (value == 999) {
    a.item = game.state.Counter(counter::kNoun2Item);
    a.word = c.Noun2;
  } else if (value == 997) {
    a.item = game.state.Counter(counter::kWithItem);
    const int position = game.state.Counter(counter::kWithPosition);
    // All three readings are taken at once, and most uses of 997 want only
    // the item; a position outside the list gives the word 0 unreported.
    const bool listed = position >= 1 && position <= kWithlistCapacity;
    a.word = listed ? c.Withlist[static_cast<std::size_t>(position)] : Int16{0};
  }
  return a;
}

Argument ReadArgument(Game& game) {
  return ReadingsOf(game, ReadNumber(game));
}

void SkipArguments(Game& game, int code) {
  for (int i = 0; i < action_format::ArgumentCount(code); ++i) ReadNumber(game);
}

}  // namespace korv
