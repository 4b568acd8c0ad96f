#pragma once
// The action scan's trace in the browser (--trace of the other front-ends):
// only the authors' module, which the playground plays in, has one; the
// player's page makes none (web_no_trace.cpp), so it carries none of the
// trace's code.

#include <memory>
#include <string>

#include "engine/scan_observer.h"

namespace korv::web {

// The trace of the game in game_directory, written to standard error (which
// the page hands on line by line), its entries named by the source map
// beside the database; nothing in the player's module.
std::unique_ptr<ScanObserver> MakeWebTrace(const std::string& game_directory);

}  // namespace korv::web
