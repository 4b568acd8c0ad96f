#pragma once
// The command line: korv [OPTIONS] [DIR].

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "comforts/comfort_options.h"
#include "hosts/front_end.h"

namespace korv {

struct CommandLineOptions {
  std::string ui;         // the front-end's name; empty: chosen by the surroundings
  std::string directory;  // empty: the current directory
  std::string screen_log;
  std::string printer;
  std::string snapshots;  // a directory for a picture of the screen at every input wait
  std::optional<std::uint64_t> seed;
  bool developer = false;
  bool no_pause = false;
  bool strict = false;
  bool verbose = false;  // the front-end says what it does without
  bool help = false;
  // --completion-words: the words the shell's completion takes from the
  // build (not in --help: it is the completion's, not the player's).
  bool completion_words = false;
  bool version = false;
  bool demo = false;  // play the demo adventure installed with the program
  // The author's trace of the action scan: to standard error, or to
  // trace_file when one is given.
  bool trace = false;
  std::string trace_file;
  ComfortOptions comforts;
  FrontEndSettings front_end;  // the options of the built front-ends' own
};

struct ParsedCommandLine {
  std::optional<CommandLineOptions> options;
  std::string error;  // why the command line is unusable
};

// The shared options, and those of the built front-ends (by their tables).
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                                   std::span<const FrontEndEntry> built = BuiltFrontEnds());
const char* UsageText();
// The line --version prints: "korv" and the version number.
std::string VersionText();

}  // namespace korv
