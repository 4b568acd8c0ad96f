#pragma once
// The headless front-end: the console is the in-memory cell screen, input
// comes from standard input, and the text goes to standard output as a
// readable stream: each finished row once, and the prompt before input is
// read. Key waits read nothing and return at once.

#include <cstdio>

#include "platform/cell_console.h"

namespace korv {

class PlainConsole : public CellConsole {
 public:
  // A read that Ctrl+C breaks off ends the wait as interrupted (the SIGINT
  // handler of PosixSystem must be installed for that).
  PlainConsole(int input_fd, std::FILE* output);
  // Shows what is left of the cursor's row when the program ends.
  void Finish();

 protected:
  InputStatus FetchLine(InputKind kind, std::string& line) override;
  InputStatus FetchKey() override { return InputStatus::kReady; }
  bool PollKey() override { return true; }
  void SoundBeep() override {}
  void LeavingRow(int row, bool line_break) override;
  void BeforeScroll() override;
  void Cleared() override;
  void LineEchoed() override;
  void Restored() override;
  void NoticeShown(std::string_view text) override;

 private:
  // The next byte of the input, or kEndOfInput, or kInterruptedRead.
  int NextByte();
  void EmitRow(int row, bool line_break);
  void ShowPrompt();
  // Writes the text from column from + 1 on to the stream.
  void Show(std::string_view text, int from);

  int input_fd_;
  std::FILE* output_;
  bool input_is_terminal_ = false;
  unsigned char buffer_[4096];
  std::size_t size_ = 0;
  std::size_t at_ = 0;
  bool ended_ = false;
  // Per row: how many columns have gone to the stream, and whether the row
  // holds text written since.
  int shown_[kScreenRows + 1] = {};
  bool dirty_[kScreenRows + 1] = {};
  bool echo_shown_by_terminal_ = false;
  bool prompt_open_ = false;  // the prompt is shown and its line not ended
};

}  // namespace korv
