/*
 * Starts korv by fork and exec with its three standard streams redirected, then follows it from
 * the parent through its pid and the write end of a pipe. Wait reaps the child and sets reaped_,
 * after which Signal and the destructor leave the pid alone, since the system may give it to
 * another process. The free functions watch from outside, polling a condition or a file against a
 * steady-clock deadline, or reading /proc.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace korv::testing {

namespace {
constexpr int kPollMs = 5;

void SleepMs(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const std::string& out_path,
                           const std::string& err_path) {
  int pipe_fds[2];
  // The write end must close at the exec: a child holding a copy of it would never see the end of
  // its input. The copies dup2 makes do not inherit the flag, so the standard streams stay open.
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> words = {KORV_EXECUTABLE};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers go into the strings of words, so words must be complete before this loop: growing
  // it later could move them.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // _exit skips the exit handlers and the buffered output that the fork copied from the test
    // program. A failed start thus shows up as exit status 127.
    if (out < 0 || err < 0) ::_exit(127);
    ::dup2(pipe_fds[0], STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    ::signal(SIGINT, SIG_DFL);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipe_fds[0]);
  input_fd_ = pipe_fds[1];
  ::signal(SIGPIPE, SIG_IGN);  // a child that has ended must not end the test
}

ChildProcess::~ChildProcess() {
  CloseInput();
  // Without a Wait the child would outlive the test, or stay a zombie once it ended.
  if (!reaped_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

void ChildProcess::Write(const std::string& text) {
  std::size_t done = 0;
  // A write may take only part of the text, so the loop goes on at done. An error other than an
  // interruption, such as the broken pipe of an ended child, drops the rest without a report.
  while (input_fd_ >= 0 && done < text.size()) {
    const ssize_t wrote = ::write(input_fd_, text.data() + done, text.size() - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return;
    }
    done += static_cast<std::size_t>(wrote);
  }
}

void ChildProcess::CloseInput() {
  if (input_fd_ >= 0) ::close(input_fd_);
  input_fd_ = -1;
}

void ChildProcess::Signal(int signal_number) {
  if (!reaped_) ::kill(pid_, signal_number);
}

ChildExit ChildProcess::Wait(int timeout_ms) {
  ChildExit result;
  // The exit can be collected once; a later call gets the defaults, with exited false and status
  // -1.
  if (reaped_) return result;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  int raw = 0;
  rusage usage{};
  for (;;) {
    // wait4 also gives the resource usage of this one child, which the peak memory comes from.
    const pid_t got = ::wait4(pid_, &raw, WNOHANG, &usage);
    if (got == pid_) break;
    // Checked after the poll, so even a timeout of 0 collects a child that has already ended.
    // SIGKILL cannot be caught, so the wait that follows needs no deadline.
    if (std::chrono::steady_clock::now() >= deadline) {
      result.timed_out = true;
      ::kill(pid_, SIGKILL);
      ::wait4(pid_, &raw, 0, &usage);
      break;
    }
    SleepMs(1);
  }
  reaped_ = true;
  result.exited = WIFEXITED(raw);
  result.status = result.exited ? WEXITSTATUS(raw) : -1;
  result.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
  result.peak_rss_kb = usage.ru_maxrss;
  return result;
}

// A file that cannot be opened gives an empty string; CpuTimeMs then finds no parenthesis and
// returns 0.
std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool WaitFor(const std::function<bool()>& condition, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    SleepMs(kPollMs);
  }
  return true;
}

long CpuTimeMs(pid_t pid) {
  // Fields 14 and 15 of the process's stat line, after its name in
  // parentheses (which may hold blanks).
  const std::string stat = ReadFileText("/proc/" + std::to_string(pid) + "/stat");
  // The name may hold a parenthesis itself, so the last one ends it. Skipping it and the blank
  // after it leaves field 3 first, which is why the loop counts from 3.
  const std::size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) return 0;
  std::istringstream fields(stat.substr(name_end + 2));
  std::string field;
  long user = 0, system = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) user = std::atol(field.c_str());
    if (i == 15) system = std::atol(field.c_str());
  }
  const long ticks = ::sysconf(_SC_CLK_TCK);
  // With 100 ticks a second, 25 user and 5 system ticks give 30 * 1000 / 100 = 300 ms.
  return ticks > 0 ? (user + system) * 1000 / ticks : 0;
}

bool WaitForFileText(const std::string& path, const std::string& text, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // The whole file is read again each time, and a missing one counts as empty, so the wait may
  // begin before the file exists.
  while (ReadFileText(path).find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    SleepMs(kPollMs);
  }
  return true;
}

}  // namespace korv::testing
