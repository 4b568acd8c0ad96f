#pragma once
// The seam between the authoring tools and the elements of an action table:
// an entry as its fields (verb, noun, match items, condition words, command
// Numbers) and the elements those fields occupy. Encoding and decoding live
// here and nowhere else in the tools.

#include <optional>
#include <span>
#include <vector>

#include "database/int16.h"

namespace korv::authoring {

constexpr int kMostMatchElements = 15;
constexpr int kMostCommandElements = 16;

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
// Reads the entry that begins at index at. Nothing when the entry runs past
// the end of the table, holds an element outside 0 to 255, or has a Number
// that crosses the end of its match or command list.
std::optional<DecodedEntry> DecodeEntry(std::span<const Int16> table, std::size_t at);

}  // namespace korv::authoring
