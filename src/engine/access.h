#pragma once
// Checked access to the game state for the action engine: a flag, counter,
// item, room or column number outside its table is reported as an adventure
// error; reads give 0 and writes are ignored.

#include <string>

#include "database/int16.h"
#include "state/game.h"

namespace korv {

// Reports a flag or counter number outside its table; gives false.
bool FlagOutsideTable(Game& game, int slot);
bool CounterOutsideTable(Game& game, int slot);

// Inline, so that the checks of the fixed flags and counters the engine
// reads on every turn fall away.
inline bool ValidFlag(Game& game, int slot) {
  return (slot >= 0 && slot < kFlagCount) || FlagOutsideTable(game, slot);
}
inline bool ValidCounter(Game& game, int slot) {
  return (slot >= 0 && slot < kCounterCount) || CounterOutsideTable(game, slot);
}
bool ValidItem(Game& game, int item);
bool ValidRoom(Game& game, int room);

inline Int16 ReadFlag(Game& game, int slot) {
  return ValidFlag(game, slot) ? game.state.Flags[static_cast<std::size_t>(slot)] : kFalse;
}
inline void WriteFlagValue(Game& game, int slot, Int16 value) {
  if (ValidFlag(game, slot)) game.state.Flags[static_cast<std::size_t>(slot)] = value;
}
inline void WriteFlag(Game& game, int slot, bool value) {
  WriteFlagValue(game, slot, Truth(value));
}
inline Int16 ReadCounter(Game& game, int slot) {
  return ValidCounter(game, slot) ? game.state.Counters[static_cast<std::size_t>(slot)] : Int16{0};
}
inline void WriteCounter(Game& game, int slot, Int16 value) {
  if (ValidCounter(game, slot)) game.state.Counters[static_cast<std::size_t>(slot)] = value;
}
Int16 ReadItemLocation(Game& game, int item);
void WriteItemLocation(Game& game, int item, Int16 location);
Int16 ReadItemAttributes(Game& game, int item);
void WriteItemAttributes(Game& game, int item, Int16 value);
Int16 ReadItemNoun(Game& game, int item);
Int16 ReadRoomCell(Game& game, int room, int column);
void WriteRoomCell(Game& game, int room, int column, Int16 value);
// The noun table entry of a word number; empty for a number outside the table.
const std::string& NounEntry(Game& game, int noun);

}  // namespace korv
