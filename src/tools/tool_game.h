#pragma once
// The game an author's tool reads: a game directory (its database file,
// and its source when a source file there compiles to the same tables), a
// database file, or, where the tool allows, a source file.

#include <memory>
#include <optional>
#include <string>

#include "base/result.h"
#include "database/game_state.h"
#include "language/compiler.h"
#include "tools/tool_files.h"

namespace korv::authoring {

struct ToolGame {
  std::unique_ptr<GameState> state = std::make_unique<GameState>();
  std::string directory;  // where the game's picture files are looked for
  // The compiled source when it is known; its diagnostics hold the files
  // for the places of the reports.
  std::optional<CompileResult> source;
  std::string source_note;                   // why a source beside the database is not used
  DirectoryOpener open_directory = nullptr;  // the host's files, as the game was loaded
  // The source's names, from the map beside the database, or the source's.
  std::optional<SourceNames> names;
  std::string map_note;  // why the map beside the database was not used
};

enum class SourceUse { kNever, kAllowed };

// Loads the game the path names. With kAllowed a path ending in ".kvs" is
// compiled (an error of the source fails, with every report), and a
// directory's source files are tried in name order for one that gives the
// database's tables.
Result<ToolGame> LoadToolGame(const std::string& path, SourceUse use, DirectoryOpener open);

// "file:line: " for a place in the compiled source, or empty.
std::string SourcePlace(const ToolGame& game, const std::map<int, SourceLocation>& places,
                        int number);

}  // namespace korv::authoring
