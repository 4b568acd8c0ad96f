#pragma once
// The demo adventure installed with korv, played by --demo.

#include <string>

#include "base/result.h"

namespace korv {

// The directory of the demo adventure: share/korv/NAME one level above the
// running program's directory (PREFIX/bin/korv finds PREFIX/share/korv/NAME
// whatever PREFIX is, also in an unpacked package), or the build tree's
// examples/NAME, where the build compiles it, for a program in its build
// directory. The error names the
// directory looked in.
Result<std::string> FindDemo();

// The directory the demo is played in. An installed demo is usually
// read-only, while the save areas and the printer file are written beside
// the database, so the demo is played from a copy in the player's own data
// directory ($XDG_DATA_HOME/korv/NAME, by default ~/.local/share/korv/NAME).
// The adventure's files are copied again at every start, so a newer
// installation replaces them; saves and the printer file stay. When no copy
// can be made, the installed directory itself.
std::string DemoPlayDirectory(const std::string& installed);

}  // namespace korv
