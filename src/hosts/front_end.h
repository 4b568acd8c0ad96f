#pragma once
// A front-end: what shows the game to the player and takes the player's
// input. Each lives in its own folder, src/hosts/NAME/, is built into its
// own library when it is enabled, and is listed in this build's registry,
// which the build generates from the enabled list; `--ui NAME` picks one.
//
// What a front-end provides:
// - its screen, a CellConsole: text cells over the picture plane, with the
//   front-end's input (whole lines, or a KeySource read through the line
//   editor) and its hooks for showing the screen;
// - its System: sleeping, the interrupt check, the clock, reports;
// - Finish, to leave the player's screen as it found it.
// The game's files (the POSIX file system) and the printer (a file) are the
// same for every front-end and are not its business.
//
// Adding one: a folder src/hosts/NAME/ whose sources define
//   namespace korv::NAME { FrontEndEntry Entry(); }
// and whose CMakeLists.txt builds korv_front_end_NAME, and one line
// korv_add_front_end(NAME) in src/hosts/CMakeLists.txt. Its entry carries
// all the program asks of it: when it is the default, whether it is
// interactive, and its own options (parsed, checked and listed in --help
// from its table).

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/system.h"
#include "screen/cell_console.h"
#include "screen/help_overlay.h"
#include "screen/library_screen.h"
#include "screen/map_overlay.h"
#include "screen/presentation.h"

namespace korv {

// Finish's status when the standard output was written to a pipe that was
// closed: the program then ends as the closed pipe would have ended it
// (SIGPIPE; status 141 in the shell), after every file is closed.
constexpr int kClosedOutputStatus = 128 + 13;
// Finish's status when the screen's output could not be written (reported).
constexpr int kOutputFailedStatus = 1;

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  virtual CellConsole& Screen() = 0;
  virtual System& Host() = 0;
  // Called once after the game with the program's exit status: shows what
  // is left, restores the terminal, closes the window. Returns the status
  // the program exits with.
  virtual int Finish(int status) = 0;
  // Where the map of the rooms visited comes from, for a front-end that
  // shows it on a key (Tab); one without such a key ignores it. It stays
  // valid until Finish.
  virtual void ShowMapFrom(const MapOverlay* map) { (void)map; }
  // Shows the library screen over the empty screen, before any game, until
  // the player chooses a game (kPlay) or leaves (kLeave; also Ctrl+Q or a
  // closed window). Nothing when this front-end has no library screen.
  virtual std::optional<LibraryStep> ShowLibrary(LibraryScreen& library) {
    (void)library;
    return std::nullopt;
  }
};

// The values of a front-end's own options as the command line gave them,
// by the option's name (without "--"); a later value replaces an earlier.
class FrontEndSettings {
 public:
  void Set(std::string_view name, std::string_view value);
  // The value given, empty for a switch; nothing when the option was not given.
  std::optional<std::string_view> Get(std::string_view name) const;
  // Every value given, in the order given (a replaced one where it first was).
  const std::vector<std::pair<std::string, std::string>>& Values() const { return values_; }

 private:
  std::vector<std::pair<std::string, std::string>> values_;
};

// What the command line tells a front-end; each takes what concerns it.
struct FrontEndOptions {
  std::string adventure;             // the adventure's directory name, for a title
  FrontEndSettings settings;         // the front-ends' own options
  PresentationOptions presentation;  // the look of a window's or a terminal's screen
  HelpSummary help;                  // for a front-end's help: the options in force
  // --verbose: say on standard error what the front-end could not do here
  // and did without (the window's beep without a sound device).
  bool verbose = false;
};

// One option a front-end takes of its own: --NAME on the command line, or
// NAME in the configuration file. Accepted when the front-end is built,
// whichever front-end runs, so that one configuration serves them all.
struct FrontEndOption {
  std::string_view name = {};        // without "--"; the key of FrontEndSettings
  std::string_view older_name = {};  // an older spelling of the same option, or empty
  std::string_view value_name = {};  // the value as --help calls it ("MODE"); empty: a switch
  std::span<const std::string_view> allowed = {};  // the values taken; empty: any
  // The lines of --help after the option's name, "\n" between them.
  std::string_view help = {};
  // What a value changes of the screen's look besides, or nothing.
  void (*look)(std::string_view value, PresentationOptions& look) = nullptr;
};

// What the choice of a front-end without --ui depends on.
struct Surroundings {
  bool display = false;          // DISPLAY or WAYLAND_DISPLAY is set
  bool input_terminal = false;   // standard input is a terminal
  bool output_terminal = false;  // standard output is a terminal
  bool Terminals() const { return input_terminal && output_terminal; }
};
Surroundings CurrentSurroundings();

// How well a front-end fits its surroundings: 0 when it is not a choice
// there, 1 anywhere (the headless run), higher for a fuller screen that
// the surroundings offer.
using FrontEndRank = int (*)(const Surroundings& surroundings);

struct FrontEndEntry {
  std::string_view name = {};     // as given to --ui
  std::string_view summary = {};  // one line for --help
  // Starts the front-end; nothing, with the reason in why, when it cannot
  // run here (no display, no terminal).
  std::unique_ptr<FrontEnd> (*start)(const FrontEndOptions& options, std::string& why) = nullptr;
  FrontEndRank rank = nullptr;  // nothing: never chosen without --ui
  // Whether a player sits at it: its runs keep the automatic snapshot
  // unless told otherwise.
  bool interactive = false;
  std::span<const FrontEndOption> options = {};
};

// The front-ends of this build, in the build's order (generated source).
std::span<const FrontEndEntry> BuiltFrontEnds();
const FrontEndEntry* FindFrontEnd(std::span<const FrontEndEntry> built, std::string_view name);
// The option of a built front-end called name (or by its older name).
const FrontEndOption* FindFrontEndOption(std::span<const FrontEndEntry> built,
                                         std::string_view name);

// The front-end to use without --ui: the best fitting one built, the first
// of equals; a build whose front-ends all decline uses its first.
std::string_view DefaultFrontEnd(const Surroundings& surroundings,
                                 std::span<const FrontEndEntry> built);

// The lines of --help that list the built front-ends, the default here
// marked, each with its options under it.
std::string FrontEndUsage(std::span<const FrontEndEntry> built, std::string_view default_name);
// The front-ends and their options as the shell's completion reads them,
// one a line: "front-end NAME", "flag --NAME", "valued --NAME" and, for an
// option with a fixed set of values, "values --NAME VALUE...".
std::string FrontEndCompletionWords(std::span<const FrontEndEntry> built);

}  // namespace korv
