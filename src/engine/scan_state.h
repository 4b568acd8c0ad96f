#pragma once
// The state of one action scan; FirstVerbEntry lives for the whole game.

#include <array>
#include <optional>

#include "database/int16.h"

namespace korv {

enum class ScanMode { kStop, kKeepGoing, kRestart };

struct LoopStart {
  int entry_start = 0;
  int entry_number = 0;
};

// Loop starts beyond the system's eleven are kept up to this bound and then
// refused, so memory stays bounded.
constexpr int kLoopStackBound = 1000;

struct ScanState {
  int position = -1;  // index of the last element read
  int EntryNumber = -1;
  int entry_start = 0;
  int header = 0;  // header byte of the current entry
  bool ContinuePending = false;
  ScanMode mode = ScanMode::kStop;
  bool ActionDone = false;
  std::array<LoopStart, kLoopStackBound> LoopStack{};
  int loop_depth = 0;
  bool LoopMarkPending = false;
  bool LoopBreakPending = false;
  std::optional<LoopStart> FirstVerbEntry;
  long entries_examined = 0;  // for the interrupt check
};

}  // namespace korv
