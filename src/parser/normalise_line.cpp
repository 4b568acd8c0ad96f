// Normalising the command line: padding, possessives, punctuation and the
// adventure's substitutions, all done in place on CommandLine.
#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "database/text.h"
#include "output/writer.h"
#include "parser/parser.h"
#include "state/game.h"

namespace korv {

namespace {

// The characters blanked out of every line.
constexpr std::string_view kPunctuation = ".,;:!()?-'=";
// An element found again and again stops being applied after this many
// replacements in one line.
constexpr int kMaxReplacements = 256;

// The position of the first occurrence of a blank, the word and a blank, or
// npos. The position returned is that of the blank before the word.
std::size_t FindWholeWord(std::string_view line, std::string_view word) {
  const std::size_t at = FindWordBetween(line, word, ' ', ' ');
  return at == std::string_view::npos ? at : at - 1;
}

// The characters that follow a blank in the line: a word can only be found
// as a whole word when its first character is one of them, so most
// elements of the substitutions are passed over without a search.
class WordStarts {
 public:
  explicit WordStarts(std::string_view line) { Learn(line); }
  void Learn(std::string_view line) {
    starts_.reset();
    count_ = 0;
    for (std::size_t at = 1; at < line.size(); ++at) {
      if (line[at - 1] != ' ') continue;
      const auto c = static_cast<unsigned char>(line[at]);
      if (!starts_[c]) distinct_[count_++] = c;
      starts_[c] = true;
    }
  }
  bool MayHold(std::string_view word) const { return word.empty() || Follows(word.front()); }
  bool Follows(char c) const { return starts_[static_cast<unsigned char>(c)]; }
  // The characters that follow a blank, each once.
  std::span<const unsigned char> Distinct() const { return {distinct_.data(), count_}; }

