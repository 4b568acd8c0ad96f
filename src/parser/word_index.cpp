#include "parser/word_index.h"

#include <algorithm>

#include "parser/word_tables.h"
#include "state/game.h"

namespace korv {

namespace {

constexpr std::uint32_t kHashStart = 2166136261u;

// FNV-1a: words are short, and a few multiplications are all it takes.
std::uint32_t HashStep(std::uint32_t hash, char c) {
  return (hash ^ static_cast<unsigned char>(c)) * 16777619u;
}

std::uint32_t WordHash(std::string_view word) {
  std::uint32_t hash = kHashStart;
  for (char c : word) hash = HashStep(hash, c);
  return hash;
}

// The slot of the word, or of the empty slot where it would go. Words are
// compared byte by byte: they are a few bytes long, shorter than a call.
std::size_t SlotFor(const WordIndex& index, std::string_view word, std::uint32_t hash) {
  const std::size_t mask = index.slots.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t held = index.slots[slot];
    if (held == 0) return slot;
    const IndexedWord& entry = index.words[held - 1];
    if (entry.hash != hash || entry.length != word.size()) continue;
    const char* text = index.text.data() + entry.start;
    std::size_t at = 0;
    while (at < word.size() && text[at] == word[at]) ++at;
    if (at == word.size()) return slot;
  }
}

// The first entry number each table's search starts from: entry 0 of the
// noun table is no noun.
constexpr std::array<int, kWordTableCount> kFirstEntry = {0, 1, 0, 0};

// The number of commas in the table's entries that are searched: more than
// the words between two of them.
template <std::size_t N>
std::size_t CommaCount(const std::array<std::string, N>& table, int highest) {
  std::size_t count = 0;
  const int last = std::min<int>(highest, static_cast<int>(N) - 1);
  for (int number = 0; number <= last; ++number) {
    const std::string& entry = table[static_cast<std::size_t>(number)];
    count += static_cast<std::size_t>(std::count(entry.begin(), entry.end(), ','));
  }
  return count;
}

template <std::size_t N>
void AddTable(WordIndex& index, const std::array<std::string, N>& table, int highest,
              WordTable which) {
  const auto t = static_cast<std::size_t>(which);
  const int last = std::min<int>(highest, static_cast<int>(N) - 1);
  for (int number = kFirstEntry[t]; number <= last; ++number) {
    const std::string_view entry = table[static_cast<std::size_t>(number)];
    // Each word between two commas.
    for (std::size_t comma = entry.find(','); comma != std::string_view::npos;) {
      const std::size_t next = entry.find(',', comma + 1);
      if (next == std::string_view::npos) break;
      if (next > comma + 1) {
        const std::string_view word = entry.substr(comma + 1, next - comma - 1);
        const std::uint32_t hash = WordHash(word);
        const std::size_t slot = SlotFor(index, word, hash);
        if (index.slots[slot] == 0) {
          IndexedWord added{static_cast<std::uint32_t>(index.text.size()),
                            static_cast<std::uint32_t>(word.size()),
                            hash,
                            {}};
          added.first_entry.fill(-1);
          index.text += word;
          index.words.push_back(added);
          index.slots[slot] = static_cast<std::uint32_t>(index.words.size());
        }
        Int16& first = index.words[index.slots[slot] - 1].first_entry[t];
        if (first < 0) first = static_cast<Int16>(number);
      }
      comma = next;
    }
  }
}

}  // namespace

