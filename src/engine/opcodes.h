#pragma once
// The commands of the action table in one list: each command's code, its
// name (the word the source language writes for it), the number of
// arguments it reads and the family that carries it out. The engine's
// dispatch switches on the named codes, the action format takes its
// argument counts and families from here, and the source language its
// command words, so all of them agree by construction.
//
// Beside the commands, the sub-functions of the multi-purpose command and
// the argument values that stand for the typed command's nouns (997 to 999)
// are named here too.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace korv {

// The four families that carry out the commands.
enum class CommandFamily : std::uint8_t { kItem, kCounter, kOutput, kFlow };

// X(Identifier, code, name, arguments, family), in code order: the codes
// run without a gap from 52 to 127.
// clang-format off
#define KORV_OPCODES(X)                                     \
  X(kTake,            52,  "take",             1, kItem)    \
  X(kDrop,            53,  "drop",             1, kItem)    \
  X(kGoto,            54,  "goto",             1, kItem)    \
  X(kInstead,         55,  "instead",          2, kFlow)    \
  X(kDarken,          56,  "darken",           0, kItem)    \
  X(kLighten,         57,  "lighten",          0, kItem)    \
  X(kSet,             58,  "set",              1, kCounter) \
  X(kRemove,          59,  "remove",           1, kItem)    \
  X(kClear,           60,  "clear",            1, kCounter) \
  X(kDie,             61,  "die",              0, kItem)    \
  X(kMove,            62,  "move",             2, kItem)    \
  X(kGameOver,        63,  "game_over",        0, kOutput)  \
  X(kStoreWord,       64,  "store_word",       2, kCounter) \
  X(kMultiply,        65,  "multiply",         2, kCounter) \
  X(kInventory,       66,  "inventory",        0, kItem)    \
  X(kSetFlag0,        67,  "set_flag0",        0, kCounter) \
  X(kClearFlag0,      68,  "clear_flag0",      0, kCounter) \
  X(kDiscontinue,     69,  "discontinue",      0, kFlow)    \
  X(kClearScreen,     70,  "clear_screen",     0, kOutput)  \
  X(kSave,            71,  "save",             0, kOutput)  \
  X(kExchange,        72,  "exchange",         2, kItem)    \
  X(kContinue,        73,  "continue",         0, kFlow)    \
  X(kGive,            74,  "give",             1, kItem)    \
  X(kPut,             75,  "put",              2, kItem)    \
  X(kDescribe,        76,  "describe",         0, kItem)    \
  X(kCountDown,       77,  "count_down",       0, kCounter) \
  X(kPrintCurrent,    78,  "print_current",    0, kCounter) \
  X(kSetCurrent,      79,  "set_current",      1, kCounter) \
  X(kStoreLocation,   80,  "store_location",   2, kItem)    \
  X(kSwapCurrent,     81,  "swap_current",     1, kCounter) \
  X(kAddCurrent,      82,  "add_current",      1, kCounter) \
  X(kSubtractCurrent, 83,  "subtract_current", 1, kCounter) \
  X(kPrintNoun,       84,  "print_noun",       0, kOutput)  \
  X(kPrintName,       85,  "print_name",       1, kOutput)  \
  X(kPrintItemNoun,   86,  "print_item_noun",  1, kOutput)  \
  X(kIdle87,          87,  "idle87",           0, kOutput)  \
  X(kPause,           88,  "pause",            0, kOutput)  \
  X(kDrawRoom,        89,  "draw_room",        0, kOutput)  \
  X(kShowPicture,     90,  "show_picture",     1, kOutput)  \
  X(kDivide,          91,  "divide",           3, kCounter) \
  X(kStop,            92,  "stop",             0, kFlow)    \
  X(kPauseFor,        93,  "pause_for",        1, kOutput)  \
  X(kReadCell,        94,  "read_cell",        3, kItem)    \
  X(kWriteCell,       95,  "write_cell",       3, kItem)    \
  X(kIdle96,          96,  "idle96",           0, kOutput)  \
  X(kSwap,            97,  "swap",             2, kCounter) \
  X(kCopy,            98,  "copy",             2, kCounter) \
  X(kLet,             99,  "let",              2, kCounter) \
  X(kAdd,             100, "add",              2, kCounter) \
  X(kSubtract,        101, "subtract",         2, kCounter) \
  X(kPrint,           102, "print",            1, kCounter) \
  X(kAbsolute,        103, "absolute",         1, kCounter) \
  X(kNegate,          104, "negate",           1, kCounter) \
  X(kBitAnd,          105, "bit_and",          2, kCounter) \
  X(kBitOr,           106, "bit_or",           2, kCounter) \
  X(kBitXor,          107, "bit_xor",          2, kCounter) \
  X(kRandom,          108, "random",           1, kCounter) \
  X(kReset,           109, "reset",            1, kCounter) \
  X(kFunction,        110, "function",         2, kOutput)  \
  X(kRestart,         111, "restart",          0, kFlow)    \
  X(kLoop,            112, "loop",             0, kFlow)    \
  X(kLoopEnd,         113, "loop_end",         0, kFlow)    \
  X(kDropLoop,        114, "drop_loop",        0, kFlow)    \
  X(kBreak,           115, "break",            0, kFlow)    \
  X(kKeepLooking,     116, "keep_looking",     0, kFlow)    \
  X(kUnderstood,      117, "understood",       0, kFlow)    \
  X(kDone,            118, "done",             0, kFlow)    \
  X(kPromptName,      119, "prompt_name",      1, kOutput)  \
  X(kIdle120,         120, "idle120",          0, kOutput)  \
  X(kResumeCommand,   121, "resume_command",   0, kFlow)    \
  X(kPrintA,          122, "print_a",          1, kOutput)  \
  X(kAddCounter,      123, "add_counter",      2, kCounter) \
  X(kClearLoops,      124, "clear_loops",      0, kFlow)    \
  X(kCopyFlag,        125, "copy_flag",        2, kCounter) \
  X(kFetch,           126, "fetch",            2, kCounter) \
  X(kStow,            127, "stow",             2, kCounter)
