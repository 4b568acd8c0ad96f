#pragma once
// The browser's screen: the shared cell screen read through the shared line
// editor, which also tells the page, as plain text, what the game writes.
// Each finished row goes out once (as the headless front-end shows it), the
// prompt before a wait, and the typed line apart from the game's text, so
// that the accessible log can leave it out and the transcript keep it.

#include <string>
#include <string_view>

#include "platform/keys.h"
#include "screen/cell_console.h"

namespace korv::web {

// Where the screen's text goes (UTF-8).
class TextSink {
 public:
  virtual ~TextSink() = default;
  // Game text, each finished row followed by a line feed.
  virtual void GameText(std::string_view text) = 0;
  // The typed line, once Enter has ended it.
  virtual void TypedLine(std::string_view line) = 0;
  // A notice of the program's own on the last row ("[resumed]", what an
  // undo took back): read out, but not part of the game's text.
  virtual void Notice(std::string_view text) = 0;
  // An input wait begins: what the game wrote before it is complete.
  virtual void Waiting(InputKind kind) = 0;
  virtual void Beep() = 0;
};

// The help the page's Help panel shows: the desktop's F1 help with the
// page's own keys, as plain lines (UTF-8, trailing blanks cut), without its
// title and its last row (the panel has a heading of its own and is closed
// by Escape or F1, not by any key).
std::string PageHelpText();

class WebScreen : public CellConsole {
 public:
  WebScreen(KeySource& keys, TextSink& sink) : CellConsole(&keys), sink_(sink) {}

  InputStatus ReadLine(InputKind kind, std::string& line) override;
  InputStatus WaitKey() override;
  void PictureChanged() override { picture_changed_ = true; }

  // Whether the picture plane changed since the last call.
  bool TakePictureChanged() {
    const bool changed = picture_changed_;
    picture_changed_ = false;
    return changed;
  }
  // Sends what is left of the cursor's row (at the end of the game).
  void Flush();

 protected:
  void SoundBeep() override { sink_.Beep(); }
  void LeavingRow(int row, bool line_break) override;
  void CellsWritten(int row, int first_column, int last_column) override;
  void BeforeScroll() override;
  void Cleared() override;
  // A screen put back (an undo, a resume) was read when it was first
  // shown: none of it is sent again.
  void Restored() override;
  void NoticeShown(std::string_view text) override;

 private:
  // The text of the cursor's row before the cursor: the prompt of a wait.
  void SendPrompt();
  void Send(std::string_view cells);

  TextSink& sink_;
  bool reading_ = false;
  bool picture_changed_ = true;
  // Per row: how many of its columns have been sent.
  int sent_[kScreenRows + 1] = {};
  std::string utf8_;
  std::string cells_;
};

}  // namespace korv::web
