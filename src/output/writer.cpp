#include "output/writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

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

// What a text holds that changes how it is written: two blanks side by
// side (the writer prints them as one), a back-quote (shown as a double
// quote).
struct TextMarks {
  bool double_blank = false;
  bool quote = false;
};

TextMarks ScalarMarksOf(std::string_view text) {
  TextMarks marks;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '`') marks.quote = true;
    if (i > 0 && text[i] == ' ' && text[i - 1] == ' ') marks.double_blank = true;
  }
  return marks;
}

#if defined(__SSE2__)
// The blanks and the back-quotes of sixteen bytes, one bit a byte.
struct SixteenMarks {
  unsigned blanks;
  unsigned quotes;
};

SixteenMarks MarksOfSixteen(__m128i bytes) {
  return {static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')))),
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('`'))))};
}

// Sixteen bytes at a time, windows overlapping by one so that no pair of
// blanks falls between two, the last window ending at the text's end. A
// text of 8 to 15 bytes is looked at as its first eight and its last eight
// side by side, whose middle (bytes 7 and 8 of the window) is no pair.
TextMarks MarksOf(std::string_view text) {
  const std::size_t size = text.size();
  if (size < 8) return ScalarMarksOf(text);
  unsigned pairs = 0;
  unsigned quotes = 0;
  auto add = [&](SixteenMarks m, unsigned pair_mask) {
    pairs |= m.blanks & (m.blanks >> 1) & pair_mask;
    quotes |= m.quotes;
  };
  auto sixteen_at = [&](std::size_t at) {
    return MarksOfSixteen(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at)));
  };
  if (size < 16) {
    add(MarksOfSixteen(EndsSideBySide<std::uint64_t>(
            reinterpret_cast<const std::uint8_t*>(text.data()), size)),
        ~0x80u);
  } else {
    for (std::size_t at = 0; at + 16 <= size; at += 15) add(sixteen_at(at), ~0u);
    add(sixteen_at(size - 16), ~0u);
  }
  return {pairs != 0, quotes != 0};
}
#else
TextMarks MarksOf(std::string_view text) {
  return ScalarMarksOf(text);
}
#endif

bool HasDoubleBlank(std::string_view text) {
  return MarksOf(text).double_blank;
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
  const TextMarks marks = MarksOf(text.substr(start));
  const bool quotes = marks.quote;
  const bool by_runs = !quotes && !echo;
  // Only a text with two blanks side by side has runs that cannot go at once.
  const bool double_blanks = marks.double_blank;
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
          CopyWhile<AnyByte>(reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size(),
                             reinterpret_cast<std::uint8_t*>(run.data()));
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
