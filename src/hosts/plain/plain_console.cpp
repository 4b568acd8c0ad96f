#include "hosts/plain/plain_console.h"

#include <unistd.h>

#include <cerrno>

#include "hosts/posix/posix_system.h"

namespace korv {

namespace {
constexpr int kEndOfInput = -1;
constexpr int kInterruptedRead = -2;
}  // namespace

PlainConsole::PlainConsole(int input_fd, std::FILE* output) : input_fd_(input_fd), output_(output) {
  input_is_terminal_ = ::isatty(input_fd_) != 0;
}

int PlainConsole::NextByte() {
  if (ended_) return kEndOfInput;
  while (at_ == size_) {
    // Everything shown so far goes out before a read that may wait, and
    // only then: whoever types the next line sees the prompt first, and
    // lines already read ahead cost no write each.
    std::fflush(output_);
    const ssize_t got = ::read(input_fd_, buffer_, sizeof buffer_);
    if (got > 0) {
      size_ = static_cast<std::size_t>(got);
      at_ = 0;
      break;
    }
    if (got < 0 && errno == EINTR) {
      if (InterruptSeen()) return kInterruptedRead;
      continue;
    }
    ended_ = true;
    return kEndOfInput;
  }
  return buffer_[at_++];
}

InputStatus PlainConsole::FetchLine(InputKind kind, std::string& line) {
  ShowPrompt();
  line.clear();
  bool any = false;
  bool line_feed = false;
  for (;;) {
    const int byte = NextByte();
    if (byte == kInterruptedRead) return InputStatus::kInterrupted;
    if (byte == kEndOfInput) break;
    any = true;
    if (byte == '\n') {
      line_feed = true;
      break;
    }
    // Only the first 255 characters are kept; the rest of a long line is
    // read and dropped, so memory stays bounded.
    if (line.size() <= kMaxInputLine) line.push_back(static_cast<char>(byte));
  }
  if (!any) return InputStatus::kEnded;
  // One carriage return directly before the line feed is removed; a last
  // line without a line feed stands as it is.
  if (line_feed && !line.empty() && line.back() == '\r' && line.size() <= kMaxInputLine)
    line.pop_back();
  if (line.size() > kMaxInputLine) line.resize(kMaxInputLine);
  echo_shown_by_terminal_ = input_is_terminal_;
  prompt_open_ = kind == InputKind::kLine && line == kUndoLine;
  return InputStatus::kReady;
}

void PlainConsole::Restored() {
  // The stream has shown these rows before. The typed request ends the
  // prompt's line (a terminal has shown it already), and the prompt of the
  // screen put back is shown again at the next read.
  if (prompt_open_ && !input_is_terminal_) {
    Show(kUndoLine, 0);
    std::fputc('\n', output_);
  }
  prompt_open_ = false;
  echo_shown_by_terminal_ = false;
  for (int r = 1; r <= kScreenRows; ++r) {
    shown_[r] = r == Row() ? 0 : Width();
    dirty_[r] = false;
  }
}

void PlainConsole::NoticeShown(std::string_view text) {
  if (prompt_open_) {
    // Nothing was put back (nothing to undo): the prompt's line is ended
    // here and the prompt shown again.
    if (!input_is_terminal_) {
      Show(kUndoLine, 0);
      std::fputc('\n', output_);
    }
    prompt_open_ = false;
    shown_[Row()] = 0;
  }
  Show(text, 0);
  std::fputc('\n', output_);
}

void PlainConsole::Show(std::string_view text, int from) {
  if (static_cast<std::size_t>(from) < text.size())
    std::fwrite(text.data() + from, 1, text.size() - static_cast<std::size_t>(from), output_);
}

void PlainConsole::Finish() {
  const int row = Row();
  const std::string_view text = RowView(row);
  if (shown_[row] == 0 && text.empty()) return;
  Show(text, shown_[row]);
  std::fputc('\n', output_);
  shown_[row] = 0;
  std::fflush(output_);
}

void PlainConsole::ShowPrompt() {
  const int row = Row();
  const std::string_view text = RowView(row);
  const int upto = Column() - 1;
  for (int c = shown_[row]; c < upto; ++c)
    std::fputc(c < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(c)] : ' ',
               output_);
  if (upto > shown_[row]) shown_[row] = upto;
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
  Show(RowView(row), shown_[row]);
  std::fputc('\n', output_);
  shown_[row] = 0;
  dirty_[row] = false;
}

void PlainConsole::LeavingRow(int row, bool line_break) {
  // Any text in the row counts as written; blank rows left by a cursor move
  // are not shown.
  const std::size_t length = RowView(row).size();
  if (length != 0 && static_cast<int>(length) > shown_[row]) dirty_[row] = true;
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
