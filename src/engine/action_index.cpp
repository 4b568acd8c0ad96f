#include "engine/action_index.h"

#include <algorithm>

#include "base/invariant.h"
#include "engine/action_format.h"
#include "engine/arguments.h"
#include "state/game.h"

namespace korv {

namespace {

// A key of ActionIndex::by_verb: the verb field (a Number, never negative)
// in the high half and the entry number in the low, so that keys in
// ascending order are the entries by verb field and, within one, in table
// order.
std::uint32_t VerbKey(Int16 verb, int entry) {
  return static_cast<std::uint32_t>(verb) << 16 | static_cast<std::uint32_t>(entry);
}
std::uint32_t VerbOfKey(std::uint32_t key) {
  return key >> 16;
}
std::int16_t EntryOfKey(std::uint32_t key) {
  return static_cast<std::int16_t>(key & 0xFFFF);
}

}  // namespace

void LearnActionIndex(Game& game) {
  using action_format::NumberAt;
  const std::span<const Int16> table = ActionElements(game.state);
  ActionIndex& index = game.scan.index;
  index.count = 0;
  index.first_with_verb = -1;
  int start = 0;
  while (index.count < kIndexCapacity) {
    const int end = action_format::WholeEntryEnd(table, start);
    if (end < 0) break;
    KORV_ASSERT(end < static_cast<int>(table.size()) && end <= INT16_MAX);
    // The verb and noun fields lie before the entry's first condition word.
    const Int16 verb = NumberAt(table, start + 1);
    const int noun_at = start + 1 +
                        action_format::NumberElements(
                            action_format::Byte(table[static_cast<std::size_t>(start + 1)]));
    const int number = index.count++;
    index.entries[static_cast<std::size_t>(number)] = {static_cast<std::int16_t>(start),
                                                       static_cast<std::int16_t>(end), verb,
                                                       NumberAt(table, noun_at)};
    index.by_verb[static_cast<std::size_t>(number)] = VerbKey(verb, number);
    if (verb != 0 && index.first_with_verb < 0) index.first_with_verb = number;
    start = end + 1;
  }
  if (index.first_with_verb < 0) index.first_with_verb = index.count;
  std::sort(index.by_verb.begin(), index.by_verb.begin() + index.count);
  const auto count = static_cast<std::int16_t>(index.count);
  index.first_of_verb.fill(count);
  for (int k = 0; k < index.count; ++k) {
    const std::uint32_t key = index.by_verb[static_cast<std::size_t>(k)];
    const std::uint32_t verb = VerbOfKey(key);
    const std::int16_t number = EntryOfKey(key);
    const bool first_of_its_verb =
        k == 0 || VerbOfKey(index.by_verb[static_cast<std::size_t>(k - 1)]) != verb;
    if (first_of_its_verb && verb < static_cast<std::uint32_t>(kVerbCapacity))
      index.first_of_verb[verb] = number;
    const bool more =
        k + 1 < index.count && VerbOfKey(index.by_verb[static_cast<std::size_t>(k + 1)]) == verb;
    index.next_same_verb[static_cast<std::size_t>(number)] =
        more ? EntryOfKey(index.by_verb[static_cast<std::size_t>(k + 1)]) : count;
  }
  index.learned = true;
}

int IndexedEntryAt(const ActionIndex& index, int start, int hint) {
  const auto& entries = index.entries;
  if (hint >= 0 && hint < index.count && entries[static_cast<std::size_t>(hint)].start == start)
    return hint;
  const auto end = entries.begin() + index.count;
  const auto found =
      std::lower_bound(entries.begin(), end, start,
                       [](const IndexedEntry& entry, int value) { return entry.start < value; });
  if (found == end || found->start != start) return -1;
  return static_cast<int>(found - entries.begin());
}

int NextEntryWithVerb(const ActionIndex& index, int from, Int16 verb) {
  if (verb < 0) return index.count;
  // The verb's first entry, when it is not before the one asked for; else
  // the next after an entry of the verb just before it.
  if (verb < kVerbCapacity) {
    const int first = index.first_of_verb[static_cast<std::size_t>(verb)];
    if (first >= from) return first;
  }
  if (from > 0 && from <= index.count &&
      index.entries[static_cast<std::size_t>(from - 1)].verb == verb)
    return index.next_same_verb[static_cast<std::size_t>(from - 1)];
  const auto end = index.by_verb.begin() + index.count;
  const auto found = std::lower_bound(index.by_verb.begin(), end, VerbKey(verb, from));
  if (found == end || VerbOfKey(*found) != static_cast<std::uint32_t>(verb)) return index.count;
  KORV_ASSERT(EntryOfKey(*found) >= from && EntryOfKey(*found) < index.count);
  return EntryOfKey(*found);
}

}  // namespace korv
