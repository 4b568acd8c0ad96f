/*
 * Builds a synthetic game state in memory, its tables filled by counting loops, and turns it into
 * database text with WriteDatabase. The action table is put together first as a flat list of
 * numbers: automatic entries, the LOOK entry, entries for the verbs, fillers, then the entry of
 * the last verb. Words, items, rooms and actions refer to one another by index, so the word lists
 * must keep their order. One flag gathers the results of SetTable, and a failure there or in the
 * writing ends the program, so a caller never receives partial text.
 */
#include "capacity_adventure.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "database/database_writer.h"
#include "database/game_state.h"
#include "support/action_table.h"

namespace korv::bench {

namespace {

using action_format::Entry;

constexpr int kLastVerbNumber = kVerbCapacity - 1;        // 150
constexpr int kLastNounNumber = kNounCapacity - 1;        // 200
constexpr int kLastItemNumber = kItemCapacity - 1;        // 128
constexpr int kLastRoomNumber = kRoomCapacity - 1;        // 102
constexpr int kLastMessageNumber = kMessageCapacity - 1;  // 300
constexpr int kAutomaticEntries = 60;
constexpr int kEntriesPerVerb = 4;
constexpr int kLargestCommandList = 16;

// Encodes the entry into a scratch list and counts the elements, so the figure follows whatever
// AppendEntry writes.
std::size_t EntrySize(const Entry& entry) {
  std::vector<Int16> out;
  testing::AppendEntry(out, entry);
  return out.size();
}

// An entry that no command reaches, of the given size (7 to 22 elements).
Entry Filler(std::size_t size) {
  // The rest of the entry takes six elements and zero commands make up the difference: size 7 has
  // one, size 22 has sixteen. A size below 6 would wrap around, because size_t is unsigned.
  return Entry{kLastVerbNumber - 1, 1, {}, {{0, 0}}, std::vector<int>(size - 6, 0)};
}

// Verb 0 marks an entry as automatic, and its noun field holds the chance in percent. The three
// kinds take turns, so 60 entries give 20 of each.
std::vector<Entry> AutomaticEntries() {
  std::vector<Entry> entries;
  for (int k = 0; k < kAutomaticEntries; ++k) {
    switch (k % 3) {
      case 0:  // a flag that is never set: passed over after one condition
        entries.push_back(Entry{0, 100, {}, {{8, 20 + k % 10}}, {58, 40}});
        break;
      case 1:  // an item that is rarely present, then a flag
        entries.push_back(Entry{0, 100, {}, {{3, k % 127 + 1}, {9, 21}}, {100, 1, 10}});
        break;
      default:  // a chance of one in two, always carried out when drawn
        entries.push_back(Entry{0, 50, {}, {{0, 0}}, {58, 41}});
        break;
    }
  }
  return entries;
}

std::vector<Int16> ActionTable() {
  const Entry last{
      kLastVerbNumber, kLastNounNumber, {}, {{3, kLastItemNumber}}, {kLastMessageNumber + 76}};
  const std::size_t last_size = EntrySize(last);
  const std::size_t largest_filler = 6 + kLargestCommandList;

  std::vector<Int16> table;
  for (const Entry& e : AutomaticEntries()) testing::AppendEntry(table, e);
  testing::AppendEntry(table, Entry{1, 0, {}, {{0, 0}}, {76}});  // LOOK describes the room
  for (int verb = 1; verb < kLastVerbNumber; ++verb) {
    for (int j = 0; j < kEntriesPerVerb; ++j) {
      // Spreads the nouns over 1 to 200: verb 3 gets 22, 75, 128 and 181 for its four entries.
      const int noun = (verb * 7 + j * 53) % kLastNounNumber + 1;
      Entry entry{verb,
                  noun,
                  {},
                  {{2, noun % kLastItemNumber + 1}, {9, 22 + j}},
                  {128 + (verb + j) % 225, 58, 42}};
      // Verbs with remainder 2 or 3 keep an empty match, so the entries differ in form and length.
      if (verb % 4 == 0)
        entry.match = {action_format::Preposition(2 + j), action_format::Preposition(1)};
      if (verb % 4 == 1) entry.match = {action_format::Particle(4, noun % kLastNounNumber + 1)};
      // Holds back room for the last entry and one filler of 22 elements, so the subtraction for
      // the fillers cannot wrap and leaves at least 22. The break ends only this verb's entries;
      // later verbs are still tried.
      if (table.size() + EntrySize(entry) + largest_filler + last_size > kActionCapacity) break;
      testing::AppendEntry(table, entry);
    }
  }
  // Fill up to the last element with entries of no consequence, so that
  // the last entry ends exactly on the table's last index.
  std::size_t left = kActionCapacity - last_size - table.size();
  while (left > 0) {
    std::size_t size = left < largest_filler ? left : largest_filler;
    // A remainder of 1 to 6 would be too small for another filler, so this one is shortened to
    // leave exactly 7. With 25 left, 22 would leave 3; the sizes become 18 and 7.
    if (left - size > 0 && left - size < 7) size = left - 7;
    testing::AppendEntry(table, Filler(size));
    left -= size;
  }
  testing::AppendEntry(table, last);
  return table;
}

std::string Numbered(const char* stem, int i) {
  return stem + std::to_string(i);
}

}  // namespace

std::string CapacityAdventureText() {
  auto state = std::make_unique<GameState>();
  GameState& s = *state;
  s.DatabaseIdentifier = "CAPACITY";
  s.CarryLimitStart = 10;
  s.StartRoom = 1;
  s.TreasureRoomStart = 2;
  s.DatabaseVersion = 210;
  bool fits = SetTable(s.ActionTable, s.HighestAction, ActionTable());

  std::vector<std::string> verbs = {
      ",",         ",LOOK,L,", ",TAKE,GET,", ",DROP,PUT,", ",INVENTORY,I,", ",NORTH,N,",
      ",SOUTH,S,", ",EAST,E,", ",WEST,W,",   ",UP,U,",     ",DOWN,D,"};
  // Starts at the first free index, 11, so that V11 is verb 11; every tenth verb also gets a "*"
  // field.
  for (int v = static_cast<int>(verbs.size()); v < kLastVerbNumber; ++v)
    verbs.push_back("," + Numbered("V", v) + "," + Numbered("VERB", v) +
                    (v % 10 == 0 ? ",*," : ","));
  verbs.push_back(std::string(",") + kLastVerb + ",");
  fits = fits && SetTable(s.VerbTable, s.HighestVerb, verbs);

  // Nouns 1 to 127 carry the numbers of the items they name, which the item loop below relies on.
  // Item 128 takes noun 200 instead.
  std::vector<std::string> nouns = {","};
  for (int n = 1; n < kLastItemNumber; ++n)
    nouns.push_back("," + Numbered("N", n) + "," + Numbered("THING", n) + "," + Numbered("Q", n) +
                    "#,");
  for (int n = kLastItemNumber; n < kLastNounNumber; ++n)
    nouns.push_back("," + Numbered("N", n) + "," + Numbered("OBJECT", n) + ",");
  nouns.push_back(std::string(",") + kLastNoun + ",ROCK,");
  fits = fits && SetTable(s.NounTable, s.HighestNoun, nouns);

  s.HighestMessage = kLastMessageNumber;
  s.Messages[0] = "KEEPER";
  for (int m = 1; m <= kLastMessageNumber; ++m)
    s.Messages[static_cast<std::size_t>(m)] =
        "Message " + std::to_string(m) +
        ": the wind drops for a moment, and the sea far below lies calm.";

  s.HighestRoom = kLastRoomNumber;
  // North and south step by one room, east and west by ten, and 0 means no exit. Room 5 leads to
  // 6, 4 and 15 and has no way west.
  for (int r = 1; r <= kLastRoomNumber; ++r) {
    auto& room = s.RoomTable[static_cast<std::size_t>(r)];
    room[room_column::kNorth] = static_cast<Int16>(r < kLastRoomNumber ? r + 1 : 0);
    room[room_column::kSouth] = static_cast<Int16>(r > 1 ? r - 1 : 0);
    room[room_column::kEast] = static_cast<Int16>(r + 10 <= kLastRoomNumber ? r + 10 : 0);
    room[room_column::kWest] = static_cast<Int16>(r > 10 ? r - 10 : 0);
  }
  // Starts at 0, unlike the loop above: room 0 gets a description and a picture but no exits set
  // here.
  for (int r = 0; r <= kLastRoomNumber; ++r) {
    auto& room = s.RoomTable[static_cast<std::size_t>(r)];
    room[room_column::kDescription] = static_cast<Int16>(176 + r);  // Messages(100 + r)
    room[room_column::kPicture] = static_cast<Int16>(r);
  }

  s.HighestItem = kLastItemNumber;
  s.ItemName[0] = "nothing";
  for (int i = 1; i < kLastItemNumber; ++i) {
    const auto item = static_cast<std::size_t>(i);
    s.ItemName[item] = Numbered("brass thing ", i);
    s.ItemLocation[item] = static_cast<Int16>(i % kLastRoomNumber + 1);
    s.ItemNoun[item] = static_cast<Int16>(i);
    s.ItemAttributes[item] = static_cast<Int16>(i % 8 == 0 ? kLightBit : 0);
  }
  s.ItemName[kLastItemNumber] = "humming stone";
  // This is the start room. The last action entry has a condition on this item, so moving either
  // one can stop that entry from answering.
  s.ItemLocation[kLastItemNumber] = 1;
  s.ItemNoun[kLastItemNumber] = kLastNounNumber;

  std::vector<std::string> adverbs = {",", ",ADVERB1,", ",QUICKLY,", ",SLOWLY,"};
  for (int a = static_cast<int>(adverbs.size()); a < kAdverbCapacity; ++a)
    adverbs.push_back("," + Numbered("A", a) + ",");
  fits = fits && SetTable(s.AdverbTable, s.HighestAdverb, adverbs);
  // The action entries use prepositions by index: 2 to 5 are IN, ON, WITH and the generated P5.
  std::vector<std::string> prepositions = {",", ",PREP1,", ",IN,INTO,", ",ON,ONTO,", ",WITH,"};
  for (int p = static_cast<int>(prepositions.size()); p < kPrepositionCapacity; ++p)
    prepositions.push_back("," + Numbered("P", p) + ",");
  fits = fits && SetTable(s.PrepositionTable, s.HighestPreposition, prepositions);

  // Entry i turns S<i> (and T<i>) into S<i+1>; the last one gives the last
  // verb, so one typed word runs through every entry.
  s.HighestSubstitution = kSubstitutionCapacity - 1;
  for (int i = 0; i < kSubstitutionCapacity; ++i) {
    const std::string next = i + 1 < kSubstitutionCapacity ? Numbered("S", i + 1) : kLastVerb;
    s.SubstitutionTable[static_cast<std::size_t>(i)] =
        "," + Numbered("S", i) + "," + Numbered("T", i) + ",=" + next + ",";
  }

  s.HighestOverlay = kOverlayCapacity - 1;
  for (int o = 0; o < kOverlayCapacity; ++o)
    s.OverlayTable[static_cast<std::size_t>(o)] = {static_cast<Int16>(o % kLastRoomNumber + 1),
                                                   static_cast<Int16>(o % 128 + 1),
                                                   static_cast<Int16>(o)};
  s.HighestSpare = kSpareCapacity - 1;
  for (int i = 0; i < kSpareCapacity; ++i)
    s.SpareNumbers[static_cast<std::size_t>(i)] = static_cast<Int16>(i * 3);

  const Result<std::string> text = WriteDatabase(s);
  // The error is read only when the tables fitted, because otherwise the writing itself may have
  // succeeded and there would be no error to read.
  if (!fits || !text) {
    std::fprintf(stderr, "capacity adventure: %s\n",
                 fits ? text.error().message.c_str() : "a table does not fit");
    std::abort();
  }
  return *text;
}

}  // namespace korv::bench
