#pragma once
// Compares the tables of two game states as the database file holds them:
// the header values and every entry up to each table's highest number.

#include <string>

#include "database/game_state.h"

namespace korv::authoring {

// Empty when the tables are equal; otherwise one line for each table that
// differs, naming the first entry that does.
std::string TableDifference(const GameState& a, const GameState& b);

}  // namespace korv::authoring
