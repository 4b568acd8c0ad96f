#pragma once
// Turns the tables of a game state back into source. Names are made up from
// the vocabulary and the texts; what the language cannot say otherwise is
// written as raw numbers and exact texts, so compiling the source gives the
// same tables, and the same action table element for element.

#include <string>

#include "database/game_state.h"

namespace korv::authoring {

std::string Decompile(const GameState& state);

}  // namespace korv::authoring
