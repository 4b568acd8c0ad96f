// The action format: its rules, the encoder beside the decoder, and the
// round trip through both on random entries and on the sample adventure.
#include "engine/action_format.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "database/loader.h"
#include "hosts/memory/memory_file_system.h"
#include "support/action_table.h"

namespace korv::action_format {
namespace {

namespace opcode = testing::opcode;
namespace argument = testing::argument;

std::vector<Int16> Encoded(const Entry& entry) {
  std::vector<Int16> out;
  // This has to be EXPECT, since ASSERT returns without a value and would not compile in a
  // function that returns a vector.
  const Result<void> encoded = EncodeEntry(entry, out);
  EXPECT_TRUE(encoded) << encoded.error().message;
  return out;
}

TEST(ActionFormat, RulesOfTheElements) {
  // Numbers: one element below 128, otherwise two.
  static_assert(EncodedNumberElements(127) == 1 && EncodedNumberElements(128) == 2);
  // Element 0 is the header, so the verb starts at element 1. The first of its two elements is 128
  // + 1, where the added 128 marks that a second element follows.
  EXPECT_EQ(Encoded({300, 0, {}, {{0}}, {0}})[1], 129);  // 300 = 1 * 256 + 44
  EXPECT_EQ(Encoded({300, 0, {}, {{0}}, {0}})[2], 44);
  // Without its mark the first 255 is 127, and 127 * 256 + 255 = 32767.
  static_assert(TwoElementValue(255, 255) == kLargestNumber);
  // The header: match-list length in the high four bits, command list - 1 low.
  static_assert(MatchListElements(0x3F) == 3 && CommandListElements(0x3F) == 16);
  // 15 * 16 + (16 - 1) = 255 fills the header element. A command list has at least one element,
  // which is why its length is stored less one.
  static_assert(EntryHeader(15, 16) == 0xFF && EntryHeader(0, 1) == 0);
  // Match items: the kind in the two top bits.
  static_assert(MatchItemKind(0xC5) == MatchKind::kPreposition && MatchItemValue(0xC5) == 5);
  // The particle is kind 2, and 2 * 64 + 63 = 191 = 0xBF. Six bits remain for the value, so 63 is
  // the largest.
  static_assert(MatchItemElement(MatchKind::kParticle, 63) == 0xBF);
  // Condition words: end marker, then argument * 32 + code in fifteen bits.
  constexpr ConditionWordElements word = EncodeConditionWord(29, 1023, true);
  // 1023 * 32 + 29 = 32765 = 0x7FFD. The end marker sets the top bit of the first element, turning
  // 0x7F into 0xFF.
  static_assert(word.first == 0xFF && word.second == 0xFD);
  static_assert(ConditionCode(ConditionWordValue(word.first, word.second)) == 29);
  static_assert(ConditionArgument(ConditionWordValue(word.first, word.second)) == 1023);
  static_assert(HasEndMarker(word.first) &&
                !HasEndMarker(EncodeConditionWord(29, 1023, false).first));
  for (int code : {5, 17, 18, 20, 21, 23, 26, 28, 29, 30}) EXPECT_TRUE(TakesSecondWord(code));
  EXPECT_FALSE(TakesSecondWord(31));
  EXPECT_FALSE(TakesSecondWord(-1));
}

TEST(ActionFormat, EveryCommandHasItsArgumentCountAndFamily) {
  struct Case {
    int code;
    int arguments;
    CommandFamily family;
  };
  const Case cases[] = {{opcode::kTake, 1, CommandFamily::kItem},
                        {opcode::kInstead, 2, CommandFamily::kFlow},
                        {opcode::kSet, 1, CommandFamily::kCounter},
                        {opcode::kGameOver, 0, CommandFamily::kOutput},
                        {opcode::kDivide, 3, CommandFamily::kCounter},
                        {opcode::kWriteCell, 3, CommandFamily::kItem},
                        {opcode::kFunction, 2, CommandFamily::kOutput},
                        {opcode::kLoopEnd, 0, CommandFamily::kFlow},
                        {opcode::kStow, 2, CommandFamily::kCounter},
                        {opcode::kClearLoops, 0, CommandFamily::kFlow}};
  for (const Case& c : cases) {
    EXPECT_EQ(ArgumentCount(c.code), c.arguments) << c.code;
    EXPECT_EQ(FamilyOf(c.code), c.family) << c.code;
  }
  // ArgumentCount is used as an index here, so each code from kFirstCommand to kLastCommand must
  // have a count of 0 to 3. The four totals add up to 76 commands, and giving one command another
  // count changes two of them.
  int commands_by_count[4] = {};
  for (int code = kFirstCommand; code <= kLastCommand; ++code)
    ++commands_by_count[ArgumentCount(code)];
  EXPECT_EQ(commands_by_count[0], 31);
  EXPECT_EQ(commands_by_count[1], 22);
  EXPECT_EQ(commands_by_count[2], 20);
  EXPECT_EQ(commands_by_count[3], 3);
  EXPECT_EQ(ArgumentCount(0), -1);
  EXPECT_EQ(ArgumentCount(128), -1);
}

TEST(ActionFormat, DecodesWhatItEncodedWithThePositionsOfEachPart) {
  // The values are chosen so that numbers of one and two elements, both lengths of condition and a
  // code that is no command (128) stand before other parts. A wrong size in one part shifts the
  // positions of those after it.
  const Entry entry{300,
                    7,
                    {Preposition(2), Particle(4, 200), AdverbItem(1)},
                    {{3, 5}, {28, argument::kNoun, argument::kNoun2}, {31, 7}},
                    {opcode::kSet, 5, 128, opcode::kFunction, 2, 300}};
  std::vector<Int16> table = {9, 9};  // the entry does not start at 0
  ASSERT_TRUE(EncodeEntry(entry, table));
  const Result<DecodedEntry> decoded = DecodeEntry(table, 2);
  ASSERT_TRUE(decoded) << decoded.error().message;
  const DecodedEntry& d = *decoded;
  EXPECT_EQ(d.ToEntry(), entry);
  EXPECT_EQ(d.start, 2);
  // With the entry starting at 2, the header is element 2, the verb 3 and 4, the noun 5, the match
  // list 6 to 10, the conditions 11 to 18 and the commands 19 to 26.
  EXPECT_EQ(d.end, static_cast<int>(table.size()) - 1);
  EXPECT_EQ(d.noun_position, 5);  // after the header and a verb of two elements
  EXPECT_EQ(d.match_position, 6);
  ASSERT_EQ(d.match.size(), 3u);
  EXPECT_EQ(d.match[2].position, 10);  // the particle's second noun takes two
  EXPECT_EQ(d.conditions_position, 11);
  ASSERT_EQ(d.conditions.size(), 3u);
  EXPECT_EQ(d.conditions[2].position, 17);  // the second condition takes two words
  EXPECT_EQ(d.commands_position, 19);
  ASSERT_EQ(d.commands.size(), 3u);
  EXPECT_EQ(d.commands[1].code, 128);
  // The set command and its argument take elements 19 and 20, and code 128 takes 21 and 22 because
  // it needs two.
  EXPECT_EQ(d.commands[2].position, 23);
  EXPECT_EQ(d.commands[2].arguments, (std::vector<int>{2, 300}));
  EXPECT_EQ(WholeEntryEnd(table, 2), d.end);
}

// A random entry that CheckEntry accepts, with every kind of part.
Entry RandomEntry(std::mt19937& random) {
  auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  // One number in four is 128 or more and so takes two elements.
  auto number = [&pick] { return pick(0, 3) == 0 ? pick(128, kLargestNumber) : pick(0, 127); };
  Entry entry;
  entry.verb = pick(0, 2) == 0 ? 0 : number();
  entry.noun = number();
  int match_elements = 0;
  // An entry with verb 0 gets no match items, because CheckEntry refuses an automatic entry that
  // has a match list.
  for (int n = entry.verb == 0 ? 0 : pick(0, 5); n > 0; --n) {
    MatchItem item{static_cast<MatchKind>(pick(1, 3)), pick(0, 63)};
    if (item.kind == MatchKind::kParticle) item.second_noun = number();
    // The limit counts elements, not items: a particle takes one for itself and one or two for its
    // second noun. Five particles of three elements reach exactly 15.
    const int size =
        1 + (item.kind == MatchKind::kParticle ? EncodedNumberElements(item.second_noun) : 0);
    if (match_elements + size > kLargestMatchList) break;
    match_elements += size;
    entry.match.push_back(item);
  }
  entry.conditions.clear();
  for (int n = pick(1, 5); n > 0; --n) {
    const int code = pick(0, 31);
    // A second argument of -1 stands for none. CheckEntry refuses both a missing second argument
    // and one that the condition does not take.
    entry.conditions.push_back({code, pick(0, 1023), TakesSecondWord(code) ? pick(0, 1023) : -1});
  }
  entry.commands.clear();
  int command_elements = 0;
  for (;;) {
    std::vector<int> command;
    const int kind = pick(0, 3);
    // Half of the draws are commands; the others lie below or above the range of commands and take
    // no arguments.
    const int code = kind == 0   ? pick(0, 51)
                     : kind == 1 ? pick(128, 376)
                                 : pick(kFirstCommand, kLastCommand);
    command.push_back(code);
    for (int i = 0; i < (IsCommand(code) ? ArgumentCount(code) : 0); ++i)
      command.push_back(number());
    int size = 0;
    for (int value : command) size += EncodedNumberElements(value);
    // A command goes in whole or not at all, since a list cut between a command and its arguments
    // would be refused by CheckEntry.
    if (command_elements + size > kLargestCommandList) break;
    command_elements += size;
    entry.commands.insert(entry.commands.end(), command.begin(), command.end());
    if (pick(0, 2) == 0) break;
  }
  if (entry.commands.empty()) entry.commands = {0};
  return entry;
}

TEST(ActionFormat, RandomTablesDecodeBackToTheirEntries) {
  std::mt19937 random(20240611);
  for (int table_number = 0; table_number < 300; ++table_number) {
    std::vector<Entry> entries;
    for (int n = std::uniform_int_distribution<int>(1, 12)(random); n > 0; --n) {
      entries.push_back(RandomEntry(random));
      // Checking the entry first keeps a mistake in the generator apart from one in the encoder or
      // decoder.
      ASSERT_TRUE(CheckEntry(entries.back())) << CheckEntry(entries.back()).error().message;
    }
    const Result<std::vector<Int16>> table = EncodeEntries(entries);
    ASSERT_TRUE(table) << table.error().message;
    int start = 0;
    for (const Entry& entry : entries) {
      const Result<DecodedEntry> decoded = DecodeEntry(*table, start);
      ASSERT_TRUE(decoded) << decoded.error().message;
      ASSERT_EQ(decoded->ToEntry(), entry) << "table " << table_number << ", element " << start;
      // Entries follow one another without a gap, so a wrong end makes the next decode start in
      // the wrong place. After the last entry the start must equal the size of the table.
      start = decoded->end + 1;
    }
    EXPECT_EQ(start, static_cast<int>(table->size()));
  }
}

TEST(ActionFormat, TheSampleAdventuresTableDecodesAndEncodesToItsOwnElements) {
  std::ifstream in(std::string(KORV_SOURCE_DIR) + "/examples/lighthouse/KRV01.DAT",
                   std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  MemoryFileSystem files;
  files.AddFile("KRV01.DAT", text.str());
  GameState state;
  ASSERT_TRUE(ReadDatabase(*files.Open("KRV01.DAT"), state));
  // HighestAction is the index of the last element, hence the 1 added. For an empty table, -1 + 1u
  // wraps to 0 and gives an empty span.
  const std::span<const Int16> table(state.ActionTable.data(), state.HighestAction + 1u);
  std::vector<Int16> again;
  int entries = 0;
  // The loop header only counts entries; start moves at the end of the body, once the entry has
  // told where it ends.
  for (int start = 0; start < static_cast<int>(table.size()); ++entries) {
    const Result<DecodedEntry> decoded = DecodeEntry(table, start);
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_TRUE(CheckEntry(decoded->ToEntry())) << "entry " << entries;
    ASSERT_TRUE(EncodeEntry(decoded->ToEntry(), again));
    start = decoded->end + 1;
  }
  // Without a lower bound, a table that came out empty would pass both the loop and the comparison
  // below.
  EXPECT_GT(entries, 40);
  // Giving both ends of both ranges makes std::equal compare the lengths too, so extra elements at
  // the end of either fail the test.
  EXPECT_TRUE(std::equal(table.begin(), table.end(), again.begin(), again.end()));
}

TEST(ActionFormat, EncoderRefusesWhatTheEncodingCannotHold) {
  struct Case {
    const char* what;
    Entry entry;
  };
  // The values lie just past what the fields hold: 64 needs more than six bits, condition code 32
  // more than five, argument 1024 more than ten, and 32768 is one above the largest number.
  const Case cases[] = {
      {"verb", {32768, 0, {}, {{0}}, {0}}},
      {"noun", {1, -1, {}, {{0}}, {0}}},
      {"match value", {1, 0, {Preposition(64)}, {{0}}, {0}}},
      {"no kind", {1, 0, {MatchItem{}}, {{0}}, {0}}},
      {"second noun", {1, 0, {Particle(2, 40000)}, {{0}}, {0}}},
      {"no condition", {1, 0, {}, {}, {0}}},
      {"condition code", {1, 0, {}, {{32}}, {0}}},
      {"argument", {1, 0, {}, {{1, 1024}}, {0}}},
      {"match list of 16", {1, 0, std::vector<MatchItem>(16, Preposition(0)), {{0}}, {0}}},
      {"command list of 17", {1, 0, {}, {{0}}, std::vector<int>(17, 0)}},
      {"empty command list", {1, 0, {}, {{0}}, {}}},
      {"command value", {1, 0, {}, {{0}}, {opcode::kSet, -2}}},
  };
  for (const Case& c : cases) {
    // The element already there shows that a refused entry leaves the table as it was, with no
    // header or verb written before the error was found.
    std::vector<Int16> out = {7};
    EXPECT_FALSE(EncodeEntry(c.entry, out)) << c.what;
    EXPECT_EQ(out.size(), 1u) << c.what << ": nothing appended";
  }
  const Entry most{
      1, 0, std::vector<MatchItem>(15, Preposition(0)), {{0}}, std::vector<int>(16, 0)};
  EXPECT_TRUE(CheckEntry(most));
  // One header, a verb and a noun, 15 match elements, one condition word of two elements and 16
  // commands make 36.
  EXPECT_EQ(Encoded(most).size(), 1u + 2 + 15 + 2 + 16);
}

TEST(ActionFormat, ChecksFindEncodableEntriesThatDoNotRunAsWritten) {
  const std::pair<const char*, Entry> cases[] = {
      {"a command without its argument", {1, 0, {}, {{0}}, {opcode::kSet}}},
      {"two of three arguments", {1, 0, {}, {{0}}, {opcode::kDivide, 1, 2}}},
      {"a two-word condition with one", {1, 0, {}, {{5, 1}}, {0}}},
      {"a one-word condition with two", {1, 0, {}, {{8, 1, 2}}, {0}}},
      {"an automatic entry with a match list", {0, 100, {Preposition(0)}, {{0}}, {0}}},
  };
  for (const auto& [what, entry] : cases) {
    EXPECT_FALSE(CheckEntry(entry)) << what;
    std::vector<Int16> out;
    // The encoder looks only at whether each value fits its place, so these entries encode; how
    // the values belong together is left to CheckEntry.
    EXPECT_TRUE(EncodeEntry(entry, out)) << what;
  }
}

TEST(ActionFormat, DecoderSaysWhatDoesNotFitAndWhere) {
  struct Case {
    const char* what;
    std::vector<Int16> table;
    const char* message;
  };
  const auto word = [](int code, int argument, bool last) {
    const ConditionWordElements w = EncodeConditionWord(code, argument, last);
    return std::vector<Int16>{w.first, w.second};
  };
  // The header still promises two command elements after one is taken away, so the list runs past
  // the end of the table.
  std::vector<Int16> cut = Encoded({1, 0, {}, {{0}}, {0, 0}});
  cut.pop_back();
  // Header 0x20 allows two match elements and one command element. The particle at element 3 uses
  // the first, and 0x81 at element 4 asks for another element where the list has already ended.
  std::vector<Int16> particle = {0x20, 1, 0, 0x80 | 2, 0x81};  // second noun needs two
  const std::vector<Int16> end_word = word(0, 0, true);
  particle.insert(particle.end(), end_word.begin(), end_word.end());
  particle.push_back(0);
  std::vector<Int16> two_word = {0x00, 1, 0};
  // Condition 5 takes two words, but the end marker on its first word closes the list before the
  // second.
  const std::vector<Int16> first_marked = word(5, 1, true);
  two_word.insert(two_word.end(), first_marked.begin(), first_marked.end());
  two_word.push_back(0);
  std::vector<Int16> crossing = Encoded({1, 0, {}, {{0}}, {0}});
  // The command is element 5, after the header, verb, noun and one condition word. The header
  // gives the list one element, which leaves no room for the argument.
  crossing.back() = opcode::kSet;  // a command whose argument lies past the list
  const Case cases[] = {
      {"cut off", cut, "runs past the table's last element"},
      {"particle", particle, "second noun of the particle at element 3"},
      {"two words", two_word, "condition at element 3 of two words"},
      {"commands", crossing, "command 58 at element 5 runs past"},
  };
  for (const Case& c : cases) {
    const Result<DecodedEntry> decoded = DecodeEntry(c.table, 0);
    ASSERT_FALSE(decoded) << c.what;
    EXPECT_NE(decoded.error().message.find(c.message), std::string::npos)
        << c.what << ": " << decoded.error().message;
    EXPECT_NE(decoded.error().message.find("entry at element 0"), std::string::npos) << c.what;
  }
}

}  // namespace
}  // namespace korv::action_format
