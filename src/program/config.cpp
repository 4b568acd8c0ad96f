#include "program/config.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "base/name_matching.h"
#include "base/report_text.h"
#include "hosts/posix/host_file_system.h"
#include "hosts/posix/regular_file.h"
#include "library/catalogue.h"
#include "program/demo.h"

namespace korv {

namespace {

// The options a configuration may hold, and whether each takes a value;
// besides these, those of the built front-ends.
struct Known {
  std::string_view name;
  bool valued;
};
constexpr Known kKnown[] = {
    {"ui", true},         {"screen-log", true},  {"seed", true},         {"printer", true},
    {"transcript", true}, {"record", true},      {"palette", true},      {"monochrome", true},
    {"developer", false}, {"no-pause", false},   {"strict", false},      {"autosave", false},
    {"speak", false},     {"scan-lines", false}, {"speak-option", true}, {"verbose", false},
};

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// A configuration holds a few options; a larger file is not one (and
// would be read whole at every start).
constexpr std::size_t kConfigLimitBytes = 1 << 20;

std::optional<Known> Find(std::string_view name) {
  for (const Known& known : kKnown)
    if (known.name == name) return known;
  if (const FrontEndOption* own = FindFrontEndOption(BuiltFrontEnds(), name))
    return Known{name, !own->value_name.empty()};
  return std::nullopt;
}

}  // namespace

std::string ConfigPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/korv/korv.conf";
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return std::string(home) + "/.config/korv/korv.conf";
  return {};
}

std::vector<ConfigLine> ParseConfig(std::string_view text, std::string_view path,
                                    std::vector<std::string>& reports) {
  std::vector<ConfigLine> lines;
  std::string section;
  int number = 0;
  auto report = [&](const std::string& what) {
    reports.push_back(std::string(path) + ":" + std::to_string(number) + ": " + what);
  };
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    const std::string_view line = Trimmed(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      const std::string_view inside =
          Trimmed(line.substr(1, line.size() - 1 - (line.back() == ']')));
      if (line.back() != ']' || !inside.starts_with("game ") || Trimmed(inside.substr(5)).empty()) {
        report("a section reads [game IDENTIFIER]; the lines up to the next section are ignored");
        section = "\n";  // matches no identifier
        continue;
      }
      section = Trimmed(inside.substr(5));
      continue;
    }
    const std::size_t equals = line.find('=');
    const std::string name(Trimmed(line.substr(0, equals)));
    const std::string value(equals == std::string_view::npos ? ""
                                                             : Trimmed(line.substr(equals + 1)));
    const std::optional<Known> known = Find(name);
    if (!known) {
      report("unknown key " + name + " (ignored)");
      continue;
    }
    ConfigLine parsed{number, section, {"--" + name}};
    if (known->valued) {
      if (value.empty()) {
        report(name + " needs a value (ignored)");
        continue;
      }
      parsed.arguments.push_back(value);
    } else if (value == "no" || value == "off" || value == "false" || value == "0") {
      // Only autosave has a way back to off; the others are off already.
      if (name != "autosave") continue;
      parsed.arguments = {"--no-autosave"};
    } else if (!value.empty() && value != "yes" && value != "on" && value != "true" &&
               value != "1") {
      report(name + " is yes or no (ignored)");
      continue;
    }
    // Each line must stand on its own as a command line.
    const ParsedCommandLine alone = ParseCommandLine(parsed.arguments);
    if (!alone.options) {
      report(alone.error + " (ignored)");
      continue;
    }
    lines.push_back(std::move(parsed));
  }
  return lines;
}

std::vector<std::string> ConfigArguments(const std::vector<ConfigLine>& lines,
                                         std::string_view game_identifier) {
  std::vector<std::string> arguments;
  for (const ConfigLine& line : lines)
    if (line.section.empty() || (!game_identifier.empty() && line.section == game_identifier))
      arguments.insert(arguments.end(), line.arguments.begin(), line.arguments.end());
  return arguments;
}

ParsedCommandLine WithConfiguration(const std::vector<std::string>& arguments,
                                    ParsedCommandLine parsed) {
  if (!parsed.options || parsed.options->comforts.no_config) return parsed;
  const std::string path = ConfigPath();
  if (path.empty()) return parsed;
  // Opened as the game's files are, and read with the system's calls
  // rather than a file stream, whose first use sets up the C++ locales (a
  // cost of every start, for one small file). One that cannot be opened is
  // passed over as a missing one is (a program started as another user may
  // see another's).
  const RegularFile file = ReadRegularFile(path, kConfigLimitBytes);
  if (file.outcome == RegularFile::Outcome::kRefused)
    std::fprintf(stderr, "korv: the configuration %s %s; it is not read\n",
                 ReportText(path).c_str(), file.why.c_str());
  if (file.outcome != RegularFile::Outcome::kRead) return parsed;
  std::vector<std::string> reports;
  const std::vector<ConfigLine> lines = ParseConfig(file.bytes, path, reports);
  // The lines quote the file, whose bytes may be any.
  for (const std::string& report : reports)
    std::fprintf(stderr, "korv: %s\n", ReportText(report).c_str());
  bool sections = false;
  for (const ConfigLine& line : lines) sections = sections || !line.section.empty();
  std::string identifier;
  if (sections) {
    std::string directory = parsed.options->directory.empty() ? "." : parsed.options->directory;
    if (parsed.options->demo) {
      const Result<std::string> demo = FindDemo();
      if (demo) directory = demo.value();
    }
    identifier = DatabaseIdentifier(directory);
  }
  std::vector<std::string> combined = ConfigArguments(lines, identifier);
  if (combined.empty()) return parsed;
  combined.insert(combined.end(), arguments.begin(), arguments.end());
  return ParseCommandLine(combined);
}

}  // namespace korv
