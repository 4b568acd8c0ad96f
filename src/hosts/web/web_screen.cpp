#include "hosts/web/web_screen.h"

#include <algorithm>

#include "screen/cp437.h"
#include "screen/help_overlay.h"

namespace korv::web {

namespace {

// The page's own keys and buttons, after the line editor's.
constexpr HelpKey kPageKeys[] = {
    {"Ctrl+C, Stop", "stop; Resume goes on"},
    {"Map button", "the map, as Tab"},
    {"Escape", "close this help"},
};

}  // namespace

std::string PageHelpText() {
  const HelpOverlay help(kPageKeys, HelpSummary{.options = {},
                                                .config_path = "none: the page keeps its "
                                                               "settings in this browser"});
  ScreenText text;
  help.DrawOverlay(text);
  std::string lines;
  for (int row = 1; row < kScreenRows - 1; ++row) {
    std::string_view cells(
        reinterpret_cast<const char*>(text.cells[static_cast<std::size_t>(row)].data()),
        static_cast<std::size_t>(text.columns));
    cells = cells.substr(0, cells.find_last_not_of(' ') + 1);
    AppendCp437AsUtf8(cells, lines);
    lines += '\n';
  }
  lines.erase(lines.find_last_not_of('\n') + 1);
  return lines;
}

void WebScreen::Send(std::string_view cells) {
  utf8_.clear();
  AppendCp437AsUtf8(cells, utf8_);
  sink_.GameText(utf8_);
}

void WebScreen::SendPrompt() {
  // Up to the cursor, blanks included: the reply follows the prompt's own
  // blank.
  const int row = Row();
  const int upto = Column() - 1;
  if (upto <= sent_[row]) return;
  cells_.clear();
  for (int c = sent_[row] + 1; c <= upto; ++c) cells_ += static_cast<char>(Cell(row, c));
  Send(cells_);
  sent_[row] = upto;
}

void WebScreen::CellsWritten(int row, int first_column, int last_column) {
  (void)last_column;
  // Writing over text already sent (the text window blanked for the next
  // page, a text joined onto the one before) sends the row again from here.
  // Starting again from the first column ends the line sent before.
  int& sent = sent_[row];
  if (first_column <= sent) {
    if (first_column == 1) sink_.GameText("\n");
    sent = first_column - 1;
  }
}

InputStatus WebScreen::ReadLine(InputKind kind, std::string& line) {
  SendPrompt();
  sink_.Waiting(kind);
  // The echo of the typed keys goes to the cells only: the rows the line
  // covers count as sent.
  reading_ = true;
  const InputStatus status = CellConsole::ReadLine(kind, line);
  reading_ = false;
  sent_[Row()] = 0;
  if (status == InputStatus::kReady) {
    utf8_.clear();
    AppendCp437AsUtf8(line, utf8_);
    sink_.TypedLine(utf8_);
  }
  return status;
}

InputStatus WebScreen::WaitKey() {
  SendPrompt();
  sink_.Waiting(InputKind::kKey);
  return CellConsole::WaitKey();
}

void WebScreen::Flush() {
  SendPrompt();
  const std::string_view text = RowView(Row());
  if (static_cast<int>(text.size()) > sent_[Row()]) {
    Send(text.substr(static_cast<std::size_t>(sent_[Row()])));
    sent_[Row()] = static_cast<int>(text.size());
  }
}

void WebScreen::Restored() {
  for (int r = 1; r <= kScreenRows; ++r) sent_[r] = static_cast<int>(RowView(r).size());
  // The prompt before the cursor was sent when it was first shown.
  sent_[Row()] = Column() - 1;
}

void WebScreen::NoticeShown(std::string_view text) {
  utf8_.clear();
  AppendCp437AsUtf8(text, utf8_);
  sink_.Notice(utf8_);
}

void WebScreen::LeavingRow(int row, bool line_break) {
  if (reading_) {
    sent_[row] = Width();
    return;
  }
  const std::string_view text = RowView(row);
  const int from = sent_[row];
  // A blank row left by a cursor move is not shown; a row with text sent
  // or still to send ends its line, and so does a line break.
  if (static_cast<int>(text.size()) > from) {
    utf8_.clear();
    AppendCp437AsUtf8(text.substr(static_cast<std::size_t>(from)), utf8_);
    utf8_ += '\n';
  } else if (line_break || from > 0) {
    utf8_ = "\n";
  } else {
    return;
  }
  sink_.GameText(utf8_);
  sent_[row] = 0;
}

void WebScreen::BeforeScroll() {
  std::copy(sent_ + 2, sent_ + kLastTextRow + 1, sent_ + 1);
  sent_[kLastTextRow] = 0;
}

void WebScreen::Cleared() {
  std::fill(std::begin(sent_), std::end(sent_), 0);
}

}  // namespace korv::web