// clang-format on

// A command code by its name; the value is the code itself. Of the width of
// an int, as the codes are read, so that the dispatch converts nothing.
enum class Opcode : int {
#define KORV_OPCODE_ENUMERATOR(id, code, name, arguments, family) id = code,
  KORV_OPCODES(KORV_OPCODE_ENUMERATOR)
#undef KORV_OPCODE_ENUMERATOR
};

constexpr int CodeOf(Opcode op) {
  return static_cast<int>(op);
}

namespace opcode_detail {
// The table's columns, each indexed by code - 52: the scan looks up the
// family and the argument count of every command it runs, in arrays of a
// byte an entry.
inline constexpr Opcode kCodes[] = {
#define KORV_OPCODE_CODE(id, code, name, arguments, family) Opcode::id,
    KORV_OPCODES(KORV_OPCODE_CODE)
#undef KORV_OPCODE_CODE
};
inline constexpr std::string_view kNames[] = {
#define KORV_OPCODE_NAME(id, code, name, arguments, family) name,
    KORV_OPCODES(KORV_OPCODE_NAME)
#undef KORV_OPCODE_NAME
};
inline constexpr std::int8_t kArguments[] = {
#define KORV_OPCODE_ARGUMENTS(id, code, name, arguments, family) arguments,
    KORV_OPCODES(KORV_OPCODE_ARGUMENTS)
#undef KORV_OPCODE_ARGUMENTS
};
inline constexpr CommandFamily kFamilies[] = {
#define KORV_OPCODE_FAMILY(id, code, name, arguments, family) CommandFamily::family,
    KORV_OPCODES(KORV_OPCODE_FAMILY)
#undef KORV_OPCODE_FAMILY
};
}  // namespace opcode_detail

// The commands in code order, for the readers that go through all of them.
inline constexpr std::span<const Opcode> kOpcodes = opcode_detail::kCodes;

inline constexpr int kFirstOpcode = CodeOf(opcode_detail::kCodes[0]);
inline constexpr int kOpcodeCount = static_cast<int>(std::size(opcode_detail::kCodes));
inline constexpr int kLastOpcode = kFirstOpcode + kOpcodeCount - 1;

namespace opcode_detail {
// The columns of a table are indexed by value - first, so its values must
// follow one another in order, from first.
template <typename Value>
constexpr bool FollowOneAnother(std::span<const Value> values, int first) {
  for (std::size_t i = 0; i < values.size(); ++i)
    if (static_cast<int>(values[i]) != first + static_cast<int>(i)) return false;
  return true;
}
constexpr std::size_t IndexOf(Opcode op) {
  return static_cast<std::size_t>(CodeOf(op) - kFirstOpcode);
}
}  // namespace opcode_detail
static_assert(opcode_detail::FollowOneAnother(kOpcodes, kFirstOpcode),
              "the opcode table has a gap or is out of order");
static_assert(kFirstOpcode == 52 && kLastOpcode == 127, "the commands are the codes 52 to 127");

