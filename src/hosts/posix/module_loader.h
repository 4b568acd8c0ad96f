#pragma once
// Modules of the program: shared objects installed with it that carry what
// only some runs need (PNG files; a front-end's libraries), so that a start
// loads only the libraries it uses. A module is looked for in the build
// directory when the program runs from there, else in the installation's
// module directory beside the program's (bin/../lib/korv/modules). It stays loaded
// for the rest of the run.

#include <string_view>

#include "base/result.h"

namespace korv {

// Loads the module (once) and returns its entry function `entry`. The error
// names the file and what went wrong.
Result<void*> LoadModuleEntry(std::string_view file_name, const char* entry);

}  // namespace korv
