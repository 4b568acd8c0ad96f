#pragma once
// Holding back the signals that end the program while a piece of work that
// must not be cut short runs.

#include <signal.h>

namespace korv {

// While one lives, the signals that end the program (Ctrl+C, termination,
// hang-up, quit, a closed pipe) wait: a piece of work that must not be cut
// short (writing a save) runs to its end, and the signal takes effect after.
class SignalsDeferred {
 public:
  SignalsDeferred();
  ~SignalsDeferred();
  SignalsDeferred(const SignalsDeferred&) = delete;
  SignalsDeferred& operator=(const SignalsDeferred&) = delete;

 private:
  sigset_t saved_{};
};

}  // namespace korv
