// The player's page has no trace (see web_trace.h).
#include "hosts/web/web_trace.h"

namespace korv::web {

std::unique_ptr<ScanObserver> MakeWebTrace(const std::string&) {
  return nullptr;
}

}  // namespace korv::web
