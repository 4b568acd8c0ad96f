#pragma once
// The game state: the adventure's tables, filled from the database file at
// every game start, and the changeable state of play (item locations and
// attributes, the room table, 64 flags and 64 counters).

#include <algorithm>
#include <array>
#include <string>

#include "database/int16.h"

namespace korv {

// Table capacities of the game state.
constexpr int kItemCapacity = 129;
constexpr int kRoomCapacity = 103;
constexpr int kRoomColumns = 8;
constexpr int kMessageCapacity = 301;
constexpr int kActionCapacity = 8000;
constexpr int kVerbCapacity = 151;
constexpr int kNounCapacity = 201;
constexpr int kPrepositionCapacity = 64;
constexpr int kAdverbCapacity = 64;
constexpr int kSubstitutionCapacity = 101;
constexpr int kOverlayCapacity = 100;
constexpr int kSpareCapacity = 101;
constexpr int kFlagCount = 64;
constexpr int kCounterCount = 64;

// Columns of the room table.
namespace room_column {
constexpr int kNorth = 0;
constexpr int kSouth = 1;
constexpr int kEast = 2;
constexpr int kWest = 3;
constexpr int kUp = 4;
constexpr int kDown = 5;
constexpr int kDescription = 6;  // RoomDescription: a message code of 76 or more
constexpr int kPicture = 7;      // RoomPicture: number of the "R" picture file
}  // namespace room_column

// Columns of the overlay table.
namespace overlay_column {
constexpr int kRoom = 0;
constexpr int kItem = 1;
constexpr int kPicture = 2;
}  // namespace overlay_column

// Flag slots with a fixed meaning in every adventure.
namespace flag {
constexpr int kDark = 15;              // DarkFlag
constexpr int kConditionsFailed = 33;  // ConditionsFailedFlag
constexpr int kRedrawPicture = 34;     // RedrawPictureFlag
constexpr int kPicture = 35;           // PictureFlag
constexpr int kCatchAll = 60;          // CatchAllFlag
constexpr int kStopScan = 63;          // StopScanFlag
}  // namespace flag

// Counter slots with a fixed meaning in every adventure.
namespace counter {
constexpr int kNounItem = 30;
constexpr int kNoun2Item = 31;
constexpr int kPlayerRoom = 32;
constexpr int kCarriedCount = 33;
constexpr int kTreasureRoom = 34;
constexpr int kDeathRoom = 35;
constexpr int kCarryLimit = 42;
constexpr int kItemCount = 43;
constexpr int kWithPosition = 44;
constexpr int kWithItem = 45;
constexpr int kWithsz = 46;
constexpr int kCurrentCounter = 47;
constexpr int kRememberedVerb = 48;  // 48 to 53: Verb, Noun, Prep, Adverb, Partp, Noun2
constexpr int kAttributeExchange = 63;
}  // namespace counter

// ItemLocation values with a meaning of their own.
constexpr Int16 kCarried = -1;
constexpr Int16 kOutOfPlay = 0;
// The ItemAttributes bit of an item that gives light.
constexpr Int16 kLightBit = 2;

// The six direction names, in the order of the exit columns.
inline constexpr std::array<const char*, 6> kDirectionNames = {"north", "south", "east",
                                                               "west",  "up",    "down"};

struct OverlayEntry {
  Int16 room = 0;
  Int16 item = 0;
  Int16 picture = 0;
  bool operator==(const OverlayEntry&) const = default;
};

struct GameState {
  // Header values.
  std::string DatabaseIdentifier;
  Int16 HighestItem = -1;
  Int16 HighestAction = -1;
  Int16 HighestNoun = -1;
  Int16 HighestVerb = -1;
  Int16 HighestRoom = -1;
  Int16 CarryLimitStart = 0;  // header field 7, copied into Counters 42
  Int16 StartRoom = 0;
  Int16 HighestMessage = -1;
  Int16 TreasureRoomStart = 0;  // header field 10, copied into Counters 34
  Int16 DatabaseVersion = 0;
  Int16 HighestPreposition = -1;
  Int16 HighestAdverb = -1;
  Int16 HighestSubstitution = -1;
  Int16 HighestOverlay = -1;
  Int16 HighestSpare = -1;

  // Tables.
  std::array<std::string, kItemCapacity> ItemName;
  std::array<Int16, kItemCapacity> ItemLocation{};
  std::array<Int16, kItemCapacity> ItemNoun{};
  std::array<Int16, kItemCapacity> ItemAttributes{};
  std::array<std::array<Int16, kRoomColumns>, kRoomCapacity> RoomTable{};
  std::array<std::string, kMessageCapacity> Messages;
  std::array<Int16, kActionCapacity> ActionTable{};
  std::array<std::string, kVerbCapacity> VerbTable;
  std::array<std::string, kNounCapacity> NounTable;
  std::array<std::string, kPrepositionCapacity> PrepositionTable;
  std::array<std::string, kAdverbCapacity> AdverbTable;
  std::array<std::string, kSubstitutionCapacity> SubstitutionTable;
  std::array<OverlayEntry, kOverlayCapacity> OverlayTable{};
  std::array<Int16, kSpareCapacity> SpareNumbers{};

  // State of play.
  std::array<Int16, kFlagCount> Flags{};        // -1 set, 0 clear
  std::array<Int16, kCounterCount> Counters{};  // any 16-bit value
  Int16 PromptNameRef = 0;

  bool FlagSet(int slot) const { return Flags[static_cast<std::size_t>(slot)] != 0; }
  void SetFlag(int slot, bool value) { Flags[static_cast<std::size_t>(slot)] = Truth(value); }
  Int16 Counter(int slot) const { return Counters[static_cast<std::size_t>(slot)]; }
  void SetCounter(int slot, Int16 value) { Counters[static_cast<std::size_t>(slot)] = value; }
  Int16 PlayerRoom() const { return Counter(counter::kPlayerRoom); }
  // How many items and rooms the adventure has (0 to the highest, within the
  // tables). Play reads and writes no entry beyond them.
  int ItemCount() const { return std::clamp<int>(HighestItem + 1, 0, kItemCapacity); }
  int RoomCount() const { return std::clamp<int>(HighestRoom + 1, 0, kRoomCapacity); }
  bool operator==(const GameState&) const = default;

  // The message that a message code names: codes below 52 index Messages
  // directly, codes of 128 and more at code - 76. Codes that name no
  // message (52 to 127, negative, or beyond the table) give nullptr.
  const std::string* MessageForCode(int code) const;
  // The text of Messages(index), or nullptr when the index is outside the
  // loaded table.
  const std::string* Message(int index) const;
};

}  // namespace korv
