// The action scan against a literal model of it on random tables. The model
// walks the table step by step as the scan's rules are written, element by
// element and entry by entry, without the engine's shortcuts (the index of
// entries, the runs of entries a command scan jumps over, the reading of
// whole entries on a local position). Both run the same scans: automatic and
// command scans, with the catch-all flag, loops, keep going, restarts,
// replaced commands, continuation chains, random chances, endless loops
// ended by the player's interrupt, and tables whose last entry runs past the
// table's end. After every scan they must agree on the screen, the random
// fractions drawn, every flag and counter, the parsed command and the scan
// state, down to the count of entries examined.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/splitmix_random.h"
#include "engine/scan_fixture.h"

namespace korv::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kRounds = 6'000;  // the sanitizers make every scan about ten times slower
#else
constexpr int kRounds = 60'000;
#endif
constexpr int kScansPerTable = 6;  // automatic and command scans in turn
// Both fraction queues are topped up to this size before each scan. A model scan that still runs
// dry marks itself unsupported, so it is not compared.
constexpr std::size_t kFractionsPerScan = 2000u;
constexpr int kModelLoopBound = 1000;  // as kLoopStackBound
// The interrupt is looked at only when the running count of examined entries is a multiple of
// this. The test starts that count at a random value below it, so the first check can fall inside
// any scan of a round.
constexpr long kModelCheckInterval = 1024;

// The first three ends are compared with the engine: normal return, exit status 130, and any other
// exit status. The last two mean that the scan is outside what the model can judge, and the test
// leaves the table there.
enum class ModelEnd { kFinished, kInterrupted, kMalformed, kEndless, kUnsupported };

// What the model saw happen, to make sure the random tables reach every
// part of the scan.
struct Coverage {
  long catch_all_accepted = 0;
  long loop_jumps = 0;
  long keep_going_at_table_end = 0;
  long restarts = 0;
  long replaced_commands = 0;
  long continuations_run = 0;
  long cut_entries_passed_over = 0;
  long interrupts = 0;
  long long_runs_passed_over = 0;  // eight or more entries in a row in a command scan
};

// The scan as its rules are written. Flags and counters are plain arrays of
// 64; only the commands and conditions the random tables use are modelled.
struct Model {
  // The table.
  std::vector<int> table;
  // Index of the table's last element, not its size; -1 stands for an empty table, so the first
  // examination already finds the end.
  int last = -1;

  // The game.
  int flags[64] = {};
  int counters[64] = {};
  int Verb = 0, Noun = 0, Prep = 0, Partp = 0, Noun2 = 0, Adverb = 0;
  // From level 2 up the conditions and commands are traced on the screen. The line with the
  // entry's number appears at level 2 exactly, and any level but 0 prints DID when the conditions
  // hold.
  int debug = 0;
  bool interrupt = false;
  std::deque<double> fractions;
  std::string screen;
  // Once set it stays set for the life of the model. Walk stops at its next step and Scan reports
  // kUnsupported in place of whatever end was reached.
  bool unsupported = false;

  // The scan state.
  int position = -1;
  // Index of the element read last, so the next read takes position + 1. Jumping to an entry
  // therefore means setting this one below its header, and entry_number one below its number,
  // because examining an entry adds the one back.
  int entry_number = -1;
  int entry_start = 0;
  int header = 0;
  bool continue_pending = false;
  ScanMode mode = ScanMode::kStop;
  bool rejected = true;
  bool done = false;
  std::vector<std::pair<int, int>> loops;
  // Asks the next examined entry to become a loop start. The command that sets it cannot know
  // where that entry begins, so the push waits until its header is reached.
  bool mark_pending = false;
  bool break_pending = false;
  // Start and number of the first entry with a verb. Walk does not reset it: once learned, even by
  // an automatic scan, it serves every later scan of the same model.
  std::optional<std::pair<int, int>> first_verb_entry;
  long examined = 0;

  // Not owned, and written without a null check, so it must be set before the first scan.
  Coverage* coverage = nullptr;
  // Length of the current run of entries passed over because of their verb. Coverage counts a run
  // when it reaches exactly eight, so a longer run still counts once.
  int run_passed_over = 0;

  // Reading: past the table's last element a read gives 0 and the position
  // stays just after it.
  bool PastEnd() const { return position > last; }
  int Read() {
    if (position >= last) {
      position = last + 1;
      return 0;
    }
    return table[static_cast<std::size_t>(++position)];
  }
  // Numbers below 128 take one element, larger ones two: 129 and 44 give 1 * 256 + 44 = 300. If
  // the table ends after the first element the second reads as 0, so 129 alone gives 256.
  int ReadNumber() {
    const int first = Read();
    return first < 128 ? first : (first - 128) * 256 + Read();
  }
  // Stops just after the last element however large the count is, so a length that overruns the
  // table leaves the same position as a read past the end.
  void Skip(int count) { position = position + count > last ? last + 1 : position + count; }

