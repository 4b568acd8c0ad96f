/*
 * Turns keys into one line of text while keeping the string, the cursor index and the console's
 * cells in step. ReadLine notes the cell where the line starts, then takes one key at a time
 * through WaitForKey until Enter, the end of input, an interrupt or an undo request returns.
 * Erase, Replace and Insert change the string and cursor_ first and then call Redraw, which writes
 * the changed tail. Rows and columns are computed from the start cell and the width, so start_row_
 * has to follow the screen when it scrolls.
 */
#include "screen/line_editor.h"

#include <algorithm>

namespace korv {

namespace {
constexpr std::uint8_t kBlank = ' ';
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kFirstPrintable = 32;
}  // namespace

// The start column is 1-based, hence the minus 1. With width 40 and a start at row 5, column 38,
// index 2 gives (37 + 2) / 40 = 0, the last cell of row 5, and index 3 gives 1, column 1 of row 6.
int LineEditor::RowOf(std::size_t index) const {
  return start_row_ + (start_column_ - 1 + static_cast<int>(index)) / width_;
}

int LineEditor::ColumnOf(std::size_t index) const {
  return (start_column_ - 1 + static_cast<int>(index)) % width_ + 1;
}

void LineEditor::PlaceCursor(Console& console, std::size_t index) {
  const int row = RowOf(index);
  const int column = ColumnOf(index);
  if (console.Row() != row || console.Column() != column) console.SetCursor(row, column);
}

// Expects cursor_ to hold its new value already, as the last step puts the console's cursor there.
// old_size is the length before the edit: a line cut from 10 characters to 7 gets three blanks
// written over its old end.
void LineEditor::Redraw(Console& console, const std::string& line, std::size_t from,
                        std::size_t old_size) {
  PlaceCursor(console, from);
  const std::size_t end = std::max(line.size(), old_size);
  for (std::size_t i = from; i < end; ++i) {
    console.Write(i < line.size() ? static_cast<std::uint8_t>(line[i]) : kBlank);
    // Only a character written into the last column of row 24 scrolls, and
    // only when it extends the line: the line then starts one row higher.
    const int expected_row = RowOf(i + 1);
    // If the next character should sit on row 25 but the console reports row 24, the screen has
    // moved up one row, so start_row_ drops by one and later positions come out right again.
    if (console.Row() < expected_row) start_row_ -= expected_row - console.Row();
  }
  PlaceCursor(console, cursor_);
}

// Removes the characters from index from up to, but not including, to. The cursor ends at from,
// which suits both Backspace (it moves back one) and Delete (it stays).
void LineEditor::Erase(Console& console, std::string& line, std::size_t from, std::size_t to) {
  if (from >= to) return;
  const std::size_t old_size = line.size();
  line.erase(from, to - from);
  cursor_ = from;
  Redraw(console, line, from, old_size);
}

void LineEditor::Replace(Console& console, std::string& line, const std::string& with) {
  const std::size_t old_size = line.size();
  line.assign(with);
  cursor_ = line.size();
  Redraw(console, line, 0, old_size);
}

void LineEditor::Insert(Console& console, std::string& line, std::uint8_t character) {
  if (line.size() >= kMaxInputLine) return;
  const std::size_t old_size = line.size();
  // Inserting shifts the tail right by one, so the redraw begins at the new character's own index,
  // cursor_ - 1 after the increment.
  line.insert(line.begin() + static_cast<std::ptrdiff_t>(cursor_), static_cast<char>(character));
  ++cursor_;
  Redraw(console, line, cursor_ - 1, old_size);
}

void LineEditor::CtrlLetter(Console& console, std::string& line, std::uint8_t letter) {
  switch (letter) {
    case 'A':
      cursor_ = 0;
      PlaceCursor(console, cursor_);
      break;
    case 'E':
      cursor_ = line.size();
      PlaceCursor(console, cursor_);
      break;
    case 'K':
      Erase(console, line, cursor_, line.size());
      break;
    case 'U':
      Erase(console, line, 0, cursor_);
      break;
    case 'W': {
      // Blanks before the cursor go first, then the word: at the end of "go north  " from moves
      // from 10 to 8 and then to 3, leaving "go ".
      std::size_t from = cursor_;
      while (from > 0 && line[from - 1] == ' ') --from;
      while (from > 0 && line[from - 1] != ' ') --from;
      Erase(console, line, from, cursor_);
      break;
    }
    default:
      break;
  }
}

// The position history_.size() stands for the draft, which is saved only on stepping away from it.
// Changes made to a recalled line are made on a copy: the kept line stays as it was, and the
// changes are lost at the next step.
void LineEditor::StepHistory(Console& console, std::string& line, int step) {
  if (step < 0 && history_at_ == 0) return;
  if (step > 0 && history_at_ == history_.size()) return;
  if (history_at_ == history_.size()) draft_.assign(line);
  history_at_ = step < 0 ? history_at_ - 1 : history_at_ + 1;
  Replace(console, line, history_at_ == history_.size() ? draft_ : history_[history_at_]);
}

// Only a repeat of the newest line is skipped; an older duplicate is kept again. history_at_ is
// not adjusted here, since ReadLine sets it afresh at its start.
void LineEditor::Remember(const std::string& line) {
  if (line.empty() || (!history_.empty() && history_.back() == line)) return;
  if (history_.size() >= kHistoryLines) history_.erase(history_.begin());
  history_.push_back(line);
}

KeyEvent LineEditor::WaitForKey(KeySource& keys, const std::string& line) {
  // The line is in sight of LineBeingTyped only for the wait, whichever
  // way the wait is left.
  struct Shown {
    const std::string*& at;
    ~Shown() { at = nullptr; }
  } shown{reading_};
  reading_ = &line;
  return keys.NextKey(kWaitForever);
}

InputStatus LineEditor::ReadLine(Console& console, KeySource& keys, InputKind kind,
                                 std::string& line) {
  // Both reserve once; keys then cost no allocation.
  line.clear();
  line.reserve(kMaxInputLine);
  draft_.reserve(kMaxInputLine);
  start_row_ = console.Row();
  start_column_ = console.Column();
  // RowOf and ColumnOf divide by the width, so it must not be 0.
  width_ = std::max(console.Width(), 1);
  cursor_ = 0;
  history_at_ = history_.size();
  const bool command_line = kind == InputKind::kLine;

  for (;;) {
    // Set just for the wait and cleared right after it, so AtEmptyCommandLine is false while a key
    // is being handled.
    empty_command_line_ = command_line && line.empty();
    const KeyEvent event = WaitForKey(keys, line);
    empty_command_line_ = false;
    if (event.status == KeyStatus::kTimedOut) continue;
    if (event.status == KeyStatus::kInterrupted) return InputStatus::kInterrupted;
    const Key key = event.key;
    const bool enter = event.status == KeyStatus::kKey && key.code == KeyCode::kEnter &&
                       !key.Has(key_modifier::kAlt | key_modifier::kCtrl);
    if (event.status == KeyStatus::kEnded && line.empty()) return InputStatus::kEnded;
    if (event.status == KeyStatus::kEnded || enter) {
      // Enter goes to column 1 of the next row from the end of the line,
      // wherever the cursor stood in it.
      PlaceCursor(console, line.size());
      console.Write(kCarriageReturn);
      if (command_line) Remember(line);
      return InputStatus::kReady;
    }
    if (key.Has(key_modifier::kAlt)) continue;
    if (key.code == KeyCode::kCharacter) {
      if (key.Has(key_modifier::kCtrl) && key.character == 'Z') {
        // The core takes the last command line back and puts the screen
        // back as it was, so the typed text is left as it stands.
        if (!command_line) continue;
        line.clear();
        return InputStatus::kUndoRequested;
      }
      // Letters with Ctrl must be taken out before the insertion below, or Ctrl+A would put an A
      // into the line.
      if (key.Has(key_modifier::kCtrl)) {
        CtrlLetter(console, line, key.character);
      } else if (key.character >= kFirstPrintable) {
        Insert(console, line, key.character);
      }
      continue;
    }
    switch (key.code) {
      case KeyCode::kLeft:
        if (cursor_ > 0) PlaceCursor(console, --cursor_);
        break;
      case KeyCode::kRight:
        if (cursor_ < line.size()) PlaceCursor(console, ++cursor_);
        break;
      case KeyCode::kHome:
        cursor_ = 0;
        PlaceCursor(console, cursor_);
        break;
      case KeyCode::kEnd:
        cursor_ = line.size();
        PlaceCursor(console, cursor_);
        break;
      case KeyCode::kBackspace:
        if (cursor_ > 0) Erase(console, line, cursor_ - 1, cursor_);
        break;
      case KeyCode::kDelete:
        if (cursor_ < line.size()) Erase(console, line, cursor_, cursor_ + 1);
        break;
      case KeyCode::kUp:
        if (command_line) StepHistory(console, line, -1);
        break;
      case KeyCode::kDown:
        if (command_line) StepHistory(console, line, +1);
        break;
      default:
        break;
    }
  }
}

}  // namespace korv
