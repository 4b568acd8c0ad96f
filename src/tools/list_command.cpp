/*
 * Prints the action table as text, entry by entry, with the element index of each part. ListTable
 * walks the table once; a decoded entry gives a head line, then its match items, conditions and
 * commands, and a malformed one its error and raw elements. The helpers fall back to a bare number
 * or a general word when a lookup finds nothing, so odd values are still listed.
 */
#include <cstdio>

#include "engine/opcodes.h"
#include "language/vocabulary.h"
#include "output/number_text.h"
#include "tools/game_tools.h"

namespace korv::authoring {

namespace af = action_format;

namespace {

constexpr std::size_t kShownTextCharacters = 48;

std::string NumberTextOf(int value) {
  std::string text;
  AppendNumberText(text, static_cast<Int16>(value));
  return text;
}

// A line of a part of an entry: its element index right-aligned, then the
// text.
void Part(std::string& out, int position, const std::string& text) {
  std::string index = std::to_string(position);
  // Pads to six places: 42 gets four blanks. The size test keeps the unsigned subtraction from
  // wrapping for longer numbers.
  out.append(index.size() < 6 ? 6 - index.size() : 0, ' ').append(index).append("  ");
  out.append(text).push_back('\n');
}

std::string Shown(const std::string& text) {
  // The limit counts stored characters, before ShownText: 48 are shown whole, 49 give the first 48
  // and dots.
  if (text.size() <= kShownTextCharacters) return "\"" + ShownText(text) + "\"";
  return "\"" + ShownText(text.substr(0, kShownTextCharacters)) + "...\"";
}

std::string Word(const std::string* table, int capacity, int number) {
  // Checked before the table is indexed; the number also serves where the slot has no word.
  if (number < 0 || number >= capacity) return std::to_string(number);
  const std::string word = FirstWord(table[number]);
  return word.empty() ? std::to_string(number) : word;
}

std::string ControlName(int argument) {
  static constexpr const char* kNames[] = {
      "and",        "or",          "xor",           "not next",    "not all",    "not none",
      "open group", "close group", "defer failure", "loose words", "exact words"};
  // The argument is the index in the list: 0 gives "and", 10 gives "exact words", and 11 or a
  // negative value gives "nothing".
  if (argument >= 0 && argument < static_cast<int>(std::size(kNames))) return kNames[argument];
  return "nothing";
}

std::string ConditionText(const af::Condition& c) {
  std::string text = "LGL:" + NumberTextOf(c.code) + "  ";
  if (c.code == af::kControlCode)
    return text + "control " + std::to_string(c.argument) + " (" + ControlName(c.argument) + ")";
  const ConditionForm* form = ConditionFormFor(c.code);
  // A known form's name wins; codes 15 to 21 without one read "compare", the rest "test".
  text += form ? std::string(form->name) : c.code >= 15 && c.code <= 21 ? "compare" : "test";
  text += " " + std::to_string(c.argument);
  // A negative second argument means there is none, so a 0 is still printed.
  if (c.second >= 0) text += " " + std::to_string(c.second);
  if (c.second_code != 0) text += " (second word's code " + std::to_string(c.second_code) + ")";
  return text;
}

std::string CommandText(const GameState& state, const af::DecodedCommand& c) {
  if (c.code == 0) return "nothing";
  if (!af::IsCommand(c.code)) {
    // Codes below the first command are message numbers as they stand; the other codes that are no
    // command lie 76 above theirs.
    const int m = c.code < af::kFirstCommand ? c.code : c.code - 76;
    std::string text = "message " + std::to_string(m);
    // A number outside the messages is still listed, just without text.
    if (m >= 0 && m <= state.HighestMessage)
      text += "  " + Shown(state.Messages[static_cast<std::size_t>(m)]);
    return text;
  }
  std::string text = "ACT:" + NumberTextOf(c.code) + "  ";
  // For kFunction the first argument selects the form; if that finds none, the code alone is
  // tried, and then plain "op" is printed. The selecting argument is listed with the others.
  const CommandForm* form = c.code == CodeOf(Opcode::kFunction) && !c.arguments.empty()
                                ? CommandFormFor(c.code, c.arguments[0])
                                : nullptr;
  if (!form) form = CommandFormFor(c.code);
  text += form ? std::string(form->name) : "op";
  for (int argument : c.arguments) text += " " + std::to_string(argument);
  return text;
}

std::string MatchText(const GameState& state, const af::MatchItem& m) {
  const auto value = [&](const std::string* table, int capacity) {
    // These two values are tested first, as Word would otherwise look them up as word numbers.
    return m.value == af::kAnyWord  ? std::string("any")
           : m.value == af::kNoWord ? std::string("none")
                                    : Word(table, capacity, m.value);
  };
  switch (m.kind) {
    case af::MatchKind::kPreposition:
      return "prep " + value(state.PrepositionTable.data(), kPrepositionCapacity);
    case af::MatchKind::kParticle:
      return "particle " + value(state.PrepositionTable.data(), kPrepositionCapacity) +
             (m.second_noun == 0
                  ? std::string(" (any noun)")
                  : " " + Word(state.NounTable.data(), kNounCapacity, m.second_noun));
    case af::MatchKind::kAdverb:
      return "adverb " + value(state.AdverbTable.data(), kAdverbCapacity);
    default:
      return "item of no kind " + std::to_string(m.value);
  }
}

}  // namespace

std::string ListTable(const GameState& state) {
  const TableUses uses = WalkTable(state);
  const std::span<const Int16> table = ActionElements(state);
  std::string out;
  bool after_verb = false;
  for (const WalkedEntry& e : uses.entries) {
    // The trace of an accepted entry: its number and the index before its
    // header.
    out += "CMD:" + NumberTextOf(e.number) + " " + NumberTextOf(e.start - 1) + "  entry " +
           std::to_string(e.number) + ", elements " + std::to_string(e.start) + " to " +
           std::to_string(e.end) + ": " + EntryHead(state, e, after_verb) + "\n";
    if (!e.decoded) {
      Part(out, e.start, "malformed: " + e.error);
      std::string raw = "elements";
      for (int i = e.start; i <= e.end; ++i)
        raw += " " + std::to_string(table[static_cast<std::size_t>(i)]);
      Part(out, e.start, raw);
    } else {
      const af::DecodedEntry& d = *e.decoded;
      // Set only after the head is printed, so the first entry with a verb still gets false and
      // all later ones true. A malformed entry leaves it as it was.
      after_verb = after_verb || d.verb != 0;
      for (const af::DecodedMatchItem& m : d.match) Part(out, m.position, MatchText(state, m.item));
      for (const af::DecodedCondition& c : d.conditions)
        Part(out, c.position, ConditionText(c.condition));
      for (const af::DecodedCommand& c : d.commands) Part(out, c.position, CommandText(state, c));
    }
  }
  // A negative start means no elements are left over; otherwise they run to the last index of the
  // table.
  if (uses.stray_start >= 0) {
    out += "elements " + std::to_string(uses.stray_start) + " to " +
           std::to_string(table.size() - 1) +
           ": no whole entry (the scan's pass-over runs past "
           "the table's end)\n";
  }
  return out;
}

int RunListTool(const ToolArguments& arguments) {
  int status = 0;
  std::optional<ToolGame> game = LoadOperandGame("list", arguments, SourceUse::kNever, status);
  if (!game) return status;
  return WriteToolOutput("list", arguments, ListTable(*game->state)) ? 0 : 1;
}

}  // namespace korv::authoring
