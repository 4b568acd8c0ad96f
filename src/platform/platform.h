#pragma once
// Everything the core reaches of the host, handed to the game as one bundle.

#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/graphics.h"
#include "platform/input_watcher.h"
#include "platform/printer.h"
#include "platform/system.h"

namespace korv {

struct Platform {
  Console& console;
  Graphics& graphics;
  Printer& printer;
  FileSystem& files;
  Random& random;
  System& system;
  InputWatcher* watcher = nullptr;  // the screen log, when one is kept
};

}  // namespace korv
