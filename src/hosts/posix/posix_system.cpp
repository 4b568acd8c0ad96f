#include "hosts/posix/posix_system.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

namespace korv {

namespace {
// Set by the signal handler; the only state a handler may touch.
volatile std::sig_atomic_t interrupt_seen = 0;

extern "C" void OnInterrupt(int) {
  interrupt_seen = 1;
}
}  // namespace

PosixSystem::PosixSystem() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
}

bool InterruptSeen() {
  return interrupt_seen != 0;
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
  std::string text(line);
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
