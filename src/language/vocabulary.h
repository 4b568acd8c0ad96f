#pragma once
// The words of the source language that stand for the engine's numbers: the
// command and condition templates, the reserved flags and counters, and the
// named selectors of the multi-purpose command. The compiler reads source
// through these tables and the decompiler writes source through them, so
// both always agree.

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace korv::authoring {

// What an argument place accepts, and how its value is turned into the
// number stored in the action table.
enum class ArgKind {
  kItem,          // an item; noun, noun2 and with stand for 998, 999 and 997
  kRoom,          // a room number, read raw
  kLocation,      // a room or nowhere (0), read raw
  kItemLocation,  // a room or nowhere (0), item reading: noun, noun2, with allowed
  kAnyLocation,   // a room, or carried (0): the location test of condition 10
  kFlag,          // a flag slot
  kCounter,       // a counter slot
  kValue,         // a plain number: a literal, a constant, a room or item number
  kWord,          // a noun-table word, word reading: noun, noun2, with allowed
  kVerb,          // a verb number, read raw
  kNounWord,      // a noun number, read raw
  kMessageCode,   // a message, stored as its message code
  kRoomText,      // a message, stored as a room-description code (message + 76)
  kPicture,       // a picture number
};

// A command of the action table written as a name followed by a template:
// "$1" to "$3" stand for the arguments in the order they are stored, any
// other element is a word or sign that must be written there. The names of
// the multi-purpose command's sub-functions (engine/opcodes.h) carry their
// selector and store it first. The names, codes and argument counts of the
// commands come from the opcode table.
struct CommandForm {
  std::string_view name;
  int code = 0;
  int selector = -1;  // kFunction only: the sub-function this name stands for
  std::string_view pattern;
  std::array<ArgKind, 3> kinds{};
  int arity = 0;  // arguments written in the source (kFunction: without the selector)
};

// A condition written as a name followed by a template, as for commands.
struct ConditionForm {
  std::string_view name;
  int code = 0;
  std::string_view pattern;
  std::array<ArgKind, 2> kinds{};
  int arity = 0;
};

std::span<const CommandForm> CommandForms();
std::span<const ConditionForm> ConditionForms();
// The form of a command code, or of the multi-purpose command with a
// selector; nullptr when the source has no name for it.
const CommandForm* CommandFormFor(int code, int selector = -1);
const CommandForm* CommandFormNamed(std::string_view name);
const ConditionForm* ConditionFormFor(int code);
const ConditionForm* ConditionFormNamed(std::string_view name);

// Flags and counters with a fixed meaning, by name.
struct ReservedSlot {
  std::string_view name;
  int slot = 0;
};
std::span<const ReservedSlot> ReservedFlags();
std::span<const ReservedSlot> ReservedCounters();

// Words with a meaning of their own in argument places; no declaration may
// take them as its name.
bool IsValueKeyword(std::string_view word);
// Words that begin a condition term or a command; a flag or message of such
// a name is written with "flag" or "say" before it.
bool IsConditionKeyword(std::string_view word);
bool IsCommandKeyword(std::string_view word);
// Words that begin a declaration at the top level of a source file.
bool IsDeclarationKeyword(std::string_view word);
std::span<const std::string_view> DeclarationWords();

// The name a word entry takes from its first word when the source gives
// none: the word in small letters, if that is a name. Verbs and nouns are
// named in argument places, where the words of the language mean
// themselves, so they never take those; prepositions and adverbs, named
// only in match lists, avoid only "any" and "none". Empty when no name
// fits.
std::string AutomaticWordName(std::string_view first_word, bool argument_place);
// True for a name as the source writes it: a small letter or "_", then
// small letters, digits and "_".
bool IsLowerName(std::string_view word);

// The ItemAttributes bit of an item that gives light, known to every
// source by the name "light".
constexpr int kLightAttribute = 2;

}  // namespace korv::authoring
