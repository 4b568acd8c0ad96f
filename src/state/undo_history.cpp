#include "state/undo_history.h"

#include <utility>

#include "base/invariant.h"

namespace korv {

UndoHistory::UndoHistory() {
  // Reserved at once (untouched memory), so that no level ever moves.
  ring_.reserve(kSlots);
  ring_.emplace_back();
}

void UndoHistory::KeepPending() {
  ++depth_;
  if (size_ == kLevels) {
    // The oldest level's slot becomes the next pending one, with its buffers.
    first_ = Slot(1);
    return;
  }
  ++size_;
  if (ring_.size() == size_) ring_.emplace_back();
}

void UndoHistory::DropNewest() {
  if (size_ == 0) return;
  --size_;
  --depth_;
}

const TurnSnapshot& UndoHistory::Level(std::size_t i) const {
  KORV_ASSERT(i < size_);
  return ring_[Slot(i)];
}

void UndoHistory::Append(TurnSnapshot snapshot) {
  Pending() = std::move(snapshot);
  KeepPending();
}

}  // namespace korv
