#pragma once
// The games korv knows, for the library screen and `korv list-games`: the
// games of the index (added with `korv add` or played from a directory),
// every game directory under the library folder
// ($XDG_DATA_HOME/korv/games/) and the demo, each with its name, when it
// was last played, whether a resume point waits in it, and whether its
// game has gone (shown as missing, never dropped).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"

namespace korv {

// Where the library keeps its index and finds its games.
struct LibraryPlaces {
  std::string index;      // the index file
  std::string games;      // the library folder, each game in a directory of its own
  std::string demo;       // the demo as installed, or empty
  std::string demo_copy;  // where the demo is played from (its resume point), or empty
};

// korv's directory of the player's data: $XDG_DATA_HOME/korv, else
// ~/.local/share/korv; empty without either.
std::string KorvDataDirectory();
// The places under KorvDataDirectory(), with the demo's installed
// directory and the directory it is played from.
LibraryPlaces DefaultLibraryPlaces(std::string demo, std::string demo_copy);

struct LibraryGame {
  std::string directory;
  std::string name;
  std::int64_t played = -1;  // seconds since 1970; -1: never
  bool resume = false;       // a resume point (korv-resume.dat) is there
  bool missing = false;      // no game database in the directory any more
  bool demo = false;         // the demo installed with korv
  bool indexed = false;      // in the index (forgetting it changes something)
};

struct Catalogue {
  std::vector<LibraryGame> games;     // the last played first, then by name
  std::vector<std::string> problems;  // damaged lines of the index, skipped
};

Catalogue ReadCatalogue(const LibraryPlaces& places);

// Whether the directory holds a game database (KRV??.DAT).
bool HoldsGame(const std::string& directory);
// The game's name: its database's identifier (the source's `game` line),
// else the directory's own name.
std::string GameName(const std::string& directory);
// The identifier in the header of the directory's database, trimmed of
// blanks, or empty.
std::string DatabaseIdentifier(const std::string& directory);

// Adds the directory to the index; refused, with what was expected, when
// it holds no game.
Result<LibraryGame> AddGame(const LibraryPlaces& places, const std::string& directory);
// Notes that the game in the directory was started now.
Result<void> RecordPlay(const LibraryPlaces& places, const std::string& directory,
                        std::int64_t now);
// Takes the directory out of the index (its files stay); false when it was
// not there.
Result<bool> ForgetGame(const LibraryPlaces& places, const std::string& directory);

// "2027-01-04 23:10" (UTC), or "never".
std::string PlayedText(std::int64_t played);
// One game a line, fields separated by tabs: name, directory, last played,
// "resume" or "-", "missing" or "-" (tabs and line ends in a field escaped
// as in the index).
std::string GameListText(const Catalogue& catalogue);

}  // namespace korv
