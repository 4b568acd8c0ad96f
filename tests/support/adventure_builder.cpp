/*
 * Turns the builder's plain lists into a GameState and has WriteDatabase produce the text from it,
 * so the tables go through SetTable and SetItems first. Rooms and overlays are repacked into fixed
 * rows before that. Failed checks are recorded with EXPECT, which lets the test run on.
 */
#include "support/adventure_builder.h"

#include <gtest/gtest.h>

#include <memory>

#include "database/database_writer.h"
#include "database/game_state.h"

namespace korv::testing {

std::string AdventureBuilder::Text() const {
  auto state = std::make_unique<GameState>();
  GameState& s = *state;
  s.DatabaseIdentifier = identifier;
  s.CarryLimitStart = carry_limit;
  s.StartRoom = start_room;
  s.TreasureRoomStart = treasure_room;
  s.DatabaseVersion = version;
  std::vector<std::array<Int16, kRoomColumns>> room_cells;
  for (const BuiltRoom& r : rooms)
    room_cells.push_back({r.exits[0], r.exits[1], r.exits[2], r.exits[3], r.exits[4], r.exits[5],
                          r.description, r.picture});
  std::vector<OverlayEntry> overlay_entries;
  for (const std::vector<Int16>& o : overlays) {
    // The check does not stop the function: a row with fewer than three numbers then throws from
    // at(), and one with more loses the rest.
    EXPECT_EQ(o.size(), 3u) << "an overlay has a room, an item and a picture";
    overlay_entries.push_back({o.at(0), o.at(1), o.at(2)});
  }
  // The chain stops at the first table that is refused, leaving the later ones unfilled, yet
  // WriteDatabase is still called on that state.
  const bool fits = SetTable(s.ActionTable, s.HighestAction, actions) &&
                    SetTable(s.VerbTable, s.HighestVerb, verbs) &&
                    SetTable(s.NounTable, s.HighestNoun, nouns) &&
                    SetTable(s.RoomTable, s.HighestRoom, room_cells) &&
                    SetTable(s.Messages, s.HighestMessage, messages) && SetItems(s, items) &&
                    SetTable(s.AdverbTable, s.HighestAdverb, adverbs) &&
                    SetTable(s.PrepositionTable, s.HighestPreposition, prepositions) &&
                    SetTable(s.SubstitutionTable, s.HighestSubstitution, substitutions) &&
                    SetTable(s.OverlayTable, s.HighestOverlay, overlay_entries) &&
                    SetTable(s.SpareNumbers, s.HighestSpare, spares);
  EXPECT_TRUE(fits) << "the built adventure does not fit the tables";
  const Result<std::string> text = WriteDatabase(s);
  EXPECT_TRUE(text) << text.error().message;
  // A failed write gives an empty string, after the failure has been recorded.
  return text ? *text : std::string();
}

}  // namespace korv::testing
