#pragma once
// Encodes action entries into the elements of an action table: the header
// byte, Numbers, match items and condition words with their end marker. Used
// by the tests and by the tools that write adventures.

#include <initializer_list>
#include <vector>

#include "database/int16.h"

namespace korv::tools {

// A Number: one element below 128, otherwise two.
inline void AppendNumber(std::vector<Int16>& out, int value) {
  if (value >= 0 && value < 128) {
    out.push_back(static_cast<Int16>(value));
  } else {
    out.push_back(static_cast<Int16>(128 + ((value >> 8) & 0x7F)));
    out.push_back(static_cast<Int16>(value & 0xFF));
  }
}

// Match items: a preposition, particle or adverb alternative with a value
// (0 any word, 1 no word, 2 to 63 a word number).
enum class MatchKind { kAdverb = 1, kParticle = 2, kPreposition = 3 };
struct MatchItem {
  MatchKind kind;
  int value;
  int second_noun = 0;  // particle alternatives only
};
inline MatchItem Preposition(int value) {
  return {MatchKind::kPreposition, value};
}
inline MatchItem Particle(int value, int second_noun = 0) {
  return {MatchKind::kParticle, value, second_noun};
}
inline MatchItem AdverbItem(int value) {
  return {MatchKind::kAdverb, value};
}

// A condition: its code (0 to 31) and argument (0 to 1023); conditions of
// two arguments give second as well and take two condition words.
struct Condition {
  int code;
  int argument = 0;
  int second = -1;
};

// One entry: the verb field (0 automatic or continuation), the noun field
// (noun number, or the chance in percent), the match list, the conditions
// and the command list as a flat list of codes and arguments, each written
// as a Number.
struct Entry {
  int verb = 0;
  int noun = 0;
  std::vector<MatchItem> match;
  std::vector<Condition> conditions = {{0, 0}};
  std::vector<int> commands = {0};
};

inline void AppendConditionWord(std::vector<Int16>& out, int code, int argument, bool last) {
  const int value = ((argument & 0x3FF) << 5) | (code & 31);
  out.push_back(static_cast<Int16>(((value >> 8) & 0x7F) | (last ? 0x80 : 0)));
  out.push_back(static_cast<Int16>(value & 0xFF));
}

inline void AppendEntry(std::vector<Int16>& out, const Entry& entry) {
  std::vector<Int16> match;
  for (const MatchItem& m : entry.match) {
    match.push_back(static_cast<Int16>((static_cast<int>(m.kind) << 6) | (m.value & 63)));
    if (m.kind == MatchKind::kParticle) AppendNumber(match, m.second_noun);
  }
  std::vector<Int16> commands;
  for (int c : entry.commands) AppendNumber(commands, c);
  const int header = static_cast<int>(match.size()) * 16 + static_cast<int>(commands.size()) - 1;
  out.push_back(static_cast<Int16>(header));
  AppendNumber(out, entry.verb);
  AppendNumber(out, entry.noun);
  out.insert(out.end(), match.begin(), match.end());
  for (std::size_t i = 0; i < entry.conditions.size(); ++i) {
    const Condition& c = entry.conditions[i];
    const bool last = i + 1 == entry.conditions.size();
    if (c.second >= 0) {
      AppendConditionWord(out, c.code, c.argument, false);
      AppendConditionWord(out, 0, c.second, last);
    } else {
      AppendConditionWord(out, c.code, c.argument, last);
    }
  }
  out.insert(out.end(), commands.begin(), commands.end());
}

inline std::vector<Int16> EncodeTable(std::initializer_list<Entry> entries) {
  std::vector<Int16> out;
  for (const Entry& e : entries) AppendEntry(out, e);
  return out;
}

}  // namespace korv::tools
