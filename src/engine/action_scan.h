#pragma once
// The action scan: walks the action table once for a parsed command
// (Verb not 0) or for the automatic actions (Verb 0).

namespace korv {

struct Game;

enum class ScanOutcome { kFinished, kGameRestarted };

ScanOutcome ActionScan(Game& game);
// Copies Verb, Noun, Prep, Adverb, Partp, Noun2 into Counters 48 to 53.
void RememberCommand(Game& game);
// Forgets FirstVerbEntry (at every game start).
void ForgetFirstVerbEntry(Game& game);

}  // namespace korv
