/*
 * Builds the list of games from three sources and maintains the index file behind it.
 * ReadCatalogue merges the index's entries, the games folder and the demo; AddGame, RecordPlay and
 * ForgetGame read the whole index, change one entry and write it all back. Directories are
 * compared as text, which is why a given directory goes through Normalised for the lookup. An
 * unreadable index is just a listed problem to ReadCatalogue, but it stops the other three before
 * they write over it.
 */
#include "library/catalogue.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <system_error>

#include "base/name_matching.h"
#include "comforts/resume_file.h"
#include "database/field_reader.h"
#include "database/loader.h"
#include "hosts/posix/host_file_system.h"
#include "library/library_index.h"

namespace korv {

namespace fs = std::filesystem;

namespace {



std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r");
  return std::string(text.substr(first, last - first + 1));
}

// The one spelling of a directory: absolute, with the links that exist
// followed, so that one game reached two ways is one entry.
std::string Normalised(const std::string& directory) {
  std::error_code error;
  fs::path path = fs::absolute(directory, error);
  if (error) path = directory;
  // weakly_canonical resolves the part of the path that exists and keeps the rest, so a directory
  // that has since vanished still gets a spelling to compare.
  const fs::path canonical = fs::weakly_canonical(path, error);
  // Trailing slashes are cut because "/g/a/" would not equal "/g/a" and its filename() would be
  // empty; the size test keeps the root "/" whole.
  std::string text = (error ? path.lexically_normal() : canonical).string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

bool FileExists(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

// A missing game has no database to read a name from, so the stored name is used, and the folder's
// name if that is empty. The play time and the indexed and demo marks are left for the caller to
// set.
LibraryGame Describe(const std::string& directory, std::string_view stored_name) {
  LibraryGame game;
  game.directory = directory;
  game.missing = !HoldsGame(directory);
  game.name = game.missing ? std::string(stored_name) : GameName(directory);
  if (game.name.empty()) game.name = fs::path(directory).filename().string();
  game.resume = !game.missing && FileExists(fs::path(directory) / kResumeFileName);
  return game;
}

Result<std::vector<IndexEntry>> ReadEntries(const LibraryPlaces& places) {
  Result<LibraryIndex> index = ReadLibraryIndex(places.index);
  if (!index) return index.error();
  return std::move(index.value().entries);
}

}  // namespace

// Only absolute values are taken, as a relative one would move the library with the working
// directory. With HOME=/home/a and no XDG_DATA_HOME this gives /home/a/.local/share/korv; with
// neither usable it gives an empty string.
std::string KorvDataDirectory() {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  if (data_home != nullptr && data_home[0] == '/') return (fs::path(data_home) / "korv").string();
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return (fs::path(home) / ".local/share/korv").string();
  return {};
}

LibraryPlaces DefaultLibraryPlaces(std::string demo, std::string demo_copy) {
  const std::string data = KorvDataDirectory();
  LibraryPlaces places;
  // Without a data directory, index and games stay empty: AddGame then fails, RecordPlay does
  // nothing and ForgetGame answers false.
  if (!data.empty()) {
    places.index = data + "/library.txt";
    places.games = data + "/games";
  }
  places.demo = std::move(demo);
  places.demo_copy = std::move(demo_copy);
  return places;
}

// Looks for a matching file name and does not read the file, so a directory with an unreadable
// database still counts; GameName then falls back to the folder's name.
bool HoldsGame(const std::string& directory) {
  std::error_code error;
  if (!fs::is_directory(directory, error)) return false;
  return HostFileSystem(directory).HoldsMatch(kDatabaseNamePattern);
}

std::string DatabaseIdentifier(const std::string& directory) {
  HostFileSystem files(directory);
  const std::optional<std::string> found = files.FindByPattern(kDatabaseNamePattern);
  if (!found) return {};
  std::unique_ptr<InputFile> file = files.Open(*found);
  if (!file) return {};
  // The header is read into a whole GameState, which serves here for its identifier alone and is
  // then dropped.
  auto state = std::make_unique<GameState>();
  FieldReader reader(*file);
  if (!ReadDatabaseHeader(reader, *state)) return {};
  return Trimmed(state->DatabaseIdentifier);
}

std::string GameName(const std::string& directory) {
  std::string name = DatabaseIdentifier(directory);
  return name.empty() ? fs::path(directory).filename().string() : name;
}

Catalogue ReadCatalogue(const LibraryPlaces& places) {
  Catalogue catalogue;
  // Searches what has been gathered so far, so the index has to be read before the games folder:
  // an indexed game then keeps its play time and is not added again from the folder.
  auto known = [&](const std::string& directory) {
    return std::ranges::find(catalogue.games, directory, &LibraryGame::directory) !=
           catalogue.games.end();
  };
  if (!places.index.empty()) {
    Result<LibraryIndex> index = ReadLibraryIndex(places.index);
    if (index) {
      catalogue.problems = std::move(index.value().problems);
      for (const IndexEntry& entry : index.value().entries) {
        LibraryGame game = Describe(entry.directory, entry.name);
        game.played = entry.played;
        game.indexed = true;
        catalogue.games.push_back(std::move(game));
      }
    } else {
      catalogue.problems.push_back(index.error().message);
    }
  }
  // The library folder's games, in the order of their names.
  std::error_code error;
  if (!places.games.empty() && fs::is_directory(places.games, error)) {
    std::vector<std::string> found;
    // With the error_code forms a failure ends the loop, where a range-based for would throw; the
    // games found until then are kept.
    for (fs::directory_iterator it(places.games, error), end; !error && it != end;
         it.increment(error)) {
      const std::string directory = Normalised(it->path().string());
      if (HoldsGame(directory) && !known(directory)) found.push_back(directory);
    }
    std::ranges::sort(found);
    for (const std::string& directory : found) catalogue.games.push_back(Describe(directory, ""));
  }
  // The demo: where it is played from once it has been, else as installed.
  const std::string copy = places.demo_copy.empty() ? "" : Normalised(places.demo_copy);
  const std::string demo = !copy.empty() && HoldsGame(copy) ? copy
                           : places.demo.empty()            ? ""
                                                            : Normalised(places.demo);
  if (!demo.empty()) {
    // A demo that is already listed is marked in place, so it keeps its play time and gets no
    // second entry.
    const auto same = std::ranges::find(catalogue.games, demo, &LibraryGame::directory);
    if (same != catalogue.games.end()) {
      same->demo = true;
    } else if (HoldsGame(demo)) {
      LibraryGame game = Describe(demo, "");
      game.demo = true;
      catalogue.games.push_back(std::move(game));
    }
  }
  // The latest played comes first, then names decide: play times 200, 100 and -1 come out in that
  // order. Games equal in both keep the order in which they were gathered.
  std::ranges::stable_sort(catalogue.games, [](const LibraryGame& a, const LibraryGame& b) {
    if (a.played != b.played) return a.played > b.played;
    return a.name < b.name;
  });
  return catalogue;
}

Result<LibraryGame> AddGame(const LibraryPlaces& places, const std::string& directory) {
  std::error_code error;
  if (!fs::is_directory(directory, error))
    return Error{directory +
                 ": not a directory; give a game's directory, which holds its "
                 "database (KRV??.DAT)"};
  const std::string normalised = Normalised(directory);
  if (!HoldsGame(normalised))
    return Error{directory +
                 ": no adventure database (KRV??.DAT) here; a game's directory "
                 "holds its database and its pictures (*.PAK)"};
  if (places.index.empty()) return Error{"no home directory to keep the library in"};
  Result<std::vector<IndexEntry>> entries = ReadEntries(places);
  if (!entries) return entries.error();
  LibraryGame game = Describe(normalised, "");
  game.indexed = true;
  const auto same = std::ranges::find(entries.value(), normalised, &IndexEntry::directory);
  // Adding a known game again refreshes its name but keeps its play time and its place. A new one
  // starts at -1, which PlayedText shows as "never".
  if (same != entries.value().end()) {
    same->name = game.name;
    game.played = same->played;
  } else {
    entries.value().push_back({normalised, game.name, -1});
  }
  KORV_TRY(WriteLibraryIndex(places.index, entries.value()));
  return game;
}

Result<void> RecordPlay(const LibraryPlaces& places, const std::string& directory,
                        std::int64_t now) {
  if (places.index.empty()) return {};
  Result<std::vector<IndexEntry>> entries = ReadEntries(places);
  if (!entries) return entries.error();
  const std::string normalised = Normalised(directory);
  const auto same = std::ranges::find(entries.value(), normalised, &IndexEntry::directory);
  IndexEntry entry{normalised, GameName(normalised), now};
  // The old entry, if there is one, gives way to a new one at the end, so a first play also adds a
  // game the index did not hold.
  if (same != entries.value().end()) entries.value().erase(same);
  entries.value().push_back(std::move(entry));
  return WriteLibraryIndex(places.index, entries.value());
}

Result<bool> ForgetGame(const LibraryPlaces& places, const std::string& directory) {
  if (places.index.empty()) return false;
  Result<std::vector<IndexEntry>> entries = ReadEntries(places);
  if (!entries) return entries.error();
  const auto same = std::ranges::find_if(entries.value(), [&](const IndexEntry& entry) {
    // The spelling as given is tried too, so an entry can still be matched when links have changed
    // and Normalised now leads elsewhere.
    return entry.directory == directory || entry.directory == Normalised(directory);
  });
  if (same == entries.value().end()) return false;
  entries.value().erase(same);
  KORV_TRY(WriteLibraryIndex(places.index, entries.value()));
  return true;
}

std::string PlayedText(std::int64_t played) {
  if (played < 0) return "never";
  const std::time_t time = static_cast<std::time_t>(played);
  std::tm parts{};
  // The time is shown in UTC: 86400 gives "1970-01-02 00:00". gmtime_r gives null when the year
  // does not fit in its int.
  if (::gmtime_r(&time, &parts) == nullptr) return "never";
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &parts);
  return text;
}

std::string GameListText(const Catalogue& catalogue) {
  std::string text;
  // Each game is one line of five fields with tabs between them, and "-" fills an unset mark so
  // that the columns stay in place. Name and directory go through EscapeField because a raw tab or
  // line feed in them would break the columns.
  for (const LibraryGame& game : catalogue.games) {
    text += EscapeField(game.name);
    text += '\t';
    text += EscapeField(game.directory);
    text += '\t';
    text += PlayedText(game.played);
    text += game.resume ? "\tresume" : "\t-";
    text += game.missing ? "\tmissing\n" : "\t-\n";
  }
  return text;
}

}  // namespace korv
