#pragma once
// The game's verbs as the page's word buttons take them.

#include <string>

namespace korv {
struct GameState;
}

namespace korv::web {

// One line for each verb of the vocabulary, in the table's order: its words
// separated by commas, the first the one the game itself prints, in UTF-8.
// Entries without a word are left out.
std::string VerbLines(const GameState& state);

}  // namespace korv::web