  void Print(const std::string& text) { screen += text + " "; }
  static std::string Text(int value) {
    return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value);
  }
  // Fractions are drawn strictly in order. The number left is compared after the scan, so a draw
  // made too often or left out shows up even when the outcome is the same.
  double Fraction() {
    if (fractions.empty()) {
      unsupported = true;
      return 0;
    }
    const double f = fractions.front();
    fractions.pop_front();
    return f;
  }

  struct Item {
    int kind, value;
  };
  // The top two bits are the kind, 3 preposition, 2 particle, 1 adverb, and the low six the word.
  // 196 is 3 * 64 + 4, preposition 4. A particle's second noun follows as a number of its own and
  // is not read here.
  Item ReadItem() {
    const int element = Read();
    return {element >> 6, element & 63};
  }

  // The match-list test, M1 to M6.
  bool MatchList() {
    // The position is on the last element of the noun field, and the header's high four bits count
    // the elements of the list, so this is the index of the list's last element.
    const int end = position + (header >> 4);
    const auto at_end = [&] { return position >= end || PastEnd(); };
    if (at_end()) return Partp == 0;  // M1
    Item item = ReadItem();
    if (item.kind == 3) {  // M2
      // Value 0 takes any preposition and value 1 takes a command without one. The alternatives
      // end at the first item of another kind, which rejects the command if none has matched by
      // then.
      while (!(item.value == 0 || (item.value == 1 && Prep == 0) || item.value == Prep)) {
        if (at_end()) return false;
        item = ReadItem();
        if (item.kind != 3) return false;
      }
    }
    // Looks for the first particle item, passing over the rest. When there is none the command
    // must have no particle, and the item read last goes on to the adverb test, so an adverb
    // earlier in the list has no say.
    for (;;) {  // M3
      if (at_end()) {
        if (Partp == 0) goto adverbs;
        return false;
      }
      if (item.kind == 2) break;
      item = ReadItem();
    }
    // A particle that matches with a second noun that differs is not yet a rejection: the next
    // alternative is tried. Each path that goes on to another alternative has read the second noun
    // first, since otherwise that number would be taken for an item.
    for (;;) {  // M4
      if (item.value == 0 || item.value == Partp) {
        const int second_noun = ReadNumber();
        if (second_noun == 0 || second_noun == Noun2) {
          if (!at_end()) item = ReadItem();
          goto adverbs;
        }
      } else if (item.value == 1 && Partp == 0) {
        // Leaves with this item's second noun unread; the adverb step reads it because the item's
        // kind is still 2.
        goto adverbs;
      } else {
        ReadNumber();
      }
      if (at_end()) return false;
      item = ReadItem();
      if (item.kind != 2) return false;
    }
  adverbs:  // M5
    // Even at the end of the list an adverb item just read must still be tested. Any other kind
    // means that the list names no adverb, and then the command's adverb does not matter.
    if (at_end() && item.kind != 1) return true;
    while (item.kind != 1) {
      if (item.kind == 2) ReadNumber();
      if (at_end()) return true;
      item = ReadItem();
    }
    // From the first adverb on, the kind is not looked at again: each further item's value is
    // compared with the adverb.
    for (;;) {  // M6
      if (item.value == 0 || (item.value == 1 && Adverb == 0) || item.value == Adverb) return true;
      if (at_end()) return false;
      item = ReadItem();
    }
  }

  // Conditions 0 (always), 8 and 9 (flag set, clear), 20 (counter equals),
  // 22 (counter zero), 28 (words equal) and the control words of code 31.
  bool Conditions() {
    bool value = true;
    int join = 0;      // 0 and, 1 or, 2 exclusive or
    int negation = 0;  // 0 none, 1 the next condition, 2 every condition
    // Without it the first false value rejects the entry at once and later words stay unread. With
    // it the words are read up to the end marker and the value is judged there. It is not taken
    // back within one list.
    bool defer = false;
    bool group_start = true;
    std::vector<bool> groups;
    // A condition with two arguments fills two words, and the end marker then counts from the
    // second one, so the first word's marker is overwritten. The low five bits of the second word
    // are dropped.
    const auto second_argument = [&](bool& end_marker) {
      const int first = Read();
      const int second = Read();
      end_marker = (first & 128) != 0;
      return ((first & 127) * 256 + second) / 32;
    };
    for (;;) {
      const int first = Read();
      const int second = Read();
      if (PastEnd()) return false;
      // The low five bits are the code, the rest the argument, and the top bit of the first
      // element is the end marker. Flag 3 set is 3 * 32 + 8 = 104, stored as 0, 104, or as 128,
      // 104 when it ends the list.
      const int word = (first & 127) * 256 + second;
      const int code = word % 32;
      const int argument = word / 32;
      bool end_marker = (first & 128) != 0;
      if (debug >= 2) Print("LGL:" + Text(code));
      // Control words only change how later results are combined. Argument 7 is left out because
      // it closes a group, and that yields a result to be negated and joined like any condition's.
      if (code == 31 && argument != 7) {
        switch (argument) {
          case 0:
            join = 0;
            break;
          case 1:
            join = 1;
            defer = true;
            break;
          case 2:
            join = 2;
            break;
          case 3:
            negation = 1;
            break;
          case 4:
            negation = 2;
            break;
          case 5:
            negation = 0;
            break;
          case 6:
            // Saves the value so far; the first result inside the group then replaces it instead
            // of joining it. Join and negation are not saved, so the ones in force at the closing
            // word apply to the group's result.
            groups.push_back(value);
            group_start = true;
            break;
          case 8:
            defer = true;
            break;
          default:
            break;
        }
        if (end_marker) break;
        continue;
      }
      bool result = true;
      if (code == 31) {
        result = value;
        // Closing a group that was not opened takes the whole value so far as the result and joins
        // it to true.
        if (groups.empty()) {
          value = true;
        } else {
          value = groups.back();
          groups.pop_back();
        }
      } else if (code == 8 || code == 9 || code == 20 || code == 22) {
        if (argument >= 64) {
          unsupported = true;
          return false;
        }
        if (code == 8) result = flags[argument] != 0;
        if (code == 9) result = flags[argument] == 0;
        if (code == 22) result = counters[argument] == 0;
        if (code == 20) {
          const int other = second_argument(end_marker);
          if (PastEnd()) return false;
          result = counters[argument] == other;
        }
      } else if (code == 28) {
        const int other = second_argument(end_marker);
        if (PastEnd()) return false;
        // The two noun arguments stand for the command's current nouns; any other argument is
        // compared as the number it is.
        const auto word_of = [&](int a) {
          return a == argument::kNoun ? Noun : a == argument::kNoun2 ? Noun2 : a;
        };
        result = word_of(argument) == word_of(other);
      } else if (code != 0) {
        unsupported = true;
      }
      // The one-shot negation is used up by the next result, not by the next word: control words
      // in between leave it pending.
      if (negation == 1) {
        result = !result;
        negation = 0;
      } else if (negation == 2) {
        result = !result;
      }
      if (group_start) {
        value = result;
        group_start = false;
      } else if (join == 0) {
        value = value && result;
      } else if (join == 1) {
        value = value || result;
      } else {
        value = value != result;
      }
      if (!defer && !value) return false;
      if (debug >= 2) Print("=" + Text(value ? -1 : 0));
      if (end_marker) break;
    }
    // Without defer, reaching this point means that no result made the value false, so only a
    // deferred list still needs judging.
    if (defer) {
      if (!value) return false;
      if (debug >= 2) Print("=" + Text(-1));
    }
    if (debug != 0) Print(" DID");
    return true;
  }

  // Takes back the answer given so far. If nothing later in the scan accepts the command, it ends
  // as not understood, even though an entry ran.
  void Unanswer(ScanMode new_mode) {
    mode = new_mode;
    continue_pending = false;
    done = false;
    rejected = true;
  }
  void RememberCommand() {
    // The adverb comes before the particle here, unlike in the model's fields. Resuming a command
    // reads the counters back in this same order.
    const int values[6] = {Verb, Noun, Prep, Adverb, Partp, Noun2};
    for (int i = 0; i < 6; ++i) counters[48 + i] = values[i];
  }

  enum class ListEnd { kComplete, kRestart, kJump, kMalformed };

  // Messages 1 to 60, set and clear, and every command of the scan's flow.
  ListEnd Commands() {
    // The low four bits hold the length less one, so a list has 1 to 16 elements: header 0x0F
    // declares 16. The position must be on the last condition element.
    const int end = position + (header & 15) + 1;
    for (;;) {
      const int code = ReadNumber();
      if (IsOpcode(code)) {
        if (debug >= 2) Print("ACT:" + Text(code));
        switch (code) {
          case opcode::kInstead: {
            // Both numbers are read before the command changes, and the replacement is remembered
            // at once, so a later resume brings back the new command and not the one it replaced.
            const int verb = ReadNumber();
            const int noun = ReadNumber();
            Verb = verb;
            Noun = noun;
            Prep = Adverb = Partp = Noun2 = 0;
            counters[46] = 0;
            RememberCommand();
            Unanswer(ScanMode::kKeepGoing);
            ++coverage->replaced_commands;
            break;
          }
          case opcode::kSet:
          case opcode::kClear: {
            const int flag = ReadNumber();
            if (flag >= 64)
              unsupported = true;
            else
              flags[flag] = code == opcode::kSet ? -1 : 0;
            break;
          }
          case opcode::kDiscontinue:
            continue_pending = false;
            break;
          case opcode::kContinue:
            continue_pending = true;
            break;
          case opcode::kStop:
            mode = ScanMode::kStop;
            break;
          case opcode::kRestart:
            Unanswer(ScanMode::kRestart);
            break;
          case opcode::kLoop:
            continue_pending = true;
            mark_pending = true;
            break;
          case opcode::kLoopEnd:
            // A pending break turns this loop end into a plain exit: the loop is dropped and the
            // rest of the command list still runs.
            if (break_pending) {
              break_pending = false;
              if (!loops.empty()) loops.pop_back();
              break;
            }
            // The jump pops the loop's start, and this mark makes the entry push itself again when
            // it is examined, so the depth stays the same each time round. With no loop open the
            // mark stays too, and the next entry becomes a loop start.
            mark_pending = true;
            if (loops.empty()) {
              screen += "*** ERR *** NO 112 TO MATCH 113. CMD:" + Text(entry_number) + " \n";
              break;
            }
            position = loops.back().first - 1;
            entry_number = loops.back().second - 1;
            loops.pop_back();
            ++coverage->loop_jumps;
            return ListEnd::kJump;
          case opcode::kDropLoop:
            if (!loops.empty()) loops.pop_back();
            break;
          case opcode::kBreak:
            break_pending = true;
            break;
          case opcode::kKeepLooking:
            Unanswer(ScanMode::kKeepGoing);
            break;
          case opcode::kUnderstood:
            rejected = false;
            break;
          case opcode::kDone:
            done = true;
            break;
          case opcode::kResumeCommand:
            Verb = counters[48];
            Noun = counters[49];
            Prep = counters[50];
            Adverb = counters[51];
            Partp = counters[52];
            Noun2 = counters[53];
            Unanswer(ScanMode::kKeepGoing);
            break;
          case opcode::kClearLoops:
            loops.clear();
            mark_pending = false;
            break;
          default:
            unsupported = true;
            break;
        }
      } else if (code != 0) {
        if (code > kTestMessages) unsupported = true;
        Print("m" + std::to_string(code));
      }
      // A restart leaves the rest of the command list unread. The other requests held in mode wait
      // until the list is complete.
      if (mode == ScanMode::kRestart) return ListEnd::kRestart;
      // A number whose second element lies beyond the list makes it malformed. A list that the
      // table itself cuts short counts as complete with what was there, so this test has to come
      // before the one for the table's end.
      if (position > end) return ListEnd::kMalformed;
      if (position == end || PastEnd()) return ListEnd::kComplete;
    }
  }

  // From the entry start: the header, the verb and noun fields, the match
  // list, the condition words up to the one with the end marker, and the
  // command list; only the first element of each condition word is read.
  void PassOverEntry() {
    // Starts again from the header wherever reading stopped, since an accepted, rejected or failed
    // entry each leaves the position somewhere else.
    position = entry_start - 1;
    const int h = Read();
    ReadNumber();
    ReadNumber();
    Skip(h >> 4);
    for (;;) {
      // No condition word is left although no end marker was seen, so the entry is cut. The
      // position goes past the end, which the caller takes as the end of the table.
      if (position >= last) {
        Skip(1);
        ++coverage->cut_entries_passed_over;
        return;
      }
      const int first = table[static_cast<std::size_t>(position + 1)];
      Skip(2);
      if ((first & 128) != 0) break;
    }
    Skip((h & 15) + 1);
    // An entry that ends exactly on the last element leaves the position equal to last and is
    // whole; only one that runs over counts as cut.
    if (position > last) ++coverage->cut_entries_passed_over;
  }

  ModelEnd Scan() {
    const ModelEnd end = Walk();
    return unsupported ? ModelEnd::kUnsupported : end;
  }

  ModelEnd Walk() {
    position = -1;
    entry_number = -1;
    entry_start = 0;
    header = 0;
    continue_pending = false;
    mode = ScanMode::kStop;
    rejected = true;
    done = false;
    loops.clear();
    mark_pending = break_pending = false;
    flags[flag::kConditionsFailed] = 0;
    run_passed_over = 0;
    // A command scan skips the automatic entries once the first entry with a verb is known. Before
    // that it starts at the top and learns the place on its way.
    if (Verb != 0 && first_verb_entry) {
      position = first_verb_entry->first - 1;
      entry_number = first_verb_entry->second - 1;
    }
    const long examined_at_start = examined;
    enum class Step {
      kExamine,
      kAccept,
      kPassOver,
      kDecide,
      kRestart,
      kFinish,
      kEnd
    } step = Step::kExamine;
    for (;;) {
      if (unsupported) return ModelEnd::kUnsupported;
      switch (step) {
        case Step::kExamine: {
          if (++examined % kModelCheckInterval == 0 && interrupt) {
            ++coverage->interrupts;
            return ModelEnd::kInterrupted;
          }
          // The limit is per scan, while the count runs on across scans. It can be reached only
          // when no interrupt is set, because otherwise a check comes up within 1024 entries.
          if (examined - examined_at_start > 20'000) return ModelEnd::kEndless;
          if (position >= last) {
            step = Step::kDecide;
            break;
          }
          ++entry_number;
          entry_start = position + 1;
          if (mark_pending) {
            // At the bound the start is dropped without notice, but the mark is cleared all the
            // same, so it does not pass to a later entry.
            if (loops.size() < kModelLoopBound) loops.push_back({entry_start, entry_number});
            mark_pending = false;
          }
          header = Read();
          const int ev = ReadNumber();
          const int en = ReadNumber();
          if (!first_verb_entry && ev != 0) first_verb_entry = {entry_start, entry_number};
          bool continuation = false;
          if (continue_pending) {
            // In an automatic scan a continuation has neither verb nor noun, since a number in the
            // noun field there is the chance of an ordinary automatic entry. In a command scan any
            // entry without a verb continues, with its noun field as a chance.
            continuation = Verb == 0 ? ev == 0 && en == 0 : ev == 0;
            if (!continuation) {
              // The chain ends here. For a command this settles the answer, with entry_start
              // already on the new entry; an automatic scan goes on to treat the entry as an
              // ordinary one.
              continue_pending = false;
              if (Verb != 0) {
                step = Step::kDecide;
                break;
              }
            } else if (Verb != 0) {
              ++coverage->continuations_run;
            }
          }
          if (!continuation) {
            if (Verb == 0 && ev != 0) {
              step = Step::kEnd;
              break;
            }
            // Comes before the verb comparison, so the entry's own verb, noun and match list are
            // not tested and its conditions are read right after the noun field.
            if (first_verb_entry && first_verb_entry->first == entry_start &&
                flags[flag::kCatchAll] != 0) {
              ++coverage->catch_all_accepted;
              step = Step::kAccept;
              break;
            }
            // The flag holds back one automatic scan and is cleared by doing so, at the first
            // entry that is not a continuation.
            if (Verb == 0 && flags[flag::kStopScan] != 0) {
              flags[flag::kStopScan] = 0;
              step = Step::kEnd;
              break;
            }
            if (ev != Verb) {
              if (Verb != 0 && ++run_passed_over == 8) ++coverage->long_runs_passed_over;
              step = Step::kPassOver;
              break;
            }
          }
          run_passed_over = 0;
          // The chance and noun test.
          if ((Verb == 0 && !continue_pending) || (ev == 0 && en != 0)) {
            // The roll is from 1 to 100 and the noun field is the chance in percent. With 50, a
            // fraction of 0.495 rolls 50 and passes, while 0.5 rolls 51 and fails. A fraction is
            // drawn even when the chance is 0 or 100.
            const int r = static_cast<int>(Fraction() * 100) + 1;
            if (r > en) {
              step = Step::kPassOver;
              break;
            }
          } else if (en != 0 && en != Noun) {
            step = Step::kPassOver;
            break;
          }
          if (Verb == 0 || continue_pending) {
            step = Step::kAccept;
            break;
          }
          const int list_end = position + (header >> 4);
          const bool accepted = MatchList();
          // The test may stop at any item, so the position is set to the end of the list, where
          // the conditions begin.
          position = list_end;
          step = accepted ? Step::kAccept : Step::kPassOver;
          break;
        }
        case Step::kAccept: {
          run_passed_over = 0;
          // Set before the conditions are tested: a command whose entries match but fail their
          // conditions is then answered as something that can't be done yet, not as one that
          // wasn't understood.
          rejected = false;
          if (debug == 2) Print("CMD:" + Text(entry_number) + " " + Text(entry_start - 1));
          if (debug >= 2) Print("P ");
          if (!Conditions()) {
            // Later entries of the same scan can test this flag; the next scan clears it at its
            // start.
            flags[flag::kConditionsFailed] = -1;
            step = Step::kPassOver;
            break;
          }
          // Has to precede the command list, because commands such as keep looking take it back.
          done = true;
          switch (Commands()) {
            case ListEnd::kMalformed:
              return ModelEnd::kMalformed;
            case ListEnd::kRestart:
              step = Step::kRestart;
              break;
            case ListEnd::kJump:
              step = Step::kExamine;
              break;
            case ListEnd::kComplete:
              // The first entry that completes settles a command unless it asked for
              // continuations. Verb is read after the list has run, so a replaced command counts
              // here.
              step = Verb != 0 && !continue_pending ? Step::kDecide : Step::kPassOver;
              break;
          }
          break;
        }
        case Step::kPassOver:
          PassOverEntry();
          step = position >= last ? Step::kDecide : Step::kExamine;
          break;
        case Step::kDecide:
          // The request is used up here and the entry at entry_start is passed over. That may be
          // the entry that only ended a continuation chain, which then goes untested. At the
          // table's end the last entry is passed over again, which leads back here with the mode
          // at stop, so the scan finishes.
          if (mode == ScanMode::kKeepGoing) {
            if (position >= last) ++coverage->keep_going_at_table_end;
            mode = ScanMode::kStop;
            step = Step::kPassOver;
          } else if (mode == ScanMode::kRestart) {
            step = Step::kRestart;
          } else {
            step = Step::kFinish;
          }
          break;
        case Step::kRestart:
          ++coverage->restarts;
          mode = ScanMode::kStop;
          // Goes back to the very top, automatic entries included, and not to the first entry with
          // a verb. Open loops are kept.
          position = -1;
          entry_number = -1;
          step = Step::kExamine;
          break;
        case Step::kFinish:
          // Depends on the verb at the end of the scan, so automatic scans give no answer. Not
          // understood takes precedence when nothing accepted the command and nothing was done.
          if (Verb != 0 && (rejected || !done)) {
            flags[flag::kStopScan] = -1;
            screen += rejected ? kNotUnderstood : kCannotDo;
            screen += " \n";
          }
          return ModelEnd::kFinished;
        case Step::kEnd:
          return ModelEnd::kFinished;
      }
    }
  }
};

