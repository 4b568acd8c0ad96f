#include "engine/arguments.h"

#include "engine/access.h"
#include "game/game.h"

namespace korv {

Int16 ReadElement(Game& game) {
  ScanState& scan = game.scan;
  const int last = game.state.HighestAction;
  if (scan.position >= last) {
    ReportAdventureError(game, AdventureError::kTableEnd, scan.position + 1);
    scan.position = last + 1;
    return 0;
  }
  ++scan.position;
  return game.state.ActionTable[static_cast<std::size_t>(scan.position)];
}

Int16 ReadNumber(Game& game) {
  const int first = ReadElement(game) & 0xFF;
  if (first < 128) return static_cast<Int16>(first);
  const int second = ReadElement(game) & 0xFF;
  return static_cast<Int16>((first - 128) * 256 + second);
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
    if (position >= 1 && position <= kWithlistCapacity) {
      a.word = c.Withlist[static_cast<std::size_t>(position)];
    } else {
      ReportAdventureError(game, AdventureError::kWord, position);
      a.word = 0;
    }
  }
  return a;
}

Argument ReadArgument(Game& game) { return ReadingsOf(game, ReadNumber(game)); }

}  // namespace korv
