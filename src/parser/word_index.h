#pragma once
// The index of the word tables and of the substitution elements, learned
// once a game's database has been loaded, when the parser first needs it
// (so that starting a game does not wait for it): the tables do not change
// in play, and without the index every typed word is looked for in every
// entry of the verb, noun, preposition and adverb tables, and every line is
// read element by element through the substitution table. Tables set up in
// memory without a load are searched as they stand.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "database/int16.h"

namespace korv {

struct Game;

// The word tables an index answers for.
enum class WordTable { kVerb, kNoun, kPreposition, kAdverb };
constexpr std::size_t kWordTableCount = 4;

// What ClassifyWord would find by searching a table: the number of the
// first entry that lists the word between two commas.
struct IndexedWord {
  std::uint32_t start = 0;  // in WordIndex::text
  std::uint32_t length = 0;
  std::uint32_t hash = 0;
  std::array<Int16, kWordTableCount> first_entry{};  // -1 where no entry lists it
};

// One element of a substitution entry: where its word lies in the entry.
struct SubstitutionElement {
  std::uint16_t entry = 0;
  std::uint32_t start = 0;
  std::uint32_t end = 0;  // the comma after the word, or the entry's end
  // The word's first character (none for an empty word): most elements are
  // passed over on it alone, without the entry being read.
  unsigned char first = 0;
};

struct WordIndex {
  bool wanted = false;  // the tables come from a loaded database
  bool learned = false;
  std::string text;  // every listed word once, one after the other
  std::vector<IndexedWord> words;
  // Open addressing on the words' hashes: a word's number plus one, or 0.
  std::vector<std::uint32_t> slots;
  // Every element of the substitution entries from entry 0 up to the
  // highest loaded, in the order they are applied.
  std::vector<SubstitutionElement> elements;
  // The elements' numbers grouped by their word's first character (an empty
  // word under 0), each group in the order of application: those of
  // character c are by_first[first_offsets[c]] up to by_first[first_offsets[c + 1]].
  std::array<std::uint32_t, 257> first_offsets{};
  std::vector<std::uint32_t> by_first;
};

// Learns the index from the tables of the game's state as they stand.
void LearnWordIndex(Game& game);
// The game's index, learned first when it is wanted and not yet learned.
const WordIndex& WordIndexOf(Game& game);
// The number of the first entry of the table that lists the word between
// two commas, or -1: the index's answer when it is learned and the word can
// be looked up whole (not empty, no comma in it), else the table's.
int FindVocabularyEntry(Game& game, WordTable table, std::string_view word);

// The same for one word in several tables: the index is searched once.
class VocabularyEntries {
 public:
  VocabularyEntries(Game& game, std::string_view word);
  int In(WordTable table) const;

 private:
  Game& game_;
  std::string_view word_;
  bool indexed_ = false;  // the index answers for the word
  const IndexedWord* found_ = nullptr;
};

}  // namespace korv
