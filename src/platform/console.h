#pragma once
// The text console the core writes to and reads from: 25 rows of 40 or 80
// columns, rows and columns counted from 1.
//
// Waits: ReadLine, WaitKey and KeyPressed here, and Sleep and
// InterruptRequested of System, are the only calls in which a front-end may
// block, pump its window's or terminal's events, or redraw. Every other
// call changes the screen model and returns at once; what it changed is
// shown at the next wait. None of them throws: a wait returns what happened
// (a line, a key, the end of the input, an interrupt) and the core decides
// what that means for the program.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korv {

constexpr int kScreenRows = 25;
constexpr int kLastTextRow = 24;  // scrolling moves rows 1 to 24; row 25 is never used
// With pictures shown, the text window is the rows below the picture area
// (rows 1 to 20): rows 21 to 24 of the 40 columns.
constexpr int kWindowTopRow = 21;
constexpr int kWindowColumns = 40;
constexpr int kMaxColumns = 80;
constexpr std::size_t kMaxInputLine = 255;

// The three kinds of input wait.
enum class InputKind { kLine, kAnswer, kKey };

// How an input wait ended.
enum class InputStatus {
  kReady,        // a line was read, a key pressed
  kEnded,        // the input has ended (standard input closed, a script used up)
  kInterrupted,  // the player asked to leave (Ctrl+C, a closed window)
  // Only at a command line: the player asked to take the last command line
  // back (Ctrl+Z, or a line that is exactly kUndoLine). Nothing is echoed.
  kUndoRequested,
};

// The typed line that asks for undo in a front-end of whole lines.
constexpr std::string_view kUndoLine = "\\undo";

// Every cell of the screen with its width and the cursor: what undo and
// resume put back.
struct ScreenCells {
  int width = 40;
  int row = 1;
  int column = 1;
  std::array<std::array<std::uint8_t, kMaxColumns>, kScreenRows> cells{};
  bool operator==(const ScreenCells&) const = default;
};

class Console {
 public:
  virtual ~Console() = default;

  // The cursor and the width are read for nearly every word the core
  // writes, so they are fields each console keeps up to date rather than
  // calls.
  int Row() const { return row_; }
  int Column() const { return column_; }
  virtual void SetCursor(int row, int column) = 0;
  // Writes one character at the cursor. After a write into the last column
  // the cursor continues in column 1 of the next row; a carriage return or a
  // line feed moves to column 1 of the next row; such a move from row 24
  // scrolls rows 1 to 24 up by one. The bell character beeps and takes no
  // cell.
  virtual void Write(std::uint8_t ch) = 0;
  // Writes the characters in turn, exactly as Write would one by one; a
  // console may place a run of them at once.
  virtual void WriteText(std::string_view text) {
    for (char c : text) Write(static_cast<std::uint8_t>(c));
  }
  // Blanks every cell (and, on the graphics screen, the picture plane) and
  // puts the cursor at row 1, column 1.
  virtual void Clear() = 0;
  // Sets the text width (40 or 80) and clears the screen.
  virtual void SetWidth(int columns) = 0;
  int Width() const { return width_; }
  // The byte in a cell; a blank for a cell never written.
  virtual std::uint8_t Cell(int row, int column) const = 0;
  // The cells of a row up to the width, its trailing blanks removed; valid
  // until the cells next change.
  virtual std::string_view RowView(int row) const = 0;

  // A wait: reads one line of at most 255 characters into line, echoed at
  // the cursor, then moves to column 1 of the next row. The line is only
  // meaningful when the result is kReady.
  virtual InputStatus ReadLine(InputKind kind, std::string& line) = 0;
  // In place of a wait: takes line as the reply to the wait just told to the
  // input watcher, echoed and observed exactly as a typed line is (the
  // command line may answer a start-up question for the player).
  virtual void GiveLine(InputKind kind, std::string_view line) = 0;
  // A wait: until a key is pressed, which is discarded. Never spins.
  virtual InputStatus WaitKey() = 0;
  // A wait that does not block: whether a key is waiting.
  virtual bool KeyPressed() = 0;
  // An 800 Hz beep.
  virtual void Beep() = 0;

  // The whole screen, and putting it back as it was (undo, resume): the
  // rows put back count as shown already, so a front-end that streams rows
  // does not show them again.
  virtual void CopyCells(ScreenCells& screen) const = 0;
  virtual void RestoreCells(const ScreenCells& screen) = 0;
  // A line of the front-end's own in row 25, which the game never writes
  // (the undo notice): shown at once and gone when the next line is read.
  virtual void ShowNotice(std::string_view text) = 0;

 protected:
  int row_ = 1;     // 1 to 25
  int column_ = 1;  // 1 to width_
  int width_ = 40;  // 40 or 80
};

}  // namespace korv
