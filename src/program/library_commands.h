#pragma once
// The library's subcommands, `korv add DIR...`, `korv list-games` and
// `korv forget DIR...`, and the library screen that `korv` opens in a
// window or a terminal when it is given no game.

#include <optional>
#include <string>

#include "hosts/front_end.h"
#include "library/catalogue.h"
#include "tools/tool_command_line.h"

namespace korv {

inline constexpr std::string_view kAddOperands = "DIR...";
inline constexpr std::string_view kListGamesOperands = "";
inline constexpr std::string_view kForgetOperands = "DIR...";

int RunAddCommand(const authoring::ToolArguments& arguments);
int RunListGamesCommand(const authoring::ToolArguments& arguments);
int RunForgetCommand(const authoring::ToolArguments& arguments);

// The library's places for this program: the player's data directory, the
// demo installed with it and the directory the demo is played from.
LibraryPlaces ProgramLibraryPlaces();

// The game the player chose on the library screen.
struct LibraryChoice {
  std::string directory;
  bool resume = false;  // resume where the resume point is
  bool demo = false;    // the demo: played from its copy, as --demo does
};

// Shows the library on the front-end until a game is chosen (its choice)
// or the player leaves (nothing, left set). Nothing, with left unset, when
// the front-end has no library screen.
std::optional<LibraryChoice> ChooseFromLibrary(FrontEnd& front_end, bool& left);

}  // namespace korv