// Blanks and line ends are left out: the model does not wrap lines.
std::string Squashed(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\n' && c != '\r') out += c;
  return out;
}

// The state both sides must agree on after a scan.
struct Snapshot {
  std::array<int, 6> command{};  // Verb, Noun, Prep, Partp, Noun2, Adverb
  std::array<int, 64> flags{};
  std::array<int, 64> counters{};
  std::array<int, 5> scan{};  // position, EntryNumber, entry start, header, ScanMode
  long examined = 0;
  std::array<bool, 5> pending{};  // ContinuePending, CommandRejected, ActionDone, loop mark, break
  std::vector<std::pair<int, int>> loops;
  std::optional<std::pair<int, int>> first_verb_entry;
  std::size_t fractions_left = 0;
  std::string screen;

  // Compares every member, so a field added here takes part at once and must be filled by both
  // Take functions.
  bool operator==(const Snapshot&) const = default;

  std::string Text() const {
    const auto list = [](const auto& values) {
      std::string out;
      for (auto v : values) out += " " + std::to_string(v);
      return out;
    };
    std::string out = "command" + list(command) + "\nflags" + list(flags) + "\ncounters" +
                      list(counters) + "\nposition, entry, start, header, mode" + list(scan) +
                      "\nexamined " + std::to_string(examined) +
                      "\ncontinue, rejected, done, mark, break" + list(pending) + "\nloops";
    for (const auto& [start, number] : loops)
      out += " " + std::to_string(start) + "/" + std::to_string(number);
    out += "\nfirst verb entry ";
    out += first_verb_entry ? std::to_string(first_verb_entry->first) + "/" +
                                  std::to_string(first_verb_entry->second)
                            : "none";
    return out + "\nfractions left " + std::to_string(fractions_left) + "\nscreen " + screen;
  }
};

