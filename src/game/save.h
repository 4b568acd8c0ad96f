#pragma once
// Saving a game to one of the areas A to D, and restoring it.
//
// A save file is text, one number a line, each line ending with carriage
// return and line feed; a number is written as a blank (or "-"), its digits
// and one blank. In order: PromptNameRef; ItemLocation and ItemAttributes
// of each item from 0 to HighestItem; each flag and counter from 0 to 63;
// the six exits and the description code of each room from 0 to
// HighestRoom. The counts come from the database loaded now, not the file.

#include <array>
#include <string>
#include <string_view>

#include "base/result.h"
#include "database/game_state.h"

namespace korv {

struct Game;

// The room columns a save records: the six exits and the description.
constexpr int kSavedRoomColumns = 7;

// The saved part of the game state.
struct SavedGame {
  Int16 PromptNameRef = 0;
  std::array<Int16, kItemCapacity> ItemLocation{};
  std::array<Int16, kItemCapacity> ItemAttributes{};
  std::array<Int16, kFlagCount> Flags{};
  std::array<Int16, kCounterCount> Counters{};
  std::array<std::array<Int16, kSavedRoomColumns>, kRoomCapacity> Rooms{};
};

// How many numbers a save file of the loaded database holds.
int SaveFileNumberCount(const GameState& state);
// The bytes of the save file of the state.
std::string SaveFileText(const GameState& state);
// Reads a save file for the loaded database. Numbers are whole numbers in
// 16 bits, separated by blanks, tabs, line ends or commas; a byte 0x1A ends
// the text. Numbers after the ones the database calls for are ignored. A
// file with fewer numbers, or with anything else between them, is refused.
Result<SavedGame> ParseSaveFile(std::string_view text, const GameState& state);
// Writes the saved values over the state.
void ApplySavedGame(const SavedGame& saved, GameState& state);

// The save command: asks for the area and writes the file whole.
void SaveGame(Game& game);
// The restore command: asks whether to restore and from which area, reads
// and checks the whole file, and only then changes the game and redraws the
// room picture. A missing or unusable file changes nothing.
void RestoreGame(Game& game);

}  // namespace korv
