#pragma once
// Runs the real korv executable with typed input and collects what it did.

#include <cstdlib>
#include <optional>
#include <string>

namespace korv::testing {

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
  std::string screen_log;
};

// A fresh, empty scratch directory for one test, removed when the test
// program ends if the test has not removed it.
std::string ScratchDirectory(const std::string& name);
// A scratch directory holding a copy of the files of one of the examples
// ("lighthouse", "demo").
std::string ExampleCopy(const std::string& name, const std::string& example);
// Runs korv with the arguments (a shell word list) and the text on standard
// input; a screen log is written and read back when with_log is set.
ProgramRun RunKorvProgram(const std::string& arguments, const std::string& input,
                          bool with_log = true);
// The same, started through a launcher (a shell word list that takes the
// program and its arguments, such as a command that changes the user).
ProgramRun RunKorvProgramWith(const std::string& launcher, const std::string& arguments,
                              const std::string& input, bool with_log = true);

// An environment variable set for the life of the object (for the
// program's runs and for the calls that read it), then put back as it was.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* kept = std::getenv(name)) kept_ = kept;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (kept_) {
      ::setenv(name_, kept_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> kept_;
};

}  // namespace korv::testing
