#pragma once
// Walks a game's action table entry by entry, as the scan numbers them, and
// collects what the entries name: items, rooms, flags set and tested,
// messages, nouns and pictures. The listing, the checks and the map read a
// game through it.

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "database/game_state.h"
#include "engine/action_format.h"
#include "engine/opcodes.h"

namespace korv::authoring {

struct WalkedEntry {
  int number = 0;  // counting entries from 0 in table order
  int start = 0;   // the header's element index
  int end = 0;     // the last element's index
  // The decoded entry, or why the format's decoder refuses it (its extent
  // is then the pass-over's).
  std::optional<action_format::DecodedEntry> decoded;
  std::string error;
};

// The item numbers that stand for the command's nouns.
constexpr int kWithItem = ValueOf(NounArgument::kWith);
constexpr int kNounItem = ValueOf(NounArgument::kNoun);
constexpr int kNoun2Item = ValueOf(NounArgument::kNoun2);

struct TableUses {
  std::vector<WalkedEntry> entries;
  // Elements after the last entry that no entry holds (the pass-over runs
  // past the table's end from there), or -1.
  int stray_start = -1;
  // What the entries name, each with the numbers of the entries naming it.
  std::map<int, std::set<int>> items, rooms, gotos, messages, nouns, specials;
  std::map<int, std::set<int>> entry_nouns;  // the noun fields of entries with a verb
  std::map<int, std::set<int>> flags_set, flags_tested;
  std::map<int, std::set<int>> takes, drops;  // item numbers, kNounItem for the typed noun
  // A command names the player's room as a counter (and so may move the
  // player without goto).
  bool player_room_named = false;
  // The rooms each entry's conditions test the player to be in (at ROOM),
  // by entry number: where the entry's goto moves the player from.
  std::map<int, std::set<int>> at_rooms;
};

// The game's text as the tools print it: every byte as the character the
// game's screen shows for it, in UTF-8 (line ends kept), so that no byte of
// a game can reach the terminal as a control.
std::string ShownText(std::string_view text);

// The index of the message that a message code of a command list names
// (codes below 52 directly, codes of 128 and more at code - 76).
int MessageOfCode(int code);

std::span<const Int16> ActionElements(const GameState& state);
TableUses WalkTable(const GameState& state);

// The first word of a word-table entry (",TAKE,GET," gives TAKE), or empty;
// shown as the screen shows it (ShownText).
std::string FirstWord(const std::string& entry);
// The text that describes the room, without a leading "*", cut to at most
// `most` characters and "...", shown as the screen shows it; empty when
// its code names no message.
std::string RoomText(const GameState& state, int room, std::size_t most);
// The entry's head as the source would write it: "on TAKE LAMP", "auto 25%",
// "then".
std::string EntryHead(const GameState& state, const WalkedEntry& entry, bool after_verb);

}  // namespace korv::authoring
