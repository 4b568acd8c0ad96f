#pragma once
// The command line: korv [OPTIONS] [DIR].

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "comforts/comfort_options.h"

namespace korv {

struct CommandLineOptions {
  std::string ui;         // the front-end's name; empty: chosen by the surroundings
  std::string directory;  // empty: the current directory
  std::string screen_log;
  std::string printer;
  std::string pictures;   // kitty, sixel, blocks, none; empty: what the terminal can show
  std::string snapshots;  // a directory for a picture of the screen at every input wait
  std::string scale;      // the window's scaling mode; empty: its default
  bool full_screen = false;
  std::optional<std::uint64_t> seed;
  bool developer = false;
  bool no_pause = false;
  bool strict = false;
  bool help = false;
  bool version = false;
  bool demo = false;  // play the demo adventure installed with the program
  ComfortOptions comforts;
};

struct ParsedCommandLine {
  std::optional<CommandLineOptions> options;
  std::string error;  // why the command line is unusable
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);
const char* UsageText();
// The line --version prints: "korv" and the version number.
std::string VersionText();

}  // namespace korv
