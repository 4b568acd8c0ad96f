#include "engine/action_scan.h"

#include <algorithm>
#include <string>

#include "base/invariant.h"
#include "database/game_state.h"
#include "engine/access.h"
#include "engine/action_format.h"
#include "engine/action_index.h"
#include "engine/arguments.h"
#include "engine/conditions.h"
#include "engine/run_commands.h"
#include "engine/scan_observer.h"
#include "output/number_text.h"
#include "output/writer.h"
#include "state/game.h"
#include "state/program_exit.h"

namespace korv {

namespace {

using action_format::MatchItem;
using action_format::MatchKind;

// Where the scan goes next.
enum class Step {
  kExamine,        // examine the entry after the scan position
  kAccept,         // evaluate the conditions after the scan position
  kPassOver,       // pass over the current entry
  kDecision,       // stop, keep going or restart
  kRestart,        // start again at the table's first entry
  kFinish,         // the scan ends, answering a command scan that did nothing
  kEnd,            // the scan ends at once
  kGameRestarted,  // a command has restarted the game
};

void ResetScan(Game& game) {
  ScanState& scan = game.scan;
  scan.position = -1;
  scan.EntryNumber = -1;
  scan.entry_start = 0;
  scan.header = 0;
  scan.ContinuePending = false;
  scan.mode = ScanMode::kStop;
  scan.ActionDone = false;
  scan.loop_depth = 0;
  scan.LoopMarkPending = false;
  scan.LoopBreakPending = false;
  game.parser.CommandRejected = true;
  WriteFlag(game, flag::kConditionsFailed, false);
}

// A game may loop for ever; the player's interrupt must still end it.
void CheckInterrupt(Game& game) {
  if (++game.scan.entries_examined % kInterruptCheckInterval != 0) return;
  LeaveIfInterrupted(game);
}

void MarkLoopStart(Game& game) {
  ScanState& scan = game.scan;
  scan.LoopMarkPending = false;
  if (scan.loop_depth >= kSystemLoopDepth)
    ReportAdventureError(game, AdventureError::kLoopStackOverflow, scan.loop_depth + 1);
  if (scan.loop_depth >= kLoopStackBound) return;
  KORV_ASSERT(scan.loop_depth >= 0);
  scan.LoopStack[static_cast<std::size_t>(scan.loop_depth++)] = {scan.entry_start,
                                                                 scan.EntryNumber};
}

// A whole number from 1 to 100.
int DrawPercent(Game& game) {
  const double fraction = game.platform.random.NextFraction();
  return std::clamp(static_cast<int>(fraction * 100) + 1, 1, 100);
}

// Moves the scan position on by count elements, at most to just after the
// table's last element.
void SkipElements(Game& game, int count) {
  ScanState& scan = game.scan;
  const int last = LastActionIndex(game);
  if (scan.position + count > last) {
    if (scan.position <= last) ReportAdventureError(game, AdventureError::kTableEnd, last + 1);
    scan.position = last + 1;
    return;
  }
  scan.position += count;
}

bool IsPreposition(const MatchItem& item) {
  return item.kind == MatchKind::kPreposition;
}
bool IsParticle(const MatchItem& item) {
  return item.kind == MatchKind::kParticle;
}
bool IsAdverb(const MatchItem& item) {
  return item.kind == MatchKind::kAdverb;
}

// An alternative for a slot of the command: any word, no word, or the word.
bool AlternativeMatches(const MatchItem& item, Int16 word) {
  return item.value == 0 || (item.value == 1 && word == 0) || item.value == word;
}

// The match-list test: the preposition, particle (with second noun) and
// adverb alternatives of an entry against the command. The list's last
// element is at list_end.
bool MatchListAccepts(Game& game, int list_end) {
  const ParsedCommand& c = game.parser.command;
  auto at_end = [&game, list_end] { return game.scan.position >= list_end || PastTableEnd(game); };
  if (at_end()) return c.Partp == 0;

  // Preposition alternatives.
  MatchItem item = ReadMatchItem(game);
  if (IsPreposition(item)) {
    while (!AlternativeMatches(item, c.Prep)) {
      if (at_end()) return false;
      item = ReadMatchItem(game);
      if (!IsPreposition(item)) return false;
    }
  }

  // Looking for the particle alternatives.
  bool particle_passed = false;
  while (!particle_passed) {
    if (at_end()) {
      if (c.Partp != 0) return false;
      break;
    }
    if (!IsParticle(item)) {
      item = ReadMatchItem(game);
      continue;
    }
    // Particle alternatives, each followed by its second-noun Number.
    for (;;) {
      if (item.value == 0 || item.value == c.Partp) {
        const Int16 second_noun = ReadNumber(game);
        if (second_noun == 0 || second_noun == c.Noun2) {
          if (!at_end()) item = ReadMatchItem(game);
          particle_passed = true;
          break;
        }
      } else if (item.value == 1 && c.Partp == 0) {
        particle_passed = true;  // its second-noun Number is not read
        break;
      } else {
        ReadNumber(game);
      }
      if (at_end()) return false;
      item = ReadMatchItem(game);
      if (!IsParticle(item)) return false;
    }
  }

  // Looking for the adverb alternatives.
  if (at_end() && !IsAdverb(item)) return true;
  while (!IsAdverb(item)) {
    if (IsParticle(item)) ReadNumber(game);
    if (at_end()) return true;
    item = ReadMatchItem(game);
  }
  // Adverb alternatives; the items after the first are read whatever their kind.
  for (;;) {
    if (AlternativeMatches(item, c.Adverb)) return true;
    if (at_end()) return false;
    item = ReadMatchItem(game);
  }
}

// What the observer is told of an entry passed over, out of the scan's way.
[[gnu::cold]] [[gnu::noinline]] void TellPassed(ScanObserver& observer, const Game& game,
                                                PassReason reason, int value) {
  observer.EntryPassed(game, reason, value);
}
[[gnu::cold]] [[gnu::noinline]] void TellLookedAt(ScanObserver& observer, const Game& game,
                                                  Int16 noun) {
  observer.EntryLookedAt(game, noun);
}

// The chance and noun test, then the match-list test of a command-scan
// entry. The scan position is on the entry's noun field. Inline in the
// scan.
[[gnu::always_inline]] inline Step TestChanceAndWords(Game& game, Int16 verb, Int16 noun) {
  ScanState& scan = game.scan;
  const ParsedCommand& c = game.parser.command;
  ScanObserver* const observer = game.scan_observer;
  if (observer) TellLookedAt(*observer, game, noun);
  const bool has_chance = (c.Verb == 0 && !scan.ContinuePending) || (verb == 0 && noun != 0);
  if (has_chance) {
    if (const int drawn = DrawPercent(game); drawn > noun) {
      if (observer) TellPassed(*observer, game, PassReason::kChance, drawn);
      return Step::kPassOver;
    }
  } else if (noun != 0 && noun != c.Noun) {
    if (observer) TellPassed(*observer, game, PassReason::kNoun, noun);
    return Step::kPassOver;
  }
  // Automatic and continuation entries have their conditions right after
  // the noun field.
  if (c.Verb == 0 || scan.ContinuePending) return Step::kAccept;
  // Whatever the test read, the conditions begin after the match list.
  const int list_end = scan.position + action_format::MatchListElements(scan.header);
  const bool accepted = MatchListAccepts(game, list_end);
  scan.position = list_end;
  if (accepted) return Step::kAccept;
  if (observer) TellPassed(*observer, game, PassReason::kMatchList, 0);
  return Step::kPassOver;
}

struct EntryFields {
  Int16 verb = 0;
  Int16 noun = 0;
};

// Reads the header byte (into the scan state), the verb field and the noun
// field of the entry after the scan position. Far from the table's end they
// are read on a local position that is stored once, as in the pass-over.
EntryFields ReadEntryFields(Game& game) {
  ScanState& scan = game.scan;
  const int start = scan.position + 1;
  if (start >= 0 && start + 4 <= LastActionIndex(game)) {
    using action_format::Byte;
    using action_format::NumberAt;
    using action_format::NumberElements;
    const std::span<const Int16> table = ActionElements(game.state);
    scan.header = Byte(table[static_cast<std::size_t>(start)]);
    const int noun_at =
        start + 1 + NumberElements(Byte(table[static_cast<std::size_t>(start + 1)]));
    const Int16 verb = NumberAt(table, start + 1);
    const Int16 noun = NumberAt(table, noun_at);
    scan.position = noun_at + NumberElements(Byte(table[static_cast<std::size_t>(noun_at)])) - 1;
    return {verb, noun};
  }
  scan.header = ReadElement(game);
  const Int16 verb = ReadNumber(game);
  const Int16 noun = ReadNumber(game);
  return {verb, noun};
}

// Moves a command scan in one step over the run of entries ahead that it
// would examine and pass over one by one without any other effect: the
// entries lying wholly inside the table, none of them FirstVerbEntry while
// CatchAllFlag is set, whose verb field differs from Verb, while neither
// ContinuePending nor LoopMarkPending is set. EntryNumber, the scan position
// and the count of entries examined end as they would. The entry whose
// examination checks the interrupt request is left to be examined. True
// when the last entry of the run ends on the table's last element.
bool SkipPassedOverRun(Game& game) {
  ScanState& scan = game.scan;
  const Int16 verb = game.parser.command.Verb;
  if (verb == 0 || scan.ContinuePending || scan.LoopMarkPending) return false;
  // Learned when first needed, so that starting a game does not wait for it.
  if (!scan.index.learned) LearnActionIndex(game);
  const ActionIndex& index = scan.index;
  const int from = IndexedEntryAt(index, scan.position + 1, scan.EntryNumber + 1);
  if (from < 0) return false;
  int to = NextEntryWithVerb(index, from, verb);
  if (!scan.FirstVerbEntry) {
    // The first entry with a verb becomes FirstVerbEntry when examined.
    if (from > index.first_with_verb) return false;
    to = std::min(to, index.first_with_verb);
  } else if (ReadFlag(game, flag::kCatchAll) != kFalse) {
    const int first =
        IndexedEntryAt(index, scan.FirstVerbEntry->entry_start, scan.FirstVerbEntry->entry_number);
    if (first >= from) to = std::min(to, first);
  }
  const long unchecked =
      kInterruptCheckInterval - 1 - scan.entries_examined % kInterruptCheckInterval;
  to = static_cast<int>(std::min<long>(to, from + unchecked));
  if (to <= from) return false;

  KORV_ASSERT(from >= 0 && to <= index.count);
  const IndexedEntry& last = index.entries[static_cast<std::size_t>(to - 1)];
  scan.entries_examined += to - from;
  scan.EntryNumber += to - from;
  scan.entry_start = last.start;
  scan.header = action_format::Byte(game.state.ActionTable[static_cast<std::size_t>(last.start)]);
  scan.position = last.end;
  return scan.position >= LastActionIndex(game);
}

Step ExamineEntry(Game& game) {
  ScanState& scan = game.scan;
  const ParsedCommand& c = game.parser.command;
  CheckInterrupt(game);
  if (scan.position >= LastActionIndex(game)) return Step::kDecision;  // an empty table

  ++scan.EntryNumber;
  scan.entry_start = scan.position + 1;
  if (scan.LoopMarkPending) MarkLoopStart(game);
  const auto [verb, noun] = ReadEntryFields(game);
  if (!scan.FirstVerbEntry && verb != 0)
    scan.FirstVerbEntry = LoopStart{scan.entry_start, scan.EntryNumber};

  if (scan.ContinuePending) {
    const bool continuation = c.Verb == 0 ? verb == 0 && noun == 0 : verb == 0;
    if (continuation) return TestChanceAndWords(game, verb, noun);
    scan.ContinuePending = false;
    if (c.Verb != 0) return Step::kDecision;
  }
  // The automatic entries stand before all entries with a verb.
  if (c.Verb == 0 && verb != 0) return Step::kEnd;
  if (scan.FirstVerbEntry && scan.FirstVerbEntry->entry_start == scan.entry_start &&
      ReadFlag(game, flag::kCatchAll) != kFalse)
    return Step::kAccept;
  if (c.Verb == 0 && ReadFlag(game, flag::kStopScan) != kFalse) {
    WriteFlag(game, flag::kStopScan, false);
    return Step::kEnd;
  }
  if (verb != c.Verb) return Step::kPassOver;
  return TestChanceAndWords(game, verb, noun);
}

void TraceAcceptedEntry(Game& game) {
  const ScanState& scan = game.scan;
  const Int16 level = game.settings.DebugLevel;
  if (level == 2) {
    std::string trace = "CMD:";
    AppendNumberText(trace, scan.EntryNumber);
    trace.push_back(' ');
    AppendNumberText(trace, scan.entry_start - 1);
    PrintWrapped(game, trace);
  }
  if (level >= 2) PrintWrapped(game, "P ");
}

Step AcceptEntry(Game& game) {
  ScanState& scan = game.scan;
  game.parser.CommandRejected = false;
  TraceAcceptedEntry(game);
  ScanObserver* const observer = game.scan_observer;
  if (observer) observer->EntryMatched(game);
  if (!(observer ? EvaluateConditions(game, *observer) : EvaluateConditions(game))) {
    WriteFlag(game, flag::kConditionsFailed, true);
    return Step::kPassOver;
  }
  scan.ActionDone = true;
  switch (RunCommands(game)) {
    case CommandEffect::kContinue:
    case CommandEffect::kEndEntry:
      break;
    case CommandEffect::kRestart:
      return Step::kRestart;
    case CommandEffect::kJumpToLoop:
      return Step::kExamine;  // the loop start is next
    case CommandEffect::kGameRestarted:
      return Step::kGameRestarted;
  }
  if (game.parser.command.Verb != 0 && !scan.ContinuePending) return Step::kDecision;
  return Step::kPassOver;
}

Step PassOver(Game& game) {
  PassOverEntry(game);
  return game.scan.position >= LastActionIndex(game) ? Step::kDecision : Step::kExamine;
}

Step Decide(Game& game) {
  ScanState& scan = game.scan;
  switch (scan.mode) {
    case ScanMode::kKeepGoing:
      scan.mode = ScanMode::kStop;
      return Step::kPassOver;
    case ScanMode::kRestart:
      return Step::kRestart;
    case ScanMode::kStop:
      break;
  }
  return Step::kFinish;
}

Step RestartScan(Game& game) {
  ScanState& scan = game.scan;
  scan.mode = ScanMode::kStop;
  scan.position = -1;
  scan.EntryNumber = -1;
  return Step::kExamine;
}

// A command that no entry answered, or that none could carry out, skips the
// automatic actions of the turn and the rest of the input line.
void AnswerFailure(Game& game, std::string_view answer) {
  WriteFlag(game, flag::kStopScan, true);
  PrintWrapped(game, answer);
  NewLine(game);
  game.flow.RestIgnored(game);
}

void FinishScan(Game& game) {
  if (game.parser.command.Verb == 0) return;
  if (game.parser.CommandRejected) {
    // "commmand" with three m's is the system's own text, kept as it stands.
    AnswerFailure(game, "I didn't completely understand your commmand.");
  } else if (!game.scan.ActionDone) {
    AnswerFailure(game, "I can't do that yet.");
  }
}

}  // namespace

ScanOutcome ActionScan(Game& game) {
  ScanState& scan = game.scan;
  ResetScan(game);
  if (game.scan_observer) game.scan_observer->ScanBegins(game);
  // A command scan never reads the automatic entries at the table's head.
  if (game.parser.command.Verb != 0 && scan.FirstVerbEntry) {
    scan.position = scan.FirstVerbEntry->entry_start - 1;
    scan.EntryNumber = scan.FirstVerbEntry->entry_number - 1;
  }
  Step step = Step::kExamine;
  for (;;) {
    switch (step) {
      case Step::kExamine:
        step = SkipPassedOverRun(game) ? Step::kDecision : ExamineEntry(game);
        break;
      case Step::kAccept:
        step = AcceptEntry(game);
        break;
      case Step::kPassOver:
        step = PassOver(game);
        break;
      case Step::kDecision:
        step = Decide(game);
        break;
      case Step::kRestart:
        step = RestartScan(game);
        break;
      case Step::kFinish:
        FinishScan(game);
        return ScanOutcome::kFinished;
      case Step::kEnd:
        return ScanOutcome::kFinished;
      case Step::kGameRestarted:
        return ScanOutcome::kGameRestarted;
    }
  }
}

void RememberCommand(Game& game) {
  const ParsedCommand& c = game.parser.command;
  const Int16 values[6] = {c.Verb, c.Noun, c.Prep, c.Adverb, c.Partp, c.Noun2};
  for (int i = 0; i < 6; ++i) WriteCounter(game, counter::kRememberedVerb + i, values[i]);
}

void ForgetFirstVerbEntry(Game& game) {
  game.scan.FirstVerbEntry.reset();
  game.scan.index.learned = false;
}

MatchItem ReadMatchItem(Game& game) {
  const int element = ReadElement(game);
  return MatchItem{action_format::MatchItemKind(element), action_format::MatchItemValue(element)};
}

void PassOverEntry(Game& game) {
  ScanState& scan = game.scan;
  // An entry that lies wholly inside the table is read on a local position
  // that is stored once: every scan passes over almost every entry, and
  // reading element by element through the scan state does much more work.
  // The element-by-element reading reports an entry that does not.
  // The index knows where its entries end.
  const ActionIndex& index = scan.index;
  if (index.learned && scan.EntryNumber >= 0 && scan.EntryNumber < index.count) {
    const IndexedEntry& entry = index.entries[static_cast<std::size_t>(scan.EntryNumber)];
    if (entry.start == scan.entry_start) {
      scan.position = entry.end;
      return;
    }
  }
  if (const int end = action_format::WholeEntryEnd(ActionElements(game.state), scan.entry_start);
      end >= 0) {
    scan.position = end;
    return;
  }
  const int last = LastActionIndex(game);
  scan.position = scan.entry_start - 1;
  const int header = ReadElement(game);
  ReadNumber(game);
  ReadNumber(game);
  SkipElements(game, action_format::MatchListElements(header));
  // Only the first element of each condition word is read, for its end marker.
  for (;;) {
    if (scan.position >= last) {
      SkipElements(game, 1);
      return;
    }
    const int first =
        action_format::Byte(game.state.ActionTable[static_cast<std::size_t>(scan.position + 1)]);
    SkipElements(game, action_format::kConditionWordElements);
    if (action_format::HasEndMarker(first)) break;
  }
  SkipElements(game, action_format::CommandListElements(header));
}

}  // namespace korv
