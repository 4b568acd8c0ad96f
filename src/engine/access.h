#pragma once
// Checked access to the game state for the action engine: a flag, counter,
// item, room or column number outside its table is reported as an adventure
// error; reads give 0 and writes are ignored.

#include <string>

#include "database/int16.h"
#include "game/game.h"

namespace korv {

bool ValidFlag(Game& game, int slot);
bool ValidCounter(Game& game, int slot);
bool ValidItem(Game& game, int item);
bool ValidRoom(Game& game, int room);

Int16 ReadFlag(Game& game, int slot);
void WriteFlag(Game& game, int slot, bool value);
void WriteFlagValue(Game& game, int slot, Int16 value);
Int16 ReadCounter(Game& game, int slot);
void WriteCounter(Game& game, int slot, Int16 value);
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
