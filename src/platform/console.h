#pragma once
// The text console the core writes to and reads from: 25 rows of 40 or 80
// columns, rows and columns counted from 1.

#include <cstdint>
#include <optional>
#include <string>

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

class Console {
 public:
  virtual ~Console() = default;

  virtual int Row() const = 0;
  virtual int Column() const = 0;
  virtual void SetCursor(int row, int column) = 0;
  // Writes one character at the cursor. After a write into the last column
  // the cursor continues in column 1 of the next row; a carriage return or a
  // line feed moves to column 1 of the next row; such a move from row 24
  // scrolls rows 1 to 24 up by one. The bell character beeps and takes no
  // cell.
  virtual void Write(std::uint8_t ch) = 0;
  // Blanks every cell (and, on the graphics screen, the picture plane) and
  // puts the cursor at row 1, column 1.
  virtual void Clear() = 0;
  // Sets the text width (40 or 80) and clears the screen.
  virtual void SetWidth(int columns) = 0;
  virtual int Width() const = 0;
  // The byte in a cell; a blank for a cell never written.
  virtual std::uint8_t Cell(int row, int column) const = 0;

  // Reads one line of at most 255 characters and echoes it at the cursor,
  // then moves to column 1 of the next row. Returns nothing when the input
  // has ended.
  virtual std::optional<std::string> ReadLine(InputKind kind) = 0;
  // Waits until a key is pressed and discards it. Never spins.
  virtual void WaitKey() = 0;
  // Non-blocking test for a key press.
  virtual bool KeyPressed() = 0;
  // An 800 Hz beep.
  virtual void Beep() = 0;
};

}  // namespace korv
