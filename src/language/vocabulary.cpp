/*
 * Holds the fixed vocabulary of the source language and answers questions about it. Constant
 * tables tie the name of a command or condition to its numeric code, its written pattern and the
 * kinds of its arguments; the lookups search them by code or by name, so one table serves both
 * directions. Further word lists say which words are keywords in value, condition, command and
 * declaration places. The lookups are linear scans that return the first match, and a compile-time
 * check ties the command table to the opcode table.
 */
#include "language/vocabulary.h"

#include <algorithm>

#include "engine/opcodes.h"

namespace korv::authoring {

namespace {

using K = ArgKind;

// A command's form: its name, its code and the number of its arguments are
// the opcode table's; the source language adds how they are written.
constexpr CommandForm Command(Opcode op, std::string_view pattern, std::array<ArgKind, 3> kinds) {
  // Selector -1 marks a form that has no sub-function, and lookups must pass the same -1 to find
  // it. In a pattern, $1 is the first argument by position in kinds, not the first one written:
  // "$2 = $1" with a value and a counter puts the counter on the left, though the value is
  // argument one.
  return {NameOf(op), CodeOf(op), -1, pattern, kinds, ArgumentCountOf(op)};
}
// A named sub-function of the multi-purpose command, stored as its selector
// and one value (0 when the source writes no argument).
constexpr CommandForm Selector(FunctionSelector selector, std::string_view pattern,
                               std::array<ArgKind, 3> kinds, int arity) {
  // These forms all share the code of kFunction, so only the selector tells them apart. The arity
  // is passed in because it varies by sub-function, 0 or 1 here, while the plain kFunction form is
  // written with two values.
  return {NameOf(selector), CodeOf(Opcode::kFunction), ValueOf(selector), pattern, kinds, arity};
}

// clang-format off
constexpr CommandForm kCommands[] = {
    {"nothing", 0, -1, "", {}, 0},
    Command(Opcode::kTake, "$1", {K::kItem}),
    Command(Opcode::kDrop, "$1", {K::kItem}),
    Command(Opcode::kGoto, "$1", {K::kRoom}),
    Command(Opcode::kInstead, "$1 $2", {K::kVerb, K::kNounWord}),
    Command(Opcode::kDarken, "", {}),
    Command(Opcode::kLighten, "", {}),
    Command(Opcode::kSet, "$1", {K::kFlag}),
    Command(Opcode::kRemove, "$1", {K::kItem}),
    Command(Opcode::kClear, "$1", {K::kFlag}),
    Command(Opcode::kDie, "", {}),
    Command(Opcode::kMove, "$1 to $2", {K::kItem, K::kLocation}),
    Command(Opcode::kGameOver, "", {}),
    Command(Opcode::kStoreWord, "$1 in $2", {K::kWord, K::kCounter}),
    Command(Opcode::kMultiply, "$2 by $1", {K::kCounter, K::kCounter}),
    Command(Opcode::kInventory, "", {}),
    Command(Opcode::kSetFlag0, "", {}),
    Command(Opcode::kClearFlag0, "", {}),
    Command(Opcode::kDiscontinue, "", {}),
    Command(Opcode::kClearScreen, "", {}),
    Command(Opcode::kSave, "", {}),
    Command(Opcode::kExchange, "$1 and $2", {K::kItem, K::kItem}),
    Command(Opcode::kContinue, "", {}),
    Command(Opcode::kGive, "$1", {K::kItem}),
    Command(Opcode::kPut, "$1 with $2", {K::kItem, K::kItem}),
    Command(Opcode::kDescribe, "", {}),
    Command(Opcode::kCountDown, "", {}),
    Command(Opcode::kPrintCurrent, "", {}),
    Command(Opcode::kSetCurrent, "$1", {K::kValue}),
    Command(Opcode::kStoreLocation, "$1 in $2", {K::kItem, K::kCounter}),
    Command(Opcode::kSwapCurrent, "$1", {K::kCounter}),
    Command(Opcode::kAddCurrent, "$1", {K::kValue}),
    Command(Opcode::kSubtractCurrent, "$1", {K::kValue}),
    Command(Opcode::kPrintNoun, "", {}),
    Command(Opcode::kPrintName, "$1", {K::kItem}),
    Command(Opcode::kPrintItemNoun, "$1", {K::kItem}),
    Command(Opcode::kIdle87, "", {}),
    Command(Opcode::kPause, "", {}),
    Command(Opcode::kDrawRoom, "", {}),
    Command(Opcode::kShowPicture, "$1", {K::kPicture}),
    Command(Opcode::kDivide, "$2 by $1 remainder $3", {K::kCounter, K::kCounter, K::kCounter}),
    Command(Opcode::kStop, "", {}),
    Command(Opcode::kPauseFor, "$1", {K::kCounter}),
    Command(Opcode::kReadCell, "$1 room $2 column $3", {K::kCounter, K::kCounter, K::kCounter}),
    Command(Opcode::kWriteCell, "room $1 column $2 from $3", {K::kCounter, K::kCounter, K::kCounter}),
    Command(Opcode::kIdle96, "", {}),
    Command(Opcode::kSwap, "$1 and $2", {K::kCounter, K::kCounter}),
    Command(Opcode::kCopy, "$1 to $2", {K::kCounter, K::kCounter}),
    Command(Opcode::kLet, "$2 = $1", {K::kValue, K::kCounter}),
    Command(Opcode::kAdd, "$1 to $2", {K::kValue, K::kCounter}),
    Command(Opcode::kSubtract, "$1 from $2", {K::kValue, K::kCounter}),
    Command(Opcode::kPrint, "$1", {K::kCounter}),
    Command(Opcode::kAbsolute, "$1", {K::kCounter}),
    Command(Opcode::kNegate, "$1", {K::kCounter}),
    Command(Opcode::kBitAnd, "$1 into $2", {K::kCounter, K::kCounter}),
    Command(Opcode::kBitOr, "$1 into $2", {K::kCounter, K::kCounter}),
    Command(Opcode::kBitXor, "$1 into $2", {K::kCounter, K::kCounter}),
    Command(Opcode::kRandom, "$1", {K::kCounter}),
    Command(Opcode::kReset, "$1", {K::kCounter}),
    Command(Opcode::kFunction, "$1 $2", {K::kValue, K::kValue}),
    Selector(FunctionSelector::kRestore, "", {}, 0),
    Selector(FunctionSelector::kStoreSpecial, "$1", {K::kCounter}, 1),
    Selector(FunctionSelector::kClearStore, "", {}, 0),
    Selector(FunctionSelector::kRecall, "$1", {K::kCounter}, 1),
    Selector(FunctionSelector::kDrawSpecial, "$1", {K::kPicture}, 1),
    Selector(FunctionSelector::kWaitKey, "", {}, 0),
    Selector(FunctionSelector::kDrawOverlayOf, "$1", {K::kCounter}, 1),
    Selector(FunctionSelector::kDrawRoomOf, "$1", {K::kCounter}, 1),
    Selector(FunctionSelector::kSwapAttributes, "$1", {K::kItem}, 1),
    Selector(FunctionSelector::kStoreOverlayOf, "$1", {K::kCounter}, 1),
    Selector(FunctionSelector::kStoreRoomOf, "$1", {K::kCounter}, 1),
    Command(Opcode::kRestart, "", {}),
    Command(Opcode::kLoop, "", {}),
    Command(Opcode::kLoopEnd, "", {}),
    Command(Opcode::kDropLoop, "", {}),
    Command(Opcode::kBreak, "", {}),
    Command(Opcode::kKeepLooking, "", {}),
    Command(Opcode::kUnderstood, "", {}),
    Command(Opcode::kDone, "", {}),
    Command(Opcode::kPromptName, "$1", {K::kMessageCode}),
    Command(Opcode::kIdle120, "", {}),
    Command(Opcode::kResumeCommand, "", {}),
    Command(Opcode::kPrintA, "$1", {K::kItem}),
    Command(Opcode::kAddCounter, "$1 to $2", {K::kCounter, K::kCounter}),
    Command(Opcode::kClearLoops, "", {}),
    Command(Opcode::kCopyFlag, "$1 to $2", {K::kFlag, K::kFlag}),
    Command(Opcode::kFetch, "$1 through $2", {K::kCounter, K::kCounter}),
    Command(Opcode::kStow, "$1 through $2", {K::kCounter, K::kCounter}),
};

// Every command of the opcode table, and every named sub-function of the
// multi-purpose command, has exactly one form of its own, so the compiler
// can write it and the decompiler name it.
constexpr int FormsOf(int code, int selector) {
  // Counting instead of stopping at the first match lets the caller tell a missing form (0) from a
  // duplicate (2 or more).
  int forms = 0;
  for (const CommandForm& form : kCommands)
    if (form.code == code && form.selector == selector) ++forms;
  return forms;
}
// Goes from the opcode and selector lists to the forms, and compares codes and selectors only.
// Names are not compared, so a new form needs a name of its own, or CommandFormNamed will keep
// returning the earlier one.
constexpr bool EveryCommandHasOneForm() {
  for (Opcode op : kOpcodes)
    if (FormsOf(CodeOf(op), -1) != 1) return false;
  for (FunctionSelector selector : kFunctionSelectors)
    if (FormsOf(CodeOf(Opcode::kFunction), ValueOf(selector)) != 1) return false;
  return true;
}
// An opcode or selector added without a form, or given two, stops the build here. This works only
// while the tables and the helpers they call stay constexpr.
static_assert(EveryCommandHasOneForm(), "a command of the opcode table lacks its source form");

// The comparisons of counters (codes 15 to 21) are written with signs
// between their arguments and are not in this table.
constexpr ConditionForm kConditions[] = {
    {"always", 0, "", {}, 0},
    {"carried", 1, "$1", {K::kItem}, 1},
    {"here", 2, "$1", {K::kItem}, 1},
    {"present", 3, "$1", {K::kItem}, 1},
    {"at", 4, "$1", {K::kRoom}, 1},
    {"room_text", 5, "$1 is $2", {K::kCounter, K::kRoomText}, 2},
    {"flag", 8, "$1", {K::kFlag}, 1},
    {"unset", 9, "$1", {K::kFlag}, 1},
    {"anything_at", 10, "$1", {K::kAnyLocation}, 1},
    {"in_play", 13, "$1", {K::kItem}, 1},
    {"out_of_play", 14, "$1", {K::kItem}, 1},
    {"zero", 22, "$1", {K::kCounter}, 1},
    {"located", 23, "$1 in $2", {K::kItem, K::kCounter}, 2},
    {"located", 26, "$1 at $2", {K::kItem, K::kItemLocation}, 2},
    {"same_word", 28, "$1 $2", {K::kWord, K::kWord}, 2},
    {"noun_of", 29, "$1 is $2", {K::kItem, K::kWord}, 2},
    {"has", 30, "$1 $2", {K::kItem, K::kValue}, 2},
};
// clang-format on

constexpr ReservedSlot kReservedFlags[] = {
    {"dark", 15},     {"conditions_failed", 33}, {"redraw", 34},
    {"pictures", 35}, {"catch_all", 60},         {"stop_scan", 63},
};

// Flags and counters are numbered apart: 34 is redraw among the flags and treasure_room among the
// counters. A slot number therefore means nothing without its kind.
constexpr ReservedSlot kReservedCounters[] = {
    {"noun_item", 30},          {"noun2_item", 31},          {"player_room", 32},
    {"carried_count", 33},      {"treasure_room", 34},       {"death_room", 35},
    {"carry_limit", 42},        {"item_count", 43},          {"with_position", 44},
    {"with_item", 45},          {"with_count", 46},          {"current_counter", 47},
    {"remembered_verb", 48},    {"remembered_noun", 49},     {"remembered_prep", 50},
    {"remembered_adverb", 51},  {"remembered_particle", 52}, {"remembered_noun2", 53},
    {"attribute_exchange", 63},
};

// A word added here also becomes a condition keyword, through IsConditionKeyword, and is no longer
// given out by AutomaticWordName for argument places.
constexpr std::string_view kValueKeywords[] = {"noun",    "noun2",   "with",    "any",  "none",
                                               "carried", "nowhere", "current", "code", "and",
                                               "or",      "xor",     "not",     "if",   "end"};

// Words accepted in conditions beyond the names in kConditions. Some, such as "not" and "current",
// are value keywords too, which does no harm because only membership is tested.
constexpr std::string_view kExtraConditionWords[] = {"not",   "current", "test",   "loose",
                                                     "exact", "control", "counter"};
constexpr std::string_view kExtraCommandWords[] = {"say", "op", "end"};

constexpr std::string_view kDeclarationWords[] = {
    "game",    "version",     "start",  "carry",   "treasure", "prompt",  "verb",
    "noun",    "preposition", "adverb", "replace", "ignore",   "room",    "item",
    "message", "overlay",     "flag",   "counter", "constant", "spare",   "highest",
    "include", "on",          "auto",   "then",    "raw",      "special", "movement"};

// The match is exact and case-sensitive, and the lists are in lower case, so a word must be
// lowered before it is tested.
bool Contains(std::span<const std::string_view> words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

}  // namespace

// The spans returned here and below view constant tables with static storage, so they, and the
// form pointers from the lookups, stay valid for the whole run.
std::span<const CommandForm> CommandForms() {
  return kCommands;
}
std::span<const ConditionForm> ConditionForms() {
  return kConditions;
}
std::span<const std::string_view> DeclarationWords() {
  return kDeclarationWords;
}

// Both numbers must match. An unknown selector with the code of kFunction gives nullptr, not the
// plain two-value form; a caller that wants that form asks again with -1.
const CommandForm* CommandFormFor(int code, int selector) {
  for (const CommandForm& form : kCommands)
    if (form.code == code && form.selector == selector) return &form;
  return nullptr;
}

const CommandForm* CommandFormNamed(std::string_view name) {
  for (const CommandForm& form : kCommands)
    if (form.name == name) return &form;
  return nullptr;
}

// Returns nullptr for codes that have no named form, such as 15 to 21, the counter comparisons, so
// the result must be checked before use.
const ConditionForm* ConditionFormFor(int code) {
  for (const ConditionForm& form : kConditions)
    if (form.code == code) return &form;
  return nullptr;
}

// Two forms are called "located", and table order makes this return code 23, the one written with
// "in". The form written with "at", code 26, is reached by its code or by walking ConditionForms.
const ConditionForm* ConditionFormNamed(std::string_view name) {
  for (const ConditionForm& form : kConditions)
    if (form.name == name) return &form;
  return nullptr;
}

std::span<const ReservedSlot> ReservedFlags() {
  return kReservedFlags;
}
std::span<const ReservedSlot> ReservedCounters() {
  return kReservedCounters;
}

bool IsValueKeyword(std::string_view word) {
  return Contains(kValueKeywords, word);
}

// Joins three sources, since a condition can also contain value keywords: "and", for example, is
// found only through the value list.
bool IsConditionKeyword(std::string_view word) {
  return ConditionFormNamed(word) != nullptr || Contains(kExtraConditionWords, word) ||
         IsValueKeyword(word);
}

// Value keywords are not consulted here. The extra list is needed because a command such as "op",
// given by number, has no CommandForm to be found by.
bool IsCommandKeyword(std::string_view word) {
  return CommandFormNamed(word) != nullptr || Contains(kExtraCommandWords, word);
}

// Accepts a to z or an underscore first, then digits as well: "noun2" passes, "2nd" and "Noun"
// fail. The test for an empty word must come first, because word[0] may not be read on an empty
// view.
bool IsLowerName(std::string_view word) {
  if (word.empty() || !((word[0] >= 'a' && word[0] <= 'z') || word[0] == '_')) return false;
  for (char c : word)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

// Derives a source name from a vocabulary word, or returns an empty string when the word can't
// serve as one. "TAKE" gives "take"; "GO NORTH" gives nothing because of the space. "NOUN" gives
// "noun" in general but nothing in an argument place, where that word is a value keyword.
std::string AutomaticWordName(std::string_view first_word, bool argument_place) {
  std::string name(first_word);
  // Lowering comes before the tests below, which know only lower-case words. Bytes outside A to Z
  // are left alone, and IsLowerName then rejects those it doesn't allow.
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // "any" and "none" are refused everywhere, the other value keywords only in argument places.
  if (!IsLowerName(name) || name == "any" || name == "none") return "";
  if (argument_place && IsValueKeyword(name)) return "";
  return name;
}

// Tested apart from the other keyword lists, so a word can be in several: "noun" is a declaration
// word and a value keyword, and the caller picks the test that fits the place.
bool IsDeclarationKeyword(std::string_view word) {
  return Contains(kDeclarationWords, word);
}

}  // namespace korv::authoring
