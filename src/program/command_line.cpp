/*
 * Turns the argument words into one set of options in a single pass from left to right, or stops
 * at the first word it cannot use and gives back only a message. A word is tried against the
 * shared options, then the comfort options, then the tables of the built front-ends, so the
 * earlier group wins a name held by two. A shared option given twice keeps the later value, which
 * is how words put in front, such as the configuration's, lose to the player's own.
 */
#include "program/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "build_config.h"

namespace korv {

const char* UsageText() {
  return "usage: korv [OPTIONS] [DIR]\n"
         "  DIR                 the adventure's directory (default: the current one), or\n"
         "                      a save file (SAVEGB.DAT) or korv-resume.dat in it\n"
         "  --demo              play the demo adventure installed with korv\n"
         "  --ui NAME           the front-end (this build's are listed below)\n"
         "  --screen-log FILE   append the screen at every input wait to FILE\n"
         "  --seed N            random numbers from seed N\n"
         "  --developer         developer mode\n"
         "  --no-pause          the pause commands return at once\n"
         "  --printer FILE      where the printer's output goes (default PRINTER.TXT)\n"
         "  --strict            adventure errors end the program\n"
         "  --verbose           say what the front-end does without (a silent beep)\n"
         "  --snapshots DIR     a PNG of the screen at every input wait, DIR/0001.png, ...\n"
         "  --trace             the action scan's entries, conditions and commands\n"
         "                      in the source's terms, to standard error\n"
         "  --trace-file FILE   the trace to FILE\n"
         "  --help              this text\n"
         "  --version           the version of korv\n"
         "  --                  ends the options (for a DIR that begins with -)\n";
}

std::string VersionText() {
  return "korv " + std::string(kKorvVersion) + "\n";
}

namespace {

// "a, b or c".
std::string Alternatives(std::span<const std::string_view> allowed) {
  std::string text;
  for (std::size_t i = 0; i < allowed.size(); ++i) {
    // Three entries give "a, b or c", two give "a or b": only the gap before the last entry takes
    // " or ".
    if (i > 0) text += i + 1 == allowed.size() ? " or " : ", ";
    text += allowed[i];
  }
  return text;
}

// Takes the front-end option at arguments[i] (and its value, moving i on);
// the error when its value is missing or not one it takes.
std::optional<std::string> TakeFrontEndOption(const FrontEndOption& option,
                                              const std::vector<std::string>& arguments,
                                              std::size_t& i, CommandLineOptions& options) {
  const std::string& given = arguments[i];
  if (option.value_name.empty()) {
    options.front_end.Set(option.name, "");
    return std::nullopt;
  }
  // The bound is tested first, so the next word is read only when there is one. An empty list of
  // allowed values admits any word but an empty one; otherwise the word must equal an entry
  // exactly.
  const bool allowed =
      i + 1 < arguments.size() &&
      (option.allowed.empty()
           ? !arguments[i + 1].empty()
           : std::ranges::find(option.allowed, arguments[i + 1]) != option.allowed.end());
  if (!allowed)
    return given + " needs " + (option.allowed.empty() ? "a value" : Alternatives(option.allowed));
  const std::string& value = arguments[++i];
  options.front_end.Set(option.name, value);
  if (option.look) option.look(value, options.comforts.presentation);
  return std::nullopt;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                                   std::span<const FrontEndEntry> built) {
  CommandLineOptions options;
  std::string why;
  bool have_directory = false;
  bool options_ended = false;  // after "--" every word is the directory
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    // An empty word counts as a directory too, so "" followed by a name is an error. A lone "-"
    // does not: it goes on to the options below.
    if (options_ended || (a.empty() || a[0] != '-')) {
      if (have_directory) return {std::nullopt, "only one directory may be given"};
      options.directory = a;
      have_directory = true;
      continue;
    }
    if (a == "--") {
      options_ended = true;
      continue;
    }
    // Takes the next word whatever it looks like: "--printer --demo" names a file "--demo" and
    // does not ask for the demo. The reference a still means the option's own word after i has
    // moved.
    auto value = [&](std::string& into) -> bool {
      if (i + 1 >= arguments.size()) return false;
      into = arguments[++i];
      return true;
    };
    if (a == "--ui") {
      if (!value(options.ui) || options.ui.empty())
        return {std::nullopt, "--ui needs a front-end name"};
    } else if (a == "--screen-log") {
      // An empty word passes here and leaves the field as if the option had never been given.
      if (!value(options.screen_log)) return {std::nullopt, "--screen-log needs a file"};
    } else if (a == "--printer") {
      if (!value(options.printer)) return {std::nullopt, "--printer needs a file"};
    } else if (a == "--snapshots") {
      if (!value(options.snapshots) || options.snapshots.empty())
        return {std::nullopt, "--snapshots needs a directory"};
    } else if (a == "--seed") {
      std::string text;
      // strtoull would accept "-1" and wrap it to 18446744073709551615, so a leading minus is
      // turned away first.
      if (!value(text) || text.empty() || text[0] == '-')
        return {std::nullopt, "--seed needs an unsigned number"};
      // strtoull sets errno on overflow but never clears it, so an old value would be mistaken for
      // one. end stops at the first character that is no digit: "12x" leaves it at "x" and is
      // refused.
      errno = 0;
      char* end = nullptr;
      const unsigned long long seed = std::strtoull(text.c_str(), &end, 10);
      if (errno != 0 || *end != '\0') return {std::nullopt, "--seed needs an unsigned number"};
      options.seed = seed;
    } else if (a == "--trace") {
      options.trace = true;
    } else if (a == "--trace-file") {
      if (!value(options.trace_file) || options.trace_file.empty())
        return {std::nullopt, "--trace-file needs a file"};
      options.trace = true;
    } else if (a == "--developer") {
      options.developer = true;
    } else if (a == "--no-pause") {
      options.no_pause = true;
    } else if (a == "--strict") {
      options.strict = true;
    } else if (a == "--verbose") {
      options.verbose = true;
    } else if (a == "--help" || a == "-h") {
      options.help = true;
    } else if (a == "--completion-words") {
      options.completion_words = true;
    } else if (a == "--version") {
      options.version = true;
    } else if (a == "--demo") {
      options.demo = true;
    } else if (const OptionMatch comfort = ParseComfortOption(arguments, i, options.comforts, why);
               comfort != OptionMatch::kNotMine) {
      if (comfort == OptionMatch::kBad) return {std::nullopt, why};
    } else if (const FrontEndOption* own =
                   a.starts_with("--") ? FindFrontEndOption(built, std::string_view(a).substr(2))
                                       : nullptr) {
      // The tables hold names without the two dashes, so only a word that has them is looked up;
      // "-x" falls through to the error.
      if (std::optional<std::string> bad = TakeFrontEndOption(*own, arguments, i, options))
        return {std::nullopt, std::move(*bad)};
    } else {
      return {std::nullopt, "unknown option: " + a};
    }
  }
  // Tested after the loop, so the order of --demo and the directory makes no difference.
  if (options.demo && have_directory)
    return {std::nullopt, "--demo plays the demo adventure: give no directory with it"};
  return {options, ""};
}

}  // namespace korv
