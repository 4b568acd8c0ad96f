#pragma once
// Reading a line from keys, for the key-driven front-ends: every key is
// echoed at the cursor as it is typed, the line can be edited in place, and
// earlier command lines can be called back. A line typed straight through
// leaves the cells exactly as the echo of a whole line does (cell_console.h):
// the same characters in the same cells, the same scrolling, and Enter
// moving to column 1 of the next row.
//
// Keys: printable characters are inserted at the cursor (at most 255 in the
// line; more are ignored); Left, Right, Home, End, Ctrl+A (start), Ctrl+E
// (end) move; Backspace and Delete remove one character, Ctrl+K everything
// from the cursor on, Ctrl+U everything before it, Ctrl+W the word before
// it; Up and Down step through the command lines typed before (only at a
// command line: answers to questions are neither kept nor offered); Enter
// ends the line. Ctrl+Z at a command line ends the wait with
// kUndoRequested. Other keys, and keys with Alt, are ignored.
//
// The line may wrap over several rows (up to seven in 40 columns) and may
// scroll the screen; the editor follows its first row through that.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/keys.h"

namespace korv {

class LineEditor {
 public:
  // Command lines kept for Up and Down; the oldest go first.
  static constexpr std::size_t kHistoryLines = 100;

  // Reads one line from the keys, echoing on the console, which the line
  // starts at the cursor on rows 1 to 24. kEnded with text typed ends the
  // line as Enter would (like a last line of standard input without a line
  // feed); the next read then meets the end.
  InputStatus ReadLine(Console& console, KeySource& keys, InputKind kind, std::string& line);

  // Whether a command line with nothing typed in it waits for its next
  // key: the moment a front-end may take `?` as a request for help.
  bool AtEmptyCommandLine() const { return empty_command_line_; }

  // While ReadLine waits for a key: the line typed so far and the cursor's
  // index in it. Nothing at other times (a key wait, the game running).
  struct TypedLine {
    std::string_view text;
    std::size_t cursor = 0;
  };
  std::optional<TypedLine> LineBeingTyped() const {
    if (!reading_) return std::nullopt;
    return TypedLine{*reading_, cursor_};
  }

  // The command lines kept, oldest first.
  const std::vector<std::string>& History() const { return history_; }

 private:
  // Where the character at index of the line sits.
  int RowOf(std::size_t index) const;
  int ColumnOf(std::size_t index) const;
  void PlaceCursor(Console& console, std::size_t index);
  // Writes the line from index from on, blanks the cells up to old_size
  // that the line no longer covers, and puts the cursor back.
  void Redraw(Console& console, const std::string& line, std::size_t from, std::size_t old_size);
  void Erase(Console& console, std::string& line, std::size_t from, std::size_t to);
  void Replace(Console& console, std::string& line, const std::string& with);
  void Insert(Console& console, std::string& line, std::uint8_t character);
  // Ctrl+A, E, K, U and W; other letters do nothing.
  void CtrlLetter(Console& console, std::string& line, std::uint8_t letter);
  void StepHistory(Console& console, std::string& line, int step);
  void Remember(const std::string& line);
  // The next key, with the line shown to LineBeingTyped while it is awaited.
  KeyEvent WaitForKey(KeySource& keys, const std::string& line);

  std::vector<std::string> history_;
  std::string draft_;  // the line being typed while the history is shown
  // The state of the line being read.
  int start_row_ = 1;
  int start_column_ = 1;
  int width_ = 80;
  std::size_t cursor_ = 0;      // index in the line
  std::size_t history_at_ = 0;  // history_.size(): the draft
  bool empty_command_line_ = false;
  const std::string* reading_ = nullptr;  // the line, while waiting for a key
};

}  // namespace korv
