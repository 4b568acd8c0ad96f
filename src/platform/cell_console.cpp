/*
 * Keeps the text screen as a grid of cells with a cursor, and turns written characters, cursor
 * moves and line input into changes of that grid. Write stores a character and hands row ends to
 * NextRow, which wraps or scrolls; ReadLine echoes through the same Write, so typed text follows
 * the same rules. Hooks such as LeavingRow and CellWritten are called along the way. Rows and
 * columns count from 1, while the cell arrays count from 0.
 */
#include "platform/cell_console.h"

#include <algorithm>
#include <cstring>

namespace korv {

namespace {
constexpr std::uint8_t kBlank = ' ';
constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kCarriageReturn = 13;
}  // namespace

CellConsole::CellConsole(KeySource* keys) : keys_(keys) {
  for (auto& row : cells_) row.fill(kBlank);
}

void CellConsole::SetCursor(int row, int column) {
  row = std::clamp(row, 1, kScreenRows);
  column = std::clamp(column, 1, width_);
  if (row != row_) LeavingRow(row_, false);
  row_ = row;
  column_ = column;
}

// Hooks run before the change they announce, so they still see the old cursor and the unscrolled
// cells. From row 24 or 25 the cursor ends on row 24, and row 25 keeps its cells.
void CellConsole::NextRow(bool line_break) {
  LeavingRow(row_, line_break);
  column_ = 1;
  if (row_ >= kLastTextRow) {
    BeforeScroll();
    for (int r = 1; r < kLastTextRow; ++r)
      cells_[static_cast<std::size_t>(r - 1)] = cells_[static_cast<std::size_t>(r)];
    cells_[kLastTextRow - 1].fill(kBlank);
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
  cells_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(column_ - 1)] = ch;
  CellWritten(row_, column_);
  // Wrapping happens at once: at width 40, a character in column 40 leaves the cursor in column 1
  // below, so a carriage return written next moves down one more row.
  if (column_ >= width_) {
    NextRow(false);
  } else {
    ++column_;
  }
}

void CellConsole::Clear() {
  for (auto& row : cells_) row.fill(kBlank);
  if (graphics_) {
    video_.fill(0);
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
  return cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

std::string_view CellConsole::RowView(int row) const {
  if (row < 1 || row > kScreenRows) return {};
  const auto& cells = cells_[static_cast<std::size_t>(row - 1)];
  std::size_t last = static_cast<std::size_t>(width_);
  // The headless front-end asks for every row it shows, most of them short
  // or empty: blanks are skipped eight cells at a time first.
  constexpr std::uint64_t kEightBlanks = 0x2020202020202020ull;
  // For "OK" at width 40, last drops from 40 to 8 in four steps; the group holding the letters
  // stops the loop, and the byte loop trims 8 to 2.
  for (std::uint64_t eight = 0; last >= 8; last -= 8) {
    std::memcpy(&eight, cells.data() + last - 8, 8);
    if (eight != kEightBlanks) break;
  }
  while (last > 0 && cells[last - 1] == kBlank) --last;
  return {reinterpret_cast<const char*>(cells.data()), last};
}

std::string CellConsole::RowText(int row) const {
  return std::string(RowView(row));
}

InputStatus CellConsole::ReadLine(InputKind kind, std::string& line) {
  if (keys_) return editor_.ReadLine(*this, *keys_, kind, line);
  const InputStatus status = FetchLine(kind, line);
  if (status != InputStatus::kReady) return status;
  if (line.size() > kMaxInputLine) line.resize(kMaxInputLine);
  // The echo is written like any other characters: a carriage return or a
  // line feed in the typed text moves to the next row, a bell beeps.
  for (char c : line) Write(static_cast<std::uint8_t>(c));
  LineEchoed();
  NextRow(true);
  return status;
}

InputStatus CellConsole::FetchLine(InputKind kind, std::string& line) {
  (void)kind;
  line.clear();
  return InputStatus::kEnded;
}

// Without a key source this returns at once, and PollKey likewise reports a key as waiting. A
// timeout merely starts the wait again.
InputStatus CellConsole::FetchKey() {
  if (!keys_) return InputStatus::kReady;
  for (;;) {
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
  // Must be set before Clear, which zeroes the video memory only in graphics mode.
  graphics_ = true;
  width_ = 40;
  Clear();
}

}  // namespace korv
