/*
 * Builds a text report of where two game states differ, with a line for each differing header
 * value or table. TableDifference sends the header values first and then the tables through one
 * Comparison, which appends to a single string, so the lines stand in the order of the calls. How
 * far a table is compared comes from the highest numbers of the first state; where the second
 * state has another highest number, the header line already says so.
 */
#include "language/state_compare.h"

#include <span>

namespace korv::authoring {

namespace {

class Comparison {
 public:
  template <typename T>
  void Value(const char* what, const T& a, const T& b) {
    if (a != b) out_ += std::string(what) + " differs\n";
  }

  // The highest number is a last index and not a count: 3 compares entries 0 to 3, and -1 compares
  // none. The loop also ends at the size of a, and b is read at the same indexes, so it must reach
  // as far.
  template <typename T>
  void Table(const char* what, std::span<const T> a, std::span<const T> b, int highest) {
    for (int i = 0; i <= highest && i < static_cast<int>(a.size()); ++i) {
      if (a[static_cast<std::size_t>(i)] == b[static_cast<std::size_t>(i)]) continue;
      out_ += std::string(what) + " " + std::to_string(i) + " differs\n";
      // Stopping here keeps a table to one line, even when one shifted entry makes all later ones
      // differ.
      return;
    }
  }

  std::string Result() { return out_; }

 private:
  std::string out_;
};

}  // namespace

std::string TableDifference(const GameState& a, const GameState& b) {
  Comparison c;
  c.Value("DatabaseIdentifier", a.DatabaseIdentifier, b.DatabaseIdentifier);
  c.Value("HighestItem", a.HighestItem, b.HighestItem);
  c.Value("HighestAction", a.HighestAction, b.HighestAction);
  c.Value("HighestNoun", a.HighestNoun, b.HighestNoun);
  c.Value("HighestVerb", a.HighestVerb, b.HighestVerb);
  c.Value("HighestRoom", a.HighestRoom, b.HighestRoom);
  c.Value("CarryLimit", a.CarryLimitStart, b.CarryLimitStart);
  c.Value("StartRoom", a.StartRoom, b.StartRoom);
  c.Value("HighestMessage", a.HighestMessage, b.HighestMessage);
  c.Value("TreasureRoom", a.TreasureRoomStart, b.TreasureRoomStart);
  c.Value("DatabaseVersion", a.DatabaseVersion, b.DatabaseVersion);
  c.Value("HighestPreposition", a.HighestPreposition, b.HighestPreposition);
  c.Value("HighestAdverb", a.HighestAdverb, b.HighestAdverb);
  c.Value("HighestSubstitution", a.HighestSubstitution, b.HighestSubstitution);
  c.Value("HighestOverlay", a.HighestOverlay, b.HighestOverlay);
  c.Value("HighestSpare", a.HighestSpare, b.HighestSpare);
  const auto strings = [&c](const char* what, const auto& x, const auto& y, int highest) {
    // T is named because it can't be deduced through the conversion from a container to a span.
    c.Table<std::string>(what, x, y, highest);
  };
  const auto numbers = [&c](const char* what, const auto& x, const auto& y, int highest) {
    c.Table<Int16>(what, x, y, highest);
  };
  numbers("ActionTable", a.ActionTable, b.ActionTable, a.HighestAction);
  strings("VerbTable", a.VerbTable, b.VerbTable, a.HighestVerb);
  strings("NounTable", a.NounTable, b.NounTable, a.HighestNoun);
  // A row is compared as a whole array, so a change in any column reports the room's number.
  c.Table<std::array<Int16, kRoomColumns>>("RoomTable", a.RoomTable, b.RoomTable, a.HighestRoom);
  strings("Messages", a.Messages, b.Messages, a.HighestMessage);
  strings("ItemName", a.ItemName, b.ItemName, a.HighestItem);
  numbers("ItemLocation", a.ItemLocation, b.ItemLocation, a.HighestItem);
  numbers("ItemNoun", a.ItemNoun, b.ItemNoun, a.HighestItem);
  numbers("ItemAttributes", a.ItemAttributes, b.ItemAttributes, a.HighestItem);
  strings("AdverbTable", a.AdverbTable, b.AdverbTable, a.HighestAdverb);
  strings("PrepositionTable", a.PrepositionTable, b.PrepositionTable, a.HighestPreposition);
  strings("SubstitutionTable", a.SubstitutionTable, b.SubstitutionTable, a.HighestSubstitution);
  // Entries are compared member by member, on room, item and picture, and the loop ends at the
  // first difference.
  for (int i = 0; i <= a.HighestOverlay && i < kOverlayCapacity; ++i) {
    const OverlayEntry& x = a.OverlayTable[static_cast<std::size_t>(i)];
    const OverlayEntry& y = b.OverlayTable[static_cast<std::size_t>(i)];
    if (x.room != y.room || x.item != y.item || x.picture != y.picture) {
      c.Value("OverlayTable entry", i, -1);
      break;
    }
  }
  numbers("SpareNumbers", a.SpareNumbers, b.SpareNumbers, a.HighestSpare);
  return c.Result();
}

}  // namespace korv::authoring
