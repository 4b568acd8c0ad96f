#pragma once
// The configuration file: $XDG_CONFIG_HOME/korv/korv.conf, or
// ~/.config/korv/korv.conf. It holds options of the command line, one a
// line as "name = value" (or only the name, or "name = yes", for those
// without a value), and sections "[game IDENTIFIER]" whose lines apply only
// to the game whose database has that identifier. Options given on the
// command line win. Lines that cannot be used are reported with their
// number and left out.

#include <string>
#include <string_view>
#include <vector>

#include "program/command_line.h"

namespace korv {

// Where the file is looked for; empty when neither variable names a place.
std::string ConfigPath();

struct ConfigLine {
  int line = 0;
  std::string section;                 // the game identifier, or empty for every game
  std::vector<std::string> arguments;  // as on the command line
};

// The usable lines of the file's text; reports gets "PATH:LINE: ..." for
// each line left out.
std::vector<ConfigLine> ParseConfig(std::string_view text, std::string_view path,
                                    std::vector<std::string>& reports);
// The arguments of the lines that apply to the game, in the file's order.
std::vector<std::string> ConfigArguments(const std::vector<ConfigLine>& lines,
                                         std::string_view game_identifier);

// The command line with the configuration in front of it (so that the
// command line wins), parsed again; reports go to standard error. The
// command line as it was when it asks for no configuration or there is no
// file.
ParsedCommandLine WithConfiguration(const std::vector<std::string>& arguments,
                                    ParsedCommandLine parsed);

}  // namespace korv
