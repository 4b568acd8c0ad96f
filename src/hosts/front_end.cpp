/*
 * Keeps the values given for front-end options and answers questions about a table of front-ends:
 * lookup by name, the default, the help text and the completion words. The functions over the
 * table take it as a span and keep no state, so they work on whatever entries the caller passes.
 * CurrentSurroundings reads the environment and the standard streams, and its result feeds the
 * ranks that DefaultFrontEnd compares.
 */
#include "hosts/front_end.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace korv {

namespace {

// The column where the help of an option or a front-end begins.
constexpr std::size_t kHelpColumn = 22;

// A line of --help: the name, then the help from its column (one blank
// after a longer name), then the help's further lines in that column.
void AppendHelp(std::string& text, std::string_view name, std::string_view help) {
  std::string line(name);
  // An 8-character name is padded to 22, while one of 25 grows to 26, so a blank still parts it
  // from the help.
  line.resize(std::max(line.size() + 1, kHelpColumn), ' ');
  // Each turn writes one line and cuts it from help; what follows the last line feed, or a help
  // without one, is left for the code after the loop.
  for (std::size_t end; (end = help.find('\n')) != std::string_view::npos;) {
    text += line;
    text += help.substr(0, end);
    text += '\n';
    help.remove_prefix(end + 1);
    line.assign(kHelpColumn, ' ');
  }
  text += line;
  text += help;
  text += '\n';
}

}  // namespace

void FrontEndSettings::Set(std::string_view name, std::string_view value) {
  for (auto& [known, known_value] : values_)
    if (known == name) {
      known_value = value;
      return;
    }
  values_.emplace_back(name, value);
}

// The view points into the stored string, so a later Set may leave it dangling.
std::optional<std::string_view> FrontEndSettings::Get(std::string_view name) const {
  for (const auto& [known, value] : values_)
    if (known == name) return value;
  return std::nullopt;
}

const FrontEndEntry* FindFrontEnd(std::span<const FrontEndEntry> built, std::string_view name) {
  for (const FrontEndEntry& entry : built)
    if (entry.name == name) return &entry;
  return nullptr;
}

const FrontEndOption* FindFrontEndOption(std::span<const FrontEndEntry> built,
                                         std::string_view name) {
  // An option without an older spelling has an empty older_name, which an empty name would match.
  if (name.empty()) return nullptr;
  for (const FrontEndEntry& entry : built)
    for (const FrontEndOption& option : entry.options)
      if (option.name == name || option.older_name == name) return &option;
  return nullptr;
}

Surroundings CurrentSurroundings() {
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as not set.
    return value != nullptr && *value != '\0';
  };
  Surroundings surroundings;
  surroundings.display = set("DISPLAY") || set("WAYLAND_DISPLAY");
  surroundings.input_terminal = ::isatty(STDIN_FILENO) != 0;
  surroundings.output_terminal = ::isatty(STDOUT_FILENO) != 0;
  return surroundings;
}

std::string_view DefaultFrontEnd(const Surroundings& surroundings,
                                 std::span<const FrontEndEntry> built) {
  const FrontEndEntry* best = nullptr;
  int best_rank = 0;
  for (const FrontEndEntry& entry : built) {
    const int rank = entry.rank ? entry.rank(surroundings) : 0;
    // Ranks 1, 3, 3 pick the second entry; a rank of 0 cannot pass the starting best_rank.
    if (rank > best_rank) best = &entry, best_rank = rank;
  }
  if (best) return best->name;
  return built.empty() ? std::string_view() : built.front().name;
}

std::string FrontEndUsage(std::span<const FrontEndEntry> built, std::string_view default_name) {
  std::string text = "front-ends of this build (default here: ";
  text += default_name;
  text += "):\n";
  for (const FrontEndEntry& entry : built) {
    AppendHelp(text, "  " + std::string(entry.name), entry.summary);
    for (const FrontEndOption& option : entry.options) {
      std::string name = "    --" + std::string(option.name);
      if (!option.value_name.empty()) name += " " + std::string(option.value_name);
      AppendHelp(text, name, option.help);
    }
  }
  return text;
}

std::string FrontEndCompletionWords(std::span<const FrontEndEntry> built) {
  std::string words;
  for (const FrontEndEntry& entry : built) words += "front-end " + std::string(entry.name) + "\n";
  for (const FrontEndEntry& entry : built)
    for (const FrontEndOption& option : entry.options)
      for (const std::string_view name : {option.name, option.older_name}) {
        // An empty older_name gives no lines; a filled one gets its own, with the same values as
        // the name.
        if (name.empty()) continue;
        const std::string word = "--" + std::string(name);
        words += (option.value_name.empty() ? "flag " : "valued ") + word + "\n";
        if (option.allowed.empty()) continue;
        words += "values " + word;
        for (const std::string_view value : option.allowed) words += " " + std::string(value);
        words += "\n";
      }
  return words;
}

}  // namespace korv
