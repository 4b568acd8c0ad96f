#include "capacity_adventure.h"

#include <vector>

#include "database/game_state.h"
#include "support/adventure_builder.h"
#include "tools/action_encoder.h"

namespace korv::bench {

namespace {

using tools::Entry;

constexpr int kLastVerbNumber = kVerbCapacity - 1;        // 150
constexpr int kLastNounNumber = kNounCapacity - 1;        // 200
constexpr int kLastItemNumber = kItemCapacity - 1;        // 128
constexpr int kLastRoomNumber = kRoomCapacity - 1;        // 102
constexpr int kLastMessageNumber = kMessageCapacity - 1;  // 300
constexpr int kAutomaticEntries = 60;
constexpr int kEntriesPerVerb = 4;
constexpr int kLargestCommandList = 16;

std::size_t EntrySize(const Entry& entry) {
  std::vector<Int16> out;
  tools::AppendEntry(out, entry);
  return out.size();
}

// An entry that no command reaches, of the given size (7 to 22 elements).
Entry Filler(std::size_t size) {
  return Entry{kLastVerbNumber - 1, 1, {}, {{0, 0}}, std::vector<int>(size - 6, 0)};
}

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
  for (const Entry& e : AutomaticEntries()) tools::AppendEntry(table, e);
  tools::AppendEntry(table, Entry{1, 0, {}, {{0, 0}}, {76}});  // LOOK describes the room
  for (int verb = 1; verb < kLastVerbNumber; ++verb) {
    for (int j = 0; j < kEntriesPerVerb; ++j) {
      const int noun = (verb * 7 + j * 53) % kLastNounNumber + 1;
      Entry entry{verb,
                  noun,
                  {},
                  {{2, noun % kLastItemNumber + 1}, {9, 22 + j}},
                  {128 + (verb + j) % 225, 58, 42}};
      if (verb % 4 == 0) entry.match = {tools::Preposition(2 + j), tools::Preposition(1)};
      if (verb % 4 == 1) entry.match = {tools::Particle(4, noun % kLastNounNumber + 1)};
      if (table.size() + EntrySize(entry) + largest_filler + last_size > kActionCapacity) break;
      tools::AppendEntry(table, entry);
    }
  }
  // Fill up to the last element with entries of no consequence, so that
  // the last entry ends exactly on the table's last index.
  std::size_t left = kActionCapacity - last_size - table.size();
  while (left > 0) {
    std::size_t size = left < largest_filler ? left : largest_filler;
    if (left - size > 0 && left - size < 7) size = left - 7;
    tools::AppendEntry(table, Filler(size));
    left -= size;
  }
  tools::AppendEntry(table, last);
  return table;
}

std::string Numbered(const char* stem, int i) {
  return stem + std::to_string(i);
}

}  // namespace

std::string CapacityAdventureText() {
  testing::AdventureBuilder b;
  b.identifier = "CAPACITY";
  b.carry_limit = 10;
  b.start_room = 1;
  b.treasure_room = 2;
  b.actions = ActionTable();

  b.verbs = {",",         ",LOOK,L,", ",TAKE,GET,", ",DROP,PUT,", ",INVENTORY,I,", ",NORTH,N,",
             ",SOUTH,S,", ",EAST,E,", ",WEST,W,",   ",UP,U,",     ",DOWN,D,"};
  for (int v = static_cast<int>(b.verbs.size()); v < kLastVerbNumber; ++v)
    b.verbs.push_back("," + Numbered("V", v) + "," + Numbered("VERB", v) +
                      (v % 10 == 0 ? ",*," : ","));
  b.verbs.push_back(std::string(",") + kLastVerb + ",");

  b.nouns = {","};
  for (int n = 1; n < kLastItemNumber; ++n)
    b.nouns.push_back("," + Numbered("N", n) + "," + Numbered("THING", n) + "," + Numbered("Q", n) +
                      "#,");
  for (int n = kLastItemNumber; n < kLastNounNumber; ++n)
    b.nouns.push_back("," + Numbered("N", n) + "," + Numbered("OBJECT", n) + ",");
  b.nouns.push_back(std::string(",") + kLastNoun + ",ROCK,");

  b.messages = {"KEEPER"};
  for (int m = 1; m <= kLastMessageNumber; ++m)
    b.messages.push_back("Message " + std::to_string(m) +
                         ": the wind drops for a moment, and the sea far below lies calm.");

  b.rooms.clear();
  for (int r = 0; r <= kLastRoomNumber; ++r) {
    testing::BuiltRoom room;
    if (r > 0) {
      room.exits[0] = static_cast<Int16>(r < kLastRoomNumber ? r + 1 : 0);
      room.exits[1] = static_cast<Int16>(r > 1 ? r - 1 : 0);
      room.exits[2] = static_cast<Int16>(r + 10 <= kLastRoomNumber ? r + 10 : 0);
      room.exits[3] = static_cast<Int16>(r > 10 ? r - 10 : 0);
    }
    room.description = static_cast<Int16>(176 + r);  // Messages(100 + r)
    room.picture = static_cast<Int16>(r);
    b.rooms.push_back(room);
  }

  b.items = {{"nothing", 0, 0, 0}};
  for (int i = 1; i < kLastItemNumber; ++i)
    b.items.push_back({Numbered("brass thing ", i), static_cast<Int16>(i % kLastRoomNumber + 1),
                       static_cast<Int16>(i), static_cast<Int16>(i % 8 == 0 ? kLightBit : 0)});
  b.items.push_back({"humming stone", 1, kLastNounNumber, 0});

  b.adverbs = {",", ",ADVERB1,", ",QUICKLY,", ",SLOWLY,"};
  for (int a = static_cast<int>(b.adverbs.size()); a < kAdverbCapacity; ++a)
    b.adverbs.push_back("," + Numbered("A", a) + ",");
  b.prepositions = {",", ",PREP1,", ",IN,INTO,", ",ON,ONTO,", ",WITH,"};
  for (int p = static_cast<int>(b.prepositions.size()); p < kPrepositionCapacity; ++p)
    b.prepositions.push_back("," + Numbered("P", p) + ",");

  // Entry i turns S<i> (and T<i>) into S<i+1>; the last one gives the last
  // verb, so one typed word runs through every entry.
  for (int s = 0; s < kSubstitutionCapacity; ++s) {
    const std::string next = s + 1 < kSubstitutionCapacity ? Numbered("S", s + 1) : kLastVerb;
    b.substitutions.push_back("," + Numbered("S", s) + "," + Numbered("T", s) + ",=" + next + ",");
  }

  for (int o = 0; o < kOverlayCapacity; ++o)
    b.overlays.push_back({static_cast<Int16>(o % kLastRoomNumber + 1),
                          static_cast<Int16>(o % 128 + 1), static_cast<Int16>(o)});
  for (int s = 0; s < kSpareCapacity; ++s) b.spares.push_back(static_cast<Int16>(s * 3));
  return b.Text();
}

}  // namespace korv::bench
