#include "database/loader.h"

#include <cstdlib>

namespace korv {

namespace {

Error PastEnd(const FieldReader& reader, const char* what) {
  return Error{std::string("input past end of file while reading ") + what + " (byte " +
               std::to_string(reader.Offset()) + ")"};
}

struct Limit {
  const char* name;
  Int16 GameState::*field;
  int capacity;
};

constexpr Limit kLimits[] = {
    {"HighestItem", &GameState::HighestItem, kItemCapacity},
    {"HighestAction", &GameState::HighestAction, kActionCapacity},
    {"HighestNoun", &GameState::HighestNoun, kNounCapacity},
    {"HighestVerb", &GameState::HighestVerb, kVerbCapacity},
    {"HighestRoom", &GameState::HighestRoom, kRoomCapacity},
    {"HighestMessage", &GameState::HighestMessage, kMessageCapacity},
    {"HighestPreposition", &GameState::HighestPreposition, kPrepositionCapacity},
    {"HighestAdverb", &GameState::HighestAdverb, kAdverbCapacity},
    {"HighestSubstitution", &GameState::HighestSubstitution, kSubstitutionCapacity},
    {"HighestOverlay", &GameState::HighestOverlay, kOverlayCapacity},
    {"HighestSpare", &GameState::HighestSpare, kSpareCapacity},
};

template <std::size_t N>
Result<void> ReadTexts(FieldReader& reader, std::array<std::string, N>& table, Int16 highest,
                       const char* what) {
  for (int i = 0; i <= highest; ++i)
    if (!reader.ReadText(table[static_cast<std::size_t>(i)])) return PastEnd(reader, what);
  return {};
}

}  // namespace

Result<void> ReadDatabaseHeader(FieldReader& reader, GameState& state) {
  if (!reader.ReadText(state.DatabaseIdentifier)) return PastEnd(reader, "the header");
  Int16 reserved = 0;
  Int16* const fields[18] = {&state.HighestItem,
                             &state.HighestAction,
                             &state.HighestNoun,
                             &state.HighestVerb,
                             &state.HighestRoom,
                             &state.CarryLimitStart,
                             &state.StartRoom,
                             &state.HighestMessage,
                             &state.TreasureRoomStart,
                             &state.DatabaseVersion,
                             &state.HighestPreposition,
                             &state.HighestAdverb,
                             &reserved,
                             &reserved,
                             &state.HighestSubstitution,
                             &reserved,
                             &state.HighestOverlay,
                             &state.HighestSpare};
  for (Int16* field : fields)
    if (!reader.ReadNumber(*field)) return PastEnd(reader, "the header");
  for (const Limit& limit : kLimits) {
    const Int16 value = state.*limit.field;
    if (value < -1 || value >= limit.capacity)
      return Error{std::string("header value ") + limit.name + " is " + std::to_string(value) +
                   ", outside -1 to " + std::to_string(limit.capacity - 1)};
  }
  return {};
}

Result<void> ReadDatabaseTables(FieldReader& reader, GameState& state) {
  for (int i = 0; i <= state.HighestAction; ++i)
    if (!reader.ReadNumber(state.ActionTable[static_cast<std::size_t>(i)]))
      return PastEnd(reader, "the actions");
  if (auto r = ReadTexts(reader, state.VerbTable, state.HighestVerb, "the verbs"); !r) return r;
  if (auto r = ReadTexts(reader, state.NounTable, state.HighestNoun, "the nouns"); !r) return r;
  for (int room = 0; room <= state.HighestRoom; ++room)
    for (Int16& cell : state.RoomTable[static_cast<std::size_t>(room)])
      if (!reader.ReadNumber(cell)) return PastEnd(reader, "the rooms");
  if (auto r = ReadTexts(reader, state.Messages, state.HighestMessage, "the messages"); !r)
    return r;
  for (int item = 0; item <= state.HighestItem; ++item) {
    const auto i = static_cast<std::size_t>(item);
    if (!reader.ReadText(state.ItemName[i]) || !reader.ReadNumber(state.ItemLocation[i]) ||
        !reader.ReadNumber(state.ItemNoun[i]) || !reader.ReadNumber(state.ItemAttributes[i]))
      return PastEnd(reader, "the items");
  }
  if (auto r = ReadTexts(reader, state.AdverbTable, state.HighestAdverb, "the adverbs"); !r)
    return r;
  if (auto r =
          ReadTexts(reader, state.PrepositionTable, state.HighestPreposition, "the prepositions");
      !r)
    return r;
  if (auto r = ReadTexts(reader, state.SubstitutionTable, state.HighestSubstitution,
                         "the substitutions");
      !r)
    return r;
  for (int entry = 0; entry <= state.HighestOverlay; ++entry) {
    OverlayEntry& overlay = state.OverlayTable[static_cast<std::size_t>(entry)];
    if (!reader.ReadNumber(overlay.room) || !reader.ReadNumber(overlay.item) ||
        !reader.ReadNumber(overlay.picture))
      return PastEnd(reader, "the overlays");
  }
  for (int i = 0; i <= state.HighestSpare; ++i)
    if (!reader.ReadNumber(state.SpareNumbers[static_cast<std::size_t>(i)]))
      return PastEnd(reader, "the spare numbers");
  return {};
}

Result<void> ReadDatabase(InputFile& file, GameState& state) {
  FieldReader reader(file);
  KORV_TRY(ReadDatabaseHeader(reader, state));
  return ReadDatabaseTables(reader, state);
}

std::string VersionNumberText(Int16 version) {
  std::string text = version < 0 ? "-" : " ";
  const int magnitude = std::abs(static_cast<int>(version));
  const int whole = magnitude / 100;
  const int hundredths = magnitude % 100;
  if (whole != 0 || hundredths == 0) text += std::to_string(whole);
  if (hundredths != 0) {
    text += '.';
    text += static_cast<char>('0' + hundredths / 10);
    if (hundredths % 10 != 0) text += static_cast<char>('0' + hundredths % 10);
  }
  text += ' ';
  return text;
}

}  // namespace korv

#include "game/game.h"
#include "game/program_exit.h"
#include "output/writer.h"

namespace korv {

void LoadDatabase(Game& game, InputFile& file, const std::string& file_name) {
  FieldReader reader(file);
  if (auto header = ReadDatabaseHeader(reader, game.state); !header)
    Fatal(file_name + ": " + header.error().message);
  WriteDirect(game, "Database version:");
  WriteDirect(game, VersionNumberText(game.state.DatabaseVersion));
  WriteDirect(game, "now loading!");
  EndLineDirect(game);
  if (auto tables = ReadDatabaseTables(reader, game.state); !tables)
    Fatal(file_name + ": " + tables.error().message);
}

}  // namespace korv
