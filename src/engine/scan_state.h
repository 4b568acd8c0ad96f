#pragma once
// The state of one action scan; FirstVerbEntry lives for the whole game.

#include <array>
#include <cstdint>
#include <optional>

#include "database/game_state.h"
#include "database/int16.h"

namespace korv {

enum class ScanMode { kStop, kKeepGoing, kRestart };

// An entry of the action table: the index of its header byte and its number
// in table order. No member initialisers: the loop stack below holds a
// thousand of them, written before they are read, and a game's start would
// otherwise write every one (see ScanState).
struct LoopStart {
  int entry_start;
  int entry_number;
};

// The system has room for eleven open loops and six open condition groups.
// Going past them is reported as an adventure error, but further loop starts
// and groups are still kept up to the bounds below and only then refused, so
// memory stays bounded whatever an adventure writes.
constexpr int kSystemLoopDepth = 11;
constexpr int kSystemGroupDepth = 6;
constexpr int kLoopStackBound = 1000;
constexpr int kGroupStackBound = 1000;

// The interrupt request is checked every this many entries examined, so a
// game that loops for ever can still be left.
constexpr long kInterruptCheckInterval = 1024;

// An entry of the action table as a command scan sees it before it decides
// to pass the entry over. Its entry number is its place in the index. No
// member initialisers, as LoopStart.
struct IndexedEntry {
  std::int16_t start;  // index of the header byte
  std::int16_t end;    // index of the last element
  Int16 verb;          // the verb field
  Int16 noun;          // the noun field
};

// An entry that lies wholly inside the table has at least six elements (the
// header, the verb and noun fields, a condition word and a command), so the
// table holds at most this many. An index that were full would only leave
// the entries after it to be examined one by one.
constexpr int kIndexCapacity = kActionCapacity / 6 + 1;

// The entries of the action table in table order, from its first entry up
// to the first one that runs past the table's last element. The table does
// not change during a game: the index is learned when a command scan of the
// game first needs it and forgotten, with FirstVerbEntry, when the next game
// starts.
struct ActionIndex {
  bool learned = false;
  int count = 0;
  int first_with_verb = 0;  // the first entry with a verb field other than 0, or count
  // Entries 0 to count - 1 are written when the index is learned, and only
  // they are read: the tables are left as they are at the start (see
  // ScanState).
  std::array<IndexedEntry, kIndexCapacity> entries;
  // Verb field times 65536 plus entry number, ascending: the entries of each
  // verb field in table order.
  std::array<std::uint32_t, kIndexCapacity> by_verb;
  // Per entry, the next entry with the same verb field, or count; and per
  // verb of the vocabulary, its first entry, or count: a command scan goes
  // from one entry of the command's verb to the next without a search.
  std::array<std::int16_t, kIndexCapacity> next_same_verb;
  std::array<std::int16_t, kVerbCapacity> first_of_verb;
};

struct ScanState {
  int position = -1;  // index of the last element read
  int EntryNumber = -1;
  int entry_start = 0;  // index of the current entry's header byte
  int header = 0;       // header byte of the current entry
  bool ContinuePending = false;
  ScanMode mode = ScanMode::kStop;
  bool ActionDone = false;
  // Entries 0 to loop_depth - 1 are the open loops; the others are never
  // read. Left uninitialised, as the action index's tables are: zeroing the
  // three would write 24 KB at every start, six pages the process would
  // otherwise never touch.
  std::array<LoopStart, kLoopStackBound> LoopStack;
  int loop_depth = 0;
  bool LoopMarkPending = false;
  bool LoopBreakPending = false;
  std::optional<LoopStart> FirstVerbEntry;
  long entries_examined = 0;  // for the interrupt check; never reset
  ActionIndex index;
};

}  // namespace korv
