#pragma once
// The conditions of an action entry: condition words read from the scan
// position and evaluated left to right into one truth value, joined by and,
// or and exclusive or, negated, with deferred failure and groups.

#include <string_view>

namespace korv {

struct Game;
class ScanObserver;

// Evaluates the condition list that begins after the scan position. True
// when the conditions hold; the scan position is then on the list's last
// element. False when they fail, or when the list runs past the table's end.
bool EvaluateConditions(Game& game);
// The same, telling the observer each condition tested and the outcome.
bool EvaluateConditions(Game& game, ScanObserver& observer);

// The text that loose word matching looks for: the noun table entry of the
// word without its first and last character, cut before its first "#".
// Empty for an entry shorter than two characters or a word outside the table.
std::string_view CoreText(Game& game, int word);

}  // namespace korv
