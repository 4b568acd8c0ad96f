#pragma once
// The action scan: walks the action table once for a parsed command
// (Verb not 0) or for the automatic actions (Verb 0).

namespace korv {

struct Game;

enum class ScanOutcome { kFinished, kGameRestarted };

ScanOutcome ActionScan(Game& game);
// Copies Verb, Noun, Prep, Adverb, Partp, Noun2 into Counters 48 to 53.
void RememberCommand(Game& game);
// Forgets FirstVerbEntry and the index of the action table's entries (at
// every game start, when the table has been loaded again).
void ForgetFirstVerbEntry(Game& game);

// The kinds of match items, from the two top bits of the element.
enum class MatchItemKind { kNone = 0, kAdverb = 1, kParticle = 2, kPreposition = 3 };
struct MatchItem {
  MatchItemKind kind = MatchItemKind::kNone;
  int value = 0;  // 0 any word, 1 no word, 2 to 63 a word number
};
// Reads the next element as a match item.
MatchItem ReadMatchItem(Game& game);
// Moves the scan position from the current entry's start to its last
// element, reading only the header, the verb and noun fields and the first
// element of each condition word. Stops at the table's end.
void PassOverEntry(Game& game);

}  // namespace korv
