#include "hosts/plain/plain_console.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "hosts/posix/posix_system.h"
#include "platform/cp437.h"

namespace korv {

namespace {
constexpr int kEndOfInput = -1;
constexpr int kInterruptedRead = -2;
constexpr int kOutputFailed = -3;

// Waits until the input can be read or Ctrl+C is pressed; false for the
// interrupt. The interrupt's pipe wakes the wait however the signal falls
// (also just before the wait began), which a bare read would miss.
bool WaitForInput(int input_fd) {
  pollfd watched[2] = {{input_fd, POLLIN, 0}, {InterruptWakeFd(), POLLIN, 0}};
  const nfds_t count = watched[1].fd >= 0 ? 2 : 1;
  for (;;) {
    if (InterruptSeen()) return false;
    const int ready = ::poll(watched, count, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (count == 2 && (watched[1].revents & POLLIN) != 0) return false;
    return true;  // readable, at its end, or in error: the read says which
  }
}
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

// Printable ASCII as it stands, everything else (control bytes, bytes above
// 127) as the UTF-8 of its code page 437 glyph, so that a game's text can
// never move the cursor, retitle the window or make the terminal answer.
void PlainConsole::EmitVisible(std::uint8_t byte) {
  if (byte >= 0x20 && byte < 0x7F && output_size_ < sizeof output_buffer_) {
    output_buffer_[output_size_++] = static_cast<char>(byte);
    return;
  }
  if (byte >= 0x20 && byte < 0x7F) {
    const char plain = static_cast<char>(byte);
    Emit({&plain, 1});
    return;
  }
  Emit(Cp437Utf8(byte).View());
}

bool PlainConsole::FlushOutput() {
  if (output_error_ != 0) {
    output_size_ = 0;
    return false;
  }
  if (output_size_ != 0 && std::fwrite(output_buffer_, 1, output_size_, output_) != output_size_)
    output_error_ = errno != 0 ? errno : EIO;
  output_size_ = 0;
  if (output_error_ == 0 && (std::fflush(output_) != 0 || std::ferror(output_)))
    output_error_ = errno != 0 ? errno : EIO;
  return output_error_ == 0;
}

int PlainConsole::NextByte() {
  if (ended_) return kEndOfInput;
  while (at_ == size_) {
    // Everything shown so far goes out before a read that may wait, and
    // only then: whoever types the next line sees the prompt first, and
    // lines already read ahead cost no write each. A stream that cannot be
    // written ends the run: nobody would see what follows.
    if (!FlushOutput()) return kOutputFailed;
    if (!WaitForInput(input_fd_)) return kInterruptedRead;
    const ssize_t got = ::read(input_fd_, buffer_, sizeof buffer_);
    if (got > 0) {
      size_ = static_cast<std::size_t>(got);
      at_ = 0;
      break;
    }
    if (got < 0 && errno == EINTR) continue;
    ended_ = true;
    return kEndOfInput;
  }
  return buffer_[at_++];
}

InputStatus PlainConsole::FetchLine(InputKind, std::string& line) {
  if (InterruptSeen()) return InputStatus::kInterrupted;
  ShowPrompt();
  line.clear();
  bool any = false;
  bool line_feed = false;
  for (;;) {
    const int byte = NextByte();
    if (byte == kInterruptedRead) return InputStatus::kInterrupted;
    if (byte == kOutputFailed) return InputStatus::kEnded;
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

int PlainConsole::LastFreshColumn(int row) const {
  const std::string_view text = RowView(row);
  for (int c = static_cast<int>(text.size()); c > shown_[row]; --c)
    if (fresh_[row].test(static_cast<std::size_t>(c - 1)) &&
        text[static_cast<std::size_t>(c - 1)] != ' ')
      return c;
  return 0;
}

void PlainConsole::ShowCells(int row, int first, int last) {
  const std::string_view text = RowView(row);
  for (int c = first; c <= last; ++c) {
    const auto at = static_cast<std::size_t>(c - 1);
    const bool fresh = at < text.size() && fresh_[row].test(at);
    EmitVisible(fresh ? static_cast<std::uint8_t>(text[at]) : ' ');
  }
}

void PlainConsole::Finish() {
  const int row = Row();
  const int last = LastFreshColumn(row);
  if (shown_[row] == 0 && last == 0) return;
  ShowCells(row, shown_[row] + 1, last);
  Emit("\n");
  shown_[row] = 0;
  fresh_[row].reset();
  FlushOutput();
}

void PlainConsole::ShowPrompt() {
  const int row = Row();
  const int upto = Column() - 1;
  ShowCells(row, shown_[row] + 1, upto);
  if (upto > shown_[row]) shown_[row] = upto;
}

void PlainConsole::LineEchoed() {
  if (echo_shown_by_terminal_) {
    // The terminal has shown the typed text and its Enter already.
    shown_[Row()] = Width();
    fresh_[Row()].reset();
  }
}

void PlainConsole::EmitRow(int row, bool line_break) {
  if (echo_shown_by_terminal_ && shown_[row] >= Width()) {
    echo_shown_by_terminal_ = false;
    shown_[row] = 0;
    fresh_[row].reset();
    return;
  }
  // A row left without a line break goes out only when it holds new text;
  // blank rows left by a cursor move are not shown.
  const int last = LastFreshColumn(row);
  if (!line_break && last == 0) return;
  ShowCells(row, shown_[row] + 1, last);
  Emit("\n");
  shown_[row] = 0;
  fresh_[row].reset();
}

void PlainConsole::LeavingRow(int row, bool line_break) {
  EmitRow(row, line_break);
}

void PlainConsole::BeforeScroll() {
  for (int r = 1; r < kLastTextRow; ++r) {
    shown_[r] = shown_[r + 1];
    fresh_[r] = fresh_[r + 1];
  }
  shown_[kLastTextRow] = 0;
  fresh_[kLastTextRow].reset();
}

void PlainConsole::Cleared() {
  for (int r = 0; r <= kScreenRows; ++r) {
    shown_[r] = 0;
    fresh_[r].reset();
  }
}

}  // namespace korv
