#include "hosts/posix/posix_system.h"

#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "base/report_text.h"

namespace korv {

namespace {
// Set by the signal handler; the only state a handler may touch. The
// handler also writes a byte into the pipe, whose reading end a front-end
// can wait on beside its input, so that no interrupt falls between a check
// and a wait.
volatile std::sig_atomic_t interrupt_seen = 0;
int wake_pipe[2] = {-1, -1};

extern "C" void OnInterrupt(int) {
  const int saved_errno = errno;
  interrupt_seen = 1;
  if (wake_pipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t wrote = ::write(wake_pipe[1], &byte, 1);
  }
  errno = saved_errno;
}

// The signals a save defers: those that end the program by default or by
// our handler. A save is short, and one cut short by them would leave its
// temporary file behind.
}  // namespace

PosixSystem::PosixSystem() {
  if (wake_pipe[0] < 0 && ::pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
    wake_pipe[0] = wake_pipe[1] = -1;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
  // A file-size limit makes a write fail (and be reported) instead of
  // killing the program with its buffered output; a closed pipe on standard
  // output is seen as the write's failure, after which the program ends as
  // programs in a pipe do (see kClosedOutputStatus).
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
}

bool InterruptSeen() {
  return interrupt_seen != 0;
}

int InterruptWakeFd() {
  return wake_pipe[0];
}

SleepOutcome PosixSystem::Sleep(int duration_ms) {
  if (duration_ms <= 0) return SleepOutcome::kSlept;
  timespec left{duration_ms / 1000, static_cast<long>(duration_ms % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    if (interrupt_seen) return SleepOutcome::kInterrupted;
  }
  return SleepOutcome::kSlept;
}

bool PosixSystem::InterruptRequested() {
  return InterruptSeen();
}

std::int64_t PosixSystem::NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void PosixSystem::ReportLine(std::string_view line) {
  std::string text;
  text.reserve(line.size() + 1);
  AppendReportText(line, text);
  text += '\n';
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t wrote = ::write(STDERR_FILENO, data, left);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += wrote;
    left -= static_cast<std::size_t>(wrote);
  }
}

}  // namespace korv
