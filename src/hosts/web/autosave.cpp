/*
 * Turns a game and its screen into one string of bytes and back again. Taking copies the state,
 * writing puts a magic line and a line of numbers before the raw cells, the picture plane and the
 * save file, and parsing reads the parts in that same order. Nothing but this order ties writer
 * and parser together, so a change to one needs the same change in the other. The screen is
 * redrawn from the parsed result; the save file's text is only carried along.
 */
#include "hosts/web/autosave.h"

#include <charconv>
#include <cstring>

#include "game/game.h"
#include "game/save.h"

namespace korv::web {

namespace {

constexpr std::string_view kMagic = "KORV AUTOSAVE 1\n";
// Rows are stored at full width in 40 columns too, so this part has one fixed size.
constexpr std::size_t kCellBytes = static_cast<std::size_t>(kScreenRows) * kMaxColumns;
constexpr int kSettingCount = 8;

// Takes a number off the front of text and leaves the rest: " 40 1" gives 40 and leaves " 1". A
// minus sign is accepted; an empty text or a number too large for int gives nothing.
std::optional<int> NextNumber(std::string_view& text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc()) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return value;
}

}  // namespace

Autosave TakeAutosave(const Game& game, const Console& console, const Graphics& graphics) {
  Autosave autosave;
  autosave.screen_width = game.settings.ScreenWidth;
  autosave.colour_mode = game.settings.ColourMode;
  autosave.debug_level = game.settings.DebugLevel;
  autosave.graphics = graphics.GraphicsActive();
  autosave.background = graphics.Background();
  autosave.palette = graphics.Palette();
  autosave.cursor_row = console.Row();
  autosave.cursor_column = console.Column();
  for (int r = 1; r <= kScreenRows; ++r)
    for (int c = 1; c <= kMaxColumns; ++c)
      autosave.cells[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)] =
          console.Cell(r, c);
  autosave.video = graphics.Video();
  autosave.save_file = SaveFileText(game.state);
  return autosave;
}

std::string AutosaveBytes(const Autosave& a) {
  std::string out(kMagic);
  // The order is that of values[] in ParseAutosave; a 40 column game at debug level 0 starts "40 1
  // 0 1".
  for (int value : {a.screen_width, a.colour_mode ? 1 : 0, a.debug_level, a.graphics ? 1 : 0,
                    a.background, a.palette, a.cursor_row, a.cursor_column}) {
    out += std::to_string(value);
    out += ' ';
  }
  // Turns the space after the last number into the line end that ParseAutosave looks for.
  out.back() = '\n';
  for (const auto& row : a.cells) out.append(reinterpret_cast<const char*>(row.data()), row.size());
  out.append(reinterpret_cast<const char*>(a.video.data()), a.video.size());
  out += a.save_file;
  return out;
}

Result<Autosave> ParseAutosave(std::string_view bytes) {
  if (bytes.substr(0, kMagic.size()) != kMagic) return Error{"not an autosave"};
  bytes.remove_prefix(kMagic.size());
  // The cells may hold byte 10 as well, but they come later, so the first one found ends the
  // settings.
  const std::size_t line_end = bytes.find('\n');
  if (line_end == std::string_view::npos) return Error{"autosave settings line cut short"};
  std::string_view line = bytes.substr(0, line_end);
  int values[kSettingCount] = {};
  for (int& value : values) {
    const std::optional<int> number = NextNumber(line);
    if (!number) return Error{"autosave settings line holds something other than numbers"};
    value = *number;
  }
  Autosave a;
  a.screen_width = values[0];
  a.colour_mode = values[1] != 0;
  a.debug_level = values[2];
  a.graphics = values[3] != 0;
  a.background = values[4];
  a.palette = values[5];
  a.cursor_row = values[6];
  a.cursor_column = values[7];
  const bool width_ok = a.screen_width == 40 || a.screen_width == 80;
  // The settings must also agree with each other: colour mode and graphics go with 40 columns, so
  // "80 1" is refused.
  if (!width_ok || a.colour_mode != (a.screen_width == 40) || a.graphics != a.colour_mode ||
      a.debug_level < 0 || a.debug_level > 4 || a.background < 0 || a.background > 15 ||
      a.palette < 0 || a.palette > 1 || a.cursor_row < 1 || a.cursor_row > kLastTextRow ||
      a.cursor_column < 1 || a.cursor_column > a.screen_width)
    return Error{"autosave settings out of range"};
  bytes.remove_prefix(line_end + 1);
  // This one check keeps both copies below within the input. Whatever follows them is the save
  // file, of any length.
  if (bytes.size() < kCellBytes + kVideoMemoryBytes) return Error{"autosave screen cut short"};
  for (auto& row : a.cells) {
    std::memcpy(row.data(), bytes.data(), row.size());
    bytes.remove_prefix(row.size());
  }
  std::memcpy(a.video.data(), bytes.data(), a.video.size());
  bytes.remove_prefix(a.video.size());
  a.save_file = std::string(bytes);
  return a;
}

void RestoreScreen(const Autosave& a, CellConsole& console) {
  if (a.graphics) {
    console.Video() = a.video;
    console.SetBackground(a.background);
    console.SetPalette(a.palette);
    // The plane was overwritten directly through Video(), so the console has to be told.
    console.PictureChanged();
  }
  const int width = console.Width();
  for (int r = 1; r <= kLastTextRow; ++r) {
    // The last cell of row 24 is left out: writing it would scroll. At a
    // prompt it is blank unless the prompt ends there.
    const int last = r == kLastTextRow ? width - 1 : width;
    for (int c = 1; c <= last; ++c) {
      const std::uint8_t cell =
          a.cells[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
      // Blanks are already there on the cleared console; 7, 10 and 13 are the bell, line feed and
      // carriage return codes.
      if (cell == ' ' || cell == 7 || cell == 10 || cell == 13) continue;
      // Needed for each cell, as skipped cells do not move the cursor on.
      console.SetCursor(r, c);
      console.Write(cell);
    }
  }
  console.SetCursor(a.cursor_row, a.cursor_column);
}

}  // namespace korv::web
