#include "comforts/speech.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace korv {

namespace {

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
  memory_ = open_memstream(&text_, &text_size_);
  transcript_ = std::make_unique<Transcript>(console, memory_, Transcript::Form::kText);
}

Speech::~Speech() {
  Stop();
  transcript_.reset();
  if (memory_) std::fclose(memory_);
  std::free(text_);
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
  // What the player typed cuts the speech off.
  Stop();
  std::fflush(memory_);
  spoken_ = text_size_;
}

void Speech::BeforeInput(InputKind kind, bool colour_mode, bool pictures_shown) {
  transcript_->BeforeInput(kind, colour_mode, pictures_shown);
  std::fflush(memory_);
  if (text_size_ <= spoken_) return;
  const std::string text(text_ + spoken_, text_size_ - spoken_);
  spoken_ = text_size_;
  Say(text);
}

void Speech::Say(const std::string& text) {
  Stop();
  // The whole argument vector is made here: between the fork and the exec
  // the child may not allocate (another thread may hold the allocator).
  arguments_.clear();
  arguments_.push_back(const_cast<char*>("espeak-ng"));
  for (const std::string& option : options_)
    arguments_.push_back(const_cast<char*>(option.c_str()));
  arguments_.push_back(const_cast<char*>("--"));
  arguments_.push_back(const_cast<char*>(text.c_str()));
  arguments_.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    // Its own output and errors would fall into the game's stream.
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, STDIN_FILENO);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
    }
    ::execv(program_.c_str(), arguments_.data());
    ::_exit(127);
  }
  if (child > 0) speaking_ = child;
}

void Speech::Stop() {
  if (speaking_ <= 0) return;
  ::kill(speaking_, SIGTERM);
  ::waitpid(speaking_, nullptr, 0);
  speaking_ = -1;
}

}  // namespace korv
