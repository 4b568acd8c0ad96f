#pragma once
// The layout of a database file, shared by the loader and the writer: the
// header's fields in file order, and the order of blocks 2 to 12 with the
// fields of their records. Each side walks the same layout with its own
// visitor, so the two cannot disagree.

#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "base/result.h"
#include "database/game_state.h"
#include "database/int16.h"

namespace korv {

// One number field of the header (after the identifier, a text), in file
// order. capacity is the capacity of the table whose highest index the
// field holds, or 0 for a value that is no highest index.
struct HeaderField {
  const char* name;
  Int16 GameState::*value;  // nullptr: reserved, read and ignored, written as 0
  int capacity;
};

inline constexpr std::array<HeaderField, 18> kHeaderFields = {{
    {"HighestItem", &GameState::HighestItem, kItemCapacity},
    {"HighestAction", &GameState::HighestAction, kActionCapacity},
    {"HighestNoun", &GameState::HighestNoun, kNounCapacity},
    {"HighestVerb", &GameState::HighestVerb, kVerbCapacity},
    {"HighestRoom", &GameState::HighestRoom, kRoomCapacity},
    {"CarryLimit", &GameState::CarryLimitStart, 0},
    {"StartRoom", &GameState::StartRoom, 0},
    {"HighestMessage", &GameState::HighestMessage, kMessageCapacity},
    {"TreasureRoom", &GameState::TreasureRoomStart, 0},
    {"DatabaseVersion", &GameState::DatabaseVersion, 0},
    {"HighestPreposition", &GameState::HighestPreposition, kPrepositionCapacity},
    {"HighestAdverb", &GameState::HighestAdverb, kAdverbCapacity},
    {"(reserved)", nullptr, 0},
    {"(reserved)", nullptr, 0},
    {"HighestSubstitution", &GameState::HighestSubstitution, kSubstitutionCapacity},
    {"(reserved)", nullptr, 0},
    {"HighestOverlay", &GameState::HighestOverlay, kOverlayCapacity},
    {"HighestSpare", &GameState::HighestSpare, kSpareCapacity},
}};

// A visitor takes each field in file order:
//   bool Text(TEXT& value, const char* block);
//   bool Number(NUMBER& value, const char* block);
// where TEXT and NUMBER are std::string and Int16, const for a writer. A
// visitor returns false to stop the walk. Both walks return false when the
// visitor stopped them.

// Block 1: the identifier and the number fields of kHeaderFields.
template <typename State, typename Visitor>
bool VisitDatabaseHeader(State& state, Visitor& visit) {
  if (!visit.Text(state.DatabaseIdentifier, "the header")) return false;
  Int16 reserved = 0;
  for (const HeaderField& field : kHeaderFields) {
    reserved = 0;
    auto& value = field.value != nullptr ? state.*field.value : reserved;
    if (!visit.Number(value, "the header")) return false;
  }
  return true;
}

// Blocks 2 to 12, each table from index 0 up to the highest index the
// header gave (which the caller has checked against the capacities).
template <typename State, typename Visitor>
bool VisitDatabaseTables(State& state, Visitor& visit) {
  const auto at = [](int i) { return static_cast<std::size_t>(i); };
  const auto texts = [&visit, &at](auto& table, int highest, const char* block) {
    for (int i = 0; i <= highest; ++i)
      if (!visit.Text(table[at(i)], block)) return false;
    return true;
  };
  for (int i = 0; i <= state.HighestAction; ++i)
    if (!visit.Number(state.ActionTable[at(i)], "the actions")) return false;
  if (!texts(state.VerbTable, state.HighestVerb, "the verbs")) return false;
  if (!texts(state.NounTable, state.HighestNoun, "the nouns")) return false;
  for (int room = 0; room <= state.HighestRoom; ++room)
    for (auto& cell : state.RoomTable[at(room)])
      if (!visit.Number(cell, "the rooms")) return false;
  if (!texts(state.Messages, state.HighestMessage, "the messages")) return false;
  for (int item = 0; item <= state.HighestItem; ++item) {
    if (!visit.Text(state.ItemName[at(item)], "the items") ||
        !visit.Number(state.ItemLocation[at(item)], "the items") ||
        !visit.Number(state.ItemNoun[at(item)], "the items") ||
        !visit.Number(state.ItemAttributes[at(item)], "the items"))
      return false;
  }
  if (!texts(state.AdverbTable, state.HighestAdverb, "the adverbs")) return false;
  if (!texts(state.PrepositionTable, state.HighestPreposition, "the prepositions")) return false;
  if (!texts(state.SubstitutionTable, state.HighestSubstitution, "the substitutions")) return false;
  for (int entry = 0; entry <= state.HighestOverlay; ++entry) {
    auto& overlay = state.OverlayTable[at(entry)];
    if (!visit.Number(overlay.room, "the overlays") ||
        !visit.Number(overlay.item, "the overlays") ||
        !visit.Number(overlay.picture, "the overlays"))
      return false;
  }
  for (int i = 0; i <= state.HighestSpare; ++i)
    if (!visit.Number(state.SpareNumbers[at(i)], "the spare numbers")) return false;
  return true;
}

// Fails on the first highest index of the header that lies outside -1 to
// its table's capacity - 1, naming the field and its value: the text the
// file holds for it when file_texts gives one per field of kHeaderFields (a
// number beyond 16 bits is clamped when read), else the value.
Result<void> CheckHeaderCapacities(const GameState& state,
                                   std::span<const std::string> file_texts = {});

}  // namespace korv
