#pragma once
// Saving a game to one of the areas A to D, and restoring it.

namespace korv {

struct Game;

void SaveGame(Game& game);
void RestoreGame(Game& game);

}  // namespace korv
