#pragma once
// Reading the game aloud: at every input wait the text shown since the wait
// before (the answer and the prompt or question) is handed to espeak-ng,
// found on the PATH and started as a process of its own, so speech never
// holds up input; the next line read stops it at once. The text goes to
// espeak-ng as one argument after the player's own options and "--", never
// through a shell; a text too long for one argument (the system refuses
// those over 128 KB) goes on its standard input instead, with --stdin.
// Only the text not yet spoken is kept.

#include <sys/types.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "comforts/transcript.h"
#include "platform/input_watcher.h"
#include "screen/cell_console.h"

namespace korv {

class Speech : public RowObserver, public InputWatcher {
 public:
  // Nothing, with the reason, when espeak-ng is not installed.
  static std::unique_ptr<Speech> Start(const CellConsole& console,
                                       const std::vector<std::string>& options, std::string& why);
  ~Speech() override;
  Speech(const Speech&) = delete;
  Speech& operator=(const Speech&) = delete;

  void RowsLeaving(const CellConsole& console, int first_row, int last_row, RowExit how) override;
  void ScreenRestored(const CellConsole& console) override;
  void NoticeShown(std::string_view text) override;
  void LineRead(InputKind kind, std::string_view line) override;
  void BeforeInput(InputKind kind, bool colour_mode, bool pictures_shown) override;

  // Ends the speech at the end of the run, once it has started (or failed
  // to).
  void Finish() { Stop(true); }
  // Why espeak-ng could first not be started, or empty: for one report (a
  // failed start is known once that speech has been stopped).
  const std::string& FirstFailure() const { return first_failure_; }

 private:
  Speech(const CellConsole& console, std::string program, std::vector<std::string> options);
  void Say(const std::string& text);
  // Ends the speech; a start that failed is noted then. A child not yet
  // started is waited for when asked, else ended as it is.
  void Stop(bool after_start = false);
  void NoteFailure(int error);

  std::string program_;
  std::vector<std::string> options_;
  std::vector<char*> arguments_;  // made before the fork: the child only runs the program
  std::string text_;              // shown since the last wait or line read
  std::FILE* memory_ = nullptr;
  std::unique_ptr<Transcript> transcript_;
  pid_t speaking_ = -1;
  int exec_failure_fd_ = -1;  // the reading end of the speaking child's pipe
  std::string first_failure_;
};

}  // namespace korv
