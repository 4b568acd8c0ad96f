#pragma once
// The autosave of the browser: taken at every command prompt, and resumed
// from when the page is opened again. It holds what a save area holds (the
// game's save file, in the same format) and the screen as it stood at the
// prompt (cells, cursor, picture plane, background and palette), with the
// screen settings of the run; the picture store, the pronouns and AGAIN
// start afresh, as after a restore.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/result.h"
#include "platform/cell_console.h"
#include "platform/console.h"
#include "platform/graphics.h"

namespace korv {
struct Game;
}

namespace korv::web {

struct Autosave {
  int screen_width = 40;  // 40 or 80
  bool colour_mode = false;
  int debug_level = 0;
  bool graphics = false;
  int background = 0;
  int palette = 0;
  int cursor_row = 1;
  int cursor_column = 1;
  std::array<std::array<std::uint8_t, kMaxColumns>, kScreenRows> cells{};
  VideoMemory video{};
  std::string save_file;  // as SaveFileText writes it
};

// The autosave of the game now, at a command prompt.
Autosave TakeAutosave(const Game& game, const Console& console, const Graphics& graphics);
std::string AutosaveBytes(const Autosave& autosave);
// Reads an autosave; anything that is not one, or is cut short, or holds a
// setting out of range, is refused with the reason.
Result<Autosave> ParseAutosave(std::string_view bytes);

// Puts the screen of the autosave back on a console set to its width (and
// switched to graphics when it was) and cleared.
void RestoreScreen(const Autosave& autosave, CellConsole& console);

}  // namespace korv::web
