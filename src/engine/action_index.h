#pragma once
// The index of the action table's entries (ActionIndex in scan_state.h).
// Where an entry ends is the pass-over's rule, WholeEntryEnd of the action
// format.

#include "database/int16.h"

namespace korv {

struct Game;
struct ActionIndex;

// Learns the index of the game's action table.
void LearnActionIndex(Game& game);
// The number of the indexed entry whose header byte is at start, or -1;
// the entry numbered hint is tried first.
int IndexedEntryAt(const ActionIndex& index, int start, int hint);
// The first indexed entry from the entry numbered from on whose verb field
// is verb, or the index's count when there is none.
int NextEntryWithVerb(const ActionIndex& index, int from, Int16 verb);

}  // namespace korv