Snapshot Take(const Model& m) {
  Snapshot s;
  s.command = {m.Verb, m.Noun, m.Prep, m.Partp, m.Noun2, m.Adverb};
  std::copy(std::begin(m.flags), std::end(m.flags), s.flags.begin());
  std::copy(std::begin(m.counters), std::end(m.counters), s.counters.begin());
  // The arrays carry no names, so the order of values here and in the scan's own Take must agree.
  s.scan = {m.position, m.entry_number, m.entry_start, m.header, static_cast<int>(m.mode)};
  s.examined = m.examined;
  s.pending = {m.continue_pending, m.rejected, m.done, m.mark_pending, m.break_pending};
  s.loops = m.loops;
  s.first_verb_entry = m.first_verb_entry;
  s.fractions_left = m.fractions.size();
  s.screen = Squashed(m.screen);
  return s;
}

Snapshot Take(ScanBench& bench) {
  const Game& game = bench.game;
  const ParsedCommand& c = game.parser.command;
  const ScanState& scan = game.scan;
  Snapshot s;
  s.command = {c.Verb, c.Noun, c.Prep, c.Partp, c.Noun2, c.Adverb};
  std::copy(game.state.Flags.begin(), game.state.Flags.end(), s.flags.begin());
  std::copy(game.state.Counters.begin(), game.state.Counters.end(), s.counters.begin());
  s.scan = {scan.position, scan.EntryNumber, scan.entry_start, scan.header,
            static_cast<int>(scan.mode)};
  s.examined = scan.entries_examined;
  s.pending = {scan.ContinuePending, game.parser.CommandRejected, scan.ActionDone,
               scan.LoopMarkPending, scan.LoopBreakPending};
  // Only the entries below loop_depth are open loops; the rest of the stack is not part of the
  // state.
  for (int i = 0; i < scan.loop_depth; ++i) {
    const LoopStart& start = scan.LoopStack[static_cast<std::size_t>(i)];
    s.loops.push_back({start.entry_start, start.entry_number});
  }
  if (scan.FirstVerbEntry)
    s.first_verb_entry = {scan.FirstVerbEntry->entry_start, scan.FirstVerbEntry->entry_number};
  s.fractions_left = bench.host.random.fractions.size();
  s.screen = Squashed(bench.host.Screen());
  return s;
}

