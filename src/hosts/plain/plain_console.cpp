#include "hosts/plain/plain_console.h"

#include <unistd.h>

#include <cerrno>

#include "game/program_exit.h"
#include "hosts/posix_system.h"

namespace korv {

PlainConsole::PlainConsole(int input_fd, std::FILE* output, std::function<bool()> interrupted)
    : input_fd_(input_fd), output_(output), interrupted_(std::move(interrupted)) {
  input_is_terminal_ = ::isatty(input_fd_) != 0;
}

int PlainConsole::NextByte() {
  if (ended_) return -1;
  while (at_ == size_) {
    const ssize_t got = ::read(input_fd_, buffer_, sizeof buffer_);
    if (got > 0) {
      size_ = static_cast<std::size_t>(got);
      at_ = 0;
      break;
    }
    if (got < 0 && errno == EINTR) {
      if (interrupted_ && interrupted_()) throw ProgramExit{kInterruptStatus, ""};
      continue;
    }
    ended_ = true;
    return -1;
  }
  return buffer_[at_++];
}

std::optional<std::string> PlainConsole::FetchLine(InputKind) {
  ShowPrompt();
  std::string line;
  bool any = false;
  bool line_feed = false;
  for (;;) {
    const int byte = NextByte();
    if (byte < 0) break;
    any = true;
    if (byte == '\n') {
      line_feed = true;
      break;
    }
    // Only the first 255 characters are kept; the rest of a long line is
    // read and dropped, so memory stays bounded.
    if (line.size() <= kMaxInputLine) line.push_back(static_cast<char>(byte));
  }
  if (!any) return std::nullopt;
  // A carriage return goes only when it stands directly before the line
  // feed; a last line without a line feed is taken as it stands.
  if (line_feed && !line.empty() && line.back() == '\r' && line.size() <= kMaxInputLine)
    line.pop_back();
  if (line.size() > kMaxInputLine) line.resize(kMaxInputLine);
  echo_shown_by_terminal_ = input_is_terminal_;
  return line;
}

void PlainConsole::Finish() {
  const int row = Row();
  const std::string text = RowText(row);
  if (shown_[row] == 0 && text.empty()) return;
  for (std::size_t c = static_cast<std::size_t>(shown_[row]); c < text.size(); ++c)
    std::fputc(text[c], output_);
  std::fputc('\n', output_);
  shown_[row] = 0;
  std::fflush(output_);
}

void PlainConsole::ShowPrompt() {
  const int row = Row();
  const std::string text = RowText(row);
  const int upto = Column() - 1;
  for (int c = shown_[row]; c < upto; ++c)
    std::fputc(c < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(c)] : ' ', output_);
  if (upto > shown_[row]) shown_[row] = upto;
  std::fflush(output_);
}

void PlainConsole::LineEchoed() {
  if (echo_shown_by_terminal_) {
    // The terminal has shown the typed text and its Enter already.
    shown_[Row()] = Width();
    dirty_[Row()] = false;
  }
}

void PlainConsole::EmitRow(int row, bool line_break) {
  if (echo_shown_by_terminal_ && shown_[row] >= Width()) {
    echo_shown_by_terminal_ = false;
    shown_[row] = 0;
    dirty_[row] = false;
    return;
  }
  if (!line_break && !dirty_[row]) return;
  const std::string text = RowText(row);
  for (std::size_t c = static_cast<std::size_t>(shown_[row]); c < text.size(); ++c)
    std::fputc(text[c], output_);
  std::fputc('\n', output_);
  shown_[row] = 0;
  dirty_[row] = false;
}

void PlainConsole::LeavingRow(int row, bool line_break) {
  // Any text in the row counts as written; blank rows left by a cursor move
  // are not shown.
  if (!RowText(row).empty() && static_cast<int>(RowText(row).size()) > shown_[row]) dirty_[row] = true;
  EmitRow(row, line_break);
}

void PlainConsole::BeforeScroll() {
  for (int r = 1; r < kLastTextRow; ++r) {
    shown_[r] = shown_[r + 1];
    dirty_[r] = dirty_[r + 1];
  }
  shown_[kLastTextRow] = 0;
  dirty_[kLastTextRow] = false;
}

void PlainConsole::Cleared() {
  for (int r = 0; r <= kScreenRows; ++r) {
    shown_[r] = 0;
    dirty_[r] = false;
  }
}

}  // namespace korv
