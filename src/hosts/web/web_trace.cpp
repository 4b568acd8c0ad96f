// The authors' module's trace: the same as --trace writes (tools/scan_trace.h).
#include "hosts/web/web_trace.h"

#include <cstdio>

#include "tools/scan_trace.h"

namespace korv::web {

std::unique_ptr<ScanObserver> MakeWebTrace(const std::string& game_directory) {
  return std::make_unique<authoring::ScanTrace>(stderr, authoring::SourceMapBeside(game_directory));
}

}  // namespace korv::web