// Random tables: a few automatic entries, then entries with a verb mixed
// with continuation entries; short tables of up to six entries and long ones
// of up to 150, whose long runs of entries with another verb a command scan
// passes over. A quarter of the tables are cut short inside their last
// entries.
class RandomTables {
 public:
  // The generator is shared with the test, which draws flags, commands and fractions from it too.
  // One draw more or less changes every later table.
  explicit RandomTables(SplitMixRandom& random) : random_(random) {}

  // Gives 0 to n - 1, which relies on fractions from 0 up to but not including 1; array indexes
  // below depend on it.
  int Below(int n) { return static_cast<int>(random_.NextFraction() * n); }
  bool OneIn(int n) { return Below(n) == 0; }

  std::vector<Int16> Table(int verbs) {
    std::vector<Entry> entries;
    const int automatic = Below(4);
    for (int i = 0; i < automatic; ++i) {
      const int chance = Below(4);
      entries.push_back({0,
                         chance == 0   ? 0
                         : chance == 1 ? 50
                                       : 100,
                         {},
                         Conditions(),
                         Commands()});
    }
    const int count = OneIn(4) ? 20 + Below(130) : 1 + Below(6);
    for (int i = 0; i < count; ++i) {
      if (OneIn(3)) {
        entries.push_back({0, OneIn(2) ? 0 : 50, {}, Conditions(), Commands()});
      } else {
        // Small ranges make matches frequent. The braces fix the order of the draws from left to
        // right, so a seed gives the same entry everywhere.
        entries.push_back({1 + Below(verbs), Below(3), MatchList(), Conditions(), Commands()});
      }
    }
    std::vector<Int16> elements;
    for (const Entry& e : entries) testing::AppendEntry(elements, e);
    if (OneIn(4))
      elements.resize(elements.size() - std::min<std::size_t>(elements.size(), 1 + Below(8)));
    return elements;
  }

