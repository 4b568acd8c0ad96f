/*
 * Turns entries into the packed elements of the action table and back. EncodeEntry checks the
 * ranges and measures both lists before it appends anything, because the header in front holds
 * their lengths. DecodeEntry goes the other way: WholeEntryEnd first fixes where the entry ends,
 * then a Reader walks the parts in order, with match list, conditions and commands each held to
 * its own stretch. CheckEntry adds the rules on structure that encoding alone does not enforce.
 */
#include "engine/action_format.h"

#include <string>

namespace korv::action_format {

namespace {

std::string At(int position) {
  return " at element " + std::to_string(position);
}

bool IsNumber(int value) {
  return value >= 0 && value <= kLargestNumber;
}

Result<void> CheckEncodable(const Entry& entry) {
  if (!IsNumber(entry.verb))
    return Error{"verb field " + std::to_string(entry.verb) + " outside 0 to 32767"};
  if (!IsNumber(entry.noun))
    return Error{"noun field " + std::to_string(entry.noun) + " outside 0 to 32767"};
  for (const MatchItem& m : entry.match) {
    if (m.kind == MatchKind::kNone) return Error{"a match item of no kind"};
    if (m.value < 0 || m.value > kLargestMatchValue)
      return Error{"match value " + std::to_string(m.value) + " outside 0 to 63"};
    // Only a particle writes its second noun, so the field is not checked on the other kinds.
    if (m.kind == MatchKind::kParticle && !IsNumber(m.second_noun))
      return Error{"second noun " + std::to_string(m.second_noun) + " outside 0 to 32767"};
  }
  if (entry.conditions.empty()) return Error{"no condition"};
  for (const Condition& c : entry.conditions) {
    if (c.code < 0 || c.code > kLargestConditionCode)
      return Error{"condition code " + std::to_string(c.code) + " outside 0 to 31"};
    // A second of -1 passes, as it marks a condition of one word; second_code must be in range
    // even then.
    if (c.argument < 0 || c.argument > kLargestConditionArgument || c.second < -1 ||
        c.second > kLargestConditionArgument || c.second_code < 0 ||
        c.second_code > kLargestConditionCode)
      return Error{"condition argument outside 0 to 1023 (condition " + std::to_string(c.code) +
                   ")"};
  }
  for (int value : entry.commands)
    if (!IsNumber(value))
      return Error{"command list value " + std::to_string(value) + " outside 0 to 32767"};
  return {};
}

int MatchElements(const Entry& entry) {
  int elements = 0;
  // A particle with second noun 200 counts 1 + 2 = 3 elements, with second noun 5 only 2; the
  // other kinds count 1.
  for (const MatchItem& m : entry.match)
    elements += 1 + (m.kind == MatchKind::kParticle ? EncodedNumberElements(m.second_noun) : 0);
  return elements;
}

int CommandElements(const Entry& entry) {
  int elements = 0;
  for (int value : entry.commands) elements += EncodedNumberElements(value);
  return elements;
}

// Reads Numbers of the table forward from a position, inside a bound.
class Reader {
 public:
  // The span does not own the elements, so the table must outlive the Reader.
  Reader(std::span<const Int16> table, int at) : table_(table), at_(at) {}
  int position() const { return at_; }
  // The next element's Number, or nothing when it would end after last.
  bool Number(int last, int& value) {
    if (at_ > last) return false;
    const int first = Byte(table_[static_cast<std::size_t>(at_)]);
    // With the position and last both 7 and a first byte of 130, the Number would end at 7 + 2 - 1
    // = 8, so it is refused. Position and value then stay as they were. NumberAt makes no such
    // check itself.
    if (at_ + NumberElements(first) - 1 > last) return false;
    value = NumberAt(table_, at_);
    at_ += NumberElements(first);
    return true;
  }
  // Has no bound of its own: the caller must know that the position is inside the table.
  int Element() { return Byte(table_[static_cast<std::size_t>(at_++)]); }

