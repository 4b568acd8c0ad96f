#pragma once
// What the action scan tells an observer of its own (the author's trace,
// the coverage of the walkthroughs): the entries it looks at and why it
// passes them over, each condition tested, the entries that run and each
// of their commands. The observer is reached through one pointer of the
// game, game.scan_observer, looked at once per entry the scan looks at;
// when it is null the scan does what it always does and nothing more. An
// observer only reads: it never changes what the game does or shows.

#include "database/int16.h"
#include "engine/arguments.h"

namespace korv {

struct Game;

// Why an entry with the command's verb was passed over before its
// conditions.
enum class PassReason {
  kNoun,       // its noun field names another noun
  kChance,     // its chance failed: value is the percent drawn
  kMatchList,  // its prepositions, particles or adverbs do not fit
};

// One condition of an entry, as tested.
struct ConditionTest {
  int code = 0;
  Argument first;
  Argument second;  // of a test of two words
  bool two_words = false;
  bool result = false;   // after any negation
  bool negated = false;  // the source wrote "not" before it
};
// A group of conditions, as a whole, is told when it closes: a test with
// the control code (action_format::kControlCode) and the group's value.

class ScanObserver {
 public:
  virtual ~ScanObserver() = default;
  // A scan begins: for the parsed command (game.parser.command.Verb not 0)
  // or for the automatic entries.
  virtual void ScanBegins(const Game& game) = 0;
  // The entry at game.scan.entry_start has the command's verb (or is an
  // automatic or continuation entry): its noun or chance and its match list
  // are tested next.
  virtual void EntryLookedAt(const Game& game, Int16 noun) = 0;
  virtual void EntryPassed(const Game& game, PassReason reason, int value) = 0;
  // The entry's words fit: its conditions are evaluated next.
  virtual void EntryMatched(const Game& game) = 0;
  virtual void ConditionTested(const Game& game, const ConditionTest& test) = 0;
  // The condition list has been evaluated.
  virtual void ConditionsEnd(const Game& game, bool hold) = 0;
  // A code of the running entry's command list is carried out: a message
  // code, or a command whose arguments follow the scan position.
  virtual void CommandRuns(const Game& game, int code) = 0;
};

}  // namespace korv
