/*
 * Builds an index from the numbers that action entries name to the entries naming them. WalkTable
 * finds each entry's end, decodes the entry and passes it to Walker, which files its header, match
 * items, conditions and commands in one shared TableUses. An entry the decoder refuses still takes
 * a number and a place in the list, so numbering keeps to table order. The functions after it read
 * the state directly to turn words, room descriptions and entry headers into printable text.
 */
#include "tools/table_walk.h"

#include <algorithm>

#include "engine/opcodes.h"
#include "language/vocabulary.h"
#include "screen/cp437.h"

namespace korv::authoring {

namespace af = action_format;

namespace {

constexpr int kFlagTestCode = 8;
constexpr int kFlagUnsetCode = 9;
constexpr int kFirstRoomTextCode = 76;

// Entry sets number_ before anything else and the other methods file under it, so they must be
// reached through Entry. The TableUses must outlive the walker.
class Walker {
 public:
  explicit Walker(TableUses& uses) : uses_(uses) {}

  void Entry(const WalkedEntry& walked) {
    number_ = walked.number;
    const af::DecodedEntry& d = *walked.decoded;
    // With verb 0 the noun field is a chance, as EntryHead shows, so it must not be filed as a
    // noun.
    if (d.verb != 0 && d.noun != 0) {
      uses_.nouns[d.noun].insert(number_);
      uses_.entry_nouns[d.noun].insert(number_);
    }
    for (const af::DecodedMatchItem& m : d.match)
      if (m.item.kind == af::MatchKind::kParticle && m.item.second_noun != 0)
        uses_.nouns[m.item.second_noun].insert(number_);
    for (const af::DecodedCondition& c : d.conditions) Condition(c.condition);
    for (const af::DecodedCommand& c : d.commands) Command(c);
  }

 private:
  void Argument(ArgKind kind, int value) {
    switch (kind) {
      case ArgKind::kItem:
        uses_.items[value].insert(number_);
        return;
      case ArgKind::kRoom:
        uses_.rooms[value].insert(number_);
        return;
      case ArgKind::kLocation:
      case ArgKind::kItemLocation:
      case ArgKind::kAnyLocation:
        // kWithItem stands for one of the command's nouns, not a fixed room, so only numbers
        // strictly between 0 and it are filed.
        if (value > 0 && value < kWithItem) uses_.rooms[value].insert(number_);
        return;
      case ArgKind::kWord:
      case ArgKind::kNounWord:
        if (value > 0 && value < kWithItem) uses_.nouns[value].insert(number_);
        return;
      case ArgKind::kMessageCode:
        uses_.messages[MessageOfCode(value)].insert(number_);
        return;
      case ArgKind::kRoomText:
        uses_.messages[value - kFirstRoomTextCode].insert(number_);
        return;
      default:
        return;
    }
  }

  void Condition(const af::Condition& c) {
    if (c.code == kFlagTestCode || c.code == kFlagUnsetCode) {
      uses_.flags_tested[c.argument].insert(number_);
      return;
    }
    const ConditionForm* form = ConditionFormFor(c.code);
    if (!form) return;
    if (form->name == "at") uses_.at_rooms[number_].insert(c.argument);
    const int values[2] = {c.argument, c.second};
    for (int i = 0; i < form->arity && i < 2; ++i)
      Argument(form->kinds[static_cast<std::size_t>(i)], values[i]);
  }

  void Command(const af::DecodedCommand& c) {
    if (!af::IsCommand(c.code)) {
      if (c.code != 0) uses_.messages[MessageOfCode(c.code)].insert(number_);
      return;
    }
    const std::vector<int>& a = c.arguments;
    // Checked before a[0] and a[1] are read below; a command with the wrong number of arguments
    // files nothing.
    if (a.size() != static_cast<std::size_t>(af::ArgumentCount(c.code))) return;
    // Cases that break go on to the form below, so a taken item is filed under takes and again by
    // its argument kind; cases that return are complete.
    switch (OpcodeOf(c.code)) {
      case Opcode::kTake:
        uses_.takes[a[0]].insert(number_);
        break;
      case Opcode::kDrop:
        uses_.drops[a[0]].insert(number_);
        break;
      case Opcode::kGoto:
        uses_.gotos[a[0]].insert(number_);
        break;
      case Opcode::kSet:
      case Opcode::kClear:
        uses_.flags_set[a[0]].insert(number_);
        return;
      case Opcode::kCopyFlag:
        uses_.flags_tested[a[0]].insert(number_);
        uses_.flags_set[a[1]].insert(number_);
        return;
      case Opcode::kShowPicture:
        uses_.specials[a[0]].insert(number_);
        return;
      default:
        break;
    }
    const CommandForm* form = CommandFormFor(c.code);
    std::span<const int> values(a);
    // The first argument selects the function: it picks a more exact form and is then dropped from
    // values, so arguments 5 and 9 leave 9 to meet that form's first kind.
    if (c.code == CodeOf(Opcode::kFunction)) {
      const CommandForm* named = CommandFormFor(c.code, a[0]);
      if (!named) return;
      form = named;
      values = values.subspan(1);
      if (form->selector == ValueOf(FunctionSelector::kDrawSpecial))
        uses_.specials[values[0]].insert(number_);
    }
    if (!form) return;
    for (int i = 0; i < form->arity && static_cast<std::size_t>(i) < values.size(); ++i) {
      const ArgKind kind = form->kinds[static_cast<std::size_t>(i)];
      const int value = values[static_cast<std::size_t>(i)];
      Argument(kind, value);
      if (kind == ArgKind::kCounter && value == counter::kPlayerRoom)
        uses_.player_room_named = true;
    }
  }

