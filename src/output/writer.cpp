#include "output/writer.h"

#include "game/game.h"
#include "game/input.h"

namespace korv {

namespace {

// Paging in the text window blanks every cell of it but the last from its
// top row on: a blank in the last cell would move the cursor on and scroll.
constexpr int kWindowBlanks = (kLastTextRow - kWindowTopRow + 1) * kWindowColumns - 1;
constexpr char kPrinterStepBack = 127;

bool PicturesShown(const Game& game) {
  return game.state.FlagSet(flag::kPicture);
}

void StepBack(Game& game) {
  Console& console = game.platform.console;
  const int row = console.Row();
  const int column = console.Column();
  if (column > 1) {
    console.SetCursor(row, column - 1);
  } else if (row > 1) {
    console.SetCursor(row - 1, game.settings.ScreenWidth);
  }
  // At row 1, column 1 there is no cell before the cursor: it stays.
}

}  // namespace

void PrintWrapped(Game& game, std::string_view text) {
  Console& console = game.platform.console;
  Printer& printer = game.platform.printer;
  const bool echo = game.parser.PrinterEcho;

  std::string& out = game.output.scratch;
  out.assign(text);
  for (char& c : out)
    if (c == '`') c = '"';
  std::size_t start = 0;
  while (start < out.size() && out[start] == '\\') {
    ++start;
    StepBack(game);
    if (echo) printer.Write(static_cast<std::uint8_t>(kPrinterStepBack));
  }
  out.push_back(' ');

  std::size_t p = start;
  const std::size_t end = out.size();
  while (p < end) {
    const std::size_t q = out.find(' ', p);  // always found: a blank ends the text
    int limit = game.settings.ScreenWidth;
    if (console.Row() == kLastTextRow) limit -= 2;
    if (console.Column() + static_cast<int>(q - p) > limit) NewLine(game);
    for (std::size_t i = p; i <= q; ++i) {
      const auto byte = static_cast<std::uint8_t>(out[i]);
      console.Write(byte);
      if (echo) printer.Write(byte);
    }
    p = q + 1;
    while (p < end && out[p] == ' ') ++p;
  }
}

void NewLine(Game& game) {
  Console& console = game.platform.console;
  if (!PicturesShown(game) || console.Row() != kLastTextRow) {
    console.Write('\r');
  } else {
    PageWindow(game);
  }
  if (game.parser.PrinterEcho) game.platform.printer.EndLine();
}

void PageWindow(Game& game) {
  Console& console = game.platform.console;
  if (console.Row() == kWindowTopRow && console.Column() == 1) return;
  WaitForKey(game);
  console.SetCursor(kWindowTopRow, 1);
  for (int i = 0; i < kWindowBlanks; ++i) console.Write(' ');
  console.SetCursor(kWindowTopRow, 1);
}

void WaitForKey(Game& game) {
  game.platform.console.Beep();
  WaitForKeyPress(game);
}

void HitAnyKey(Game& game) {
  PrintWrapped(game, "<Hit any key>");
  WaitForKey(game);
}

void WriteDirect(Game& game, std::string_view text) {
  for (char c : text) game.platform.console.Write(static_cast<std::uint8_t>(c));
}

void EndLineDirect(Game& game) {
  game.platform.console.Write('\r');
}

}  // namespace korv
