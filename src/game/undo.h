#pragma once
// Undo: before every command line is read, the turn loop keeps everything
// the line may change (what a save records, the whole room table, the
// parsed command and the words still pending, the printer echo, the
// picture buffer and store, the picture plane and the screen's cells).
// Taking a line back puts all of it back; the save areas are never
// touched. The player asks for it with Ctrl+Z in a front-end of keys, or
// with a line that is exactly kUndoLine in one of whole lines.

#include <cstddef>

#include "state/undo_history.h"

namespace korv {

struct Game;

// Fills the pending snapshot from the game now.
void TakeTurnSnapshot(Game& game);
// Puts a snapshot back: the state, the pictures and the screen.
void RestoreTurnSnapshot(Game& game, const TurnSnapshot& snapshot);
// Takes the newest level back with a notice on row 25, or says that there
// is none. The screen is then as it stood at that prompt.
void UndoLastLine(Game& game);
// The bytes one level holds besides the shared pictures.
std::size_t SnapshotBytes(const TurnSnapshot& snapshot);

}  // namespace korv
