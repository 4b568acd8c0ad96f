#pragma once
// Recording play as a walkthrough file, which `korv test` plays back: the
// settings of the run, then every typed line ("> LINE") followed by the
// rows the game showed in answer, each as a text that must appear again
// (docs/walkthroughs.md). The start-up text before the first typed line
// is kept as comments. Every step is written as soon as its answer is
// complete, so a run cut short leaves a file that plays up to there; only
// the text of the answer still open is kept in memory.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "comforts/transcript.h"
#include "comforts/write_failure.h"
#include "platform/input_watcher.h"
#include "screen/cell_console.h"

namespace korv {

// One step of a walkthrough: the typed line (none for the start-up) and
// the rows of the game's answer, as the file holds them.
std::string WalkthroughStep(const std::string* typed, const std::vector<std::string>& rows);

class WalkthroughRecorder : public RowObserver, public InputWatcher {
 public:
  // settings: the lines before the first step ("seed 1", "game DIR").
  WalkthroughRecorder(const CellConsole& console, std::FILE* file,
                      const std::vector<std::string>& settings);
  ~WalkthroughRecorder() override;
  WalkthroughRecorder(const WalkthroughRecorder&) = delete;
  WalkthroughRecorder& operator=(const WalkthroughRecorder&) = delete;
  // Writes the last answer.
  void Finish();
  // The system's reason of the file's first failed write, or 0.
  int WriteError() const { return failure_.Error(); }

  void RowsLeaving(const CellConsole& console, int first_row, int last_row, RowExit how) override;
  void ScreenRestored(const CellConsole& console) override;
  void NoticeShown(std::string_view text) override;
  void LineRead(InputKind kind, std::string_view line) override;
  void BeforeInput(InputKind kind, bool colour_mode, bool pictures_shown) override;

 private:
  void WriteStep();

  std::FILE* file_;
  WriteFailure failure_;
  // The text as the transcript writes it, from the row the answer to the
  // last line starts on.
  std::string text_;
  std::FILE* memory_ = nullptr;
  std::unique_ptr<Transcript> transcript_;
  bool have_line_ = false;
  std::string line_;
  std::vector<std::string> rows_;
};

}  // namespace korv