constexpr bool IsOpcode(int code) {
  return code >= kFirstOpcode && code <= kLastOpcode;
}
// The command of a code; code must be a command (IsOpcode).
constexpr Opcode OpcodeOf(int code) {
  return static_cast<Opcode>(code);
}
// The number of argument Numbers the command reads (0 to 3).
constexpr int ArgumentCountOf(Opcode op) {
  return opcode_detail::kArguments[opcode_detail::IndexOf(op)];
}
constexpr CommandFamily FamilyOf(Opcode op) {
  return opcode_detail::kFamilies[opcode_detail::IndexOf(op)];
}
// The word the source language writes for the command.
constexpr std::string_view NameOf(Opcode op) {
  return opcode_detail::kNames[opcode_detail::IndexOf(op)];
}

// ---- The sub-functions of the multi-purpose command -----------------------

// The command kFunction reads a selector and a value; the selector picks
// what it does. X(Identifier, selector, name): the name is the word the
// source language writes for the sub-function. Other selectors do nothing.
// clang-format off
#define KORV_FUNCTION_SELECTORS(X)           \
  X(kRestore,        1,  "restore")          \
  X(kStoreSpecial,   2,  "store_special")    \
  X(kClearStore,     3,  "clear_store")      \
  X(kRecall,         4,  "recall")           \
  X(kDrawSpecial,    5,  "draw_special")     \
  X(kWaitKey,        6,  "wait_key")         \
  X(kDrawOverlayOf,  7,  "draw_overlay_of")  \
  X(kDrawRoomOf,     8,  "draw_room_of")     \
  X(kSwapAttributes, 9,  "swap_attributes")  \
  X(kStoreOverlayOf, 10, "store_overlay_of") \
  X(kStoreRoomOf,    11, "store_room_of")
// clang-format on

enum class FunctionSelector : int {
#define KORV_FUNCTION_SELECTOR_ENUMERATOR(id, selector, name) id = selector,
  KORV_FUNCTION_SELECTORS(KORV_FUNCTION_SELECTOR_ENUMERATOR)
#undef KORV_FUNCTION_SELECTOR_ENUMERATOR
};

constexpr int ValueOf(FunctionSelector selector) {
  return static_cast<int>(selector);
}

namespace opcode_detail {
inline constexpr FunctionSelector kSelectors[] = {
#define KORV_FUNCTION_SELECTOR_VALUE(id, selector, name) FunctionSelector::id,
    KORV_FUNCTION_SELECTORS(KORV_FUNCTION_SELECTOR_VALUE)
#undef KORV_FUNCTION_SELECTOR_VALUE
};
inline constexpr std::string_view kSelectorNames[] = {
#define KORV_FUNCTION_SELECTOR_NAME(id, selector, name) name,
    KORV_FUNCTION_SELECTORS(KORV_FUNCTION_SELECTOR_NAME)
#undef KORV_FUNCTION_SELECTOR_NAME
};
}  // namespace opcode_detail

// The named selectors in order, for the readers that go through all of them.
inline constexpr std::span<const FunctionSelector> kFunctionSelectors = opcode_detail::kSelectors;
// The names are indexed by selector - 1.
static_assert(opcode_detail::FollowOneAnother(kFunctionSelectors, 1),
              "the selectors have a gap or are out of order");

constexpr std::string_view NameOf(FunctionSelector selector) {
  return opcode_detail::kSelectorNames[static_cast<std::size_t>(ValueOf(selector) - 1)];
}

// ---- The argument values that stand for the typed command's nouns ----------

// An argument (of a command or a condition) of one of these values reads,
// in its item and word readings, what the typed command named: the noun,
// the second noun, or the current entry of the with-list. Its raw reading
// is the value itself. The name is the word the source language writes for
// it.
// X(Identifier, value, name)
#define KORV_NOUN_ARGUMENTS(X) \
  X(kWith, 997, "with")        \
  X(kNoun, 998, "noun")        \
  X(kNoun2, 999, "noun2")

enum class NounArgument : std::int16_t {
#define KORV_NOUN_ARGUMENT_ENUMERATOR(id, value, name) id = value,
  KORV_NOUN_ARGUMENTS(KORV_NOUN_ARGUMENT_ENUMERATOR)
#undef KORV_NOUN_ARGUMENT_ENUMERATOR
};

constexpr int ValueOf(NounArgument argument) {
  return static_cast<int>(argument);
}

struct NounArgumentInfo {
  NounArgument argument = NounArgument::kNoun;
  std::string_view name;
};

inline constexpr NounArgumentInfo kNounArguments[] = {
#define KORV_NOUN_ARGUMENT_INFO(id, value, name) {NounArgument::id, name},
    KORV_NOUN_ARGUMENTS(KORV_NOUN_ARGUMENT_INFO)
#undef KORV_NOUN_ARGUMENT_INFO
};

constexpr std::string_view NameOf(NounArgument argument) {
  for (const NounArgumentInfo& info : kNounArguments)
    if (info.argument == argument) return info.name;
  return {};
}

}  // namespace korv
