#pragma once
// The state of one action scan; FirstVerbEntry lives for the whole game.

#include <array>
#include <optional>

#include "database/int16.h"

namespace korv {

enum class ScanMode { kStop, kKeepGoing, kRestart };

// An entry of the action table: the index of its header byte and its number
// in table order.
struct LoopStart {
  int entry_start = 0;
  int entry_number = 0;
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

struct ScanState {
  int position = -1;  // index of the last element read
  int EntryNumber = -1;
  int entry_start = 0;  // index of the current entry's header byte
  int header = 0;       // header byte of the current entry
  bool ContinuePending = false;
  ScanMode mode = ScanMode::kStop;
  bool ActionDone = false;
  std::array<LoopStart, kLoopStackBound> LoopStack{};
  int loop_depth = 0;
  bool LoopMarkPending = false;
  bool LoopBreakPending = false;
  std::optional<LoopStart> FirstVerbEntry;
  long entries_examined = 0;  // for the interrupt check; never reset
};

}  // namespace korv
