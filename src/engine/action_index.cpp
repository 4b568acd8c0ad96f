#include "engine/action_index.h"

#include <algorithm>

#include "engine/arguments.h"
#include "game/game.h"

namespace korv {

namespace {

int Element(const Game& game, int index) {
  return game.state.ActionTable[static_cast<std::size_t>(index)] & 0xFF;
}

// The Number whose first element is at index, inside the table.
Int16 NumberAt(const Game& game, int index) {
  const int first = Element(game, index);
  return static_cast<Int16>(first < 128 ? first : (first - 128) * 256 + Element(game, index + 1));
}

}  // namespace

int WholeEntryEnd(const Game& game, int start) {
  const int last = LastActionIndex(game);
  const auto size = [&game](int index) { return Element(game, index) >= 128 ? 2 : 1; };
  if (start < 0 || start + 2 > last) return -1;
  const int header = Element(game, start);
  int at = start + 1 + size(start + 1);  // the noun field
  if (at > last) return -1;
  at += size(at) + (header >> 4);  // the first condition word
  for (;;) {
    if (at + 1 > last) return -1;
    const bool end_marker = (Element(game, at) & 0x80) != 0;
    at += 2;
    if (end_marker) break;
  }
  at += (header & 15) + 1;  // just after the command list
  return at - 1 > last ? -1 : at - 1;
}

void LearnActionIndex(Game& game) {
  ActionIndex& index = game.scan.index;
  index.count = 0;
  index.first_with_verb = -1;
  int start = 0;
  while (index.count < kIndexCapacity) {
    const int end = WholeEntryEnd(game, start);
    if (end < 0) break;
    // The verb and noun fields lie before the entry's first condition word.
    const Int16 verb = NumberAt(game, start + 1);
    const int noun_at = start + 1 + (Element(game, start + 1) >= 128 ? 2 : 1);
    const int number = index.count++;
    index.entries[static_cast<std::size_t>(number)] = {static_cast<std::int16_t>(start),
                                                       static_cast<std::int16_t>(end), verb,
                                                       NumberAt(game, noun_at)};
    // A verb field is a Number, never negative.
    index.by_verb[static_cast<std::size_t>(number)] =
        static_cast<std::uint32_t>(verb) << 16 | static_cast<std::uint32_t>(number);
    if (verb != 0 && index.first_with_verb < 0) index.first_with_verb = number;
    start = end + 1;
  }
  if (index.first_with_verb < 0) index.first_with_verb = index.count;
  std::sort(index.by_verb.begin(), index.by_verb.begin() + index.count);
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
  const std::uint32_t key =
      static_cast<std::uint32_t>(verb) << 16 | static_cast<std::uint32_t>(from);
  const auto end = index.by_verb.begin() + index.count;
  const auto found = std::lower_bound(index.by_verb.begin(), end, key);
  if (found == end || (*found >> 16) != static_cast<std::uint32_t>(verb)) return index.count;
  return static_cast<int>(*found & 0xFFFF);
}

}  // namespace korv
