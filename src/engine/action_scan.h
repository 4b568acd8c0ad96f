#pragma once
// The action scan: walks the action table once for a parsed command
// (Verb not 0) or for the automatic actions (Verb 0).

#include "engine/action_format.h"

namespace korv {

struct Game;

enum class ScanOutcome { kFinished, kGameRestarted };

ScanOutcome ActionScan(Game& game);
// Copies Verb, Noun, Prep, Adverb, Partp, Noun2 into Counters 48 to 53.
void RememberCommand(Game& game);
// Forgets FirstVerbEntry and the index of the action table's entries (at
// every game start, when the table has been loaded again).
void ForgetFirstVerbEntry(Game& game);

// Reads the next element as a match item (its kind and value; a particle's
// second noun is read separately).
action_format::MatchItem ReadMatchItem(Game& game);
// Moves the scan position from the current entry's start to its last
// element, reading only the header, the verb and noun fields and the first
// element of each condition word. Stops at the table's end.
void PassOverEntry(Game& game);

}  // namespace korv
