/*
 * Loads a game for the tools from a directory, a database file or a source file. LoadToolGame
 * chooses the route: a database fills the state first, then ReadNames looks for the map beside it,
 * and for a directory FindSource may add a compiled source whose tables match. A source file is
 * compiled straight into the state. Neither a missing map nor a missing source fails the load of a
 * database; without a source, SourcePlace returns an empty string.
 */
#include "tools/tool_game.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "base/name_matching.h"
#include "database/loader.h"
#include "language/source_map_file.h"
#include "language/state_compare.h"
#include "platform/file_system.h"

namespace korv::authoring {

namespace fs = std::filesystem;

namespace {

bool HasExtension(const fs::path& path, std::string_view extension) {
  return SameNameIgnoringCase(path.extension().string(), extension);
}

// The directory's regular files in name order, all of them or only the
// sources (*.kvs, without regard to case).
std::vector<fs::path> FilesOf(const fs::path& directory, bool sources_only) {
  std::vector<fs::path> found;
  std::error_code error;
  // Failures are reported through error instead of thrown: a directory that cannot be opened gives
  // an empty list, and a failed step ends the walk with what was found so far.
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    if (!sources_only || HasExtension(it->path(), ".kvs")) found.push_back(it->path());
  }
  // Directory order is unspecified; sorting makes FindSource try the files in the same order each
  // time.
  std::sort(found.begin(), found.end());
  return found;
}

// The database the game plays in the directory, by the game's own rule.
std::optional<fs::path> DatabaseOf(const fs::path& directory) {
  std::vector<std::string> names;
  for (const fs::path& file : FilesOf(directory, false)) names.push_back(file.filename().string());
  const std::optional<std::string> name = GameDatabaseName(names);
  if (!name) return std::nullopt;
  return directory / *name;
}

Result<void> ReadDatabaseFile(DirectoryOpener open, const fs::path& path, GameState& state) {
  std::unique_ptr<InputFile> file = open(path.has_parent_path() ? path.parent_path().string() : ".")
                                        ->Open(path.filename().string());
  if (!file) return Error{path.string() + ": cannot be opened"};
  if (const Result<void> read = ReadDatabase(*file, state); !read)
    return Error{path.string() + ": " + read.error().message};
  return {};
}

Result<void> CompileSource(const std::string& path, ToolGame& game) {
  DiskFileReader reader;
  CompileResult compiled = Compile(path, reader);
  if (!compiled.ok()) return Error{compiled.diagnostics.Format()};
  *game.state = *compiled.state;
  // Moved only after the state has been copied out of it; SourcePlace later needs its diagnostics
  // for file paths.
  game.source = std::move(compiled);
  return {};
}

// The first source file of the directory that compiles to the tables.
void FindSource(const fs::path& directory, ToolGame& game) {
  for (const fs::path& path : FilesOf(directory, true)) {
    DiskFileReader reader;
    CompileResult compiled = Compile(path.string(), reader);
    // The loaded database is the measure, so its state must be read before this runs. ok() is
    // tested first, so that a failed compile's state is not looked at.
    if (compiled.ok() && TableDifference(*compiled.state, *game.state).empty()) {
      game.source = std::move(compiled);
      return;
    }
    game.source_note = path.string() +
                       " does not compile to the database's tables; "
                       "findings are shown without source lines";
  }
}

// The source's names from the map beside the database (KRV01.MAP beside
// KRV01.DAT), when there is one; a map that cannot be read is said.
void ReadNames(const fs::path& database, ToolGame& game) {
  fs::path map = database;
  // "krv01.dat" looks for "krv01.map"; another spelling of the extension, as in "KRV01.DAT", gets
  // ".MAP".
  map.replace_extension(database.extension() == ".dat" ? ".map" : ".MAP");
  std::error_code error;
  if (!fs::exists(map, error)) return;
  const Result<std::vector<std::uint8_t>> bytes = ReadToolFile(map.string());
  // A read failure is carried into the same Result as a parse failure, so one branch below reports
  // both, as a note rather than an error.
  Result<SourceMapFile> read =
      bytes ? ReadSourceMap(
                  std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()))
            : Result<SourceMapFile>(bytes.error());
  if (!read) {
    game.map_note = map.string() + ": " + read.error().message + "; the names are made up";
    return;
  }
  game.names = std::move(read->names);
}

}  // namespace

Result<ToolGame> LoadToolGame(const std::string& path, SourceUse use, DirectoryOpener open) {
  ToolGame game;
  game.open_directory = open;
  std::error_code error;
  if (fs::is_directory(path, error)) {
    game.directory = path;
    const std::optional<fs::path> database = DatabaseOf(path);
    if (!database)
      return Error{path +
                   ": no adventure database (KRV??.DAT) in it; give the adventure's directory "
                   "or its database file"};
    KORV_TRY(ReadDatabaseFile(open, *database, *game.state));
    ReadNames(*database, game);
    if (use == SourceUse::kAllowed) FindSource(path, game);
    return game;
  }
  if (!fs::exists(path, error)) return Error{path + ": no such file or directory"};
  const fs::path file(path);
  game.directory = file.has_parent_path() ? file.parent_path().string() : ".";
  if (use == SourceUse::kAllowed && HasExtension(file, ".kvs")) {
    KORV_TRY(CompileSource(path, game));
    return game;
  }
  // A database given by its file gets names but no source search, so SourcePlace returns an empty
  // string for it.
  KORV_TRY(ReadDatabaseFile(open, file, *game.state));
  ReadNames(file, game);
  return game;
}

std::string SourcePlace(const ToolGame& game, const std::map<int, SourceLocation>& places,
                        int number) {
  if (!game.source) return "";
  const auto found = places.find(number);
  // A number without an entry, or a location whose file is below 0, has no place. Otherwise the
  // result ends in ": ", ready to stand before a message.
  if (found == places.end() || found->second.file < 0) return "";
  return game.source->diagnostics.FilePath(found->second.file) + ":" +
         std::to_string(found->second.line) + ": ";
}

}  // namespace korv::authoring
