#pragma once
// The screen model every front-end shares: 25 rows of text cells over the
// picture plane, the cursor with continuation and scrolling, and the echo of
// typed lines. A front-end supplies the input in one of two ways and shows
// the result through the hooks.
//
// Whole lines (the headless front-end, scripted tests): without a key
// source, ReadLine takes a finished line from FetchLine and echoes it.
//
// Keys (a window, a terminal, a browser): given a key source, ReadLine reads
// the line key by key with the line editor, which echoes as the player
// types; key waits and key tests go to the key source too. Such a front-end
// only overrides the hooks it needs for showing the screen, and draws in
// its key source's waits:
//
//   class WindowKeys : public KeySource { ... };  // the library's events
//   class WindowConsole : public CellConsole {
//    public:
//     explicit WindowConsole(WindowKeys& keys) : CellConsole(&keys) {}
//     void PictureChanged() override { picture_dirty_ = true; }
//   };
//
// A CellConsole on a QueuedKeys (queued_keys.h) is the smallest such
// console; the tests play whole games on one.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "screen/line_editor.h"

namespace korv {

class CellConsole;

// How rows leave the screen for good.
enum class RowExit {
  kScrolled,  // row 1, as rows 1 to 24 move up
  kCleared,   // every row, as the screen is cleared
  kPaged,     // the rows from the cursor's new row down, as the cursor jumps up to
              // page the text window (a step back to the row above is no jump)
};

// Told about rows that leave the screen and about screens put back: the
// scroll-back and the transcript are such. Calls come from the console's
// own calls and must not write to it.
class RowObserver {
 public:
  virtual ~RowObserver() = default;
  // Rows first_row to last_row, still holding their text, are about to go.
  virtual void RowsLeaving(const CellConsole& console, int first_row, int last_row,
                           RowExit how) = 0;
  // The whole screen has been put back (undo, resume).
  virtual void ScreenRestored(const CellConsole& console) { (void)console; }
  virtual void NoticeShown(std::string_view text) { (void)text; }
  // A line was read (kUndoLine for a request to undo).
  virtual void LineRead(InputKind kind, std::string_view line) { (void)kind, (void)line; }
};

class CellConsole : public Console, public Graphics {
 public:
  // keys: where keys come from, or nothing for a front-end of whole lines.
  // The source must outlive the console.
  explicit CellConsole(KeySource* keys = nullptr);

  void SetCursor(int row, int column) override;
  void Write(std::uint8_t ch) override;
  void WriteText(std::string_view text) override;
  void Clear() override;
  void SetWidth(int columns) override;
  std::uint8_t Cell(int row, int column) const override;
  InputStatus ReadLine(InputKind kind, std::string& line) override;
  void GiveLine(InputKind kind, std::string_view line) override;
  InputStatus WaitKey() override { return FetchKey(); }
  bool KeyPressed() override { return PollKey(); }
  void Beep() override { SoundBeep(); }
  void CopyCells(ScreenCells& screen) const override;
  void RestoreCells(const ScreenCells& screen) override;
  void ShowNotice(std::string_view text) override;

  // Whether the line editor waits for the first key of a command line
  // (see LineEditor::AtEmptyCommandLine).
  bool AtEmptyCommandLine() const { return editor_.AtEmptyCommandLine(); }
  // The line the line editor waits in (see LineEditor::LineBeingTyped).
  std::optional<LineEditor::TypedLine> LineBeingTyped() const { return editor_.LineBeingTyped(); }

  // Observers are told in the order they were added; each must outlive
  // the console or be removed first.
  void AddRowObserver(RowObserver& observer) { observers_.push_back(&observer); }
  void RemoveRowObserver(RowObserver& observer);

  void SwitchToGraphics() override;
  bool GraphicsActive() const override { return graphics_; }
  VideoMemory& Video() override {
    ++video_changes_;
    return video_;
  }
  const VideoMemory& Video() const override { return video_; }
  std::uint64_t VideoChanges() const override { return video_changes_; }
  void SetBackground(int colour) override { background_ = colour; }
  void SetPalette(int palette) override { palette_ = palette; }
  int Background() const override { return background_; }
  int Palette() const override { return palette_; }

