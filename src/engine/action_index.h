#pragma once
// The index of the action table's entries (ActionIndex in scan_state.h), and
// the reading of an entry that lies wholly inside the table, which the index
// and the pass-over share.

#include "database/int16.h"

namespace korv {

struct Game;
struct ActionIndex;

// The index of the last element of the entry whose header byte is at start,
// found with the pass-over's rules: only the header, the verb and noun
// fields and the first element of each condition word are read. -1 when
// some part of the entry would lie beyond the table's last element.
int WholeEntryEnd(const Game& game, int start);

// Learns the index of the game's action table.
void LearnActionIndex(Game& game);
// The number of the indexed entry whose header byte is at start, or -1;
// the entry numbered hint is tried first.
int IndexedEntryAt(const ActionIndex& index, int start, int hint);
// The first indexed entry from the entry numbered from on whose verb field
// is verb, or the index's count when there is none.
int NextEntryWithVerb(const ActionIndex& index, int from, Int16 verb);

}  // namespace korv
