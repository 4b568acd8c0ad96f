// Recognising one typed word: its class and its number in the table of that
// class, with the clarifying question for qualifying words of item nouns.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "database/text.h"
#include "output/writer.h"
#include "parser/parser.h"
#include "parser/word_index.h"
#include "parser/word_tables.h"
#include "state/game.h"

namespace korv {

namespace {

// Classifies a word by trying the classes in a fixed order and stopping at the first that matches.
// A word after the first is tried as pronoun, preposition and noun before verb, repeat word and
// adverb; the first word goes straight to the last three. The noun step may stop to question the
// player: a word with no noun entry of its own is matched against the qualifying words of the
// items' nouns, and items at hand are preferred to those elsewhere.
constexpr std::string_view kPronouns = ",IT,HIM,HER,THEM,";
constexpr std::string_view kRepeatWords = ",AGAIN,REPEAT,CONTINUE,";
// Items that share a qualifying word beyond this many are not offered.
constexpr int kCandidateCapacity = 20;

// Holds an item number, not a noun number; ItemNoun turns it into the noun when the candidate is
// chosen.
struct Candidate {
  int item = 0;
  bool present = false;
};

// Asks about each candidate of one pass until one is accepted; the noun of
// the accepted item, or nothing.
std::optional<Int16> AskAbout(Game& game, std::string_view word,
                              const std::array<Candidate, kCandidateCapacity>& candidates,
                              int count, bool present) {
  // The question is built in the parser's shared working text, so the word passed in must not be a
  // view of that text.
  std::string& question = game.parser.text;
  for (int c = 0; c < count; ++c) {
    const Candidate& candidate = candidates[static_cast<std::size_t>(c)];
    if (candidate.present != present) continue;
    const auto item = static_cast<std::size_t>(candidate.item);
    // Only an answer starting with Y or N, in either case, leaves this loop; an empty or other
    // answer brings the same question again.
    for (;;) {
      question.assign("When you say ");
      question.append(word);
      question.append(" do you mean ");
      question.append(game.state.ItemName[item]);
      PrintWrapped(game, question);
      const std::string answer = game.flow.AskText(game, "");
      const char first = answer.empty() ? '\0' : answer.front();
      if (first == 'Y' || first == 'y') {
        PrintWrapped(game, "Thank-you!");
        NewLine(game);
        return game.state.ItemNoun[item];
      }
      if (first == 'N' || first == 'n') break;
    }
  }
  return std::nullopt;
}

}  // namespace

// The result is a view into the entry, so it lasts no longer than the entry's text. Without a
// second comma the rest of the entry is returned.
std::string_view EntryFirstWord(std::string_view entry) {
  if (entry.size() < 2) return {};
  entry.remove_prefix(1);
  return entry.substr(0, entry.find(','));
}

Int16 LookUpNoun(Game& game, std::string_view word) {
  return LookUpNoun(game, word, FindVocabularyEntry(game, WordTable::kNoun, word));
}

// An entry number of 0 or more is returned at once, without looking at items; entry 0 therefore
// reads as "no noun" to callers.
Int16 LookUpNoun(Game& game, std::string_view word, int direct) {
  const GameState& state = game.state;
  if (direct >= 0) return static_cast<Int16>(direct);

  std::array<Candidate, kCandidateCapacity> candidates{};
  int count = 0;
  const int last_item = std::min<int>(state.HighestItem, kItemCapacity - 1);
  // Items are gathered in number order, and two items with the same noun count as two candidates.
  for (int item = 0; item <= last_item && count < kCandidateCapacity; ++item) {
    const std::string_view entry = TableEntry(state.NounTable, state.HighestNoun,
                                              state.ItemNoun[static_cast<std::size_t>(item)]);
    if (!ListsQualifyingWord(entry, word)) continue;
    const Int16 location = state.ItemLocation[static_cast<std::size_t>(item)];
    candidates[static_cast<std::size_t>(count++)] = {
        item, location == kCarried || location == state.PlayerRoom()};
  }
  if (count == 0) return 0;

  const Candidate* only_present = nullptr;
  int present = 0;
  for (int c = 0; c < count; ++c) {
    if (!candidates[static_cast<std::size_t>(c)].present) continue;
    ++present;
    only_present = &candidates[static_cast<std::size_t>(c)];
  }
  // A single item at hand is taken without asking, however many others are elsewhere. With two at
  // hand and one elsewhere, the two are offered first.
  if (present == 1) return state.ItemNoun[static_cast<std::size_t>(only_present->item)];

  if (auto noun = AskAbout(game, word, candidates, count, true)) return *noun;
  if (auto noun = AskAbout(game, word, candidates, count, false)) return *noun;
  return 0;
}

WordClassification ClassifyWord(Game& game, std::string_view word, bool first_word) {
  if (!first_word && ListContainsWord(kPronouns, word)) return {word_class::kPronoun, 0};
  const VocabularyEntries entries(game, word);
  if (!first_word) {
    const int preposition = entries.In(WordTable::kPreposition);
    if (preposition >= 0) return {word_class::kPreposition, static_cast<Int16>(preposition)};
    const Int16 noun = LookUpNoun(game, word, entries.In(WordTable::kNoun));
    // Noun 0 means none, whereas the other tables accept entry 0 and signal a miss with a negative
    // number.
    if (noun != 0) return {word_class::kNoun, noun};
  }
  const int verb = entries.In(WordTable::kVerb);
  if (verb >= 0) return {word_class::kVerb, static_cast<Int16>(verb)};
  // A repeat word listed as an adverb too is a repeat word.
  if (ListContainsWord(kRepeatWords, word)) return {word_class::kRepeat, 0};
  const int adverb = entries.In(WordTable::kAdverb);
  if (adverb >= 0) return {word_class::kAdverb, static_cast<Int16>(adverb)};
  return {word_class::kUnrecognised, 0};
}

}  // namespace korv
