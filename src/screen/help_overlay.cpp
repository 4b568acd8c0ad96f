#include "screen/help_overlay.h"

#include <algorithm>

#include "screen/text_canvas.h"

namespace korv {

namespace {

// The keys column on the left, the game's commands and the run's options
// on the right; the configuration's place has a row of its own, as a path
// may be long.
constexpr int kLeftColumn = 1;
constexpr int kRightColumn = 42;
constexpr int kKeysWidth = 14;
constexpr int kCommandsWidth = 10;
constexpr int kFirstRow = 2;
constexpr int kConfigRow = kScreenRows - 3;
constexpr int kLastRow = kScreenRows - 1;

constexpr HelpKey kEditorKeys[] = {
    {"F1", "this help"},
    {"? (empty line)", "this help too"},
    {"Left Right", "move in the line"},
    {"Home End", "start, end (Ctrl+A, E)"},
    {"Backspace Del", "remove a character"},
    {"Ctrl+K Ctrl+U", "remove to the end, start"},
    {"Ctrl+W", "remove the word before"},
    {"Up Down", "earlier command lines"},
    {"Ctrl+Z", "take the last line back"},
    {"Tab", "the map of rooms visited"},
};

constexpr HelpKey kGameCommands[] = {
    {"AGAIN", "the last command again"},   {"Z", "pictures off and on"},
    {"PON POFF", "printer echo on, off"},  {"# words", "a note, not carried out"},
    {"\\undo", "take the last line back"},
};

class HelpCanvas : public TextCanvas {
 public:
  using TextCanvas::TextCanvas;

  // A key (or command) and what it does, in two fields.
  void Pair(int row, int column, int first_width, const HelpKey& pair, int width) {
    Put(row, column, pair.keys, first_width);
    Put(row, column + first_width + 1, pair.does, width - first_width - 1);
  }
};

}  // namespace

void HelpOverlay::DrawOverlay(ScreenText& text) const {
  HelpCanvas canvas(text);
  canvas.Centred(0, "Help");
  constexpr int kLeftWidth = kRightColumn - kLeftColumn - 1;
  constexpr int kRightWidth = kMaxColumns - kRightColumn - 1;

  int row = kFirstRow;
  canvas.Put(row++, kLeftColumn, "Keys", kLeftWidth);
  for (const std::span<const HelpKey> keys :
       {std::span<const HelpKey>(kEditorKeys), front_end_keys_}) {
    for (const HelpKey& key : keys) {
      if (row >= kConfigRow - 1) break;
      canvas.Pair(row++, kLeftColumn, kKeysWidth, key, kLeftWidth);
    }
  }

  row = kFirstRow;
  canvas.Put(row++, kRightColumn, "Commands the game takes", kRightWidth);
  for (const HelpKey& command : kGameCommands)
    canvas.Pair(row++, kRightColumn, kCommandsWidth, command, kRightWidth);
  ++row;
  canvas.Put(row++, kRightColumn, "Options in force", kRightWidth);
  if (summary_.options.empty()) canvas.Put(row, kRightColumn + 1, "none given", kRightWidth - 1);
  for (std::size_t i = 0; i < summary_.options.size() && row < kConfigRow - 1; ++i) {
    // The last row left says that there are more than it can show.
    const bool more = row == kConfigRow - 2 && i + 1 < summary_.options.size();
    canvas.Put(row++, kRightColumn + 1, more ? "..." : summary_.options[i], kRightWidth - 1);
    if (more) break;
  }

  // A long path keeps its end, where the file's own name is.
  constexpr std::string_view kConfig = "Configuration file: ";
  constexpr int kPathWidth = kMaxColumns - 2 - static_cast<int>(kConfig.size());
  std::string path = summary_.config_path.empty() ? "none" : summary_.config_path;
  if (static_cast<int>(path.size()) > kPathWidth)
    path = "..." + path.substr(path.size() - static_cast<std::size_t>(kPathWidth - 3));
  canvas.Put(kConfigRow, kLeftColumn, kConfig, static_cast<int>(kConfig.size()));
  canvas.Put(kConfigRow, kLeftColumn + static_cast<int>(kConfig.size()), path, kPathWidth);
  canvas.Centred(kLastRow, "Any key returns to the game");
}

}  // namespace korv
