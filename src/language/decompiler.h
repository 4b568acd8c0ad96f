#pragma once
// Turns the tables of a game state back into source. Names are made up from
// the vocabulary and the texts; what the language cannot say otherwise is
// written as raw numbers and exact texts, so compiling the source gives the
// same tables, and the same action table element for element.

#include <string>

#include "database/game_state.h"
#include "language/compiler.h"

namespace korv::authoring {

// With the source's names (from its map), the source keeps them wherever
// it still compiles back to the same tables.
std::string Decompile(const GameState& state, const SourceNames* names = nullptr);

}  // namespace korv::authoring
