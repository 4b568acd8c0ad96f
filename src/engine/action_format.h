#pragma once
// The byte code of the action table, in one place: how Numbers, entry
// headers, match items and condition words are packed into elements, how
// many arguments each command takes and which family carries it out (as
// the opcode table gives them), and an encoder and a decoder of whole
// entries. The scan reads the table through the constexpr rules below; the
// tools that write, list, check and decompile adventures use the encoder,
// the checks and the decoder.
//
// The table is given to every reader here as a span of its elements, from
// element 0 to the table's last element; only the low byte of an element
// counts.

#include <cstdint>
#include <span>
#include <vector>

#include "base/result.h"
#include "database/int16.h"
#include "engine/opcodes.h"

namespace korv::action_format {

// ---- Elements and Numbers --------------------------------------------------

constexpr int Byte(Int16 element) {
  return element & 0xFF;
}

// A Number takes one element for a first byte below 128 (the value itself)
// and two otherwise: (first - 128) * 256 + second, 0 to 32767.
constexpr int kTwoElementMark = 128;
constexpr int kLargestNumber = 32767;
constexpr bool IsTwoElementNumber(int first) {
  return first >= kTwoElementMark;
}
constexpr int NumberElements(int first) {
  return IsTwoElementNumber(first) ? 2 : 1;
}
constexpr Int16 TwoElementValue(int first, int second) {
  return static_cast<Int16>((first - kTwoElementMark) * 256 + second);
}
// The elements a value from 0 to kLargestNumber is written in.
constexpr int EncodedNumberElements(int value) {
  return value >= 0 && value < kTwoElementMark ? 1 : 2;
}
// The Number whose first element is at index; the caller has checked that
// all of it lies inside the table.
constexpr Int16 NumberAt(std::span<const Int16> table, int index) {
  const int first = Byte(table[static_cast<std::size_t>(index)]);
  if (!IsTwoElementNumber(first)) return static_cast<Int16>(first);
  return TwoElementValue(first, Byte(table[static_cast<std::size_t>(index) + 1]));
}

// ---- The entry header --------------------------------------------------------

// High four bits: the match list's length in elements (0 to 15); low four
// bits: the command list's length minus 1 (1 to 16 elements).
constexpr int kLargestMatchList = 15;
constexpr int kLargestCommandList = 16;
constexpr int MatchListElements(int header) {
  return header >> 4;
}
constexpr int CommandListElements(int header) {
  return (header & 15) + 1;
}
constexpr int EntryHeader(int match_elements, int command_elements) {
  return match_elements << 4 | (command_elements - 1);
}

// ---- Match items ---------------------------------------------------------------

// The kind is the element's two top bits, the value its low six bits: 0 any
// word, 1 no word, 2 to 63 a word number (a preposition for preposition and
// particle items, an adverb for adverb items). A particle item is followed,
// inside the match list, by a Number: the second noun, 0 for any.
enum class MatchKind { kNone = 0, kAdverb = 1, kParticle = 2, kPreposition = 3 };
constexpr int kAnyWord = 0;
constexpr int kNoWord = 1;
constexpr int kLargestMatchValue = 63;
constexpr MatchKind MatchItemKind(int element) {
  return static_cast<MatchKind>(Byte(static_cast<Int16>(element)) >> 6);
}
constexpr int MatchItemValue(int element) {
  return element & kLargestMatchValue;
}
constexpr int MatchItemElement(MatchKind kind, int value) {
  return static_cast<int>(kind) << 6 | (value & kLargestMatchValue);
}

// ---- Condition words -------------------------------------------------------------

// Two elements: bit 7 of the first is the end marker (set on the entry's
// last condition word); the other fifteen bits hold argument * 32 + code.
constexpr int kConditionWordElements = 2;
constexpr int kEndMarker = 0x80;
constexpr int kLargestConditionCode = 31;
constexpr int kLargestConditionArgument = 1023;
constexpr int kControlCode = 31;  // steers the evaluation, tests nothing
// The arguments of the control code.
namespace control {
constexpr int kAnd = 0;
constexpr int kOr = 1;  // also defers failure
constexpr int kXor = 2;
constexpr int kNegateNext = 3;
constexpr int kNegateAll = 4;
constexpr int kNegateNone = 5;
constexpr int kOpenGroup = 6;
constexpr int kCloseGroup = 7;
constexpr int kDeferFailure = 8;
constexpr int kLooseWords = 9;
constexpr int kExactWords = 10;
}  // namespace control
constexpr bool HasEndMarker(int first) {
  return (first & kEndMarker) != 0;
}
constexpr int ConditionWordValue(int first, int second) {
  return (first & 0x7F) * 256 + second;
}
constexpr int ConditionCode(int value) {
  return value & 31;
}
constexpr int ConditionArgument(int value) {
  return value >> 5;
}
// The codes whose second argument is the argument of a second condition
// word (whose own code field is ignored).
constexpr bool TakesSecondWord(int code) {
  constexpr std::uint32_t kTwoWordCodes = 1u << 5 | 1u << 17 | 1u << 18 | 1u << 20 | 1u << 21 |
                                          1u << 23 | 1u << 26 | 1u << 28 | 1u << 29 | 1u << 30;
  return code >= 0 && code <= kLargestConditionCode && ((kTwoWordCodes >> code) & 1u) != 0;
}
struct ConditionWordElements {
  Int16 first = 0;
  Int16 second = 0;
};
constexpr ConditionWordElements EncodeConditionWord(int code, int argument, bool last) {
  const int value = (argument & kLargestConditionArgument) << 5 | (code & kLargestConditionCode);
  return {static_cast<Int16>((value >> 8 & 0x7F) | (last ? kEndMarker : 0)),
          static_cast<Int16>(value & 0xFF)};
}

// ---- Command codes -----------------------------------------------------------------

// A code of a command list: 0 nothing, 1 to 51 and 128 up a message, 52 to
// 127 a command followed by its arguments (one Number each). The commands,
// their argument counts and families are those of the opcode table.
constexpr int kFirstCommand = kFirstOpcode;
constexpr int kLastCommand = kLastOpcode;
constexpr int kCommandCount = kOpcodeCount;
constexpr bool IsCommand(int code) {
  return IsOpcode(code);
}

using korv::CommandFamily;

// The number of argument Numbers a command reads (0 to 3); -1 for a code
// that is no command.
constexpr int ArgumentCount(int code) {
  return IsCommand(code) ? ArgumentCountOf(OpcodeOf(code)) : -1;
}
// The family that carries out a command; code must be a command.
constexpr CommandFamily FamilyOf(int code) {
  return korv::FamilyOf(OpcodeOf(code));
}

// ---- Passing over an entry ----------------------------------------------------------

// The index of the last element of the entry whose header byte is at start,
// found by the pass-over's rules: only the header, the verb and noun fields
// and the first element of each condition word are read. -1 when some part
// of the entry would lie beyond the table's last element.
constexpr int WholeEntryEnd(std::span<const Int16> table, int start) {
  const int last = static_cast<int>(table.size()) - 1;
  const auto element = [&table](int index) { return Byte(table[static_cast<std::size_t>(index)]); };
  if (start < 0 || start + 2 > last) return -1;
  const int header = element(start);
  int at = start + 1 + NumberElements(element(start + 1));  // the noun field
  if (at > last) return -1;
  at += NumberElements(element(at)) + MatchListElements(header);  // the first condition word
  for (;;) {
    if (at + 1 > last) return -1;
    const bool end_marker = HasEndMarker(element(at));
    at += kConditionWordElements;
    if (end_marker) break;
  }
  at += CommandListElements(header);  // just after the command list
  return at - 1 > last ? -1 : at - 1;
}

// ---- Whole entries: what an author writes ---------------------------------------------

// A match item; second_noun only for particle items.
struct MatchItem {
  MatchKind kind = MatchKind::kNone;
  int value = 0;
  int second_noun = 0;
  bool operator==(const MatchItem&) const = default;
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

// A condition: its code (0 to 31) and argument (0 to 1023); a condition of
// two arguments gives second as well (0 to 1023) and takes two words.
struct Condition {
  int code = 0;
  int argument = 0;
  int second = -1;  // -1: a condition of one word
  // The code field of the second word: never read by the evaluation, kept
  // so that a table decoded and encoded again stays the same element for
  // element.
  int second_code = 0;
  bool operator==(const Condition&) const = default;
};

// One entry: the verb field (0 for an automatic or continuation entry), the
// noun field (a noun number, or the chance in percent), the match list, the
// conditions (at least one) and the command list as a flat list of codes
// and their arguments, each written as a Number.
struct Entry {
  int verb = 0;
  int noun = 0;
  std::vector<MatchItem> match;
  std::vector<Condition> conditions = {{0, 0}};
  std::vector<int> commands = {0};
  bool operator==(const Entry&) const = default;
};

// Appends a Number (0 to kLargestNumber). A value outside is written in
// two elements from its low fifteen bits, as the encoding would keep it.
void AppendNumber(std::vector<Int16>& out, int value);
// Appends one condition word.
void AppendConditionWord(std::vector<Int16>& out, int code, int argument, bool last);

// Encodes an entry at the end of out. Refuses, appending nothing, what the
// encoding cannot hold: a verb, noun, second noun or command code or
// argument outside 0 to 32767, a match value outside 0 to 63 or an item of
// no kind, a condition code outside 0 to 31 or an argument outside 0 to
// 1023, no condition, a match list longer than 15 or a command list of 0 or
// more than 16 elements. What is encodable but malformed (see CheckEntry)
// is encoded as given.
Result<void> EncodeEntry(const Entry& entry, std::vector<Int16>& out);
// Encodes the entries one after the other; the error names the entry.
Result<std::vector<Int16>> EncodeEntries(std::span<const Entry> entries);

// The rules an encodable entry must follow to run as written and to decode
// back to itself: each command code followed by exactly its arguments, a
// second argument on exactly the conditions of two words, and no match
// list on an entry without a verb (its conditions are read right after its
// noun field).
Result<void> CheckEntry(const Entry& entry);

// ---- Whole entries: what a table holds --------------------------------------------------

// Each part of a decoded entry with the index of its first element.
struct DecodedMatchItem {
  MatchItem item;
  int position = 0;
};
struct DecodedCondition {
  Condition condition;
  int position = 0;  // of its first condition word
};
struct DecodedCommand {
  int code = 0;  // a message code or a command
  std::vector<int> arguments;
  int position = 0;  // of the code
};
struct DecodedEntry {
  int start = 0;  // the header byte
  int end = 0;    // the last element
  int header = 0;
  int verb = 0;
  int noun = 0;
  int noun_position = 0;
  int match_position = 0;       // the match list's first element
  int conditions_position = 0;  // the first condition word
  int commands_position = 0;    // the command list's first element
  std::vector<DecodedMatchItem> match;
  std::vector<DecodedCondition> conditions;
  std::vector<DecodedCommand> commands;

  // The entry as the encoder takes it: DecodeEntry of an entry that
  // EncodeEntry wrote and CheckEntry accepts gives that entry back.
  Entry ToEntry() const;
};

// Decodes the entry whose header byte is at start. Its extent is the
// pass-over's (WholeEntryEnd); the error says what does not fit and at which
// element: the entry running past the table's end, a particle's second noun
// crossing the match list's end, a two-word condition cut by the end
// marker, or commands and arguments that do not end on the list's last
// element.
Result<DecodedEntry> DecodeEntry(std::span<const Int16> table, int start);

}  // namespace korv::action_format
