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

#include <bitset>
#include <cstdio>

#include "platform/cell_console.h"

namespace korv {

class PlainConsole : public CellConsole {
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
  InputStatus FetchKey() override { return InputStatus::kReady; }
  bool PollKey() override { return true; }
  void SoundBeep() override {}
  void LeavingRow(int row, bool line_break) override;
  void BeforeScroll() override;
  void Cleared() override;
  void LineEchoed() override;
  void CellsWritten(int row, int first_column, int last_column) override {
    for (int c = first_column; c <= last_column; ++c)
      fresh_[row].set(static_cast<std::size_t>(c - 1));
  }

 private:
  // The next byte of the input, or kEndOfInput, or kInterruptedRead.
  int NextByte();
  void EmitRow(int row, bool line_break);
  void ShowPrompt();
  // The last column after those shown that holds a non-blank cell written
  // since the row last went out; 0 when there is none.
  int LastFreshColumn(int row) const;
  // Writes the cells of columns first to last to the stream; a cell not
  // written since the row last went out shows as a blank.
  void ShowCells(int row, int first, int last);
  // The one place where bytes leave for the stream: into the output buffer,
  // which goes out when full, before every read that may wait and when the
  // program ends.
  void Emit(std::string_view bytes);
  // One cell's byte as people and terminals should see it (see Emit).
  void EmitVisible(std::uint8_t byte);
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
  // Per row: how many columns have gone to the stream, and which cells were
  // written since the row last went out.
  int shown_[kScreenRows + 1] = {};
  std::bitset<kMaxColumns> fresh_[kScreenRows + 1] = {};
  bool echo_shown_by_terminal_ = false;
  int output_error_ = 0;
};

}  // namespace korv
