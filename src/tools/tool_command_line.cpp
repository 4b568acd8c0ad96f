/*
 * Turns a tool's words into options and operands, and builds the --help text from the same option
 * table. ParseToolArguments goes left to right and stops at the first error, in which case it
 * returns no arguments at all; Value then looks up what was kept. ToolUsage lays out each option
 * through AppendHelpLine.
 */
#include "tools/tool_command_line.h"

#include <algorithm>

namespace korv::authoring {

namespace {

constexpr ToolOption kHelpOption{"--help", "", "this text"};
// Where the meanings of the options start in a tool's --help.
constexpr std::size_t kMeaningColumn = 20;

}  // namespace

std::optional<std::string> ToolArguments::Value(std::string_view name) const {
  // Searched from the back so that the last use wins: "-o a -o b" gives b.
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
    // The size test lets "-" and an empty argument through as operands, and keeps a[0] within the
    // string.
    if (options_ended || a.size() < 2 || a[0] != '-') {
      parsed.operands.push_back(a);
      continue;
    }
    if (a == "--") {
      options_ended = true;
      continue;
    }
    if (a == kHelpOption.name || a == "-h") {
      parsed.help = true;
      continue;
    }
    // The "=" form is matched for optional values only; requiring "=" right after the name keeps
    // "--svgx" from matching "--svg".
    const auto option = std::find_if(options.begin(), options.end(), [&a](const ToolOption& o) {
      return o.name == a || (o.value_optional && a.size() > o.name.size() &&
                             a.starts_with(o.name) && a[o.name.size()] == '=');
    });
    if (option == options.end()) return {std::nullopt, "unknown option: " + a};
    ToolArguments::Given given{std::string(option->name), ""};
    if (option->value_optional) {
      if (a.size() > option->name.size()) {
        given.value = a.substr(option->name.size() + 1);
        if (given.value.empty()) return {std::nullopt, a + " needs " + std::string(option->value)};
      }
    } else if (!option->value.empty()) {
      if (i + 1 >= arguments.size())
        return {std::nullopt, a + " needs " + std::string(option->value)};
      // The next argument is taken as it stands, even when it starts with "-", and the loop then
      // skips it.
      given.value = arguments[++i];
    }
    parsed.options.push_back(std::move(given));
  }
  return {std::move(parsed), ""};
}

void AppendHelpLine(std::string& text, std::string_view left, std::string_view meaning,
                    std::size_t column) {
  const std::size_t start = text.size();
  text.append("  ").append(left);
  const std::size_t used = text.size() - start;
  // For "-o FILE" used is 9, so 11 blanks reach column 20; a left part that fills the column gets
  // one blank.
  text.append(used < column ? column - used : 1, ' ');
  text.append(meaning).push_back('\n');
}

std::string ToolUsage(std::string_view name, std::string_view operands,
                      std::span<const ToolOption> options) {
  std::string text = "usage: korv ";
  text.append(name).append(" [OPTIONS]");
  if (!operands.empty()) text.append(" ").append(operands);
  text.push_back('\n');
  const auto line = [&text](const ToolOption& option) {
    std::string left(option.name);
    if (option.value_optional)
      left.append("[=").append(option.value).append("]");
    else if (!option.value.empty())
      left.append(" ").append(option.value);
    AppendHelpLine(text, left, option.meaning, kMeaningColumn);
  };
  for (const ToolOption& option : options) line(option);
  line(kHelpOption);
  return text;
}

}  // namespace korv::authoring
