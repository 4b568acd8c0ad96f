/*
 * Guards the item, room and noun tables of the game state, so that a number is checked before it
 * becomes an index. The accessors ask ValidItem or ValidRoom first; a refusal has been reported by
 * then, and the accessor only picks the fallback: 0 for a read, no change for a write. Flags and
 * counters are tested inline in the header, and their failing branch ends here.
 */
#include "engine/access.h"

namespace korv {

namespace {
// NounEntry returns a reference, so its failure case needs a string that outlives the call.
const std::string kEmpty;
}

// Gives false after reporting, so that the || in ValidFlag reports and refuses in one expression.
bool FlagOutsideTable(Game& game, int slot) {
  ReportAdventureError(game, AdventureError::kFlag, slot);
  return false;
}

bool CounterOutsideTable(Game& game, int slot) {
  ReportAdventureError(game, AdventureError::kCounter, slot);
  return false;
}

bool ValidItem(Game& game, int item) {
  // HighestItem itself is still a valid number; the capacity test holds the index down even when
  // HighestItem is larger.
  if (item >= 0 && item <= game.state.HighestItem && item < kItemCapacity) return true;
  ReportAdventureError(game, AdventureError::kItem, item);
  return false;
}

bool ValidRoom(Game& game, int room) {
  if (room >= 0 && room <= game.state.HighestRoom && room < kRoomCapacity) return true;
  ReportAdventureError(game, AdventureError::kRoom, room);
  return false;
}

Int16 ReadItemLocation(Game& game, int item) {
  return ValidItem(game, item) ? game.state.ItemLocation[static_cast<std::size_t>(item)] : Int16{0};
}

void WriteItemLocation(Game& game, int item, Int16 location) {
  if (ValidItem(game, item)) game.state.ItemLocation[static_cast<std::size_t>(item)] = location;
}

Int16 ReadItemAttributes(Game& game, int item) {
  return ValidItem(game, item) ? game.state.ItemAttributes[static_cast<std::size_t>(item)]
                               : Int16{0};
}

void WriteItemAttributes(Game& game, int item, Int16 value) {
  if (ValidItem(game, item)) game.state.ItemAttributes[static_cast<std::size_t>(item)] = value;
}

Int16 ReadItemNoun(Game& game, int item) {
  return ValidItem(game, item) ? game.state.ItemNoun[static_cast<std::size_t>(item)] : Int16{0};
}

Int16 ReadRoomCell(Game& game, int room, int column) {
  // A bad room ends the call here, so a bad column beside it is not reported as well.
  if (!ValidRoom(game, room)) return 0;
  if (column < 0 || column >= kRoomColumns) {
    ReportAdventureError(game, AdventureError::kColumn, column);
    return 0;
  }
  return game.state.RoomTable[static_cast<std::size_t>(room)][static_cast<std::size_t>(column)];
}

void WriteRoomCell(Game& game, int room, int column, Int16 value) {
  if (!ValidRoom(game, room)) return;
  if (column < 0 || column >= kRoomColumns) {
    ReportAdventureError(game, AdventureError::kColumn, column);
    return;
  }
  game.state.RoomTable[static_cast<std::size_t>(room)][static_cast<std::size_t>(column)] = value;
}

const std::string& NounEntry(Game& game, int noun) {
  if (noun >= 0 && noun <= game.state.HighestNoun && noun < kNounCapacity)
    return game.state.NounTable[static_cast<std::size_t>(noun)];
  ReportAdventureError(game, AdventureError::kWord, noun);
  return kEmpty;
}

}  // namespace korv
