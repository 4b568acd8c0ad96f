#include "hosts/plain/plain_console.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "hosts/posix/posix_system.h"

namespace korv {

namespace {
constexpr int kEndOfInput = -1;
constexpr int kInterruptedRead = -2;
}  // namespace

PlainConsole::PlainConsole(int input_fd, std::FILE* output) : input_fd_(input_fd), output_(output) {
  input_is_terminal_ = ::isatty(input_fd_) != 0;
}

PlainConsole::~PlainConsole() {
  FlushOutput();
}

void PlainConsole::Emit(std::string_view bytes) {
  while (!bytes.empty()) {
    if (output_size_ == sizeof output_buffer_) FlushOutput();
    const std::size_t part = std::min(bytes.size(), sizeof output_buffer_ - output_size_);
    std::memcpy(output_buffer_ + output_size_, bytes.data(), part);
    output_size_ += part;
    bytes.remove_prefix(part);
  }
}

void PlainConsole::EmitBlanks(int count) {
  static constexpr char kBlanks[] = "                ";
  constexpr int kRun = sizeof kBlanks - 1;
  for (; count > 0; count -= kRun) Emit({kBlanks, static_cast<std::size_t>(std::min(count, kRun))});
}

void PlainConsole::FlushOutput() {
  if (output_size_ != 0) std::fwrite(output_buffer_, 1, output_size_, output_);
  output_size_ = 0;
  std::fflush(output_);
}

int PlainConsole::NextByte() {
  if (ended_) return kEndOfInput;
  while (at_ == size_) {
    // Everything shown so far goes out before a read that may wait, and
    // only then: whoever types the next line sees the prompt first, and
    // lines already read ahead cost no write each.
    FlushOutput();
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

InputStatus PlainConsole::FetchLine(InputKind, std::string& line) {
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
  return InputStatus::kReady;
}

void PlainConsole::Show(std::string_view text, int from) {
  if (static_cast<std::size_t>(from) < text.size())
    Emit(text.substr(static_cast<std::size_t>(from)));
}

void PlainConsole::Finish() {
  const int row = Row();
  const std::string_view text = RowView(row);
  if (shown_[row] == 0 && text.empty()) return;
  Show(text, shown_[row]);
  Emit("\n");
  shown_[row] = 0;
  FlushOutput();
}

void PlainConsole::ShowPrompt() {
  const int row = Row();
  const std::string_view text = RowView(row);
  const int upto = Column() - 1;
  if (upto <= shown_[row]) return;
  // The cells before the cursor: the row's text, then the blanks up to it.
  const int text_end = std::min(upto, static_cast<int>(text.size()));
  Show(text.substr(0, static_cast<std::size_t>(std::max(text_end, shown_[row]))), shown_[row]);
  EmitBlanks(upto - std::max(text_end, shown_[row]));
  shown_[row] = upto;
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
  Emit("\n");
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