 private:
  std::vector<Condition> Conditions() {
    std::vector<Condition> c;
    const int n = 1 + Below(4);
    for (int i = 0; i < n; ++i) {
      const int kind = Below(10);
      if (kind < 3) {
        c.push_back({8, 1 + Below(4)});
      } else if (kind < 5) {
        c.push_back({9, 1 + Below(4)});
      } else if (kind < 6) {
        c.push_back({9, flag::kConditionsFailed});
      } else if (kind < 8) {
        c.push_back({31, Below(9)});
      } else if (kind < 9) {
        // The counters tested for zero are 46 to 53, the range in which a replaced command clears
        // one counter and stores its six words.
        const int which = Below(3);
        if (which == 0)
          c.push_back({20, 5, Below(2)});
        else if (which == 1)
          c.push_back({28, argument::kNoun + Below(2), OneIn(2) ? argument::kNoun2 : Below(3)});
        else
          c.push_back({22, 46 + Below(8)});
      } else {
        c.push_back({0});
      }
    }
    return c;
  }

  std::vector<int> Commands() {
    // The restart has to stay last: the usual draw covers the first twelve only, and one draw in
    // twenty covers all thirteen.
    static constexpr int kFlow[] = {
        opcode::kDiscontinue, opcode::kContinue, opcode::kStop,          opcode::kLoop,
        opcode::kLoopEnd,     opcode::kDropLoop, opcode::kBreak,         opcode::kKeepLooking,
        opcode::kUnderstood,  opcode::kDone,     opcode::kResumeCommand, opcode::kClearLoops,
        opcode::kRestart};
    std::vector<int> c;
    const int n = 1 + Below(4);
    for (int i = 0; i < n; ++i) {
      const int kind = Below(10);
      if (kind < 4) {
        c.push_back(1 + Below(30));
      } else if (kind < 5) {
        c.push_back(OneIn(2) ? opcode::kSet : opcode::kClear);
        c.push_back(OneIn(8) ? flag::kCatchAll : 1 + Below(4));
      } else if (kind < 6) {
        c.push_back(opcode::kInstead);
        c.push_back(OneIn(8) ? 200 : Below(4));  // 200: a verb no entry has
        c.push_back(Below(3));
      } else {
        // The restart is rare: it runs the table again from its start.
        c.push_back(kFlow[Below(OneIn(20) ? 13 : 12)]);
      }
    }
    return c;
  }

