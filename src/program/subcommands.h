#pragma once
// The subcommands of korv: `korv NAME ...` runs the author's tool NAME;
// anything else plays. Only the first argument can name a tool, so a game
// directory of such a name is given as ./NAME.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tool_command_line.h"

namespace korv {

struct Subcommand {
  std::string_view name;
  std::string_view operands;  // what follows the options in its usage line
  std::string_view summary;   // its line in korv --help
  std::span<const authoring::ToolOption> options;
  // Runs the tool and returns the exit status; null while it is not built.
  int (*run)(const authoring::ToolArguments& arguments) = nullptr;
};

// Exit status of a tool that this build does not have, as for an unusable
// command line.
constexpr int kToolNotBuiltStatus = 2;

// The tools in the order korv --help lists them.
std::span<const Subcommand> Subcommands();
// The library's commands (add, list-games, forget), listed after the tools.
std::span<const Subcommand> LibrarySubcommands();
// The tool or library command the first argument names, or null when the
// arguments play.
const Subcommand* FindSubcommand(std::span<const std::string> arguments);
// The list of the tools and the library's commands for korv --help.
std::string SubcommandListText();
// Runs korv's whole command line and returns the exit status.
int RunCommandLine(const std::vector<std::string>& arguments);

}  // namespace korv
