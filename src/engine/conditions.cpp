#include "engine/conditions.h"

#include <algorithm>
#include <array>
#include <string>

#include "database/text.h"
#include "engine/access.h"
#include "engine/action_format.h"
#include "engine/arguments.h"
#include "engine/scan_observer.h"
#include "output/number_text.h"
#include "output/writer.h"
#include "state/game.h"

namespace korv {

namespace {

// One condition word: two elements, the end marker in bit 7 of the first,
// then a 15-bit value of argument * 32 + code.
struct ConditionWord {
  int code = 0;
  Argument argument;
  bool last = false;  // the end marker: the entry's last condition word
};

using action_format::kControlCode;

namespace control = action_format::control;

enum class CombineMode { kAnd, kOr, kXor };
enum class NegateMode { kNone, kNextOnly, kAll };

// The evaluation state of one entry's condition list.
struct Evaluation {
  // Starts true, so a list of control words alone can hold.
  bool ConditionValue = true;
  CombineMode combine = CombineMode::kAnd;
  NegateMode negate = NegateMode::kNone;
  // While set, a false value does not end the list; the value is judged after the last word
  // instead.
  bool DeferFailure = false;
  bool loose_words = false;  // WordMatch Loose
  // Only the entries below group_depth are read, each written first: left
  // unfilled, so that starting an evaluation costs nothing for it.
  std::array<bool, kGroupStackBound> GroupStack;
  int group_depth = 0;
  // The next result replaces ConditionValue, as nothing precedes it in its group.
  bool GroupStart = true;
};

void Trace(Game& game, const char* label, int value) {
  std::string text = label;
  AppendNumberText(text, value);
  PrintWrapped(game, text);
}

// Under loose matching the two words are not interchangeable: entry_word gives its whole noun
// entry, word only its core text.
bool WordsMatch(Game& game, const Evaluation& e, int entry_word, int word) {
  if (entry_word == word) return true;
  return e.loose_words && ListsQualifyingWord(NounEntry(game, entry_word), CoreText(game, word));
}

// Some item from 0 to HighestItem is at the location (0 stands for carried).
bool AnyItemAt(Game& game, Int16 location) {
  if (location == 0) location = kCarried;
  const int highest = std::min<int>(game.state.HighestItem, kItemCapacity - 1);
  for (int i = 0; i <= highest; ++i)
    if (game.state.ItemLocation[static_cast<std::size_t>(i)] == location) return true;
  return false;
}

// Inline in the evaluation, which runs for every entry whose words fit.
[[gnu::always_inline]] inline bool TestSingle(Game& game, const ConditionWord& w) {
  const Argument& a = w.argument;
  const Int16 room = game.state.PlayerRoom();
  const Int16 current = game.state.Counter(counter::kCurrentCounter);
  switch (w.code) {
    case 1:
      return ReadItemLocation(game, a.item) == kCarried;
    case 2:
      return ReadItemLocation(game, a.item) == room;
    case 3: {
      const Int16 location = ReadItemLocation(game, a.item);
      return location == room || location == kCarried;
    }
    case 4:
      return room == a.raw;
    case 8:
      return ReadFlag(game, a.item) != kFalse;
    case 9:
      return ReadFlag(game, a.item) == kFalse;
    case 10:
      return AnyItemAt(game, a.item);
    case 13:
      return ReadItemLocation(game, a.item) != kOutOfPlay;
    case 14:
      return ReadItemLocation(game, a.item) == kOutOfPlay;
    case 15:
      return current <= a.raw;
    case 16:
      return current > a.raw;
    case 19:
      return current == a.raw;
    case 22:
      return ReadCounter(game, a.raw) == 0;
    default:
      return true;  // 0, 6, 7, 11, 12, 24, 25, 27
  }
}

[[gnu::always_inline]] inline bool TestPair(Game& game, const Evaluation& e, const ConditionWord& w,
                                            const Argument& b) {
  const Argument& a = w.argument;
  switch (w.code) {
    case 5:
      return ReadRoomCell(game, ReadCounter(game, a.raw), room_column::kDescription) == b.raw;
    case 17:
      return ReadCounter(game, a.raw) == ReadCounter(game, b.raw);
    case 18:
      return ReadCounter(game, a.raw) > ReadCounter(game, b.raw);
    case 20:
      return ReadCounter(game, a.raw) == b.raw;
    case 21:
      return ReadCounter(game, a.raw) >= b.raw;
    case 23:
      return ReadItemLocation(game, a.item) == ReadCounter(game, b.raw);
    case 26:
      return ReadItemLocation(game, a.item) == b.item;
    case 28:
      return WordsMatch(game, e, a.word, b.word);
    case 29:
      return WordsMatch(game, e, ReadItemNoun(game, a.item), b.word);
    case 30:
      return (ReadItemAttributes(game, a.item) & b.raw) != 0;
    default:
      return true;
  }
}

void ApplyControl(Game& game, Evaluation& e, int argument) {
  switch (argument) {
    case control::kAnd:
      e.combine = CombineMode::kAnd;
      break;
    case control::kOr:
      e.combine = CombineMode::kOr;
      // Or has to be read before a test that may be false. In the order Or, A, B a false A still
      // leads on to B; in the order A, Or, B the list has already ended at A. A later And does not
      // clear the flag.
      e.DeferFailure = true;
      break;
    case control::kXor:
      e.combine = CombineMode::kXor;
      break;
    case control::kNegateNext:
      e.negate = NegateMode::kNextOnly;
      break;
    case control::kNegateAll:
      e.negate = NegateMode::kAll;
      break;
    case control::kNegateNone:
      e.negate = NegateMode::kNone;
      break;
    case control::kOpenGroup:
      // The first limit only decides what is reported; the second keeps the write inside
      // GroupStack.
      if (e.group_depth >= kSystemGroupDepth)
        ReportAdventureError(game, AdventureError::kGroupStackOverflow, e.group_depth + 1);
      if (e.group_depth < kGroupStackBound) {
        e.GroupStack[static_cast<std::size_t>(e.group_depth++)] = e.ConditionValue;
      }
      e.GroupStart = true;
      break;
    // Xor does not defer by itself, so a list that must go on past a false value under Xor needs
    // this word first.
    case control::kDeferFailure:
      e.DeferFailure = true;
      break;
    case control::kLooseWords:
      e.loose_words = true;
      break;
    case control::kExactWords:
      e.loose_words = false;
      break;
    default:
      break;
  }
}

// The value of the enclosing group; true when no group is open.
bool PopGroup(Game& game, Evaluation& e) {
  if (e.group_depth == 0) {
    ReportAdventureError(game, AdventureError::kGroupStackUnderflow, 0);
    // Under And, joining with true leaves the value of the closing group as it was.
    return true;
  }
  return e.GroupStack[static_cast<std::size_t>(--e.group_depth)];
}

// The list fails while failure is not deferred and the value is false;
// otherwise the value is traced.
bool StillHolds(Game& game, const Evaluation& e) {
  if (!e.DeferFailure && !e.ConditionValue) return false;
  if (game.settings.DebugLevel >= 2) Trace(game, "=", Truth(e.ConditionValue));
  return true;
}

bool Join(Game& game, Evaluation& e, bool result) {
  // Spent on one joined result. Before an opening word it therefore negates the first test inside
  // the group; just before the closing word it negates the whole group's value.
  if (e.negate == NegateMode::kNextOnly) {
    result = !result;
    e.negate = NegateMode::kNone;
  } else if (e.negate == NegateMode::kAll) {
    result = !result;
  }
  if (e.GroupStart) {
    e.ConditionValue = result;
    e.GroupStart = false;
  } else {
    switch (e.combine) {
      case CombineMode::kAnd:
        e.ConditionValue = e.ConditionValue && result;
        break;
      case CombineMode::kOr:
        e.ConditionValue = e.ConditionValue || result;
        break;
      case CombineMode::kXor:
        e.ConditionValue = e.ConditionValue != result;
        break;
    }
  }
  return StillHolds(game, e);
}

// Reads the next two elements as a condition word. Inline in the evaluation,
// for the reason ReadingsOf is.
[[gnu::always_inline]] inline ConditionWord ReadConditionWord(Game& game) {
  using namespace action_format;
  int first = 0;
  int value = 0;
  ScanState& scan = game.scan;
  // With the position at 10 and the last element at 12, elements 11 and 12 are read here. With one
  // element fewer the slower reading takes over, which reports the table's end.
  if (scan.position >= 0 && scan.position + 2 <= LastActionIndex(game)) {
    // Both elements inside the table, read at once.
    const auto at = static_cast<std::size_t>(scan.position);
    first = Byte(game.state.ActionTable[at + 1]);
    value = ConditionWordValue(first, Byte(game.state.ActionTable[at + 2]));
    scan.position += 2;
  } else {
    first = ReadElement(game);
    value = ConditionWordValue(first, ReadElement(game));
  }
  ConditionWord word;
  // Argument 12 with code 3 is stored as 12 * 32 + 3 = 387. Fifteen bits leave room for arguments
  // up to 1023.
  word.code = ConditionCode(value);
  word.argument = ReadingsOf(game, static_cast<Int16>(ConditionArgument(value)));
  word.last = HasEndMarker(first);
  return word;
}

// The unobserved evaluation: every call of it is empty and inlined away.
struct Unobserved {
  void Tested(const Game&, const ConditionTest&) {}
  void End(const Game&, bool) {}
};

// The evaluation told to an observer.
struct Observed {
  ScanObserver& observer;
  void Tested(const Game& game, const ConditionTest& test) { observer.ConditionTested(game, test); }
  void End(const Game& game, bool hold) { observer.ConditionsEnd(game, hold); }
};

// The result of a test after the negation that Join will apply, for an
// observer (Join itself keeps the negation's state).
bool Negated(const Evaluation& e, bool result) {
  return e.negate == NegateMode::kNone ? result : !result;
}

template <typename Watch>
bool Evaluate(Game& game, Watch& watch) {
  const auto fail = [&game, &watch] {
    watch.End(game, false);
    return false;
  };
  Evaluation e;
  for (;;) {
    const ConditionWord word = ReadConditionWord(game);
    if (PastTableEnd(game)) return fail();
    if (game.settings.DebugLevel >= 2) Trace(game, "LGL:", word.code);
    bool last = word.last;
    bool result = true;
    if (word.code == kControlCode && word.argument.raw != control::kCloseGroup) {
      // Control words change the evaluation; they are not joined.
      ApplyControl(game, e, word.argument.raw);
      if (last) break;
      continue;
    }
    const bool negated = e.negate != NegateMode::kNone;
    if (word.code == kControlCode) {
      result = e.ConditionValue;
      e.ConditionValue = PopGroup(game, e);
      watch.Tested(game, {word.code, word.argument, {}, false, Negated(e, result), negated});
    } else if (action_format::TakesSecondWord(word.code)) {
      const ConditionWord second = ReadConditionWord(game);
      if (PastTableEnd(game)) return fail();
      last = second.last;
      result = TestPair(game, e, word, second.argument);
      watch.Tested(game,
                   {word.code, word.argument, second.argument, true, Negated(e, result), negated});
    } else {
      result = TestSingle(game, word);
      watch.Tested(game, {word.code, word.argument, {}, false, Negated(e, result), negated});
    }
    if (!Join(game, e, result)) return fail();
    if (last) break;
  }
  if (e.DeferFailure) {
    e.DeferFailure = false;
    if (!StillHolds(game, e)) return fail();
  }
  watch.End(game, true);
  if (game.settings.DebugLevel != 0) PrintWrapped(game, " DID");
  return true;
}

}  // namespace

bool EvaluateConditions(Game& game) {
  Unobserved watch;
  return Evaluate(game, watch);
}

bool EvaluateConditions(Game& game, ScanObserver& observer) {
  Observed watch{observer};
  return Evaluate(game, watch);
}

// Drops the first and last characters and cuts at the first '#': "/LAMP#X/" gives "LAMP". An entry
// shorter than two characters gives an empty text.
std::string_view CoreText(Game& game, int word) {
  std::string_view entry = NounEntry(game, word);
  if (entry.size() < 2) return {};
  entry = entry.substr(1, entry.size() - 2);
  return entry.substr(0, entry.find('#'));
}

}  // namespace korv
