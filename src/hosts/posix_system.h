#pragma once
// The System interface on a POSIX host: sleeping, the Ctrl+C check and
// reports on standard error.

#include "platform/system.h"

namespace korv {

class PosixSystem : public System {
 public:
  // Installs the SIGINT handler (without restarting interrupted reads, so a
  // blocked read returns and the interrupt is seen at once).
  PosixSystem();
  void Sleep(int duration_ms) override;
  bool InterruptRequested() override;
  void ReportLine(std::string_view line) override;
};

}  // namespace korv