 private:
  std::span<const Int16> table_;
  int at_ = 0;
};

}  // namespace

void AppendNumber(std::vector<Int16>& out, int value) {
  if (EncodedNumberElements(value) == 1) {
    out.push_back(static_cast<Int16>(value));
  } else {
    // 300 becomes 128 + 1 = 129 and then 44, read back as (129 - 128) * 256 + 44. The mask keeps
    // the high part within seven bits, so the mark is not disturbed.
    out.push_back(static_cast<Int16>(kTwoElementMark + ((value >> 8) & 0x7F)));
    out.push_back(static_cast<Int16>(value & 0xFF));
  }
}

void AppendConditionWord(std::vector<Int16>& out, int code, int argument, bool last) {
  // Code 5 with argument 3 packs to 3 * 32 + 5 = 101: the elements are 0 and 101, or 128 and 101
  // when it is the last word.
  const ConditionWordElements word = EncodeConditionWord(code, argument, last);
  out.push_back(word.first);
  out.push_back(word.second);
}

Result<void> EncodeEntry(const Entry& entry, std::vector<Int16>& out) {
  // All refusals come before the first push_back, so a refused entry leaves out unchanged.
  KORV_TRY(CheckEncodable(entry));
  const int match_elements = MatchElements(entry);
  const int command_elements = CommandElements(entry);
  if (match_elements > kLargestMatchList)
    return Error{"match list of " + std::to_string(match_elements) + " elements, more than 15"};
  // The header stores this length minus 1 in four bits, so neither 0 nor 17 has a form there.
  if (command_elements < 1 || command_elements > kLargestCommandList)
    return Error{"command list of " + std::to_string(command_elements) +
                 " elements, outside 1 to 16"};
  // Two match elements and three command elements give 2 * 16 + 2 = 34.
  out.push_back(static_cast<Int16>(EntryHeader(match_elements, command_elements)));
  AppendNumber(out, entry.verb);
  AppendNumber(out, entry.noun);
  for (const MatchItem& m : entry.match) {
    out.push_back(static_cast<Int16>(MatchItemElement(m.kind, m.value)));
    if (m.kind == MatchKind::kParticle) AppendNumber(out, m.second_noun);
  }
  for (std::size_t i = 0; i < entry.conditions.size(); ++i) {
    const Condition& c = entry.conditions[i];
    const bool last = i + 1 == entry.conditions.size();
    if (c.second >= 0) {
      // The first of two words never carries the end marker, even in the last condition.
      // WholeEntryEnd would otherwise stop one word early and take the second word for the start
      // of the command list.
      AppendConditionWord(out, c.code, c.argument, false);
      AppendConditionWord(out, c.second_code, c.second, last);
    } else {
      AppendConditionWord(out, c.code, c.argument, last);
    }
  }
  for (int value : entry.commands) AppendNumber(out, value);
  return {};
}

Result<std::vector<Int16>> EncodeEntries(std::span<const Entry> entries) {
  std::vector<Int16> out;
  // On an error the entries encoded so far are dropped with the local vector.
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (auto r = EncodeEntry(entries[i], out); !r)
      return Error{"entry " + std::to_string(i) + ": " + r.error().message};
  return out;
}

Result<void> CheckEntry(const Entry& entry) {
  KORV_TRY(CheckEncodable(entry));
  if (entry.verb == 0 && !entry.match.empty())
    return Error{"an entry without a verb has a match list"};
  for (const Condition& c : entry.conditions) {
    if (TakesSecondWord(c.code) != (c.second >= 0))
      return Error{"condition " + std::to_string(c.code) +
                   (c.second >= 0 ? " takes one argument" : " takes two arguments")};
  }
  // Steps from code to code: in {52, 7, 0} code 52 takes the 7 as its argument, i moves to 2, and
  // the 0 stands alone. {52} by itself fails, as 0 + 1 reaches the list's size.
  for (std::size_t i = 0; i < entry.commands.size();) {
    const int code = entry.commands[i];
    // ArgumentCount gives -1 for a message code, which would turn into a huge unsigned count;
    // hence the IsCommand test first.
    const auto arguments = static_cast<std::size_t>(IsCommand(code) ? ArgumentCount(code) : 0);
    if (i + arguments >= entry.commands.size())
      return Error{"command " + std::to_string(code) + " lacks its " + std::to_string(arguments) +
                   " argument(s)"};
    i += 1 + arguments;
  }
  return {};
}

Entry DecodedEntry::ToEntry() const {
  // The empty lists are spelled out because Entry's defaults hold one condition and one command,
  // which would stay in front of the decoded ones.
  Entry entry{verb, noun, {}, {}, {}};
  for (const DecodedMatchItem& m : match) entry.match.push_back(m.item);
  for (const DecodedCondition& c : conditions) entry.conditions.push_back(c.condition);
  for (const DecodedCommand& c : commands) {
    entry.commands.push_back(c.code);
    entry.commands.insert(entry.commands.end(), c.arguments.begin(), c.arguments.end());
  }
  return entry;
}

Result<DecodedEntry> DecodeEntry(std::span<const Int16> table, int start) {
  // A result of 0 or more means the whole entry lies inside the table. The unchecked Element calls
  // below rely on this, and so do the verb and noun reads, whose results are ignored.
  const int end = WholeEntryEnd(table, start);
  const std::string where = "entry" + At(start);
  if (end < 0) return Error{where + ": runs past the table's last element"};
  DecodedEntry d;
  d.start = start;
  d.end = end;
  Reader r(table, start);
  d.header = r.Element();
  r.Number(end, d.verb);
  d.noun_position = r.position();
  r.Number(end, d.noun);

  d.match_position = r.position();
  // For an empty match list this is one before match_position, so the loop does not run.
  const int match_last = d.match_position + MatchListElements(d.header) - 1;
  while (r.position() <= match_last) {
    DecodedMatchItem m;
    m.position = r.position();
    const int element = r.Element();
    m.item.kind = MatchItemKind(element);
    m.item.value = MatchItemValue(element);
    // The bound is the match list's end, not the entry's, so a second noun cannot take its
    // elements from the condition words.
    if (m.item.kind == MatchKind::kParticle && !r.Number(match_last, m.item.second_noun))
      return Error{where + ": the second noun of the particle" + At(m.position) +
                   " crosses the match list's end"};
    d.match.push_back(m);
  }

  // The condition words up to the first with the end marker, as the
  // pass-over finds them.
  d.conditions_position = r.position();
  // Counted back from the end, since the header gives the command list's length but nothing stores
  // that of the conditions.
  d.commands_position = end - CommandListElements(d.header) + 1;
  const int conditions_last = d.commands_position - 1;
  while (r.position() <= conditions_last) {
    DecodedCondition c;
    c.position = r.position();
    // Read in a statement of its own: two Element calls among the arguments of one call could run
    // in either order.
    const int first = r.Element();
    const int value = ConditionWordValue(first, r.Element());
    c.condition.code = ConditionCode(value);
    c.condition.argument = ConditionArgument(value);
    if (TakesSecondWord(c.condition.code)) {
      // An end marker on the first word means that the command list follows directly, so a second
      // word read here would really be commands.
      if (HasEndMarker(first) || r.position() > conditions_last)
        return Error{where + ": the condition" + At(c.position) +
                     " of two words ends after its first"};
      const int second_first = r.Element();
      const int second_value = ConditionWordValue(second_first, r.Element());
      c.condition.second = ConditionArgument(second_value);
      c.condition.second_code = ConditionCode(second_value);
    }
    d.conditions.push_back(c);
  }

  // The last command must finish exactly on end. Each Number is bounded by it, so a two-element
  // code or an argument that would reach into the next entry is an error.
  while (r.position() <= end) {
    DecodedCommand c;
    c.position = r.position();
    if (!r.Number(end, c.code))
      return Error{where + ": the code" + At(c.position) + " crosses the command list's end"};
    const int arguments = IsCommand(c.code) ? ArgumentCount(c.code) : 0;
    for (int i = 0; i < arguments; ++i) {
      int argument = 0;
      if (!r.Number(end, argument))
        return Error{where + ": command " + std::to_string(c.code) + At(c.position) +
                     " runs past the command list's last element " + std::to_string(end)};
      c.arguments.push_back(argument);
    }
    d.commands.push_back(std::move(c));
  }
  return d;
}

}  // namespace korv::action_format
