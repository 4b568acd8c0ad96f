#include "output/writer.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/byte_runs.h"
#include "state/game.h"

namespace korv {

namespace {

// Paging in the text window blanks every cell of it but the last from its
// top row on: a blank in the last cell would move the cursor on and scroll.
constexpr int kWindowBlanks = (kLastTextRow - kWindowTopRow + 1) * kWindowColumns - 1;
constexpr char kPrinterStepBack = 127;

bool PicturesShown(const Game& game) {
  return game.state.FlagSet(flag::kPicture);
}

// One cell back from the cursor, for a leading backslash: from column 1 to
// the last column of the row above; at row 1, column 1 there is no cell
// before the cursor and it stays. The printer gets its step-back character.
void StepBack(Game& game) {
  Console& console = game.platform.console;
  const int row = console.Row();
  const int column = console.Column();
  if (column > 1) {
    console.SetCursor(row, column - 1);
  } else if (row > 1) {
    console.SetCursor(row - 1, game.settings.ScreenWidth);
  }
  if (game.parser.PrinterEcho)
    game.platform.printer.Write(static_cast<std::uint8_t>(kPrinterStepBack));
}

// The last column a word's blank may land in: the screen's width, two less
// on the last text row.
int RowLimit(const Game& game) {
  return game.settings.ScreenWidth - (game.platform.console.Row() == kLastTextRow ? 2 : 0);
}

// The position after the blanks from `from` on, where the blank that ends
// every text (at text.size()) counts as one of them: past the text's end
// when only blanks follow.
std::size_t AfterBlanks(std::string_view text, std::size_t from) {
  while (from < text.size() && text[from] == ' ') ++from;
  return from == text.size() ? from + 1 : from;
}

// What a text holds that changes how it is written: two blanks side by
// side (the writer prints them as one), a back-quote (shown as a double
// quote).
struct TextMarks {
  bool double_blank = false;
  bool quote = false;
};

[[gnu::always_inline]] inline TextMarks MarksOf(std::string_view text) {
  const PairAndByte found =
      FindPairAndByte(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), ' ', '`');
  return {found.pair, found.single};
}

// Writes a word and the blank after it, each back-quote shown as a double
// quote, and the same to the printer while it echoes.
void WriteWord(Game& game, std::string_view word, bool quotes) {
  Console& console = game.platform.console;
  std::string_view left = word;
  if (quotes) {
    for (std::size_t quote = left.find('`'); quote != std::string_view::npos;
         quote = left.find('`')) {
      console.WriteText(left.substr(0, quote));
      console.Write('"');
      left.remove_prefix(quote + 1);
    }
  }
  console.WriteText(left);
  console.Write(' ');
  if (game.parser.PrinterEcho) {
    Printer& printer = game.platform.printer;
    for (char c : word) printer.Write(static_cast<std::uint8_t>(c == '`' ? '"' : c));
    printer.Write(' ');
  }
}

// The rest of a text and the blank after its last word as one run, so that
// the console takes a single run; a rest that ends in a blank has it.
void WriteRestAndBlank(Console& console, std::string_view rest) {
  std::array<char, kMaxColumns + 1> run;
  if (rest.back() == ' ' || rest.size() >= run.size()) {
    console.WriteText(rest);
    if (rest.back() != ' ') console.Write(' ');
    return;
  }
  CopyWhile<AnyByte>(reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size(),
                     reinterpret_cast<std::uint8_t*>(run.data()));
  run[rest.size()] = ' ';
  console.WriteText(std::string_view(run.data(), rest.size() + 1));
}

// PrintWrapped's fast path, for a text without back-quotes while the
// printer is off: the words from `p` on that the rule prints in the
// cursor's row without a NewLine go to the console in one run, as the rule
// would write them. Every word whose blank lands at the limit at the
// latest fits, so the run ends at the last blank up to the limit, and
// before the last column, so that the cursor stays in the row; a run with
// two blanks side by side is left to the rule, which prints them as one.
// Returns the position the rule goes on from after the run, or `p` when no
// whole word fits.
[[gnu::always_inline]] inline std::size_t WriteWordsThatFit(Game& game, std::string_view text,
                                                            std::size_t p, bool double_blanks) {
  Console& console = game.platform.console;
  const std::size_t end = text.size();
  const int room = std::min(RowLimit(game), console.Width() - 1) - console.Column();
  if (room < 0 || p >= end) return p;
  const std::string_view rest = text.substr(p);
  if (rest.size() <= static_cast<std::size_t>(room) &&
      !(double_blanks && MarksOf(rest).double_blank)) {
    WriteRestAndBlank(console, rest);
    return end + 1;
  }
  std::size_t after_blank = std::min(end - 1, p + static_cast<std::size_t>(room)) + 1;
  while (after_blank > p && text[after_blank - 1] != ' ') --after_blank;
  const std::string_view run = text.substr(p, after_blank - p);
  if (run.empty() || (double_blanks && MarksOf(run).double_blank)) return p;
  console.WriteText(run);
  return AfterBlanks(text, after_blank);
}

}  // namespace

// The text is written word by word from where the cursor stands, each word
// with one blank after it, as if the text ended in one blank more (at
// text.size()).
void PrintWrapped(Game& game, std::string_view text) {
  Console& console = game.platform.console;
  // Leading backslashes step the cursor back; a backslash anywhere else is
  // text.
  std::size_t p = 0;
  for (; p < text.size() && text[p] == '\\'; ++p) StepBack(game);
  const std::size_t end = text.size();
  const TextMarks marks = MarksOf(text.substr(p));
  const bool by_runs = !marks.quote && !game.parser.PrinterEcho;
  while (p <= end) {
    if (by_runs) {
      const std::size_t after = WriteWordsThatFit(game, text, p, marks.double_blank);
      if (after != p) {
        p = after;
        continue;
      }
    }
    // The word runs from p up to the first blank at or after it. It starts
    // a new line when its blank would land beyond the limit.
    std::size_t q = p;
    while (q < end && text[q] != ' ') ++q;
    if (console.Column() + static_cast<int>(q - p) > RowLimit(game)) NewLine(game);
    WriteWord(game, text.substr(p, q - p), marks.quote);
    // Further blanks are passed over, never printed.
    p = AfterBlanks(text, q + 1);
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
  game.flow.WaitForKeyPress(game);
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
