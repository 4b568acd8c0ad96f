/*
 * Translates between the authoring tools' flat entry fields and the elements of the action table.
 * The size functions count encoded elements; the compiler uses them to check an entry before it
 * calls AppendEntry, which writes the lists in the fixed order that DecodeEntry reads back.
 */
#include "language/action_encoding.h"

#include "engine/action_format.h"

namespace korv::authoring {

namespace af = action_format;

int NumberElements(int value) {
  return af::EncodedNumberElements(value);
}

// A match item takes one element, and a particle adds its second noun as a Number. A preposition
// and a particle with second noun 200 take 1 + 1 + 2 = 4.
int MatchElements(const std::vector<MatchField>& match) {
  int size = 0;
  for (const MatchField& m : match)
    size +=
        1 +
        (m.kind == static_cast<int>(af::MatchKind::kParticle) ? NumberElements(m.second_noun) : 0);
  return size;
}

int CommandElements(const std::vector<int>& commands) {
  int size = 0;
  for (int c : commands) size += NumberElements(c);
  return size;
}

void AppendEntry(std::vector<Int16>& out, const EntryFields& entry) {
  // The header comes first yet holds the sizes of both lists, so they are computed before anything
  // is written.
  out.push_back(static_cast<Int16>(
      af::EntryHeader(MatchElements(entry.match), CommandElements(entry.commands))));
  af::AppendNumber(out, entry.verb);
  af::AppendNumber(out, entry.noun);
  for (const MatchField& m : entry.match) {
    const auto kind = static_cast<af::MatchKind>(m.kind);
    out.push_back(static_cast<Int16>(af::MatchItemElement(kind, m.value)));
    if (kind == af::MatchKind::kParticle) af::AppendNumber(out, m.second_noun);
  }
  // The end marker goes on the last word, so an entry without condition words would have none;
  // callers pass at least one.
  for (std::size_t i = 0; i < entry.conditions.size(); ++i)
    af::AppendConditionWord(out, entry.conditions[i].code, entry.conditions[i].argument,
                            i + 1 == entry.conditions.size());
  for (int c : entry.commands) af::AppendNumber(out, c);
}

std::optional<DecodedEntry> DecodeEntry(std::span<const Int16> table, std::size_t at) {
  const Result<af::DecodedEntry> decoded = af::DecodeEntry(table, static_cast<int>(at));
  if (!decoded) return std::nullopt;
  const af::DecodedEntry& d = decoded.value();
  // The source says only what a byte can hold; anything else stays raw.
  for (int i = d.start; i <= d.end; ++i)
    if (table[static_cast<std::size_t>(i)] != af::Byte(table[static_cast<std::size_t>(i)]))
      return std::nullopt;
  DecodedEntry result;
  EntryFields& e = result.fields;
  e.verb = d.verb;
  e.noun = d.noun;
  for (const af::DecodedMatchItem& m : d.match)
    e.match.push_back({static_cast<int>(m.item.kind), m.item.value, m.item.second_noun});
  for (const af::DecodedCondition& c : d.conditions) {
    e.conditions.push_back({c.condition.code, c.condition.argument});
    // A second argument below zero means a one-word condition. Two-word conditions are split into
    // two fields, the form AppendEntry takes.
    if (c.condition.second >= 0)
      e.conditions.push_back({c.condition.second_code, c.condition.second});
  }
  for (const af::DecodedCommand& c : d.commands) {
    e.commands.push_back(c.code);
    e.commands.insert(e.commands.end(), c.arguments.begin(), c.arguments.end());
  }
  result.elements = static_cast<std::size_t>(d.end - d.start + 1);
  return result;
}

}  // namespace korv::authoring
