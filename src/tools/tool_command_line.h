#pragma once
// The command line of an author's tool, `korv NAME [OPTIONS] OPERANDS`: each
// tool declares its options, and every tool understands --help.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tool_files.h"

namespace korv::authoring {

struct ToolOption {
  std::string_view name;     // as typed: "-o", "--svg"
  std::string_view value;    // the value's placeholder ("FILE"); empty for a switch
  std::string_view meaning;  // its line in the tool's --help
  // The value may be left out; when given it is written NAME=VALUE, so that
  // the word after the option stays an operand.
  bool value_optional = false;
};

struct ToolArguments {
  struct Given {
    std::string name;
    std::string value;  // empty for a switch
  };
  std::vector<Given> options;  // in the order given
  std::vector<std::string> operands;
  bool help = false;
  DirectoryOpener open_directory = nullptr;  // the host's files (given by the program)

  bool Has(std::string_view name) const { return Value(name).has_value(); }
  // The value of the option's last use, or nothing when it was not given.
  std::optional<std::string> Value(std::string_view name) const;
};

struct ParsedToolArguments {
  std::optional<ToolArguments> arguments;
  std::string error;  // why the arguments are unusable
};

// Reads the arguments after the tool's name. An argument that starts with
// "-" (other than "-" alone, which names standard input or output) is an
// option; "--" ends the options.
ParsedToolArguments ParseToolArguments(std::span<const std::string> arguments,
                                       std::span<const ToolOption> options);

// Appends "  LEFT", blanks up to the column (at least one), the meaning and a
// line end: one line of a --help text.
void AppendHelpLine(std::string& text, std::string_view left, std::string_view meaning,
                    std::size_t column);

// The tool's --help: "usage: korv NAME [OPTIONS] OPERANDS", then one line
// for each option.
std::string ToolUsage(std::string_view name, std::string_view operands,
                      std::span<const ToolOption> options);

}  // namespace korv::authoring
