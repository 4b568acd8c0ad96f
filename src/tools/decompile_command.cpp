/*
 * Turns a loaded game back into source text, and holds two steps that tools share: LoadOperandGame
 * makes a game of the single operand, and WriteToolOutput sends text to a file or standard output.
 * A tool loads first, returns the status it was given if there is no game, and otherwise takes its
 * exit status from the write.
 */
#include <cstdio>
#include <filesystem>

#include "language/decompiler.h"
#include "tools/game_tools.h"
#include "tools/tool_files.h"

namespace korv::authoring {

namespace {
constexpr int kFailedStatus = 1;
constexpr int kUsageStatus = 2;
}  // namespace

bool WriteToolOutput(std::string_view tool, const ToolArguments& arguments,
                     const std::string& text) {
  const std::optional<std::string> out = arguments.Value("-o");
  if (!out || *out == "-") {
    std::fwrite(text.data(), 1, text.size(), stdout);
    // Flushing here lets a failure to pass on the buffered text show in the return value.
    return std::fflush(stdout) == 0;
  }
  const Result<void> written = WriteToolFileAt(arguments.open_directory, *out, text);
  if (!written) {
    std::fprintf(stderr, "korv %.*s: %s\n", static_cast<int>(tool.size()), tool.data(),
                 written.error().message.c_str());
    return false;
  }
  return true;
}

std::optional<ToolGame> LoadOperandGame(std::string_view tool, const ToolArguments& arguments,
                                        SourceUse use, int& status) {
  // Sets status together with the empty result; on success status keeps the caller's value.
  const auto fail = [&](const std::string& message, int code) {
    std::fprintf(stderr, "korv %.*s: %s\n", static_cast<int>(tool.size()), tool.data(),
                 message.c_str());
    status = code;
    return std::nullopt;
  };
  if (arguments.operands.size() != 1)
    return fail("give one game directory or database file", kUsageStatus);
  Result<ToolGame> game = LoadToolGame(arguments.operands[0], use, arguments.open_directory);
  if (!game) return fail(game.error().message, kFailedStatus);
  return std::move(game.value());
}

int RunDecompileTool(const ToolArguments& arguments) {
  int status = 0;
  std::optional<ToolGame> game = LoadOperandGame("decompile", arguments, SourceUse::kNever, status);
  if (!game) return status;
  // The note goes to standard error, apart from source text on standard output.
  if (!game->map_note.empty()) std::fprintf(stderr, "korv decompile: %s\n", game->map_note.c_str());
  // Points into game, so it is good only while game lives; null stands for no names.
  const SourceNames* names = game->names ? &*game->names : nullptr;
  return WriteToolOutput("decompile", arguments, Decompile(*game->state, names)) ? 0
                                                                                 : kFailedStatus;
}

}  // namespace korv::authoring
