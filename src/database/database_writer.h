#pragma once
// Writes a game state's tables as a database file that the loader reads
// back into the same tables: every text quoted (one holding a double quote
// written without quotes, as the loader reads it), every field on a line of
// its own, lines ending with carriage return and line feed.

#include <array>
#include <string>
#include <string_view>

#include "base/result.h"
#include "database/game_state.h"

namespace korv {

// Fills a table of the state from index 0 with the values and sets its
// highest index (-1 for none), for the programs that build a state from
// lists. False, changing nothing, when the values do not fit the table.
template <typename T, std::size_t N, typename Values>
bool SetTable(std::array<T, N>& table, Int16& highest, const Values& values) {
  if (values.size() > N) return false;
  for (std::size_t i = 0; i < values.size(); ++i) table[i] = values[i];
  highest = static_cast<Int16>(static_cast<int>(values.size()) - 1);
  return true;
}
// Fills the four item tables from records with a name, location, noun and
// attributes, and sets HighestItem. False, changing nothing, when they do
// not fit.
template <typename Items>
bool SetItems(GameState& state, const Items& items) {
  if (items.size() > static_cast<std::size_t>(kItemCapacity)) return false;
  std::size_t i = 0;
  for (const auto& item : items) {
    state.ItemName[i] = item.name;
    state.ItemLocation[i] = item.location;
    state.ItemNoun[i] = item.noun;
    state.ItemAttributes[i] = item.attributes;
    ++i;
  }
  state.HighestItem = static_cast<Int16>(static_cast<int>(i) - 1);
  return true;
}

// Why a database file cannot hold the text, or nullptr when it can: longer
// than 255 characters, a zero byte, the byte 0x1A, or a double quote in a
// text that cannot stand without quotes either.
const char* UnwritableText(std::string_view text);

// The text of the database file for the state's header values and tables
// up to their highest indices. Fails, naming the field, on what a database
// file cannot hold: a highest index outside its table's capacity or a text
// UnwritableText refuses.
Result<std::string> WriteDatabase(const GameState& state);

}  // namespace korv
