#pragma once
// The System interface on a POSIX host: sleeping, the Ctrl+C check, the
// monotonic clock and reports on standard error.

#include "platform/system.h"

namespace korv {

class PosixSystem : public System {
 public:
  // Installs the SIGINT handler (without restarting interrupted reads, so a
  // blocked read returns and the interrupt is seen at once).
  PosixSystem();
  SleepOutcome Sleep(int duration_ms) override;
  bool InterruptRequested() override;
  std::int64_t NowMs() override;
  void ReportLine(std::string_view line) override;
};

// Whether Ctrl+C has been pressed since the handler was installed: for a
// read that a signal broke off, to tell the interrupt from other signals.
bool InterruptSeen();

}  // namespace korv