  std::vector<action_format::MatchItem> MatchList() {
    std::vector<action_format::MatchItem> m;
    const int n = Below(4);
    // Values 0 to 3 cover any word, no word and two real words, the same range as the command's
    // slots. Three particles with second nouns take six elements, well within the fifteen the
    // header can declare.
    for (int i = 0; i < n; ++i) {
      const int kind = Below(3);
      if (kind == 0)
        m.push_back(Preposition(Below(4)));
      else if (kind == 1)
        m.push_back(Particle(Below(4), Below(3)));
      else
        m.push_back(AdverbItem(Below(4)));
    }
    return m;
  }

  SplitMixRandom& random_;
};

TEST(ScanModel, AgreesWithTheScanOnRandomTables) {
  SplitMixRandom random(987);
  RandomTables tables(random);
  Coverage coverage;
  ScanBench bench;
  Game& game = bench.game;
  long compared = 0;
  for (int round = 0; round < kRounds; ++round) {
    const int verbs = tables.OneIn(2) ? 3 : 6;
    const std::vector<Int16> elements = tables.Table(verbs);
    Model m;
    m.coverage = &coverage;
    m.table.assign(elements.begin(), elements.end());
    m.last = static_cast<int>(elements.size()) - 1;
    // Loading also forgets the engine's first entry with a verb, in step with the new model. The
    // bench is shared by all rounds, so whatever else a table could leave behind is reset below.
    bench.LoadElements(elements);
    game.state.Flags.fill(kFalse);
    game.state.Counters.fill(0);
    game.errors = {};
    bench.host.system.reports.clear();
    bench.host.random.fractions.clear();

    // The interrupt check falls anywhere in the scans; three rounds in four
    // the player asks to leave, which ends an endless loop too.
    m.examined = tables.Below(static_cast<int>(kModelCheckInterval));
    game.scan.entries_examined = m.examined;
    m.interrupt = !tables.OneIn(4);
    bench.host.system.interrupt = m.interrupt;
    for (int f = 1; f <= 5; ++f) {
      m.flags[f] = tables.OneIn(2) ? kTrue : kFalse;
      game.state.SetFlag(f, m.flags[f] != 0);
    }
    m.counters[5] = tables.Below(2);
    game.state.SetCounter(5, static_cast<Int16>(m.counters[5]));
    for (int k = counter::kRememberedVerb; k < counter::kRememberedVerb + 6; ++k) {
      m.counters[k] = tables.Below(3);
      if (k == counter::kRememberedVerb && tables.OneIn(6))
        m.counters[k] = tables.OneIn(2) ? -5 : 300;
      game.state.SetCounter(k, static_cast<Int16>(m.counters[k]));
    }

    // Flags, counters, remembered words and the learned entry carry over from scan to scan, so a
    // difference that one scan leaves behind can also show in a later one.
    for (int run = 0; run < kScansPerTable; ++run) {
      bench.ClearScreen();
      m.screen.clear();
      m.debug = tables.OneIn(3) ? 2 : tables.OneIn(4) ? 4 : 0;
      game.settings.DebugLevel = static_cast<Int16>(m.debug);
      // Drawn anew each time because a table's own commands can set the flag.
      m.flags[flag::kCatchAll] = tables.OneIn(6) ? kTrue : kFalse;
      game.state.SetFlag(flag::kCatchAll, m.flags[flag::kCatchAll] != 0);
      // Only ever set here, not cleared, so the flag left by an unanswered command also reaches
      // the automatic scan that follows.
      if (tables.OneIn(4)) {
        m.flags[flag::kStopScan] = kTrue;
        game.state.SetFlag(flag::kStopScan, true);
      }
      ParsedCommand& c = game.parser.command;
      m.Verb = run % 2 == 0 ? 0 : 1 + tables.Below(verbs);
      m.Noun = tables.Below(3);
      m.Prep = tables.Below(4);
      m.Partp = tables.OneIn(2) ? tables.Below(4) : 0;
      m.Noun2 = tables.Below(3);
      m.Adverb = tables.Below(4);
      c = ParsedCommand{};
      c.Verb = static_cast<Int16>(m.Verb);
      c.Noun = static_cast<Int16>(m.Noun);
      c.Prep = static_cast<Int16>(m.Prep);
      c.Partp = static_cast<Int16>(m.Partp);
      c.Noun2 = static_cast<Int16>(m.Noun2);
      c.Adverb = static_cast<Int16>(m.Adverb);
      // Both sides have drawn the same fractions so far.
      while (m.fractions.size() < kFractionsPerScan) {
        const double f = random.NextFraction();
        m.fractions.push_back(f);
        bench.host.random.fractions.push_back(f);
      }

      const ModelEnd expected = m.Scan();
      // What the model leaves out, and loops the player never ends, are not
      // compared.
      if (expected == ModelEnd::kUnsupported || expected == ModelEnd::kEndless) break;
      ModelEnd actual = ModelEnd::kFinished;
      try {
        ActionScan(game);
      } catch (const ProgramExit& exit) {
        actual = exit.status == 130 ? ModelEnd::kInterrupted : ModelEnd::kMalformed;
      }
      // A screen that scrolled cannot be compared.
      const Snapshot model = Take(m);
      // The rest of the table is given up as well, though both sides have run.
      if (model.screen.size() > 1200) break;
      ++compared;
      const Snapshot scan = Take(bench);
      if (actual != expected || model != scan) {
        std::string table;
        for (int element : m.table) table += " " + std::to_string(element);
        FAIL() << "round " << round << ", scan " << run << ": ends " << static_cast<int>(actual)
               << ", the model " << static_cast<int>(expected) << "\nthe scan:\n"
               << scan.Text() << "\nthe model:\n"
               << model.Text() << "\ntable" << table;
      }
      // After an interrupt or a malformed list the scan was left midway, so no further scan is run
      // on this table.
      if (expected != ModelEnd::kFinished) break;
    }
  }

  // Every part of the scan was reached, and nearly every scan compared.
  EXPECT_GT(compared, kRounds * 4L);
  // These counts guard the generator: a change that stopped it from reaching a part of the scan
  // would otherwise leave the comparison passing while testing less.
  const std::pair<const char*, long> reached[] = {
      {"catch-all entries accepted", coverage.catch_all_accepted},
      {"jumps back to a loop start", coverage.loop_jumps},
      {"keep going at the table's end", coverage.keep_going_at_table_end},
      {"restarts", coverage.restarts},
      {"replaced commands", coverage.replaced_commands},
      {"continuations run in a command scan", coverage.continuations_run},
      {"cut entries passed over", coverage.cut_entries_passed_over},
      {"interrupts", coverage.interrupts},
      {"long runs passed over", coverage.long_runs_passed_over},
  };
  // The bound grows with the rounds: more than 600 of each for 60,000 rounds and more than 60 for
  // 6,000.
  for (const auto& [what, count] : reached) EXPECT_GT(count, kRounds / 100) << what;
}

}  // namespace
}  // namespace korv::testing
