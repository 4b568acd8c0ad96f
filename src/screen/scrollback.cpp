/*
 * Keeps text rows that leave the screen in a ring and builds the picture of an earlier screen from
 * them. RowsLeaving passes rows from top to bottom to Keep, so the ring stays in reading order;
 * View joins its newest rows to the live screen.
 */
#include "screen/scrollback.h"

#include <algorithm>
#include <cstring>

namespace korv {

Scrollback::Scrollback(std::size_t capacity_rows)
    : rows_(std::max<std::size_t>(capacity_rows, 1)) {}

// An index past the end gives an empty row. Above relies on this: asking further back than size_
// wraps to a huge index and shows blank.
std::string_view Scrollback::Row(std::size_t i) const {
  if (i >= size_) return {};
  const Kept& kept = rows_[(first_ + i) % rows_.size()];
  return {kept.text.data(), kept.length};
}

void Scrollback::Keep(std::string_view text) {
  // A blank row after a blank row (or before anything) adds nothing to read.
  if (text.empty() && (size_ == 0 || Row(size_ - 1).empty())) return;
  Kept* slot;
  if (size_ < rows_.size()) {
    slot = &rows_[(first_ + size_) % rows_.size()];
    ++size_;
  } else {
    // A full ring overwrites its oldest row: with 3 slots and first_ 0, the new row takes slot 0
    // and slot 1 becomes the oldest.
    slot = &rows_[first_];
    first_ = (first_ + 1) % rows_.size();
  }
  slot->length = static_cast<std::uint8_t>(std::min<std::size_t>(text.size(), kMaxColumns));
  if (slot->length > 0) std::memcpy(slot->text.data(), text.data(), slot->length);
}

ScreenText Scrollback::View(const ScreenText& live, std::size_t back) const {
  ScreenText view;
  view.columns = live.columns;
  const auto columns = static_cast<std::size_t>(view.columns);
  for (auto& row : view.cells) row.fill(' ');
  for (std::size_t row = 0; row < kLastTextRow; ++row) {
    // With back 2, the top two rows come from Above(2) and Above(1), and live row 0 lands on row
    // 2.
    if (row >= back) {
      view.cells[row] = live.cells[row - back];
    } else {
      const std::string_view kept = Above(back - row);
      std::copy_n(kept.begin(), std::min(kept.size(), columns), view.cells[row].begin());
    }
  }
  return view;
}

void Scrollback::RowsLeaving(const CellConsole& console, int first_row, int last_row, RowExit how) {
  // A clear leaves the rows below the last one with text out: they were
  // never written.
  if (how == RowExit::kCleared || how == RowExit::kPaged)
    while (last_row >= first_row && console.RowView(last_row).empty()) --last_row;
  for (int row = first_row; row <= last_row; ++row) Keep(console.RowView(row));
}

}  // namespace korv