void LearnWordIndex(Game& game) {
  const GameState& state = game.state;
  WordIndex index;
  const std::size_t most_words = CommaCount(state.VerbTable, state.HighestVerb) +
                                 CommaCount(state.NounTable, state.HighestNoun) +
                                 CommaCount(state.PrepositionTable, state.HighestPreposition) +
                                 CommaCount(state.AdverbTable, state.HighestAdverb);
  // At most half the slots are taken, so that probes stay short.
  std::size_t slots = 16;
  while (slots < 2 * most_words) slots *= 2;
  index.slots.assign(slots, 0);
  index.words.reserve(most_words);
  AddTable(index, state.VerbTable, state.HighestVerb, WordTable::kVerb);
  AddTable(index, state.NounTable, state.HighestNoun, WordTable::kNoun);
  AddTable(index, state.PrepositionTable, state.HighestPreposition, WordTable::kPreposition);
  AddTable(index, state.AdverbTable, state.HighestAdverb, WordTable::kAdverb);

  // The substitution elements as NormaliseLine reads them: after the
  // entry's first character, each up to the next comma or the entry's end.
  const int last = std::min<int>(state.HighestSubstitution, kSubstitutionCapacity - 1);
  index.elements.reserve(CommaCount(state.SubstitutionTable, last) +
                         static_cast<std::size_t>(last + 1));
  for (int number = 0; number <= last; ++number) {
    const std::string_view entry = state.SubstitutionTable[static_cast<std::size_t>(number)];
    for (std::size_t start = 1; start < entry.size();) {
      std::size_t end = entry.find(',', start);
      if (end == std::string_view::npos) end = entry.size();
      index.elements.push_back({static_cast<std::uint16_t>(number),
                                static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end),
                                static_cast<unsigned char>(end > start ? entry[start] : 0)});
      start = end + 1;
    }
  }
  // A counting sort keeps each character's elements in order.
  for (const SubstitutionElement& element : index.elements)
    ++index.first_offsets[element.first + 1u];
  for (std::size_t c = 1; c < index.first_offsets.size(); ++c)
    index.first_offsets[c] += index.first_offsets[c - 1];
  index.by_first.resize(index.elements.size());
  std::array<std::uint32_t, 256> next{};
  std::copy_n(index.first_offsets.begin(), next.size(), next.begin());
  for (std::size_t number = 0; number < index.elements.size(); ++number)
    index.by_first[next[index.elements[number].first]++] = static_cast<std::uint32_t>(number);
  index.wanted = game.parser.index.wanted;
  index.learned = true;
  game.parser.index = std::move(index);
}

const WordIndex& WordIndexOf(Game& game) {
  if (game.parser.index.wanted && !game.parser.index.learned) LearnWordIndex(game);
  return game.parser.index;
}

int FindVocabularyEntry(Game& game, WordTable table, std::string_view word) {
  return VocabularyEntries(game, word).In(table);
}

VocabularyEntries::VocabularyEntries(Game& game, std::string_view word) : game_(game), word_(word) {
  const WordIndex& index = WordIndexOf(game);
  if (!index.learned || word.empty()) return;
  // A word with a comma in it is no word of the index: the table says.
  std::uint32_t hash = kHashStart;
  bool comma = false;
  for (char c : word) {
    hash = HashStep(hash, c);
    comma |= c == ',';
  }
  if (comma) return;
  indexed_ = true;
  const std::uint32_t held = index.slots[SlotFor(index, word, hash)];
  if (held != 0) found_ = &index.words[held - 1];
}

int VocabularyEntries::In(WordTable table) const {
  const auto t = static_cast<std::size_t>(table);
  if (indexed_) return found_ ? found_->first_entry[t] : -1;
  const GameState& state = game_.state;
  const std::string_view word = word_;
  switch (table) {
    case WordTable::kVerb:
      return FindWordEntry(state.VerbTable, state.HighestVerb, kFirstEntry[t], word);
    case WordTable::kNoun:
      return FindWordEntry(state.NounTable, state.HighestNoun, kFirstEntry[t], word);
    case WordTable::kPreposition:
      return FindWordEntry(state.PrepositionTable, state.HighestPreposition, kFirstEntry[t], word);
    case WordTable::kAdverb:
      return FindWordEntry(state.AdverbTable, state.HighestAdverb, kFirstEntry[t], word);
  }
  return -1;
}

}  // namespace korv