  TableUses& uses_;
  int number_ = 0;
};

std::string WordOf(const std::string& word, int number) {
  return word.empty() ? std::to_string(number) : word;
}

}  // namespace

// The two ranges join without a gap: 51 stays 51, and 128 gives 128 - 76 = 52.
int MessageOfCode(int code) {
  return code < af::kFirstCommand ? code : code - kFirstRoomTextCode;
}

std::span<const Int16> ActionElements(const GameState& state) {
  // HighestAction is an index, so the length is one more; -1 gives an empty span.
  const int elements = std::clamp(state.HighestAction + 1, 0, kActionCapacity);
  return {state.ActionTable.data(), static_cast<std::size_t>(elements)};
}

TableUses WalkTable(const GameState& state) {
  TableUses uses;
  const std::span<const Int16> table = ActionElements(state);
  Walker walker(uses);
  for (int start = 0, number = 0; start < static_cast<int>(table.size()); ++number) {
    const int end = af::WholeEntryEnd(table, start);
    if (end < 0) {
      uses.stray_start = start;
      break;
    }
    WalkedEntry walked{number, start, end, std::nullopt, ""};
    Result<af::DecodedEntry> decoded = af::DecodeEntry(table, start);
    if (decoded) {
      walked.decoded = std::move(decoded.value());
      walker.Entry(walked);
    } else {
      walked.error = decoded.error().message;
    }
    uses.entries.push_back(std::move(walked));
    start = end + 1;
  }
  return uses;
}

std::string ShownText(std::string_view text) {
  return Cp437LinesAsUtf8(text);
}

std::string FirstWord(const std::string& entry) {
  std::size_t start = entry.find_first_not_of(',');
  if (start == std::string::npos) return "";
  // For ",TAKE,GET," start is 1 and the next comma is at 5, so four characters are taken. Without
  // a later comma substr runs to the end.
  return ShownText(std::string_view(entry).substr(start, entry.find(',', start) - start));
}

std::string RoomText(const GameState& state, int room, std::size_t most) {
  if (room < 0 || room >= kRoomCapacity) return "";
  // A description code of 83 gives message 7; codes of 76 or less give empty text.
  const int m = state.RoomTable[static_cast<std::size_t>(room)][room_column::kDescription] -
                kFirstRoomTextCode;
  if (m <= 0 || m > state.HighestMessage) return "";
  std::string text = state.Messages[static_cast<std::size_t>(m)];
  if (!text.empty() && text[0] == '*') text.erase(0, 1);
  // Cut before the conversion to UTF-8, so that no multi-byte character is split; the dots come on
  // top of the limit.
  if (text.size() > most) text = text.substr(0, most) + "...";
  return ShownText(text);
}

std::string EntryHead(const GameState& state, const WalkedEntry& entry, bool after_verb) {
  const std::span<const Int16> table = ActionElements(state);
  // Read from the raw elements, so a refused entry has a head too. The verb's first byte tells how
  // many elements its number takes: with one, the noun starts at start + 2, with two at start + 3.
  const int verb = af::NumberAt(table, entry.start + 1);
  const int noun =
      af::NumberAt(table, entry.start + 1 + af::NumberElements(af::Byte(table[entry.start + 1])));
  if (verb != 0) {
    const std::string verb_word =
        verb < kVerbCapacity ? FirstWord(state.VerbTable[static_cast<std::size_t>(verb)]) : "";
    std::string head = "on " + WordOf(verb_word, verb);
    if (noun != 0) {
      const std::string noun_word =
          noun < kNounCapacity ? FirstWord(state.NounTable[static_cast<std::size_t>(noun)]) : "";
      head += " " + WordOf(noun_word, noun);
    }
    return head;
  }
  if (noun == 0) return "then";
  return (after_verb ? "then " : "auto ") + std::to_string(noun) + "%";
}

}  // namespace korv::authoring
