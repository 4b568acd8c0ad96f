/*
 * Runs the library's commands and its chooser screen on top of the library index. The add and
 * forget commands take their operands one at a time and carry on past a failure, while the listing
 * and the chooser both start from a catalogue read from the same places. The chooser turns the
 * catalogue's games into screen items, lets the front-end show them, and matches the chosen item
 * back to its game by directory.
 */
#include "program/library_commands.h"

#include <cstdio>
#include <filesystem>

#include "build_config.h"
#include "hosts/posix/host_file_system.h"
#include "library/cover.h"
#include "library/library_index.h"
#include "program/demo.h"
#include "screen/library_screen.h"

namespace korv {

namespace {

constexpr int kFailedStatus = 1;
constexpr int kUsageStatus = 2;

// Problems go to standard error, so a list piped from standard output holds the games alone.
void ReportProblems(const Catalogue& catalogue) {
  for (const std::string& problem : catalogue.problems)
    std::fprintf(stderr, "korv: %s\n", problem.c_str());
}

bool NeedsOperands(const authoring::ToolArguments& arguments, const char* name) {
  if (!arguments.operands.empty()) return true;
  std::fprintf(stderr, "korv %s: give the game's directory\nusage: korv %s DIR...\n", name, name);
  return false;
}

}  // namespace

// A demo that is not found, or a data directory that is not known, becomes an empty string. The
// test on data keeps an empty one from turning into a path at the root of the disk.
LibraryPlaces ProgramLibraryPlaces() {
  const Result<std::string> demo = FindDemo();
  const std::string data = KorvDataDirectory();
  return DefaultLibraryPlaces(demo ? demo.value() : "",
                              data.empty() ? "" : data + "/" + std::string(kDemoName));
}

int RunAddCommand(const authoring::ToolArguments& arguments) {
  if (!NeedsOperands(arguments, "add")) return kUsageStatus;
  const LibraryPlaces places = ProgramLibraryPlaces();
  int status = 0;
  for (const std::string& directory : arguments.operands) {
    const Result<LibraryGame> added = AddGame(places, directory);
    if (!added) {
      std::fprintf(stderr, "korv add: %s\n", added.error().message.c_str());
      // One failed directory makes the whole command end with 1, yet the directories after it are
      // still added.
      status = kFailedStatus;
      continue;
    }
    // The name comes from the game's database: its controls are escaped.
    std::printf("added %s (%s)\n", EscapeField(added.value().name).c_str(),
                EscapeField(added.value().directory).c_str());
  }
  return status;
}

int RunListGamesCommand(const authoring::ToolArguments& arguments) {
  if (!arguments.operands.empty()) {
    std::fprintf(stderr, "korv list-games: takes no operands\nusage: korv list-games\n");
    return kUsageStatus;
  }
  const Catalogue catalogue = ReadCatalogue(ProgramLibraryPlaces());
  ReportProblems(catalogue);
  std::fputs(GameListText(catalogue).c_str(), stdout);
  // The text may still sit in the buffer, so the flush is what brings out a failed write, such as
  // a full disk, in time for the exit status.
  return std::fflush(stdout) == 0 ? 0 : kFailedStatus;
}

int RunForgetCommand(const authoring::ToolArguments& arguments) {
  if (!NeedsOperands(arguments, "forget")) return kUsageStatus;
  const LibraryPlaces places = ProgramLibraryPlaces();
  int status = 0;
  for (const std::string& directory : arguments.operands) {
    const Result<bool> forgot = ForgetGame(places, directory);
    if (!forgot) {
      std::fprintf(stderr, "korv forget: %s\n", forgot.error().message.c_str());
      status = kFailedStatus;
    } else if (!forgot.value()) {
      // Not an error of the index itself, but a script still gets status 1 for a directory that
      // was not listed.
      std::fprintf(stderr, "korv forget: %s is not in the library's index\n", directory.c_str());
      status = kFailedStatus;
    } else {
      std::printf("forgot %s (its files stay)\n", directory.c_str());
    }
  }
  return status;
}

std::optional<LibraryChoice> ChooseFromLibrary(FrontEnd& front_end, bool& left) {
  // Cleared first, so that an empty result with left unset can mean that no screen was shown.
  left = false;
  const LibraryPlaces places = ProgramLibraryPlaces();
  const Catalogue catalogue = ReadCatalogue(places);
  for (const std::string& problem : catalogue.problems)
    front_end.Host().ReportLine("korv: " + problem);
  std::vector<LibraryItem> items;
  items.reserve(catalogue.games.size());
  for (const LibraryGame& game : catalogue.games) {
    LibraryItem item{game.name,   game.directory, PlayedText(game.played),
                     game.resume, game.missing,   {}};
    // A missing game stays in the list without a cover, and its directory is not opened.
    if (!game.missing) {
      HostFileSystem files(game.directory);
      if (std::optional<CoverImage> cover = LoadCover(files)) item.cover = std::move(*cover);
    }
    items.push_back(std::move(item));
  }
  // Called by the screen while it is shown. It holds places and catalogue by reference, so both
  // must outlive the screen. The catalogue is not read again after a game is forgotten.
  auto forget = [&](const LibraryItem& item, std::string& note) {
    const auto game = std::ranges::find(catalogue.games, item.directory, &LibraryGame::directory);
    // Games without an index entry were found by where they lie, so there is no entry to take out;
    // the note tells the player which place keeps them listed.
    if (game == catalogue.games.end() || !game->indexed) {
      note = item.name + " is found in " +
             (game != catalogue.games.end() && game->demo ? "korv's installation"
                                                          : "the library folder") +
             " and stays listed";
      return false;
    }
    const Result<bool> forgot = ForgetGame(places, item.directory);
    if (!forgot) {
      note = forgot.error().message;
      return false;
    }
    note = "Forgot " + item.name + "; its files stay in " + item.directory;
    return true;
  };
  const std::string empty_note =
      "No games yet: korv add DIR keeps one, or put games in " + places.games;
  LibraryScreen screen(std::move(items), true, forget, empty_note);
  const std::optional<LibraryStep> step = front_end.ShowLibrary(screen);
  if (!step) return std::nullopt;
  // Any step but a play with a chosen item counts as leaving.
  if (*step != LibraryStep::kPlay || !screen.Chosen()) {
    left = true;
    return std::nullopt;
  }
  const LibraryItem& chosen = *screen.Chosen();
  LibraryChoice choice{chosen.directory, !screen.NewGame(), false};
  // The item was built without the demo mark, so the directory leads back to the catalogue's game,
  // which has it.
  const auto game = std::ranges::find(catalogue.games, chosen.directory, &LibraryGame::directory);
  choice.demo = game != catalogue.games.end() && game->demo;
  return choice;
}

}  // namespace korv
