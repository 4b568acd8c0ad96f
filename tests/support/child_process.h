#pragma once
// Runs the real korv executable as a child process that a test can steer
// while it runs: write to its standard input, watch a file it writes, send
// it signals, and collect its exit with its peak memory.

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace korv::testing {

struct ChildExit {
  bool exited = false;     // ended through exit (else by a signal, or still running)
  int status = -1;         // the exit status when exited
  int signal = 0;          // the signal that ended it, when not exited
  long peak_rss_kb = 0;    // its largest resident set
  bool timed_out = false;  // still running when the wait gave up (it is then killed)
};

class ChildProcess {
 public:
  // Starts korv with the arguments; standard input is a pipe kept open until
  // CloseInput, standard output and standard error go to the files given.
  ChildProcess(const std::vector<std::string>& arguments, const std::string& out_path,
               const std::string& err_path);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  void Write(const std::string& text);
  void CloseInput();
  void Signal(int signal_number);
  // Waits for the exit; after timeout_ms the child is killed and timed_out set.
  ChildExit Wait(int timeout_ms);
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int input_fd_ = -1;
  bool reaped_ = false;
};

// How long a test waits for an event of another process before it fails:
// generous, as it only matters when something is wrong, and a loaded
// machine may be slow by many times.
constexpr int kEventTimeoutMs = 60000;

// Polls until the condition holds; false after timeout_ms.
bool WaitFor(const std::function<bool()>& condition, int timeout_ms = kEventTimeoutMs);
// The CPU time the process has used so far, user and system, in
// milliseconds (0 when it cannot be read).
long CpuTimeMs(pid_t pid);

// Waits until the file holds the text; false after timeout_ms.
bool WaitForFileText(const std::string& path, const std::string& text, int timeout_ms);
std::string ReadFileText(const std::string& path);

}  // namespace korv::testing
