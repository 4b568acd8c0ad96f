#include "output/writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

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

// Whether two blanks stand side by side (the writer prints them as one).
// Eight bytes at a time, windows overlapping by one so that no pair falls
// between two: a blank XORed with a blank is the zero byte, and a byte is
// zero exactly when adding 0x7F to its low seven bits leaves its high bit
// clear.
bool HasDoubleBlank(std::string_view text) {
  constexpr std::uint64_t kBlanks = 0x2020202020202020ull;
  constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7Full;
  std::size_t at = 0;
  for (std::uint64_t eight = 0; at + 8 <= text.size(); at += 7) {
    std::memcpy(&eight, text.data() + at, 8);
    const std::uint64_t x = eight ^ kBlanks;
    const std::uint64_t blanks = ~(((x & kLowBits) + kLowBits) | x | kLowBits);
    if ((blanks & (blanks >> 8)) != 0) return true;
  }
  for (std::size_t i = std::max<std::size_t>(at, 1); i < text.size(); ++i)
    if (text[i] == ' ' && text[i - 1] == ' ') return true;
  return false;
}

// Writes a word with each back-quote shown as a double quote.
void WriteQuoted(Console& console, std::string_view word) {
  for (std::size_t quote = word.find('`'); quote != std::string_view::npos;
       quote = word.find('`')) {
    console.WriteText(word.substr(0, quote));
    console.Write('"');
    word.remove_prefix(quote + 1);
  }
  console.WriteText(word);
}

}  // namespace

void PrintWrapped(Game& game, std::string_view text) {
  Console& console = game.platform.console;
  Printer& printer = game.platform.printer;
  const bool echo = game.parser.PrinterEcho;

  std::size_t start = 0;
  while (start < text.size() && text[start] == '\\') {
    ++start;
    StepBack(game);
    if (echo) printer.Write(static_cast<std::uint8_t>(kPrinterStepBack));
  }
  // The text is written where it stands. Where the words from here on fit
  // in the cursor's row, each with the single blank after it, they go to
  // the console in one run: every word that ends before the limit fits, so
  // the run ends at the last blank before the limit, and before the last
  // column, so that the cursor stays in the row. The rest, word by word.
  const bool quotes = text.find('`', start) != std::string_view::npos;
  const bool by_runs = !quotes && !echo;
  // Only a text with two blanks side by side has runs that cannot go at once.
  const bool double_blanks = HasDoubleBlank(text.substr(start));
  const int width = console.Width();
  const std::size_t end = text.size();
  std::size_t p = start;
  while (p <= end) {
    const int row = console.Row();
    const int column = console.Column();
    const int limit = game.settings.ScreenWidth - (row == kLastTextRow ? 2 : 0);
    const int room = std::min(limit, width - 1) - column;
    if (by_runs && room >= 0 && p < end) {
      // The rest of the text fits in the row: it goes at once, ending in
      // the one blank after its last word (added in a copy, so that the
      // console takes a single run).
      const std::string_view rest = text.substr(p);
      if (rest.size() <= static_cast<std::size_t>(room) &&
          !(double_blanks && HasDoubleBlank(rest))) {
        std::array<char, kMaxColumns + 1> run;
        if (rest.back() == ' ' || rest.size() >= run.size()) {
          console.WriteText(rest);
          if (rest.back() != ' ') console.Write(' ');
        } else {
          std::memcpy(run.data(), rest.data(), rest.size());
          run[rest.size()] = ' ';
          console.WriteText(std::string_view(run.data(), rest.size() + 1));
        }
        break;
      }
      std::size_t after_blank = std::min(end - 1, p + static_cast<std::size_t>(room)) + 1;
      while (after_blank > p && text[after_blank - 1] != ' ') --after_blank;
      const std::string_view run = text.substr(p, after_blank - p);
      if (!run.empty() && !(double_blanks && HasDoubleBlank(run))) {
        console.WriteText(run);
        p = after_blank;
        while (p <= end && (p == end || text[p] == ' ')) ++p;
        continue;
      }
    }
    std::size_t q = p;
    while (q < end && text[q] != ' ') ++q;
    if (column + static_cast<int>(q - p) > limit) NewLine(game);
    const std::string_view word = text.substr(p, q - p);
    if (quotes) {
      WriteQuoted(console, word);
    } else {
      console.WriteText(word);
    }
    console.Write(' ');
    if (echo) {
      for (char c : word) printer.Write(static_cast<std::uint8_t>(c == '`' ? '"' : c));
      printer.Write(' ');
    }
    // Blanks after the word are passed over, the one that ends the text
    // included.
    p = q + 1;
    while (p <= end && (p == end || text[p] == ' ')) ++p;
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
