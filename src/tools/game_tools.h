#pragma once
// The tools that read a game: `korv decompile`, `korv list`, `korv check`
// and `korv map`. Each returns its exit status: 0 done (for check: nothing
// found), 1 failed (for check: findings), 2 unusable arguments.

#include <array>
#include <string>
#include <vector>

#include "tools/table_walk.h"
#include "tools/tool_command_line.h"
#include "tools/tool_game.h"

namespace korv::authoring {

inline constexpr std::string_view kDecompileOperands = "DIR|FILE";
inline constexpr std::array kDecompileToolOptions{
    ToolOption{"-o", "FILE", "write the source to FILE (default: standard output)"}};
int RunDecompileTool(const ToolArguments& arguments);

inline constexpr std::string_view kListOperands = "DIR";
inline constexpr std::array kListToolOptions{
    ToolOption{"-o", "FILE", "write the listing to FILE (default: standard output)"}};
// The action table entry by entry, each part with its element index; the
// entry lines carry the "CMD:" trace the interpreter prints for the entry.
std::string ListTable(const GameState& state);
int RunListTool(const ToolArguments& arguments);

inline constexpr std::string_view kCheckOperands = "DIR|FILE";
// How much a finding matters: an error makes the game misbehave, a warning
// is a likely mistake, a note is worth knowing but often meant so.
enum class FindingKind { kError, kWarning, kNote };
struct Finding {
  std::string place;  // "file:line: " when the source is known
  std::string message;
  FindingKind kind = FindingKind::kWarning;
};
inline constexpr std::array kCheckToolOptions{
    ToolOption{"--strict", "", "fail on warnings too, not only on errors"},
    ToolOption{"--all", "", "show the notes too"}};
std::vector<Finding> CheckGame(const ToolGame& game);
int RunCheckTool(const ToolArguments& arguments);

inline constexpr std::string_view kMapOperands = "DIR";
inline constexpr std::array kMapToolOptions{
    ToolOption{"--svg", "", "render the map as SVG through Graphviz"},
    ToolOption{"--png", "", "render the map as PNG through Graphviz"},
    ToolOption{"-o", "FILE", "write to FILE (default: standard output)"}};
// The rooms and exits as a Graphviz graph.
std::string MapDot(const GameState& state);
int RunMapTool(const ToolArguments& arguments);

// Shared by the tools: writes text to the file the -o option names, or to
// standard output; false (with a message) when it cannot be written.
bool WriteToolOutput(std::string_view tool, const ToolArguments& arguments,
                     const std::string& text);
// Loads the game of the single operand; reports the failure with the
// tool's name and gives nothing.
std::optional<ToolGame> LoadOperandGame(std::string_view tool, const ToolArguments& arguments,
                                        SourceUse use, int& status);

}  // namespace korv::authoring
