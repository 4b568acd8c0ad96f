#pragma once
// What the help of an interactive front-end says of the run: the options
// in force, as the configuration and the command line gave them together,
// and where the configuration file is.

#include <string_view>

#include "program/command_line.h"
#include "screen/help_overlay.h"

namespace korv {

// The options as short lines in the command line's own spelling
// ("--transcript play.txt"), the front-end's (ui) first.
HelpSummary RunSummary(const CommandLineOptions& options, std::string_view ui);

}  // namespace korv
