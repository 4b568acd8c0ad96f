#include "hosts/terminal/terminal_device.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace korv {

namespace {

// What a signal handler may touch: flags, and the two ends of the pipe that
// wakes the wait (a write to it is the one call a handler makes). These are
// process-wide by nature, as signals are; one terminal is entered at a time.
volatile std::sig_atomic_t interrupt_seen = 0;
volatile std::sig_atomic_t hangup_seen = 0;
volatile std::sig_atomic_t terminate_seen = 0;
volatile std::sig_atomic_t resize_seen = 0;
int wake_read_fd = -1;
int wake_write_fd = -1;

// What the handler of the fatal signals needs to put the terminal back.
volatile std::sig_atomic_t restore_armed = 0;
int restore_input_fd = -1;
int restore_output_fd = -1;
termios restore_mode{};

// Attributes and colours reset, automatic wrap on, cursor shown. The game
// is shown on the terminal's own screen rather than the alternate one, as
// only the own screen keeps the rows that scroll off it.
constexpr std::string_view kLeaveSequence = "\x1b[0m\x1b[?7h\x1b[?25h";
constexpr std::string_view kEnterSequence = "\x1b[?7l\x1b[?25l";
// After a crash the scroll region and the cursor are not known: the shell
// goes on from a new line at the bottom.
constexpr std::string_view kCrashLeaveSequence = "\x1b[r\x1b[0m\x1b[?7h\x1b[?25h\x1b[9999;1H\r\n";

void Wake() {
  if (wake_write_fd < 0) return;
  const int saved_errno = errno;
  const char byte = 1;
  (void)!::write(wake_write_fd, &byte, 1);
  errno = saved_errno;
}

extern "C" void OnTerminalSignal(int signal_number) {
  switch (signal_number) {
    case SIGINT:
      interrupt_seen = 1;
      break;
    case SIGHUP:
      hangup_seen = 1;
      break;
    case SIGTERM:
      terminate_seen = 1;
      break;
    default:  // SIGWINCH, SIGCONT
      resize_seen = 1;
      break;
  }
  Wake();
}

extern "C" void OnFatalSignal(int signal_number) {
  if (restore_armed) {
    restore_armed = 0;
    (void)!::write(restore_output_fd, kCrashLeaveSequence.data(), kCrashLeaveSequence.size());
    tcsetattr(restore_input_fd, TCSANOW, &restore_mode);
  }
  // The handler was reset on entry: the signal now takes its default action.
  raise(signal_number);
}

constexpr int kFlagSignals[] = {SIGINT, SIGHUP, SIGTERM, SIGWINCH, SIGCONT};
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void Install(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal_number, &action, nullptr);
}

bool Pending() {
  return interrupt_seen || hangup_seen || terminate_seen || resize_seen;
}

void DrainWakePipe() {
  char bytes[64];
  while (::read(wake_read_fd, bytes, sizeof bytes) > 0) {
  }
}

}  // namespace

TerminalDevice::TerminalDevice(int input_fd, int output_fd)
    : input_fd_(input_fd), output_fd_(output_fd) {}

TerminalDevice::~TerminalDevice() {
  Restore();
}

bool TerminalDevice::Enter(std::string& why) {
  if (tcgetattr(input_fd_, &saved_) != 0) {
    why = "cannot read the terminal's mode";
    return false;
  }
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    why = "cannot make a pipe";
    return false;
  }
  wake_read_fd = pipe_fds[0];
  wake_write_fd = pipe_fds[1];
  for (int signal_number : kFlagSignals) Install(signal_number, OnTerminalSignal, 0);

  raw_ = saved_;
  raw_.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
  raw_.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR | ISTRIP));
  raw_.c_cc[VMIN] = 1;
  raw_.c_cc[VTIME] = 0;
  // Ctrl+C stays the interrupt; Ctrl+Z and Ctrl+\ would stop or dump the
  // program with the terminal still in raw mode.
  raw_.c_cc[VSUSP] = _POSIX_VDISABLE;
  raw_.c_cc[VQUIT] = _POSIX_VDISABLE;
  if (tcsetattr(input_fd_, TCSANOW, &raw_) != 0) {
    why = "cannot set the terminal's mode";
    return false;
  }
  entered_ = true;
  restore_input_fd = input_fd_;
  restore_output_fd = output_fd_;
  restore_mode = saved_;
  restore_armed = 1;
  for (int signal_number : kFatalSignals)
    Install(signal_number, OnFatalSignal, SA_RESETHAND | SA_NODEFER);
  Write(kEnterSequence);
  return true;
}

