#pragma once
// The System interface on a POSIX host: sleeping, the Ctrl+C check, the
// monotonic clock and reports on standard error.

#include <signal.h>

#include "hosts/posix/signals_deferred.h"
#include "platform/system.h"

namespace korv {

class PosixSystem : public System {
 public:
  // Installs the SIGINT handler (without restarting interrupted reads, so a
  // blocked read returns and the interrupt is seen at once), and ignores
  // SIGPIPE and SIGXFSZ so that such writes fail and are reported.
  PosixSystem();
  SleepOutcome Sleep(int duration_ms) override;
  bool InterruptRequested() override;
  std::int64_t NowMs() override;
  void ReportLine(std::string_view line) override;
};

// Whether Ctrl+C has been pressed since the handler was installed: for a
// read that a signal broke off, to tell the interrupt from other signals.
bool InterruptSeen();
// A descriptor that becomes readable once Ctrl+C has been pressed (to wait on
// beside the input), or -1.
int InterruptWakeFd();

}  // namespace korv
