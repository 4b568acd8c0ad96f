/*
 * Holds the help text of the comfort options and the parser that takes them from the command line
 * one at a time. A call looks at the argument at i: an option known here is written into the
 * ComfortOptions, and one with a value leaves i on that value, so the caller still has to step
 * past it. Any other word leaves i and the options as they were, which lets the caller try it as
 * something else. A missing or wrong value gives kBad with the reason in why.
 */
#include "comforts/comfort_options.h"

namespace korv {

const char* ComfortUsageText() {
  return "  --transcript FILE   append what is read and typed to FILE (FILE.html: a page with\n"
         "                      the pictures)\n"
         "  --record FILE       write the typed lines and the answers as a walkthrough for\n"
         "                      korv test\n"
         "  --map FILE.svg      write the map of the rooms visited to FILE.svg at the end\n"
         "  --autosave          write korv-resume.dat beside the game after every command\n"
         "                      line (the default in a window or terminal; --no-autosave)\n"
         "  --resume            go on from korv-resume.dat, with its undo history\n"
         "  --speak             read new text aloud with espeak-ng\n"
         "  --speak-option WORD one word for espeak-ng's command line before the text,\n"
         "                      again for each (--speak-option -w --speak-option FILE.wav)\n"
         "  --palette low|high  the pictures' colours at low (default) or high intensity\n"
         "  --monochrome green|amber|off   an 80-column monitor's look\n"
         "  --scan-lines        the lower part of every screen row darkened, as on the tube,\n"
         "                      in the window (a terminal takes palette and monochrome only)\n"
         "  --config-path       print where the configuration file is looked for\n"
         "  --no-config         read no configuration file\n"
         "  Ctrl+Z, or a line that is exactly \\undo, takes the last command line back.\n"
         "  Tab in a window or terminal shows the map of the rooms visited, F1 (or ? on an\n"
         "  empty command line) the keys, the game's commands and the options in force.\n";
}

// Only exact words match, so --map=x.svg is not taken here. A file option given twice keeps the
// later name, while the words of --speak-option add up in order.
OptionMatch ParseComfortOption(const std::vector<std::string>& arguments, std::size_t& i,
                               ComfortOptions& options, std::string& why) {
  // Bound before value() moves i, so that a message names the option and not its value.
  const std::string& a = arguments[i];
  // Takes the next word even when it starts with a dash, as --speak-option -w needs. When the word
  // is missing or empty, i stays on the option.
  auto value = [&](std::string& into) -> bool {
    if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
      why = a + " needs a value";
      return false;
    }
    into = arguments[++i];
    return true;
  };
  // The word lands in into before it is checked, so the calls below pass the scratch text and
  // change look only after a true result.
  auto choice = [&](std::initializer_list<const char*> allowed, std::string& into) -> bool {
    if (!value(into)) return false;
    for (const char* one : allowed)
      if (into == one) return true;
    why = a + " takes one of:";
    for (const char* one : allowed) why += std::string(" ") + one;
    return false;
  };
  std::string text;
  PresentationOptions& look = options.presentation;
  if (a == "--transcript") {
    if (!value(options.transcript)) return OptionMatch::kBad;
  } else if (a == "--record") {
    if (!value(options.record)) return OptionMatch::kBad;
  } else if (a == "--map") {
    if (!value(options.map)) return OptionMatch::kBad;
  } else if (a == "--autosave") {
    // Each of the pair clears the other, so the last one given wins. With neither, both stay false
    // and Comforts::Open applies its default.
    options.autosave = true;
    options.no_autosave = false;
  } else if (a == "--no-autosave") {
    options.no_autosave = true;
    options.autosave = false;
  } else if (a == "--resume") {
    options.resume = true;
  } else if (a == "--speak") {
    options.speak = true;
  } else if (a == "--speak-option") {
    if (!value(text)) return OptionMatch::kBad;
    options.speak_options.push_back(text);
  } else if (a == "--config-path") {
    options.config_path = true;
  } else if (a == "--no-config") {
    options.no_config = true;
  } else if (a == "--scan-lines") {
    look.scan_lines = true;
  } else if (a == "--palette") {
    if (!choice({"low", "high"}, text)) return OptionMatch::kBad;
    look.high_intensity = text == "high";
  } else if (a == "--monochrome") {
    if (!choice({"green", "amber", "off"}, text)) return OptionMatch::kBad;
    look.monochrome = text == "green"   ? PresentationOptions::Monochrome::kGreen
                      : text == "amber" ? PresentationOptions::Monochrome::kAmber
                                        : PresentationOptions::Monochrome::kOff;
  } else {
    return OptionMatch::kNotMine;
  }
  return OptionMatch::kTaken;
}

}  // namespace korv
