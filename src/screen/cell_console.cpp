/*
 * Stores characters in a ring of text rows, moves the cursor with wrapping and scrolling, and
 * reports the changes to hooks and row observers. A full row and a line break both go through
 * NextRow, which scrolls when the cursor is already on row 24 or below. Rows are reached through
 * SlotOf because scrolling changes which slot holds a row; row 25 keeps a fixed slot. Observers
 * hear of leaving rows before the cells change, so they can still read the text. Lines come from
 * the line editor when there is a key source, otherwise from FetchLine, and a line taken ends in
 * LineTaken.
 */
#include "screen/cell_console.h"

#include <algorithm>
#include <cstring>

#include "base/byte_runs.h"

namespace korv {

namespace {
constexpr std::uint8_t kBlank = ' ';
constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kCarriageReturn = 13;

// The characters that take no cell: the bell and the two line breaks.
bool TakesNoCell(std::uint8_t ch) {
  return !TakesACell::One(ch);
}
}  // namespace

CellConsole::CellConsole(KeySource* keys) : keys_(keys) {
  for (auto& row : cells_) row.fill(kBlank);
}

void CellConsole::BlankSlot(std::size_t slot) {
  cells_[slot].fill(kBlank);
  written_[slot] = 0;
}

void CellConsole::SetCursor(int row, int column) {
  row = std::clamp(row, 1, kScreenRows);
  // Keeps column_ within 1 to width_, which WriteText relies on for at least one cell of room.
  column = std::clamp(column, 1, width_);
  // A jump up, other than the step back to the last cell of the row above,
  // pages the rows below it away: they are written over from here.
  if (!observers_.empty() && row < row_ && (row != row_ - 1 || column != width_))
    TellRowsLeaving(row, kLastTextRow, RowExit::kPaged);
  if (row != row_) LeavingRow(row_, false);
  row_ = row;
  column_ = column;
}

void CellConsole::NextRow(bool line_break) {
  LeavingRow(row_, line_break);
  column_ = 1;
  // Row 25 counts too: a line break there scrolls rows 1 to 24 and puts the cursor on row 24.
  if (row_ >= kLastTextRow) {
    if (!observers_.empty()) TellRowsLeaving(1, 1, RowExit::kScrolled);
    BeforeScroll();
    // The old row 1 becomes the new, blank row 24.
    BlankSlot(top_slot_);
    // Only slots 0 to 23 belong to the ring. With top_slot_ 0, slot 0 is blanked and the top
    // becomes 1; row 24 then maps to 1 + 23 = 24, which wraps to the blanked slot 0.
    if (++top_slot_ == kLastTextRow) top_slot_ = 0;
    row_ = kLastTextRow;
  } else {
    ++row_;
  }
}

void CellConsole::Write(std::uint8_t ch) {
  if (ch == kBell) {
    SoundBeep();
    return;
  }
  if (ch == kCarriageReturn || ch == kLineFeed) {
    NextRow(true);
    return;
  }
  const std::size_t slot = SlotOf(row_);
  cells_[slot][static_cast<std::size_t>(column_ - 1)] = ch;
  // Takes the larger value because the cursor may have moved back: writing column 5 of a row
  // filled up to 12 must keep 12, or RowView would cut the text.
  written_[slot] = std::max(written_[slot], static_cast<std::uint8_t>(column_));
  CellsWritten(row_, column_, column_);
  // The cursor wraps as soon as the last column is filled, so at width 40 a line feed after 40
  // characters from column 1 leaves an empty row.
  if (column_ >= width_) {
    NextRow(false);
  } else {
    ++column_;
  }
}

void CellConsole::WriteText(std::string_view text) {
  const auto* at = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::uint8_t* const end = at + text.size();
  while (at < end) {
    if (TakesNoCell(*at)) {
      Write(*at++);
      continue;
    }
    // The run of characters that stays in this row goes in at once; only
    // its last character can reach the last column.
    const auto room = static_cast<std::size_t>(width_ - column_ + 1);
    // At width 40 and column 38, room is 3: ten plain characters go in as 3, a wrap, then 7 on the
    // next row.
    const std::size_t most = std::min(room, static_cast<std::size_t>(end - at));
    const std::size_t slot = SlotOf(row_);
    const std::size_t run = CopyWhile<TakesACell>(at, most, cells_[slot].data() + column_ - 1);
    at += run;
    const int last_column = column_ + static_cast<int>(run) - 1;
    written_[slot] = std::max(written_[slot], static_cast<std::uint8_t>(last_column));
    CellsWritten(row_, column_, last_column);
    if (last_column >= width_) {
      // NextRow calls LeavingRow before it resets the column, so the cursor must stand on the last
      // column here, as it does in Write.
      column_ = last_column;
      NextRow(false);
    } else {
      column_ = last_column + 1;
    }
  }
}

void CellConsole::Clear() {
  if (!observers_.empty()) TellRowsLeaving(1, kLastTextRow, RowExit::kCleared);
  notice_shown_ = false;
  for (std::size_t slot = 0; slot < cells_.size(); ++slot) BlankSlot(slot);
  // With all slots blank the ring can start anywhere; slot 0 makes slots and rows line up again.
  top_slot_ = 0;
  if (graphics_) {
    video_.fill(0);
    ++video_changes_;
    PictureChanged();
  }
  row_ = 1;
  column_ = 1;
  Cleared();
}

void CellConsole::SetWidth(int columns) {
  width_ = std::clamp(columns, 1, kMaxColumns);
  Clear();
}

std::uint8_t CellConsole::Cell(int row, int column) const {
  if (row < 1 || row > kScreenRows || column < 1 || column > kMaxColumns) return kBlank;
  return cells_[SlotOf(row)][static_cast<std::size_t>(column - 1)];
}

std::string CellConsole::RowText(int row) const {
  return std::string(RowView(row));
}

void CellConsole::TellRowsLeaving(int first_row, int last_row, RowExit how) {
  for (RowObserver* observer : observers_) observer->RowsLeaving(*this, first_row, last_row, how);
}

// Drops every entry for this observer, and does nothing if it was not added.
void CellConsole::RemoveRowObserver(RowObserver& observer) {
  std::erase(observers_, &observer);
}

void CellConsole::CopyCells(ScreenCells& screen) const {
  screen.width = width_;
  screen.row = row_;
  screen.column = column_;
  // Rows 1 to 24 in order are the ring from top_slot_ on, then its start.
  const auto from_top = cells_.begin() + static_cast<std::ptrdiff_t>(top_slot_);
  // With top_slot_ 3, slots 3 to 23 become rows 1 to 21 and slots 0 to 2 become rows 22 to 24, so
  // the copy does not depend on the scroll position.
  const auto ring_end = cells_.begin() + kLastTextRow;
  const auto after = std::copy(from_top, ring_end, screen.cells.begin());
  std::copy(cells_.begin(), from_top, after);
  screen.cells[kLastTextRow] = cells_[kLastTextRow];
}

void CellConsole::RestoreCells(const ScreenCells& screen) {
  width_ = std::clamp(screen.width, 1, kMaxColumns);
  row_ = std::clamp(screen.row, 1, kScreenRows);
  column_ = std::clamp(screen.column, 1, width_);
  // The rows go back in order, the ring starting again at its first slot.
  top_slot_ = 0;
  cells_ = screen.cells;
  // The copied cells come without their text lengths, so each row is marked as full; RowView then
  // finds the end by skipping blanks.
  written_.fill(static_cast<std::uint8_t>(kMaxColumns));
  // Row 25 now holds whatever the saved screen had, and LineTaken must not blank it as a notice.
  notice_shown_ = false;
  Restored();
  for (RowObserver* observer : observers_) observer->ScreenRestored(*this);
}

void CellConsole::ShowNotice(std::string_view text) {
  const std::size_t slot = SlotOf(kScreenRows);
  auto& cells = cells_[slot];
  cells.fill(kBlank);
  written_[slot] = static_cast<std::uint8_t>(kMaxColumns);
  // Cut to the width, which also keeps the copy inside the row's cells. The cursor does not move.
  const std::size_t length = std::min(text.size(), static_cast<std::size_t>(width_));
  std::memcpy(cells.data(), text.data(), length);
  notice_shown_ = true;
  NoticeShown(text.substr(0, length));
  for (RowObserver* observer : observers_) observer->NoticeShown(text.substr(0, length));
}

InputStatus CellConsole::ReadLine(InputKind kind, std::string& line) {
  const InputStatus status = ReadAndEcho(kind, line);
  // When input ends or is interrupted no line was taken, so observers hear nothing and a notice
  // stays up.
  if (status == InputStatus::kReady || status == InputStatus::kUndoRequested)
    LineTaken(kind, status == InputStatus::kReady ? std::string_view(line) : kUndoLine);
  return status;
}

void CellConsole::GiveLine(InputKind kind, std::string_view line) {
  line = line.substr(0, std::min(line.size(), kMaxInputLine));
  EchoLine(line);
  LineTaken(kind, line);
}

void CellConsole::LineTaken(InputKind kind, std::string_view line) {
  // Observers are told before the notice is blanked, so row 25 still holds it during LineRead.
  for (RowObserver* observer : observers_) observer->LineRead(kind, line);
  if (notice_shown_) {
    BlankSlot(SlotOf(kScreenRows));
    notice_shown_ = false;
  }
}

void CellConsole::EchoLine(std::string_view line) {
  // The echo is written like any other characters: a carriage return or a
  // line feed in the typed text moves to the next row, a bell beeps.
  WriteText(line);
  LineEchoed();
  NextRow(true);
}

InputStatus CellConsole::ReadAndEcho(InputKind kind, std::string& line) {
  // The line editor echoes while keys arrive, so this path must not call EchoLine as well.
  if (keys_) return editor_.ReadLine(*this, *keys_, kind, line);
  const InputStatus status = FetchLine(kind, line);
  if (status != InputStatus::kReady) return status;
  // Only a command line can ask for undo, and the request is returned before the echo, so it
  // leaves no trace on the screen.
  if (kind == InputKind::kLine && line == kUndoLine) return InputStatus::kUndoRequested;
  if (line.size() > kMaxInputLine) line.resize(kMaxInputLine);
  EchoLine(line);
  return status;
}

InputStatus CellConsole::FetchLine(InputKind kind, std::string& line) {
  (void)kind;
  line.clear();
  return InputStatus::kEnded;
}

InputStatus CellConsole::FetchKey() {
  if (!keys_) return InputStatus::kReady;
  for (;;) {
    // Only the status is used; which key was pressed is dropped. A timeout just waits again.
    switch (keys_->NextKey(kWaitForever).status) {
      case KeyStatus::kKey:
        return InputStatus::kReady;
      case KeyStatus::kEnded:
        return InputStatus::kEnded;
      case KeyStatus::kInterrupted:
        return InputStatus::kInterrupted;
      case KeyStatus::kTimedOut:
        break;
    }
  }
}

bool CellConsole::PollKey() {
  return !keys_ || keys_->KeyWaiting();
}

void CellConsole::SwitchToGraphics() {
  // Set before Clear, which wipes the picture plane only when graphics_ is true.
  graphics_ = true;
  width_ = 40;
  Clear();
}

}  // namespace korv
