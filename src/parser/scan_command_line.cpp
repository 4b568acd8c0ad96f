// The parser's front end: meta-commands, then the normalised line cut into
// classified words.
#include <algorithm>
#include <string>
#include <string_view>

#include "database/text.h"
#include "output/number_text.h"
#include "output/writer.h"
#include "parser/parser.h"
#include "pictures/display.h"
#include "state/game.h"

namespace korv {

namespace {

constexpr int kPrinterWidth = 132;
constexpr std::string_view kForbiddenFirstWords = ",WITH,USE,USING,";

// Handles "#", "Z", "PON" and "POFF"; true when the line was one of them.
bool RunMetaCommand(Game& game) {
  ParserState& parser = game.parser;
  // A view: compared with a constant, its length is looked at first.
  const std::string_view line = parser.CommandLine;
  if (!line.empty() && line.front() == '#') {
    parser.CommandRejected = true;
    return true;
  }
  if (line == "Z" && game.settings.ColourMode) {
    TogglePictures(game);
    parser.CommandRejected = true;
    return true;
  }
  if (line == "PON") {
    parser.PrinterEcho = true;
    parser.CommandRejected = true;
    game.platform.printer.SetWidth(kPrinterWidth);
    return true;
  }
  if (line == "POFF") {
    parser.PrinterEcho = false;
    parser.CommandRejected = true;
    return true;
  }
  return false;
}

// Cuts the line into words, classifying each before the next is looked for,
// so that clarifying questions come in word order.
void ScanWords(Game& game) {
  ParserState& parser = game.parser;
  const std::string& line = parser.CommandLine;
  int count = 0;
  std::size_t at = 0;
  for (;;) {
    // Words are a few characters long: a loop finds their ends sooner than
    // a search of the line does.
    while (at < line.size() && line[at] == ' ') ++at;
    if (at == line.size()) break;
    std::size_t end = at;
    while (end < line.size() && line[end] != ' ') ++end;
    if (count > kHighestWordIndex) {
      PrintWrapped(game, "Too many words!");
      parser.CommandRejected = true;
      break;
    }
    WordEntry& entry = parser.WordList[static_cast<std::size_t>(count)];
    entry.WordStart = static_cast<Int16>(at + 1);
    entry.WordLength = static_cast<Int16>(end - at);
    const WordClassification found =
        ClassifyWord(game, std::string_view(line).substr(at, end - at), count == 0);
    entry.WordClass = found.word_class;
    entry.WordValue = found.value;
    ++count;
    at = end;
  }
  parser.LastWordIndex = static_cast<Int16>(count - 1);
  parser.words_to_clear = count;
}

void ListWords(Game& game) {
  std::string& text = game.parser.text;
  for (int i = 0; i <= game.parser.LastWordIndex; ++i) {
    const WordEntry& entry = game.parser.WordList[static_cast<std::size_t>(i)];
    text.assign(WordText(game, i));
    text.push_back(':');
    AppendNumberText(text, entry.WordClass);
    text.push_back(' ');
    AppendNumberText(text, entry.WordValue);
    PrintWrapped(game, text);
  }
  NewLine(game);
}

}  // namespace

std::string_view WordText(const Game& game, int index) {
  if (index < 0 || index > kHighestWordIndex) return {};
  const WordEntry& entry = game.parser.WordList[static_cast<std::size_t>(index)];
  const std::string_view line = game.parser.CommandLine;
  if (entry.WordStart < 1 || entry.WordLength < 0) return {};
  const auto start = static_cast<std::size_t>(entry.WordStart - 1);
  if (start >= line.size()) return {};
  return line.substr(start, static_cast<std::size_t>(entry.WordLength));
}

void ScanCommandLine(Game& game) {
  ParserState& parser = game.parser;
  const int to_clear = std::clamp(parser.words_to_clear, 0, kHighestWordIndex + 1);
  for (int i = 0; i < to_clear; ++i) {
    WordEntry& entry = parser.WordList[static_cast<std::size_t>(i)];
    entry.WordClass = 0;
    entry.WordLength = 0;
  }
  parser.words_to_clear = 0;
  if (RunMetaCommand(game)) return;

  NormaliseLine(game);
  if (parser.CommandLine.find('?') != std::string::npos) {
    parser.CommandRejected = true;
    PrintWrapped(game, "I'm only your puppet! You must figure things out for yourself!");
    return;
  }

  ScanWords(game);
  if (parser.LastWordIndex >= 0 && ListContainsWord(kForbiddenFirstWords, WordText(game, 0))) {
    PrintWrapped(game, "-USE- May NOT be the first word of your command!");
    parser.CommandRejected = true;
  }
  if (game.settings.DebugLevel != 0) ListWords(game);
}

}  // namespace korv
