#include "comforts/speech.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "comforts/text_stream.h"

namespace korv {

namespace {

// A text longer than this goes on the program's standard input: one
// argument may be at most 128 KB, and the whole of them and the
// environment a few times that.
constexpr std::size_t kLongestArgumentBytes = 64 * 1024;

// The text in a file of memory only, read from its start; -1 when it
// cannot be made.
int TextInMemoryFile(const std::string& text) {
  const int fd = ::memfd_create("korv-speech", MFD_CLOEXEC);
  if (fd < 0) return -1;
  for (std::size_t at = 0; at < text.size();) {
    const ssize_t wrote = ::write(fd, text.data() + at, text.size() - at);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      ::close(fd);
      return -1;
    }
    at += static_cast<std::size_t>(wrote);
  }
  if (::lseek(fd, 0, SEEK_SET) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The program's path on the PATH, or empty.
std::string FindOnPath(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "/usr/bin:/bin";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    std::string directory(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (directory.empty()) continue;
    const std::string candidate = directory + "/" + std::string(name);
    struct stat info {};
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return {};
}

}  // namespace

std::unique_ptr<Speech> Speech::Start(const CellConsole& console,
                                      const std::vector<std::string>& options, std::string& why) {
  std::string program = FindOnPath("espeak-ng");
  if (program.empty()) {
    why = "espeak-ng is not installed (the Debian package espeak-ng); the game is not read aloud";
    return nullptr;
  }
  return std::unique_ptr<Speech>(new Speech(console, std::move(program), options));
}

Speech::Speech(const CellConsole& console, std::string program, std::vector<std::string> options)
    : program_(std::move(program)), options_(std::move(options)) {
  memory_ = OpenTextStream(text_);
  transcript_ = std::make_unique<Transcript>(console, memory_, Transcript::Form::kText);
}

Speech::~Speech() {
  Stop();
  transcript_.reset();
  if (memory_) std::fclose(memory_);
}

void Speech::RowsLeaving(const CellConsole& console, int first_row, int last_row, RowExit how) {
  transcript_->RowsLeaving(console, first_row, last_row, how);
}

void Speech::ScreenRestored(const CellConsole& console) {
  transcript_->ScreenRestored(console);
}

void Speech::NoticeShown(std::string_view text) {
  transcript_->NoticeShown(text);
}

void Speech::LineRead(InputKind, std::string_view) {
  // What the player typed cuts the speech off; what was shown before it
  // is not said any more.
  Stop();
  std::fflush(memory_);
  text_.clear();
}

void Speech::BeforeInput(InputKind kind, bool colour_mode, bool pictures_shown) {
  transcript_->BeforeInput(kind, colour_mode, pictures_shown);
  std::fflush(memory_);
  if (text_.empty()) return;
  Say(text_);
  text_.clear();
}

void Speech::Say(const std::string& text) {
  Stop();
  const bool on_input = text.size() > kLongestArgumentBytes;
  const int input = on_input ? TextInMemoryFile(text) : -1;
  if (on_input && input < 0) {
    if (first_failure_.empty())
      first_failure_ =
          std::string("a long text could not be handed to espeak-ng: ") + std::strerror(errno);
    return;
  }
  // The whole argument vector is made here: between the fork and the exec
  // the child may not allocate (another thread may hold the allocator).
  arguments_.clear();
  arguments_.push_back(const_cast<char*>("espeak-ng"));
  for (const std::string& option : options_)
    arguments_.push_back(const_cast<char*>(option.c_str()));
  if (on_input) {
    arguments_.push_back(const_cast<char*>("--stdin"));
  } else {
    arguments_.push_back(const_cast<char*>("--"));
    arguments_.push_back(const_cast<char*>(text.c_str()));
  }
  arguments_.push_back(nullptr);
  // The child writes the reason its exec failed into the pipe, which a
  // successful exec closes unwritten; it is read once the child has ended,
  // so that nothing here waits for the child.
  int exec_failure[2] = {-1, -1};
  if (::pipe2(exec_failure, O_CLOEXEC) != 0) exec_failure[0] = exec_failure[1] = -1;
  const pid_t child = ::fork();
  if (child == 0) {
    // Its own output and errors would fall into the game's stream.
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(input >= 0 ? input : null, STDIN_FILENO);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
    }
    ::execv(program_.c_str(), arguments_.data());
    const int why = errno;
    if (exec_failure[1] >= 0) {
      [[maybe_unused]] const ssize_t wrote = ::write(exec_failure[1], &why, sizeof why);
    }
    ::_exit(127);
  }
  const int fork_error = errno;
  if (input >= 0) ::close(input);
  if (exec_failure[1] >= 0) ::close(exec_failure[1]);
  if (child > 0) {
    speaking_ = child;
    exec_failure_fd_ = exec_failure[0];
    return;
  }
  if (exec_failure[0] >= 0) ::close(exec_failure[0]);
  NoteFailure(fork_error);
}

void Speech::NoteFailure(int error) {
  if (error != 0 && first_failure_.empty())
    first_failure_ = "espeak-ng (" + program_ + ") could not be started: " + std::strerror(error);
}

void Speech::Stop(bool after_start) {
  if (speaking_ <= 0) return;
  // The pipe is readable (written, or closed by the exec) once the child
  // has started or failed to; the wait is bounded all the same.
  constexpr int kStartWaitMs = 5000;
  if (after_start && exec_failure_fd_ >= 0) {
    pollfd started{exec_failure_fd_, POLLIN, 0};
    while (::poll(&started, 1, kStartWaitMs) < 0 && errno == EINTR) {
    }
  }
  ::kill(speaking_, SIGTERM);
  ::waitpid(speaking_, nullptr, 0);
  speaking_ = -1;
  // The child is gone, and the pipe's writing end with it: the read does
  // not wait.
  if (exec_failure_fd_ < 0) return;
  int why = 0;
  ssize_t got = 0;
  while ((got = ::read(exec_failure_fd_, &why, sizeof why)) < 0 && errno == EINTR) {
  }
  ::close(exec_failure_fd_);
  exec_failure_fd_ = -1;
  if (got == static_cast<ssize_t>(sizeof why)) NoteFailure(why);
}

}  // namespace korv
