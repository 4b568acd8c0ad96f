#pragma once
// A tmux server of its own for one test: one pane of a known size running a
// command, keys typed into it, and its screen read back (as text, or with
// the escape sequences of its colours). Waits poll against a deadline, so a
// loaded machine only makes them slower.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace korv::testing {

// Deadlines are generous: they only matter when something is wrong.
constexpr int kTmuxDeadlineMs = 20000;

inline std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

inline bool TmuxInstalled() {
  return std::system("tmux -V >/dev/null 2>&1") == 0;
}

class TmuxSession {
 public:
  // Starts `command` (a shell command) in a pane of columns by rows, in the
  // directory `dir`, which also holds the server's socket and its status
  // file: the command's exit status is written to dir/status, and the pane
  // stays as the command left it (a shell that sleeps until the server is
  // killed; a dead pane would hide its cursor). The pane keeps
  // history_rows rows that scrolled off its top.
  TmuxSession(const std::string& dir, int columns, int rows, const std::string& command,
              int history_rows = 0)
      : dir_(dir), socket_(dir + "/tmux.socket") {
    std::ofstream(dir + "/tmux.conf") << "set -g status off\n"
                                         "set -g remain-on-exit on\n"
                                         "set -g default-terminal screen\n"
                                         "set -g history-limit "
                                      << history_rows << "\n";
    // A watcher beside the command ends the server once this test program
    // is gone, should it end without its destructors (a crash, a kill);
    // after the command the pane stays for as long as the test program
    // runs. Both wait for the test program's end (tail --pid), not a time,
    // and ignore the pane's Ctrl+C, which is the game's.
    const std::string watcher = "(trap '' INT; tail --pid=" + std::to_string(::getpid()) +
                                " -f /dev/null; tmux -S " + ShellQuoted(socket_) +
                                " kill-server) >/dev/null 2>&1 & ";
    const std::string wrapped =
        watcher + command + "; echo $? > " + ShellQuoted(dir + "/status.part") + " && mv " +
        ShellQuoted(dir + "/status.part") + " " + ShellQuoted(dir + "/status") +
        "; trap '' INT; exec tail --pid=" + std::to_string(::getpid()) + " -f /dev/null";
    Run("-f " + ShellQuoted(dir + "/tmux.conf") + " new-session -d -x " + std::to_string(columns) +
        " -y " + std::to_string(rows) + " -c " + ShellQuoted(dir) + " " + ShellQuoted(wrapped));
    server_pid_ = std::atoi(Format("#{pid}").c_str());
  }
  // The server ends however the test ends, also when its socket has been
  // removed with the test's directory: by its process id then. Its pane's
  // processes go with the terminal.
  ~TmuxSession() {
    Run("kill-server");
    if (!ServerRunning()) return;
    // Its end is waited for as an event: a descriptor of the process,
    // readable once it has ended (up to ten seconds).
    const int process = static_cast<int>(::syscall(SYS_pidfd_open, server_pid_, 0));
    ::kill(server_pid_, SIGTERM);
    if (process >= 0) {
      pollfd ended{process, POLLIN, 0};
      while (::poll(&ended, 1, 10000) < 0 && errno == EINTR) {
      }
      ::close(process);
    }
    if (ServerRunning()) ::kill(server_pid_, SIGKILL);
  }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Typed as it stands.
  void Type(const std::string& text) { Run("send-keys -l " + ShellQuoted(text)); }
  // Keys by tmux's names: "Enter", "Left", "C-u", ...
  void Keys(const std::string& names) { Run("send-keys " + names); }
  void Resize(int columns, int rows) {
    Run("resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows));
  }
  // The pane's rows; with escapes, the colours as escape sequences too;
  // with history, the rows that scrolled off its top only.
  std::vector<std::string> Capture(bool escapes = false, bool history = false) {
    const std::string text = Run(std::string("capture-pane -p -N") + (escapes ? " -e" : "") +
                                 (history ? " -S - -E -1" : ""));
    std::vector<std::string> rows;
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t end = text.find('\n', at);
      rows.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return rows;
  }
  // A value of tmux's formats: "#{cursor_x}", "#{alternate_on}", ...
  std::string Format(const std::string& format) {
    std::string value = Run("display-message -p " + ShellQuoted(format));
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }
  // The command's exit status once it has ended, or -1.
  int Status() {
    std::ifstream in(dir_ + "/status");
    int status = -1;
    if (in >> status) return status;
    return -1;
  }

  std::string Run(const std::string& arguments) {
    const std::string command = "tmux -S " + ShellQuoted(socket_) + " " + arguments + " 2>&1";
    std::string output;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
      char buffer[4096];
      std::size_t got;
      while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
      ::pclose(pipe);
    }
    return output;
  }

 private:
  // The process of that id is still this session's server (its command
  // line names the socket), not one that took the id since.
  bool ServerRunning() const {
    if (server_pid_ <= 0) return false;
    std::ifstream in("/proc/" + std::to_string(server_pid_) + "/cmdline", std::ios::binary);
    const std::string command((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    return command.find(socket_) != std::string::npos;
  }

  std::string dir_;
  std::string socket_;
  pid_t server_pid_ = -1;
};

// Polls until the condition holds; false after the deadline.
inline bool WaitUntil(const std::function<bool()>& condition, int deadline_ms = kTmuxDeadlineMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadline_ms);
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace korv::testing
