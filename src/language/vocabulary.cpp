#include "language/vocabulary.h"

#include <algorithm>

namespace korv::authoring {

namespace {

using K = ArgKind;

// clang-format off
constexpr CommandForm kCommands[] = {
    {"nothing", 0, -1, "", {}, 0},
    {"take", 52, -1, "$1", {K::kItem}, 1},
    {"drop", 53, -1, "$1", {K::kItem}, 1},
    {"goto", 54, -1, "$1", {K::kRoom}, 1},
    {"instead", 55, -1, "$1 $2", {K::kVerb, K::kNounWord}, 2},
    {"darken", 56, -1, "", {}, 0},
    {"lighten", 57, -1, "", {}, 0},
    {"set", 58, -1, "$1", {K::kFlag}, 1},
    {"remove", 59, -1, "$1", {K::kItem}, 1},
    {"clear", 60, -1, "$1", {K::kFlag}, 1},
    {"die", 61, -1, "", {}, 0},
    {"move", 62, -1, "$1 to $2", {K::kItem, K::kLocation}, 2},
    {"game_over", 63, -1, "", {}, 0},
    {"store_word", 64, -1, "$1 in $2", {K::kWord, K::kCounter}, 2},
    {"multiply", 65, -1, "$2 by $1", {K::kCounter, K::kCounter}, 2},
    {"inventory", 66, -1, "", {}, 0},
    {"set_flag0", 67, -1, "", {}, 0},
    {"clear_flag0", 68, -1, "", {}, 0},
    {"discontinue", 69, -1, "", {}, 0},
    {"clear_screen", 70, -1, "", {}, 0},
    {"save", 71, -1, "", {}, 0},
    {"exchange", 72, -1, "$1 and $2", {K::kItem, K::kItem}, 2},
    {"continue", 73, -1, "", {}, 0},
    {"give", 74, -1, "$1", {K::kItem}, 1},
    {"put", 75, -1, "$1 with $2", {K::kItem, K::kItem}, 2},
    {"describe", 76, -1, "", {}, 0},
    {"count_down", 77, -1, "", {}, 0},
    {"print_current", 78, -1, "", {}, 0},
    {"set_current", 79, -1, "$1", {K::kValue}, 1},
    {"store_location", 80, -1, "$1 in $2", {K::kItem, K::kCounter}, 2},
    {"swap_current", 81, -1, "$1", {K::kCounter}, 1},
    {"add_current", 82, -1, "$1", {K::kValue}, 1},
    {"subtract_current", 83, -1, "$1", {K::kValue}, 1},
    {"print_noun", 84, -1, "", {}, 0},
    {"print_name", 85, -1, "$1", {K::kItem}, 1},
    {"print_item_noun", 86, -1, "$1", {K::kItem}, 1},
    {"idle87", 87, -1, "", {}, 0},
    {"pause", 88, -1, "", {}, 0},
    {"draw_room", 89, -1, "", {}, 0},
    {"show_picture", 90, -1, "$1", {K::kPicture}, 1},
    {"divide", 91, -1, "$2 by $1 remainder $3", {K::kCounter, K::kCounter, K::kCounter}, 3},
    {"stop", 92, -1, "", {}, 0},
    {"pause_for", 93, -1, "$1", {K::kCounter}, 1},
    {"read_cell", 94, -1, "$1 room $2 column $3", {K::kCounter, K::kCounter, K::kCounter}, 3},
    {"write_cell", 95, -1, "room $1 column $2 from $3", {K::kCounter, K::kCounter, K::kCounter}, 3},
    {"idle96", 96, -1, "", {}, 0},
    {"swap", 97, -1, "$1 and $2", {K::kCounter, K::kCounter}, 2},
    {"copy", 98, -1, "$1 to $2", {K::kCounter, K::kCounter}, 2},
    {"let", 99, -1, "$2 = $1", {K::kValue, K::kCounter}, 2},
    {"add", 100, -1, "$1 to $2", {K::kValue, K::kCounter}, 2},
    {"subtract", 101, -1, "$1 from $2", {K::kValue, K::kCounter}, 2},
    {"print", 102, -1, "$1", {K::kCounter}, 1},
    {"absolute", 103, -1, "$1", {K::kCounter}, 1},
    {"negate", 104, -1, "$1", {K::kCounter}, 1},
    {"bit_and", 105, -1, "$1 into $2", {K::kCounter, K::kCounter}, 2},
    {"bit_or", 106, -1, "$1 into $2", {K::kCounter, K::kCounter}, 2},
    {"bit_xor", 107, -1, "$1 into $2", {K::kCounter, K::kCounter}, 2},
    {"random", 108, -1, "$1", {K::kCounter}, 1},
    {"reset", 109, -1, "$1", {K::kCounter}, 1},
    {"function", 110, -1, "$1 $2", {K::kValue, K::kValue}, 2},
    {"restore", 110, 1, "", {}, 0},
    {"store_special", 110, 2, "$1", {K::kCounter}, 1},
    {"clear_store", 110, 3, "", {}, 0},
    {"recall", 110, 4, "$1", {K::kCounter}, 1},
    {"draw_special", 110, 5, "$1", {K::kPicture}, 1},
    {"wait_key", 110, 6, "", {}, 0},
    {"draw_overlay_of", 110, 7, "$1", {K::kCounter}, 1},
    {"draw_room_of", 110, 8, "$1", {K::kCounter}, 1},
    {"swap_attributes", 110, 9, "$1", {K::kItem}, 1},
    {"store_overlay_of", 110, 10, "$1", {K::kCounter}, 1},
    {"store_room_of", 110, 11, "$1", {K::kCounter}, 1},
    {"restart", 111, -1, "", {}, 0},
    {"loop", 112, -1, "", {}, 0},
    {"loop_end", 113, -1, "", {}, 0},
    {"drop_loop", 114, -1, "", {}, 0},
    {"break", 115, -1, "", {}, 0},
    {"keep_looking", 116, -1, "", {}, 0},
    {"understood", 117, -1, "", {}, 0},
    {"done", 118, -1, "", {}, 0},
    {"prompt_name", 119, -1, "$1", {K::kMessageCode}, 1},
    {"idle120", 120, -1, "", {}, 0},
    {"resume_command", 121, -1, "", {}, 0},
    {"print_a", 122, -1, "$1", {K::kItem}, 1},
    {"add_counter", 123, -1, "$1 to $2", {K::kCounter, K::kCounter}, 2},
    {"clear_loops", 124, -1, "", {}, 0},
    {"copy_flag", 125, -1, "$1 to $2", {K::kFlag, K::kFlag}, 2},
    {"fetch", 126, -1, "$1 through $2", {K::kCounter, K::kCounter}, 2},
    {"stow", 127, -1, "$1 through $2", {K::kCounter, K::kCounter}, 2},
};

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

constexpr ReservedSlot kReservedCounters[] = {
    {"noun_item", 30},          {"noun2_item", 31},          {"player_room", 32},
    {"carried_count", 33},      {"treasure_room", 34},       {"death_room", 35},
    {"carry_limit", 42},        {"item_count", 43},          {"with_position", 44},
    {"with_item", 45},          {"with_count", 46},          {"current_counter", 47},
    {"remembered_verb", 48},    {"remembered_noun", 49},     {"remembered_prep", 50},
    {"remembered_adverb", 51},  {"remembered_particle", 52}, {"remembered_noun2", 53},
    {"attribute_exchange", 63},
};

constexpr std::string_view kValueKeywords[] = {"noun",    "noun2",   "with",    "any",  "none",
                                               "carried", "nowhere", "current", "code", "and",
                                               "or",      "xor",     "not",     "if",   "end"};

constexpr std::string_view kExtraConditionWords[] = {"not",   "current", "test",   "loose",
                                                     "exact", "control", "counter"};
constexpr std::string_view kExtraCommandWords[] = {"say", "op", "end"};

constexpr std::string_view kDeclarationWords[] = {
    "game",    "version",     "start",  "carry",   "treasure", "prompt",  "verb",
    "noun",    "preposition", "adverb", "replace", "ignore",   "room",    "item",
    "message", "overlay",     "flag",   "counter", "constant", "spare",   "highest",
    "include", "on",          "auto",   "then",    "raw",      "special", "movement"};

bool Contains(std::span<const std::string_view> words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

}  // namespace

std::span<const CommandForm> CommandForms() {
  return kCommands;
}
std::span<const ConditionForm> ConditionForms() {
  return kConditions;
}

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

const ConditionForm* ConditionFormFor(int code) {
  for (const ConditionForm& form : kConditions)
    if (form.code == code) return &form;
  return nullptr;
}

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

bool IsConditionKeyword(std::string_view word) {
  return ConditionFormNamed(word) != nullptr || Contains(kExtraConditionWords, word) ||
         IsValueKeyword(word);
}

bool IsCommandKeyword(std::string_view word) {
  return CommandFormNamed(word) != nullptr || Contains(kExtraCommandWords, word);
}

bool IsLowerName(std::string_view word) {
  if (word.empty() || !((word[0] >= 'a' && word[0] <= 'z') || word[0] == '_')) return false;
  for (char c : word)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

std::string AutomaticWordName(std::string_view first_word, bool argument_place) {
  std::string name(first_word);
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (!IsLowerName(name) || name == "any" || name == "none") return "";
  if (argument_place && IsValueKeyword(name)) return "";
  return name;
}

bool IsDeclarationKeyword(std::string_view word) {
  return Contains(kDeclarationWords, word);
}

}  // namespace korv::authoring
