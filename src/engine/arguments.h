#pragma once
// Reading the action table at the scan position: Numbers and the three
// readings of a command's or condition's argument.

#include <algorithm>
#include <span>

#include "database/game_state.h"
#include "database/int16.h"
#include "engine/action_format.h"
#include "engine/opcodes.h"
#include "state/game.h"

namespace korv {

// The action table from element 0 to its last element (at most its
// capacity), as the readers of the action format take it.
inline std::span<const Int16> ActionElements(const GameState& state) {
  const int last = std::min<int>(state.HighestAction, kActionCapacity - 1);
  return {state.ActionTable.data(), static_cast<std::size_t>(std::max(last + 1, 0))};
}

// One or two elements: a first byte b below 128 is the value b; otherwise
// (b - 128) * 256 + the next byte. Advances the scan position. Reading past
// the table's last element gives 0 and reports an adventure error.
Int16 ReadNumber(Game& game);
// The index of the action table's last element (-1 for an empty table).
inline int LastActionIndex(const Game& game) {
  return std::min<int>(game.state.HighestAction, kActionCapacity - 1);
}
// True once a read has run past the table's last element (the scan
// position then stands after it).
inline bool PastTableEnd(const Game& game) {
  return game.scan.position > LastActionIndex(game);
}
// A read at the table's last element: reported, and the position moves
// past it. Gives 0.
Int16 ReadPastTableEnd(Game& game);
// The next single element (a byte), or 0 past the table's end. Every
// condition and command reads through here, so the usual case is inline.
inline Int16 ReadElement(Game& game) {
  ScanState& scan = game.scan;
  if (scan.position >= LastActionIndex(game)) return ReadPastTableEnd(game);
  ++scan.position;
  return static_cast<Int16>(
      action_format::Byte(game.state.ActionTable[static_cast<std::size_t>(scan.position)]));
}

// The raw, item and word readings of one argument value: the noun arguments
// (engine/opcodes.h) stand for NounItem / Noun (kNoun, 998), Noun2Item /
// Noun2 (kNoun2, 999) and WithItem / Withlist(WithPosition) (kWith, 997);
// every other value for itself.
struct Argument {
  Int16 raw = 0;
  Int16 item = 0;
  Int16 word = 0;
};
// Inline, as are the reads below: a small record returned from a call is
// put together in memory and read back whole, which the processor cannot
// forward from the narrower stores and so waits for.
inline Argument ReadingsOf(Game& game, Int16 value) {
  Argument a{value, value, value};
  const ParsedCommand& c = game.parser.command;
  if (value == ValueOf(NounArgument::kNoun)) {
    a.item = game.state.Counter(counter::kNounItem);
    a.word = c.Noun;
  } else if (value == ValueOf(NounArgument::kNoun2)) {
    a.item = game.state.Counter(counter::kNoun2Item);
    a.word = c.Noun2;
  } else if (value == ValueOf(NounArgument::kWith)) {
    a.item = game.state.Counter(counter::kWithItem);
    const int position = game.state.Counter(counter::kWithPosition);
    // All three readings are taken at once, and most uses of kWith want only
    // the item; a position outside the list gives the word 0 unreported.
    const bool listed = position >= 1 && position <= kWithlistCapacity;
    a.word = listed ? c.Withlist[static_cast<std::size_t>(position)] : Int16{0};
  }
  return a;
}
// Reads the next Number and gives its readings.
inline Argument ReadArgument(Game& game) {
  return ReadingsOf(game, ReadNumber(game));
}
// Reads the next argument and gives only its raw or its item reading.
inline Int16 ReadRaw(Game& game) {
  return ReadArgument(game).raw;
}
inline Int16 ReadItem(Game& game) {
  return ReadArgument(game).item;
}

// Reads and drops the arguments of a command that a family does not carry
// out itself, so that the command list stays in step.
void SkipArguments(Game& game, Opcode op);

}  // namespace korv
