/*
 * Converts an entry between its fields and the byte-valued elements of an action table.
 * AppendEntry writes the header, verb, noun, match items, condition words and commands, and
 * DecodeEntry reads them back in that same order. The header carries the element counts of the
 * match and command lists, so the counting functions must agree with what the appending code
 * writes. The condition list has no count: its end is a mark on its last word.
 */
#include "authoring/action_encoding.h"

namespace korv::authoring {

namespace {

void AppendNumber(std::vector<Int16>& out, int value) {
  if (value < 128) {
    out.push_back(static_cast<Int16>(value));
  } else {
    // The high part comes first, with 128 added to mark a two-element Number: 300 becomes 129, 44,
    // and Number() gets back (129 - 128) * 256 + 44. Values above 32767 would lose their top bits
    // to the mask.
    out.push_back(static_cast<Int16>(128 + ((value >> 8) & 0x7F)));
    out.push_back(static_cast<Int16>(value & 0xFF));
  }
}

void AppendConditionWord(std::vector<Int16>& out, const ConditionField& word, bool last) {
  // Ten bits of argument sit above five bits of code, which leaves the top bit of the first
  // element free for the end mark. Code 3 with argument 20 is 643, stored as 2, 131, or as 130,
  // 131 when last.
  const int value = ((word.argument & 0x3FF) << 5) | (word.code & 31);
  out.push_back(static_cast<Int16>(((value >> 8) & 0x7F) | (last ? 0x80 : 0)));
  out.push_back(static_cast<Int16>(value & 0xFF));
}

// Reads elements of a table, refusing any that is not a byte.
class ElementReader {
 public:
  ElementReader(std::span<const Int16> table, std::size_t at) : table_(table), at_(at) {}
  std::optional<int> Element() {
    if (at_ >= table_.size()) return std::nullopt;
    const int value = table_[at_++];
    if (value < 0 || value > 255) return std::nullopt;
    return value;
  }
  std::optional<int> Number() {
    const auto first = Element();
    if (!first || *first < 128) return first;
    const auto second = Element();
    if (!second) return std::nullopt;
    return (*first - 128) * 256 + *second;
  }
  std::size_t Position() const { return at_; }

 private:
  std::span<const Int16> table_;
  std::size_t at_;
};

}  // namespace

int NumberElements(int value) {
  return value < 128 ? 1 : 2;
}

int MatchElements(const std::vector<MatchField>& match) {
  int size = 0;
  for (const MatchField& m : match) size += 1 + (m.kind == 2 ? NumberElements(m.second_noun) : 0);
  return size;
}

int CommandElements(const std::vector<int>& commands) {
  int size = 0;
  for (int c : commands) size += NumberElements(c);
  return size;
}

void AppendEntry(std::vector<Int16>& out, const EntryFields& entry) {
  // Two match elements and three command elements give 34. The command count is stored less one so
  // that 16 fits in four bits; an empty command list would borrow from the match count.
  const int header = MatchElements(entry.match) * 16 + CommandElements(entry.commands) - 1;
  out.push_back(static_cast<Int16>(header));
  AppendNumber(out, entry.verb);
  AppendNumber(out, entry.noun);
  for (const MatchField& m : entry.match) {
    out.push_back(static_cast<Int16>((m.kind << 6) | (m.value & 63)));
    if (m.kind == 2) AppendNumber(out, m.second_noun);
  }
  for (std::size_t i = 0; i < entry.conditions.size(); ++i)
    AppendConditionWord(out, entry.conditions[i], i + 1 == entry.conditions.size());
  for (int c : entry.commands) AppendNumber(out, c);
}

std::optional<DecodedEntry> DecodeEntry(std::span<const Int16> table, std::size_t at) {
  ElementReader read(table, at);
  DecodedEntry decoded;
  EntryFields& e = decoded.fields;
  const auto header = read.Element();
  const auto verb = read.Number();
  const auto noun = read.Number();
  if (!header || !verb || !noun) return std::nullopt;
  e.verb = *verb;
  e.noun = *noun;
  const std::size_t match_end = read.Position() + static_cast<std::size_t>(*header / 16);
  while (read.Position() < match_end) {
    const auto item = read.Element();
    if (!item) return std::nullopt;
    MatchField m{*item / 64, *item % 64, 0};
    if (m.kind == 2) {
      const auto second = read.Number();
      if (!second) return std::nullopt;
      m.second_noun = *second;
    }
    e.match.push_back(m);
  }
  // A two-element Number can step over the end of the list, which ends the loop but leaves the
  // position one too far.
  if (read.Position() != match_end) return std::nullopt;
  while (true) {
    const auto b1 = read.Element();
    const auto b2 = read.Element();
    if (!b1 || !b2) return std::nullopt;
    const int value = (*b1 & 0x7F) * 256 + *b2;
    e.conditions.push_back({value % 32, value / 32});
    if ((*b1 & 0x80) != 0) break;
  }
  const std::size_t command_end = read.Position() + static_cast<std::size_t>(*header % 16) + 1;
  while (read.Position() < command_end) {
    const auto number = read.Number();
    if (!number) return std::nullopt;
    e.commands.push_back(*number);
  }
  if (read.Position() != command_end) return std::nullopt;
  // Counted from the entry's own start, so at plus this is the index just after the entry.
  decoded.elements = read.Position() - at;
  return decoded;
}

}  // namespace korv::authoring
