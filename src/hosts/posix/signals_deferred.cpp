#include "hosts/posix/signals_deferred.h"

#include <initializer_list>

namespace korv {

namespace {
sigset_t DeferredSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE})
    sigaddset(&set, signal_number);
  return set;
}
}  // namespace

SignalsDeferred::SignalsDeferred() {
  const sigset_t deferred = DeferredSet();
  sigprocmask(SIG_BLOCK, &deferred, &saved_);
}

SignalsDeferred::~SignalsDeferred() {
  // A signal that came meanwhile is delivered here: Ctrl+C is then seen at
  // the next check, a termination ends the program after the work is done.
  sigprocmask(SIG_SETMASK, &saved_, nullptr);
}

}  // namespace korv
