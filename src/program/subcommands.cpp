/*
 * Sends a command line either to a named tool or to the game. The first argument is looked up in
 * two constant tables; a match goes to RunTool, which parses the remaining arguments against the
 * entry's options, answers help and usage errors itself and otherwise calls the entry's run
 * function. Without a match, Play hands the whole command line to RunKorv. The same tables feed
 * the list printed under the general help, so a new entry is both found and listed.
 */
#include "program/subcommands.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "hosts/posix/host_file_system.h"
#include "language_server/language_server_command.h"
#include "program/command_line.h"
#include "program/library_commands.h"
#include "program/run_host.h"
#include "tools/compile_command.h"
#include "tools/game_tools.h"
#include "tools/picture_command.h"
#include "tools/walkthrough_command.h"

namespace korv {

namespace {

using authoring::ToolOption;

constexpr int kUsageStatus = 2;
// Where the summaries start in the list of the tools.
constexpr std::size_t kSummaryColumn = 19;

// The author's tools. A tool plugs in here by its run function; until then
// it answers that it is not built yet.
const std::array kSubcommands{
    Subcommand{"compile", authoring::kCompileOperands,
               "compile an adventure's source into its database", authoring::kCompileToolOptions,
               authoring::RunCompileTool},
    Subcommand{"decompile", authoring::kDecompileOperands,
               "write an adventure's database as source", authoring::kDecompileToolOptions,
               authoring::RunDecompileTool},
    Subcommand{"list", authoring::kListOperands, "list the action table entry by entry",
               authoring::kListToolOptions, authoring::RunListTool},
    Subcommand{"check", authoring::kCheckOperands, "look for mistakes in an adventure",
               authoring::kCheckToolOptions, authoring::RunCheckTool},
    Subcommand{"map", authoring::kMapOperands, "draw the rooms and exits as a Graphviz graph",
               authoring::kMapToolOptions, authoring::RunMapTool},
    Subcommand{"picture", authoring::kPictureOperands,
               "convert between PNG and picture files, or summarise a picture file",
               authoring::kPictureToolOptions, authoring::RunPictureTool},
    Subcommand{"test", authoring::kTestOperands, "play walkthroughs and check the responses",
               authoring::kTestToolOptions, authoring::RunTestTool},
    Subcommand{"language-server", language_server::kLanguageServerOperands,
               "serve an editor on standard input and output (its protocol)",
               language_server::kLanguageServerToolOptions, language_server::RunLanguageServerTool},
};

// The library's commands, for the player rather than the author.
constexpr std::array<ToolOption, 0> kNoOptions{};
// These entries are run like the author's tools but kept in a table of their own, so that the help
// can list them under a separate heading.
const std::array kLibrarySubcommands{
    Subcommand{"add", kAddOperands, "keep games in the library", kNoOptions, RunAddCommand},
    Subcommand{"list-games", kListGamesOperands, "the library's games as text, one a line",
               kNoOptions, RunListGamesCommand},
    Subcommand{"forget", kForgetOperands, "take games out of the library (their files stay)",
               kNoOptions, RunForgetCommand},
};

std::string Usage(const Subcommand& tool) {
  return authoring::ToolUsage(tool.name, tool.operands, tool.options);
}

// The tools reach the disk through the game's own view of files, in the
// POSIX host's form.
std::unique_ptr<FileSystem> OpenHostDirectory(const std::string& directory) {
  return std::make_unique<HostFileSystem>(directory);
}

int RunTool(const Subcommand& tool, std::span<const std::string> arguments) {
  authoring::ParsedToolArguments parsed = ParseToolArguments(arguments, tool.options);
  if (!parsed.arguments) {
    // The name is a string_view, which need not end in a zero byte, so its length is passed as the
    // precision, which printf takes as an int.
    std::fprintf(stderr, "korv %.*s: %s\n%s", static_cast<int>(tool.name.size()), tool.name.data(),
                 parsed.error.c_str(), Usage(tool).c_str());
    return kUsageStatus;
  }
  // Answered before the test for a run function, so a tool that is not built yet still explains
  // its usage.
  if (parsed.arguments->help) {
    std::fputs(Usage(tool).c_str(), stdout);
    return 0;
  }
  if (!tool.run) {
    std::fprintf(stderr, "korv: %.*s is not built yet\n", static_cast<int>(tool.name.size()),
                 tool.name.data());
    return kToolNotBuiltStatus;
  }
  // Must be set before the run: this is how the tool gets its view of a directory without naming
  // the POSIX host itself.
  parsed.arguments->open_directory = OpenHostDirectory;
  return tool.run(*parsed.arguments);
}

int Play(const std::vector<std::string>& arguments) {
  // This parse only finds out whether help was asked for; RunKorv gets the raw arguments and
  // parses them again. A command line that does not parse goes on to RunKorv too, which reports
  // the error.
  const ParsedCommandLine parsed = ParseCommandLine(arguments);
  if (parsed.options && parsed.options->help) {
    // The play usage, with this build's front-ends, then the tools.
    const int status = RunKorv(arguments);
    // Printed after RunKorv has written the play usage, so the tools follow it; the status stays
    // the one RunKorv gave.
    std::fputs(SubcommandListText().c_str(), stdout);
    return status;
  }
  return RunKorv(arguments);
}

}  // namespace

std::span<const Subcommand> Subcommands() {
  return kSubcommands;
}

std::span<const Subcommand> LibrarySubcommands() {
  return kLibrarySubcommands;
}

// The pointer leads into a constant table and stays valid for the whole run. Null means that the
// arguments are for the game.
const Subcommand* FindSubcommand(std::span<const std::string> arguments) {
  if (arguments.empty()) return nullptr;
  // The author's tools are searched first and would win if a name stood in both tables.
  for (const std::span<const Subcommand> table : {Subcommands(), LibrarySubcommands()}) {
    // The match is exact and looks at the first argument alone: "map" finds the tool, while
    // "./map" or "--verbose map" goes to the game.
    const auto tool = std::ranges::find(table, arguments[0], &Subcommand::name);
    if (tool != table.end()) return &*tool;
  }
  return nullptr;
}

std::string SubcommandListText() {
  std::string text = "\nauthor's tools (korv NAME --help for each):\n";
  for (const Subcommand& tool : kSubcommands) {
    std::string summary(tool.summary);
    // The same test as in RunTool, so the list and the tool's own answer agree.
    if (!tool.run) summary.append(" (not built yet)");
    authoring::AppendHelpLine(text, tool.name, summary, kSummaryColumn);
  }
  text += "A game directory named like a tool is given as ./NAME.\n";
  text += "\nthe game library (korv with no game in a window or terminal shows it):\n";
  for (const Subcommand& command : kLibrarySubcommands)
    authoring::AppendHelpLine(text, command.name, command.summary, kSummaryColumn);
  return text;
}

// For "korv check DIR" the tool receives just DIR. A match proves there is at least one argument,
// so dropping the first is valid; an empty command line goes to Play.
int RunCommandLine(const std::vector<std::string>& arguments) {
  if (const Subcommand* tool = FindSubcommand(arguments))
    return RunTool(*tool, std::span(arguments).subspan(1));
  return Play(arguments);
}

}  // namespace korv
