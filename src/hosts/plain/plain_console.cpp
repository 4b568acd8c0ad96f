#include "hosts/plain/plain_console.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/byte_runs.h"
#include "hosts/posix/posix_system.h"
#include "screen/cp437.h"

namespace korv {

namespace {
constexpr int kEndOfInput = -1;
constexpr int kInterruptedRead = -2;
constexpr int kOutputFailed = -3;

// The first of the cells from `from` up to `to` (not included) that holds
// `value`, or `to`.
std::size_t FindCell(const std::array<std::uint8_t, kMaxColumns>& cells, std::size_t from,
                     std::size_t to, std::uint8_t value) {
  const void* found = std::memchr(cells.data() + from, value, to - from);
  return found ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - cells.data())
               : to;
}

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

void PlainConsole::EndLine() {
  Emit("\n");
  open_row_ = 0;
}

void PlainConsole::Emit(std::string_view bytes) {
  // A single byte (every line end) without a call to memcpy.
  if (bytes.size() == 1 && output_size_ < sizeof output_buffer_) {
    output_buffer_[output_size_++] = bytes.front();
    return;
  }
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
void PlainConsole::EmitVisible(std::string_view cells) {
  while (!cells.empty()) {
    // Straight into the buffer: the buffer goes out first when the cells
    // would not fit (a row always fits in an empty one).
    if (cells.size() > sizeof output_buffer_ - output_size_) FlushOutput();
    const std::size_t part = std::min(cells.size(), sizeof output_buffer_ - output_size_);
    const std::size_t plain =
        CopyWhile<PrintableAscii>(reinterpret_cast<const std::uint8_t*>(cells.data()), part,
                                  reinterpret_cast<std::uint8_t*>(output_buffer_ + output_size_));
    output_size_ += plain;
    if (plain == cells.size()) return;
    if (plain == part) {
      cells.remove_prefix(plain);
      continue;
    }
    Emit(Cp437Utf8(static_cast<std::uint8_t>(cells[plain])).View());
    cells.remove_prefix(plain + 1);
  }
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

int PlainConsole::Refill() {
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
  return 0;
}

InputStatus PlainConsole::FetchLine(InputKind kind, std::string& line) {
  if (InterruptSeen()) return InputStatus::kInterrupted;
  ShowPrompt();
  line.clear();
  bool any = false;
  bool line_feed = false;
  for (;;) {
    if (at_ == size_) {
      const int status = Refill();
      if (status == kInterruptedRead) return InputStatus::kInterrupted;
      if (status == kOutputFailed) return InputStatus::kEnded;
      if (status == kEndOfInput) break;
    }
    any = true;
    // The line, or the part of it that is read already, in one piece. Only
    // the first 255 characters are kept (and one more, to tell a carriage
    // return before the line feed from a long line's); the rest of a long
    // line is read and dropped, so memory stays bounded.
    const auto* from = buffer_ + at_;
    const std::size_t run = FindByte(from, size_ - at_, '\n');
    const std::size_t kept =
        std::min(run, kMaxInputLine + 1 - std::min(line.size(), kMaxInputLine + 1));
    line.append(reinterpret_cast<const char*>(from), kept);
    at_ += run;
    if (at_ < size_) {
      ++at_;
      line_feed = true;
      break;
    }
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

void PlainConsole::EmitBlanks(std::size_t count) {
  constexpr std::string_view kBlanks(
      "                                                                                ");
  static_assert(kBlanks.size() == kMaxColumns);
  while (count > 0) {
    const std::size_t part = std::min(count, kBlanks.size());
    Emit(kBlanks.substr(0, part));
    count -= part;
  }
}

void PlainConsole::PutText(std::string_view text) {
  EmitVisible(text);
}

void PlainConsole::Restored() {
  // The stream has shown these rows before. The typed request ends the
  // prompt's line (a terminal has shown it already), and the prompt of the
  // screen put back is shown again at the next read.
  if (prompt_open_ && !input_is_terminal_) {
    PutText(kUndoLine);
    EndLine();
  }
  prompt_open_ = false;
  echo_shown_by_terminal_ = false;
  for (int r = 1; r <= kScreenRows; ++r) {
    StreamRow& stream = Of(r);
    stream.Reset(r == Row() ? 0 : Width());
    // The prompt's cells count as written, to be shown again.
    if (r == Row()) stream.SetFresh(0, kMaxColumns);
  }
}

void PlainConsole::NoticeShown(std::string_view text) {
  if (prompt_open_) {
    // Nothing was put back (nothing to undo): the prompt's line is ended
    // here and the prompt shown again.
    if (!input_is_terminal_) {
      PutText(kUndoLine);
      EndLine();
    }
    prompt_open_ = false;
    Of(Row()).Reset();
    Of(Row()).SetFresh(0, kMaxColumns);
  }
  PutText(text);
  EndLine();
}

void PlainConsole::StreamRow::AddScattered(int from, int to) {
  if (!scattered) {
    // A gap between the range and these cells: the range goes to the
    // byte array.
    fresh.fill(0);
    std::memset(fresh.data() + fresh_from, kFresh, static_cast<std::size_t>(fresh_to - fresh_from));
    scattered = true;
  }
  std::memset(fresh.data() + from, kFresh, static_cast<std::size_t>(to - from));
}

std::size_t PlainConsole::StreamRow::FirstFresh(std::size_t at, std::size_t to) const {
  if (scattered) return FindCell(fresh, at, to, kFresh);
  const auto from = static_cast<std::size_t>(fresh_from);
  if (at >= static_cast<std::size_t>(fresh_to)) return to;
  return std::min(std::max(at, from), to);
}

std::size_t PlainConsole::StreamRow::FirstStale(std::size_t at, std::size_t to) const {
  if (scattered) return FindCell(fresh, at, to, 0);
  if (at < static_cast<std::size_t>(fresh_from) || at >= static_cast<std::size_t>(fresh_to))
    return std::min(at, to);
  return std::min(static_cast<std::size_t>(fresh_to), to);
}

int PlainConsole::LastFreshColumn(int row, std::string_view text) const {
  const StreamRow& stream = Of(row);
  if (!stream.scattered) {
    // The row's text ends in a non-blank: where the range reaches that far,
    // its end is the column.
    const int end = std::min(static_cast<int>(text.size()), stream.fresh_to);
    for (int c = end; c > std::max(stream.shown, stream.fresh_from); --c)
      if (text[static_cast<std::size_t>(c - 1)] != ' ') return c;
    return 0;
  }
  for (int c = static_cast<int>(text.size()); c > stream.shown; --c)
    if (stream.fresh[static_cast<std::size_t>(c - 1)] == kFresh &&
        text[static_cast<std::size_t>(c - 1)] != ' ')
      return c;
  return 0;
}

void PlainConsole::ShowCells(int row, std::string_view text, int first, int last) {
  if (first > last) return;
  // The stream's line holds another row's text: that line ends first.
  if (open_row_ != 0 && open_row_ != row) EndLine();
  const StreamRow& stream = Of(row);
  // Cells not written since the row last went out show as blanks, and so
  // do those after the row's text.
  const auto text_end =
      static_cast<std::size_t>(std::clamp(static_cast<int>(text.size()), first - 1, last));
  for (auto at = static_cast<std::size_t>(first - 1); at != text_end;) {
    const std::size_t run_end = stream.FirstStale(at, text_end);
    EmitVisible(text.substr(at, run_end - at));
    if (run_end == text_end) break;  // the usual case: every cell is fresh
    at = stream.FirstFresh(run_end, text_end);
    EmitBlanks(at - run_end);
  }
  if (static_cast<std::size_t>(last) > text_end)
    EmitBlanks(static_cast<std::size_t>(last) - text_end);
  open_row_ = row;
}

void PlainConsole::Finish() {
  const int row = Row();
  const std::string_view text = RowView(row);
  const int last = LastFreshColumn(row, text);
  if (Of(row).shown == 0 && last == 0) return;
  ShowCells(row, text, Of(row).shown + 1, last);
  EndLine();
  Of(row).Reset();
  FlushOutput();
}

void PlainConsole::CellsWritten(int row, int first_column, int last_column) {
  StreamRow& stream = Of(row);
  const int from = first_column - 1;
  // The usual case with no call, so that it costs no more than its tests:
  // cells after those shown that begin the fresh range or meet it.
  if (first_column > stream.shown && stream.Extend(from, last_column)) return;
  OtherCellsWritten(row, first_column, last_column);
}

void PlainConsole::OtherCellsWritten(int row, int first_column, int last_column) {
  // Text written over cells that have gone out already (the window paged
  // over a row shown at a key wait, a text joined onto the one before) is
  // new: the line shown so far ends, and the row goes on from here.
  StreamRow& stream = Of(row);
  if (first_column <= stream.shown) {
    if (open_row_ == row) EndLine();
    stream.shown = first_column - 1;
  }
  stream.AddFresh(first_column - 1, last_column);
}

InputStatus PlainConsole::FetchKey() {
  // A key wait reads nothing, but the player has seen the screen: text of
  // the cursor's row that has not gone out yet goes out now, before the
  // window is paged over it.
  const int row = Row();
  const std::string_view text = RowView(row);
  const int last = LastFreshColumn(row, text);
  if (last != 0) {
    ShowCells(row, text, Of(row).shown + 1, last);
    Of(row).shown = last;
  }
  return InputStatus::kReady;
}

void PlainConsole::ShowPrompt() {
  const int row = Row();
  const int upto = Column() - 1;
  int& shown = Of(row).shown;
  ShowCells(row, shown + 1, upto);
  if (upto > shown) shown = upto;
}

void PlainConsole::LineEchoed() {
  if (echo_shown_by_terminal_) {
    // The terminal has shown the typed text and its Enter already.
    open_row_ = 0;
    Of(Row()).Reset(Width());
  }
}

void PlainConsole::EmitRow(int row, bool line_break) {
  StreamRow& stream = Of(row);
  if (echo_shown_by_terminal_ && stream.shown >= Width()) {
    echo_shown_by_terminal_ = false;
    stream.Reset();
    return;
  }
  const std::string_view text = RowView(row);
  const int end = static_cast<int>(text.size());
  if (end > stream.shown && stream.FreshAfterShown(end) && (open_row_ == 0 || open_row_ == row)) {
    // The usual case: every cell after those shown, up to the row's last
    // non-blank, was written since, and the stream's line is this row's
    // or none. They go out as they are, and the line ends.
    EmitVisible(text.substr(static_cast<std::size_t>(stream.shown)));
    EndLine();
    stream.Reset();
    return;
  }
  // A row left without a line break goes out only when it holds new text;
  // blank rows left by a cursor move are not shown.
  if (end <= stream.shown) {
    // Nothing after the cells shown: a blank line, or the end of one shown.
    if (!line_break) return;
    EndLine();
    stream.Reset();
    return;
  }
  const int last = LastFreshColumn(row, text);
  if (!line_break && last == 0) return;
  ShowCells(row, text, stream.shown + 1, last);
  EndLine();
  stream.Reset();
}

void PlainConsole::LeavingRow(int row, bool line_break) {
  EmitRow(row, line_break);
}

void PlainConsole::BeforeScroll() {
  // A line left open by row 1 stays open, but no row goes on with it.
  if (open_row_ == 1)
    open_row_ = kNoRow;
  else if (open_row_ > 1)
    --open_row_;
  // The old row 1 becomes the new, blank row 24.
  Of(1).Reset();
}

void PlainConsole::Cleared() {
  if (open_row_ != 0) open_row_ = kNoRow;
  for (StreamRow& stream : rows_) stream.Reset();
}

}  // namespace korv
