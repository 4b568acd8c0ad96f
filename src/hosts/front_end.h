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
// and one block in CMakeLists.txt that calls korv_add_front_end(NAME ...)
// when its option is on.

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/system.h"
#include "screen/cell_console.h"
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
};

// What the command line tells a front-end; each takes what concerns it.
struct FrontEndOptions {
  std::string pictures;   // --pictures: kitty, sixel, blocks or none; empty: found out
  std::string adventure;  // the adventure's directory name, for a title
  std::string scale;      // a window's scaling mode by name; empty: its default
  bool full_screen = false;
  PresentationOptions presentation;  // the look of a window's or a terminal's screen
};

struct FrontEndEntry {
  std::string_view name;     // as given to --ui
  std::string_view summary;  // one line for --help
  // Starts the front-end; nothing, with the reason in why, when it cannot
  // run here (no display, no terminal).
  std::unique_ptr<FrontEnd> (*start)(const FrontEndOptions& options, std::string& why) = nullptr;
};

// The front-ends of this build, in the build's order (generated source).
std::span<const FrontEndEntry> BuiltFrontEnds();
const FrontEndEntry* FindFrontEnd(std::span<const FrontEndEntry> built, std::string_view name);

// What the default choice depends on.
struct Surroundings {
  bool display = false;          // DISPLAY or WAYLAND_DISPLAY is set
  bool input_terminal = false;   // standard input is a terminal
  bool output_terminal = false;  // standard output is a terminal
};
Surroundings CurrentSurroundings();

// The front-end to use without --ui: the window on a display when standard
// input and output are terminals, the terminal when they are terminals
// without a display, else the headless one (input or output a pipe, a file); each
// only when built, else the next. A build with none of these uses its
// first front-end.
std::string_view DefaultFrontEnd(const Surroundings& surroundings,
                                 std::span<const FrontEndEntry> built);

}  // namespace korv