 private:
  // One bit a character, so that learning a line clears a few words.
  std::bitset<256> starts_;
  // Read only as far as count_, each written first: left unfilled, as a
  // line is learned at every command.
  std::array<unsigned char, 256> distinct_;
  std::size_t count_ = 0;
};

// Reduces every run of blanks to a single blank.
void CollapseBlanks(std::string& line) {
  const auto end =
      std::unique(line.begin(), line.end(), [](char a, char b) { return a == ' ' && b == ' '; });
  line.erase(end, line.end());
}

// True when the replacement holds the word as a whole word (runs of blanks
// in the replacement counting as one, as they will once it is in the line):
// replacing the word would bring it straight back, for ever. A word with a
// blank at either end or two blanks inside can only be found in a line whose
// blanks have not yet been collapsed, so it cannot come back.
bool ReplacementHoldsWord(std::string_view replacement, std::string_view word) {
  if (word.empty() || word.front() == ' ' || word.back() == ' ' ||
      word.find("  ") != std::string_view::npos)
    return false;
  const std::size_t size = replacement.size();
  for (std::size_t start = 0; start < size; ++start) {
    if (replacement[start] == ' ' || (start > 0 && replacement[start - 1] != ' ')) continue;
    std::size_t at = start;
    bool matches = true;
    for (char c : word) {
      if (at >= size || replacement[at] != c) {
        matches = false;
        break;
      }
      ++at;
      if (c == ' ')
        while (at < size && replacement[at] == ' ') ++at;
    }
    if (matches && (at == size || replacement[at] == ' ')) return true;
  }
  return false;
}

// The replacement of the element that begins at `element_start`: the text
// after the first "=" from there on, up to the next comma (or the end of the
// entry). Without such an "=" it is the text before the entry's first comma,
// empty in a well-formed entry, so the element is deleted.
std::string_view Replacement(std::string_view entry, std::size_t element_start) {
  const std::size_t equals = entry.find('=', element_start);
  if (equals == std::string_view::npos) return entry.substr(0, entry.find(','));
  const std::size_t from = equals + 1;
  const std::size_t comma = entry.find(',', from);
  return entry.substr(from,
                      comma == std::string_view::npos ? std::string_view::npos : comma - from);
}

// Keeps the line within its bound. A line cut short still ends in a blank,
// so that its last word stays enclosed in blanks.
void BoundLine(std::string& line) {
  if (line.size() <= kCommandLineLimit) return;
  line.resize(kCommandLineLimit - 1);
  line.push_back(' ');
}

// Applies the element of the entry whose word runs from start up to end.
// Most elements are not in the line: callers pass over those whose first
// character follows no blank of the line, and the replacement is only
// looked at once the word has been found.
void ApplyElement(std::string& line, WordStarts& starts, std::string_view entry, std::size_t start,
                  std::size_t end) {
  const std::string_view word = entry.substr(start, end - start);
  std::size_t blank = FindWholeWord(line, word);
  if (blank == std::string_view::npos) return;
  const std::string_view replacement = Replacement(entry, start);
  if (ReplacementHoldsWord(replacement, word)) return;
  for (int applied = 0; applied < kMaxReplacements && blank != std::string_view::npos; ++applied) {
    line.replace(blank + 1, word.size(), replacement);
    CollapseBlanks(line);
    BoundLine(line);
    blank = FindWholeWord(line, word);
  }
  starts.Learn(line);
}

void ApplyEntry(std::string& line, WordStarts& starts, std::string_view entry) {
  // Elements start after the leading comma and end at the next comma; an
  // element without a comma after it runs to the end of the entry.
  std::size_t start = 1;
  while (start < entry.size()) {
    std::size_t end = start;
    while (end < entry.size() && entry[end] != ',') ++end;
    if (starts.MayHold(entry.substr(start, end - start)))
      ApplyElement(line, starts, entry, start, end);
    start = end + 1;
  }
}

// The number of the first substitution element whose word the line holds
// as a whole word, or the number of elements when there is none. Only the
// elements whose first character follows a blank of the line, and the
// empty ones, are looked for: no other can be found.
std::size_t FirstElementFound(const WordIndex& index, const GameState& state, std::string_view line,
                              const WordStarts& starts) {
  std::size_t first = index.elements.size();
  auto look_for = [&](unsigned char c) {
    for (std::uint32_t at = index.first_offsets[c]; at < index.first_offsets[c + 1u]; ++at) {
      const std::uint32_t number = index.by_first[at];
      if (number >= first) return;  // the rest of the group comes later still
      const SubstitutionElement& element = index.elements[number];
      const std::string_view entry = state.SubstitutionTable[element.entry];
      if (FindWholeWord(line, entry.substr(element.start, element.end - element.start)) !=
          std::string_view::npos) {
        first = number;
        return;
      }
    }
  };
  look_for(0);
  for (const unsigned char c : starts.Distinct())
    if (c != 0) look_for(c);
  return first;
}

}  // namespace

void NormaliseLine(Game& game) {
  std::string& line = game.parser.CommandLine;
  line.insert(line.begin(), ' ');
  line.push_back(' ');

  // Deleting one "'S" can join the characters around it into another.
  for (std::size_t at = line.find("'S"); at != std::string::npos;
       at = line.find("'S", at > 0 ? at - 1 : 0))
    line.erase(at, 2);

  // Every mark becomes a blank, so the order of the marks does not matter:
  // one pass with a table of them.
  static constexpr auto kIsPunctuation = [] {
    std::array<bool, 256> table{};
    for (char mark : kPunctuation) table[static_cast<unsigned char>(mark)] = true;
    return table;
  }();
  for (char& c : line)
    if (kIsPunctuation[static_cast<unsigned char>(c)]) c = ' ';

  const GameState& state = game.state;
  const int last = std::min<int>(state.HighestSubstitution, kSubstitutionCapacity - 1);
  WordStarts starts(line);
  const WordIndex& index = WordIndexOf(game);
  if (index.learned) {
    // The elements as the index has them, without reading the entries, from
    // the first whose word the line holds: those before it change nothing.
    const std::span<const SubstitutionElement> elements = index.elements;
    for (std::size_t number = FirstElementFound(index, state, line, starts);
         number < elements.size(); ++number) {
      const SubstitutionElement& element = elements[number];
      if (element.end == element.start || starts.Follows(static_cast<char>(element.first)))
        ApplyElement(line, starts, state.SubstitutionTable[element.entry], element.start,
                     element.end);
    }
  } else {
    for (int number = 0; number <= last; ++number)
      ApplyEntry(line, starts, state.SubstitutionTable[static_cast<std::size_t>(number)]);
  }
  BoundLine(line);

  if (game.settings.DebugLevel != 0) {
    PrintWrapped(game, line);
    NewLine(game);
  }
}

}  // namespace korv
