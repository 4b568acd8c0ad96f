#pragma once
// The command-line options of the player's comforts (transcripts,
// recording, the automatic snapshot and resume, speech, the look of the
// screen, the configuration file), kept apart from the core options.

#include <cstddef>
#include <string>
#include <vector>

#include "screen/presentation.h"

namespace korv {

struct ComfortOptions {
  std::string transcript;  // FILE, .html for the page form
  std::string record;      // a walkthrough file
  std::string map;         // FILE.svg: the map of the rooms visited, at the end of the run
  bool autosave = false;   // the automatic snapshot after every command line
  bool no_autosave = false;
  bool resume = false;
  bool speak = false;
  // Words put before the text on espeak-ng's command line, one argument
  // each (-v VOICE, -s SPEED, -w FILE.wav), never through a shell.
  std::vector<std::string> speak_options;
  bool config_path = false;  // print where the configuration file is looked for
  bool no_config = false;
  PresentationOptions presentation;
};

enum class OptionMatch { kNotMine, kTaken, kBad };

// Takes the comfort option at arguments[i] (and its value, moving i on),
// or says it is not one; kBad sets why.
OptionMatch ParseComfortOption(const std::vector<std::string>& arguments, std::size_t& i,
                               ComfortOptions& options, std::string& why);
// The lines of --help for these options.
const char* ComfortUsageText();

}  // namespace korv