  // The text of a row with its trailing blanks removed.
  std::string RowText(int row) const;
  // Defined here, so that a front-end's own calls are inlined.
  std::string_view RowView(int row) const override {
    if (row < 1 || row > kScreenRows) return {};
    const std::size_t slot = SlotOf(row);
    const RowCells& cells = cells_[slot];
    std::size_t last = std::min<std::size_t>(written_[slot], static_cast<std::size_t>(width_));
    while (last > 0 && cells[last - 1] == ' ') --last;
    return {reinterpret_cast<const char*>(cells.data()), last};
  }

 protected:
  // Whole-line input: the line typed by the player into line (it is cut to
  // 255 characters here). Not called when the console reads keys; without
  // keys and without this hook the input has ended.
  virtual InputStatus FetchLine(InputKind kind, std::string& line);
  // The key wait and the key test. With keys: the next key from the source,
  // and whether one is waiting. Without: a wait that returns at once, and
  // a key always there.
  virtual InputStatus FetchKey();
  virtual bool PollKey();
  virtual void SoundBeep() {}
  // The cursor is about to leave a row: by a line break (carriage return,
  // line feed, Enter), or otherwise (continuation, a cursor move).
  virtual void LeavingRow(int row, bool line_break) { (void)row, (void)line_break; }
  // Rows 1 to 24 are about to move up by one.
  virtual void BeforeScroll() {}
  virtual void Cleared() {}
  // The echoed whole line has been written; the cursor is still on its row.
  virtual void LineEchoed() {}
  // The screen has been put back by RestoreCells.
  virtual void Restored() {}
  // The notice of ShowNotice is on row 25.
  virtual void NoticeShown(std::string_view text) { (void)text; }
  // Characters have just been stored in the cells of columns first to last
  // of the row (not called for the carriage return, the line feed and the
  // bell, which take no cell).
  virtual void CellsWritten(int row, int first_column, int last_column) {
    (void)row, (void)first_column, (void)last_column;
  }

  // Where row `row` (1 to 25) is kept in cells_, 0 to 24. Rows 1 to 24 move
  // through the slots as the screen scrolls, so a front-end that keeps
  // something per row keeps it per slot: it then moves with its row.
  std::size_t SlotOf(int row) const {
    if (row == kScreenRows) return kLastTextRow;
    const std::size_t slot = top_slot_ + static_cast<std::size_t>(row - 1);
    return slot < kLastTextRow ? slot : slot - kLastTextRow;
  }

 private:
  using RowCells = std::array<std::uint8_t, kMaxColumns>;

  void NextRow(bool line_break);
  void BlankSlot(std::size_t slot);
  InputStatus ReadAndEcho(InputKind kind, std::string& line);
  // The end of every line read or given: the observers told, the notice gone.
  void LineTaken(InputKind kind, std::string_view line);
  void EchoLine(std::string_view line);
  void TellRowsLeaving(int first_row, int last_row, RowExit how);

  KeySource* keys_ = nullptr;
  LineEditor editor_;
  std::vector<RowObserver*> observers_;
  bool notice_shown_ = false;

  // Rows 1 to 24 are a ring that starts at top_slot_, so that scrolling
  // blanks one row instead of moving 23; row 25 is the last slot.
  std::array<RowCells, kScreenRows> cells_{};
  std::size_t top_slot_ = 0;
  // Per slot: every cell from this many on is blank (it may be less), so
  // that finding a row's end rarely looks at the blanks after the text.
  std::array<std::uint8_t, kScreenRows> written_{};
  VideoMemory video_{};
  std::uint64_t video_changes_ = 0;
  bool graphics_ = false;
  int background_ = 0;
  int palette_ = 0;
};

}  // namespace korv
