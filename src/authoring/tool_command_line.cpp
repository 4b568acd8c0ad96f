/*
 * Sorts a tool's arguments into options, operands and a help flag, and writes the usage text from
 * the same option table. An option's value text does double duty: when not empty, it makes the
 * parser take a following argument, and it is the placeholder shown in the usage and in the error.
 */
#include "authoring/tool_command_line.h"

#include <algorithm>

namespace korv::authoring {

namespace {

constexpr ToolOption kHelpOption{"--help", "", "this text"};
// Where the meanings of the options start in a tool's --help.
constexpr std::size_t kMeaningColumn = 20;

}  // namespace

std::optional<std::string> ToolArguments::Value(std::string_view name) const {
  // Searched from the back, so the last of several uses of an option wins.
  for (auto given = options.rbegin(); given != options.rend(); ++given)
    if (given->name == name) return given->value;
  return std::nullopt;
}

ParsedToolArguments ParseToolArguments(std::span<const std::string> arguments,
                                       std::span<const ToolOption> options) {
  ToolArguments parsed;
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    // An empty argument and a lone "-" are too short to be options and count as operands.
    if (options_ended || a.size() < 2 || a[0] != '-') {
      parsed.operands.push_back(a);
      continue;
    }
    if (a == "--") {
      options_ended = true;
      continue;
    }
    if (a == kHelpOption.name || a == "-h") {
      // Parsing goes on after this, so an unknown option later in the line is still an error.
      parsed.help = true;
      continue;
    }
    const auto option = std::find_if(options.begin(), options.end(),
                                     [&a](const ToolOption& o) { return o.name == a; });
    if (option == options.end()) return {std::nullopt, "unknown option: " + a};
    ToolArguments::Given given{a, ""};
    if (!option->value.empty()) {
      if (i + 1 >= arguments.size())
        return {std::nullopt, a + " needs " + std::string(option->value)};
      // The next argument is taken whatever it looks like, even if it starts with a dash, and the
      // loop then skips it.
      given.value = arguments[++i];
    }
    parsed.options.push_back(std::move(given));
  }
  return {std::move(parsed), ""};
}

std::string ToolUsage(std::string_view name, std::string_view operands,
                      std::span<const ToolOption> options) {
  std::string text = "usage: korv " + std::string(name) + " [OPTIONS]";
  if (!operands.empty()) text += " " + std::string(operands);
  text += '\n';
  const auto line = [&text](const ToolOption& option) {
    std::string left = "  " + std::string(option.name);
    if (!option.value.empty()) left += " " + std::string(option.value);
    // Pads to column 20, but keeps at least one blank after a longer left side.
    left.resize(std::max(left.size() + 1, kMeaningColumn), ' ');
    text += left + std::string(option.meaning) + '\n';
  };
  for (const ToolOption& option : options) line(option);
  line(kHelpOption);
  return text;
}

}  // namespace korv::authoring
