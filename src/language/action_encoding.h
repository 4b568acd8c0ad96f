#pragma once
// The authoring tools' view of an action table entry: its fields (verb,
// noun, match items, condition words one by one, command Numbers), encoded
// and decoded through the one action-table format (engine/action_format.h),
// whose rules the interpreter runs by.

#include <optional>
#include <span>
#include <vector>

#include "database/int16.h"
#include "engine/action_format.h"

namespace korv::authoring {

constexpr int kMostMatchElements = action_format::kLargestMatchList;
constexpr int kMostCommandElements = action_format::kLargestCommandList;

struct MatchField {
  int kind = 0;         // 3 preposition, 2 particle, 1 adverb
  int value = 0;        // 0 any word, 1 no word, 2 to 63 a word number
  int second_noun = 0;  // particles only
};

struct ConditionField {
  int code = 0;      // 0 to 31; ignored on the second word of a two-word condition
  int argument = 0;  // 0 to 1023
};

struct EntryFields {
  int verb = 0;
  int noun = 0;
  std::vector<MatchField> match;
  std::vector<ConditionField> conditions;  // one per condition word, at least one
  std::vector<int> commands;               // codes and arguments, each one Number
};

// Elements a Number takes: one below 128, two up to 32767.
int NumberElements(int value);
int MatchElements(const std::vector<MatchField>& match);
int CommandElements(const std::vector<int>& commands);

// Appends the entry's elements: the header byte, the verb and noun fields,
// the match list, the condition words with the end marker on the last, and
// the command list. The fields must fit (checked by the caller).
void AppendEntry(std::vector<Int16>& out, const EntryFields& entry);

struct DecodedEntry {
  EntryFields fields;
  std::size_t elements = 0;  // how many elements the entry occupies
};
// Reads the entry that begins at index at; the second word of a two-word
// condition keeps its code field, which the evaluation ignores. Nothing
// when the format's decoder refuses the entry or it holds an element
// outside 0 to 255.
std::optional<DecodedEntry> DecodeEntry(std::span<const Int16> table, std::size_t at);

}  // namespace korv::authoring
