#pragma once
// The headless front-end: the console is the in-memory cell screen, input
// comes from standard input, and the text goes to standard output as a
// readable stream: each finished row once, and the prompt before input is
// read. Only what was written since a row last went out is shown again, so
// text that a new text overwrites only in part (a text window paged in place)
// comes out once. The stream is for people and pipes: the cells' bytes go out
// as the UTF-8 of their code page 437 glyphs, so no byte of a game's text
// reaches the terminal as a control byte. Key waits read nothing and return
// at once.

#include <algorithm>
#include <array>
#include <cstdio>

#include "screen/cell_console.h"

namespace korv {

class PlainConsole final : public CellConsole {
 public:
  // A read that Ctrl+C breaks off ends the wait as interrupted (the SIGINT
  // handler of PosixSystem must be installed for that).
  PlainConsole(int input_fd, std::FILE* output);
  ~PlainConsole() override;
  PlainConsole(const PlainConsole&) = delete;
  PlainConsole& operator=(const PlainConsole&) = delete;
  // Shows what is left of the cursor's row when the program ends.
  void Finish();
  // The reason (an errno value) the stream could first not be written, or 0.
  // Once it fails, every wait for input ends as the end of the input.
  int OutputError() const { return output_error_; }

 protected:
  InputStatus FetchLine(InputKind kind, std::string& line) override;
  InputStatus FetchKey() override;
  bool PollKey() override { return true; }
  void SoundBeep() override {}
  void LeavingRow(int row, bool line_break) override;
  void BeforeScroll() override;
  void Cleared() override;
  void LineEchoed() override;
  void CellsWritten(int row, int first_column, int last_column) override;
  void Restored() override;
  // Writes text of the front-end's own (the undo request and notice).
  void PutText(std::string_view text);
  void NoticeShown(std::string_view text) override;

 private:
  // Reads more input once the buffer is used up: 0 when there is some, else
  // why not (the end of the input, an interrupt, a stream that failed).
  int Refill();
  void EmitRow(int row, bool line_break);
  void ShowPrompt();
  // The last column after those shown that holds a non-blank cell written
  // since the row last went out; 0 when there is none. text is the row's
  // RowView.
  int LastFreshColumn(int row, std::string_view text) const;
  // Writes the cells of columns first to last to the stream; a cell not
  // written since the row last went out shows as a blank.
  void ShowCells(int row, std::string_view text, int first, int last);
  void ShowCells(int row, int first, int last) { ShowCells(row, RowView(row), first, last); }
  // The one place where bytes leave for the stream: into the output buffer,
  // which goes out when full, before every read that may wait and when the
  // program ends.
  void Emit(std::string_view bytes);
  // Ends the stream's line.
  void EndLine();
  // CellsWritten for cells over those shown, or apart from the fresh range.
  [[gnu::noinline]] void OtherCellsWritten(int row, int first_column, int last_column);
  // Cells' bytes as people and terminals should see them (see Emit).
  void EmitVisible(std::string_view cells);
  void EmitBlanks(std::size_t count);
  // Writes the buffer, flushes the stream and notes its first failure;
  // false once it failed.
  bool FlushOutput();

  int input_fd_;
  std::FILE* output_;
  char output_buffer_[16384];
  std::size_t output_size_ = 0;
  bool input_is_terminal_ = false;
  unsigned char buffer_[4096];
  std::size_t size_ = 0;
  std::size_t at_ = 0;
  bool ended_ = false;
  // What the stream has of a row: how many columns have gone out, and which
  // cells were written since the row last went out. Nearly always those
  // cells are one range, written left to right after the shown part, and
  // the range alone says which; a write that leaves a gap between them
  // moves the set to the byte array (kFresh, else 0), where runs of them
  // are found with memchr, until the row goes out.
  static constexpr std::uint8_t kFresh = 1;
  using FreshCells = std::array<std::uint8_t, kMaxColumns>;
  struct StreamRow {
    int shown = 0;
    // Columns fresh_from + 1 to fresh_to, while not scattered.
    int fresh_from = 0;
    int fresh_to = 0;
    bool scattered = false;
    FreshCells fresh;  // read only while scattered

    // Nothing of the row shown, no cell fresh (the byte array is left as
    // it is: it is filled again before it is read).
    void Reset(int shown_columns = 0) {
      shown = shown_columns;
      fresh_from = fresh_to = 0;
      scattered = false;
    }
    void SetFresh(int from, int to) {
      fresh_from = from;
      fresh_to = to;
      scattered = false;
    }
    // Whether every cell after those shown, up to column `end`, was
    // written since: the set is one range that covers them.
    bool FreshAfterShown(int end) const {
      return !scattered && fresh_from <= shown && fresh_to >= end;
    }
    // Adds the cells when the set is one range and they begin it or meet
    // it; false when not.
    bool Extend(int from, int to) {
      if (scattered) return false;
      if (fresh_from == fresh_to) {
        fresh_from = from;
        fresh_to = to;
        return true;
      }
      if (from > fresh_to || to < fresh_from) return false;
      fresh_from = std::min(fresh_from, from);
      fresh_to = std::max(fresh_to, to);
      return true;
    }
    void AddFresh(int from, int to) {
      if (!Extend(from, to)) AddScattered(from, to);
    }
    // AddFresh where the cells leave a gap or the set has one already.
    [[gnu::noinline]] void AddScattered(int from, int to);
    // The first cell at or after `at` (0-based, before `to`) that is fresh,
    // or that is not; `to` when there is none.
    std::size_t FirstFresh(std::size_t at, std::size_t to) const;
    std::size_t FirstStale(std::size_t at, std::size_t to) const;
  };
  // Kept per slot of the console's cells, so that a row's record moves
  // with the row as the screen scrolls.
  StreamRow& Of(int row) { return rows_[SlotOf(row)]; }
  const StreamRow& Of(int row) const { return rows_[SlotOf(row)]; }
  std::array<StreamRow, kScreenRows> rows_{};
  bool echo_shown_by_terminal_ = false;
  // The row whose text the stream's unfinished line holds: 0 when the line
  // is finished, kNoRow when the row has scrolled away or been cleared.
  static constexpr int kNoRow = -1;
  int open_row_ = 0;
  bool prompt_open_ = false;  // the prompt is shown and its line not ended
  int output_error_ = 0;
};

}  // namespace korv
