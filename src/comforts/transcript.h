#pragma once
// The transcript: everything the player read and typed, as plain UTF-8
// text or as an HTML page, whatever the printer does. Rows are written as
// they finally stood on the screen: once each, when they scroll or are
// cleared or paged away, or at an input wait for the rows above the cursor
// and the prompt up to it (so a transcript cut short by a crash still holds
// every prompt). A step back into a row already written is not written
// again; runs of blank rows are written as one blank line. The HTML form
// embeds the picture plane as a PNG at every wait where it changed.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "comforts/write_failure.h"
#include "platform/input_watcher.h"
#include "screen/cell_console.h"
#include "screen/composed_screen.h"

namespace korv {

class Transcript : public RowObserver, public InputWatcher {
 public:
  enum class Form { kText, kHtml };
  // The PNG file of a composed picture, or nothing when it cannot be made.
  using PictureEncoder = std::function<std::optional<std::string>(const RgbImage&)>;

  // The transcript of the console's screen into the open file, appended.
  Transcript(const CellConsole& console, std::FILE* file, Form form, PictureEncoder encoder = {});
  // The line that starts a run ("korv transcript, 2024-05-01 12:00 ...").
  void Begin(std::string_view header);
  // Writes what is still on the screen and ends the run's part; the page
  // form ends with the map of the rooms visited (an SVG document).
  void Finish(std::string_view map_svg = {});
  // The system's reason of the file's first failed write, or 0.
  int WriteError() const { return failure_.Error(); }

  void RowsLeaving(const CellConsole& console, int first_row, int last_row, RowExit how) override;
  void ScreenRestored(const CellConsole& console) override;
  void NoticeShown(std::string_view text) override;
  void BeforeInput(InputKind kind, bool colour_mode, bool pictures_shown) override;

 private:
  void Emit(int row, bool final);
  void Reset(int row);
  void Text(std::string_view cells);
  void EndLine();
  void Picture();

  const CellConsole& console_;
  std::FILE* file_;
  Form form_;
  PictureEncoder encoder_;
  // Per row: the cells written so far, and whether its line is ended.
  int written_[kScreenRows + 1] = {};
  bool ended_[kScreenRows + 1] = {};
  bool line_open_ = false;  // a line has text and no end yet
  bool any_text_ = false;
  bool blank_pending_ = false;
  std::uint64_t picture_hash_ = 0;
  std::string out_;
  WriteFailure failure_;
};

// The header line of a run at the local time now.
std::string TranscriptHeader();

}  // namespace korv