void TerminalDevice::Restore(std::string_view farewell) {
  if (!entered_) return;
  entered_ = false;
  restore_armed = 0;
  std::string bytes(farewell);
  bytes += kLeaveSequence;
  Write(bytes);
  while (tcsetattr(input_fd_, TCSANOW, &saved_) != 0 && errno == EINTR) {
  }
  for (int signal_number : kFatalSignals) Install(signal_number, SIG_DFL, 0);
  for (int signal_number : {SIGWINCH, SIGCONT}) Install(signal_number, SIG_DFL, 0);
}

void TerminalDevice::Write(std::string_view bytes) {
  while (!bytes.empty() && !lost_) {
    const ssize_t wrote = ::write(output_fd_, bytes.data(), bytes.size());
    if (wrote > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(wrote));
    } else if (wrote < 0 && errno == EAGAIN) {
      pollfd ready{output_fd_, POLLOUT, 0};
      poll(&ready, 1, -1);
    } else if (wrote < 0 && errno == EINTR) {
      if (hangup_seen) lost_ = true;
    } else {
      lost_ = true;  // the terminal is gone
    }
  }
}

TerminalSize TerminalDevice::Size() const {
  TerminalSize size;
  winsize window{};
  if (ioctl(output_fd_, TIOCGWINSZ, &window) == 0 && window.ws_row > 0 && window.ws_col > 0) {
    size.rows = window.ws_row;
    size.columns = window.ws_col;
    size.cell_width_px = window.ws_xpixel / window.ws_col;
    size.cell_height_px = window.ws_ypixel / window.ws_row;
  }
  return size;
}

TerminalDevice::Wake TerminalDevice::Wait(int timeout_ms, bool with_input) {
  if (Pending()) return Wake::kSignal;
  pollfd fds[2] = {{wake_read_fd, POLLIN, 0}, {input_fd_, POLLIN, 0}};
  const int polled = poll(fds, with_input ? 2 : 1, timeout_ms < 0 ? -1 : timeout_ms);
  if (polled < 0) return Wake::kSignal;  // EINTR: a signal's flag is set
  if (polled == 0) return Wake::kTimedOut;
  if (fds[0].revents) {
    DrainWakePipe();
    return Wake::kSignal;
  }
  return Wake::kInput;
}

bool TerminalDevice::Read(std::string& into, std::size_t most) {
  char bytes[4096];
  if (most > sizeof bytes) most = sizeof bytes;
  if (most == 0) return true;
  const ssize_t got = ::read(input_fd_, bytes, most);
  if (got > 0) {
    into.append(bytes, static_cast<std::size_t>(got));
    return true;
  }
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  hangup_seen = 1;  // the end of the input or an error: the terminal is gone
  lost_ = true;
  return false;
}

TerminalSignals TerminalDevice::Signals() const {
  return {interrupt_seen != 0, hangup_seen != 0, terminate_seen != 0};
}

bool TerminalDevice::TakeResize() {
  if (!resize_seen) return false;
  resize_seen = 0;
  // After a stop and a continue the shell may have changed the mode.
  if (entered_) tcsetattr(input_fd_, TCSANOW, &raw_);
  return true;
}

}  // namespace korv
