// Selecting an entry for a command: the verb and noun fields and the match
// list of preposition, particle (with second noun) and adverb alternatives.
#include <gtest/gtest.h>

#include "engine/scan_fixture.h"

namespace korv::testing {
namespace {

constexpr int kVerb = 3;
constexpr int kIn = 4;
constexpr int kOn = 5;
constexpr int kWith = 9;
constexpr int kQuickly = 6;
constexpr int kSlowly = 7;

struct MatchCase {
  const char* name;
  std::vector<action_format::MatchItem> match;
  int prep = 0;
  int partp = 0;
  int noun2 = 0;
  int adverb = 0;
  bool accepted = false;
};

TEST(ScanMatch, MatchListDecidesWhetherTheEntryAnswers) {
  const std::vector<MatchCase> cases = {
      {"empty list, no particle", {}, 0, 0, 0, 0, true},
      {"empty list, any preposition", {}, kIn, 0, 0, kQuickly, true},
      {"empty list rejects a particle", {}, 0, kWith, 2, 0, false},
      {"IN or ON: IN", {Preposition(kIn), Preposition(kOn)}, kIn, 0, 0, 0, true},
      {"IN or ON: ON", {Preposition(kIn), Preposition(kOn)}, kOn, 0, 0, 0, true},
      {"IN or ON: another preposition", {Preposition(kIn), Preposition(kOn)}, 8, 0, 0, 0, false},
      {"IN or ON: no preposition", {Preposition(kIn), Preposition(kOn)}, 0, 0, 0, 0, false},
      {"IN, ON or none: none",
       {Preposition(kIn), Preposition(kOn), Preposition(1)},
       0,
       0,
       0,
       0,
       true},
      {"IN, ON or none: another",
       {Preposition(kIn), Preposition(kOn), Preposition(1)},
       8,
       0,
       0,
       0,
       false},
      {"any preposition", {Preposition(0)}, 8, 0, 0, 0, true},
      {"preposition list rejects a particle", {Preposition(0)}, 0, kWith, 0, 0, false},
      {"any particle, any second noun", {Particle(0, 0)}, 0, kWith, 12, 0, true},
      {"any particle also without one", {Particle(0, 0)}, 0, 0, 0, 0, true},
      {"WITH 12: WITH 12", {Particle(kWith, 12)}, 0, kWith, 12, 0, true},
      {"WITH 12: WITH 13", {Particle(kWith, 12)}, 0, kWith, 13, 0, false},
      {"WITH 12: no particle", {Particle(kWith, 12)}, 0, 0, 0, 0, false},
      {"WITH 12: another particle", {Particle(kWith, 12)}, 0, 8, 12, 0, false},
      {"second noun of two elements", {Particle(kWith, 200)}, 0, kWith, 200, 0, true},
      {"no particle or WITH 12: none", {Particle(1), Particle(kWith, 12)}, 0, 0, 0, 0, true},
      {"no particle or WITH 12: WITH 12",
       {Particle(1), Particle(kWith, 12)},
       0,
       kWith,
       12,
       0,
       true},
      {"no particle or WITH 12: WITH 3", {Particle(1), Particle(kWith, 12)}, 0, kWith, 3, 0, false},
      {"particle alternatives end at another kind",
       {Particle(kWith, 12), Preposition(8)},
       0,
       8,
       0,
       0,
       false},
      {"QUICKLY: QUICKLY", {AdverbItem(kQuickly)}, 0, 0, 0, kQuickly, true},
      {"QUICKLY: SLOWLY", {AdverbItem(kQuickly)}, 0, 0, 0, kSlowly, false},
      {"QUICKLY: no adverb", {AdverbItem(kQuickly)}, 0, 0, 0, 0, false},
      {"QUICKLY or none: none", {AdverbItem(kQuickly), AdverbItem(1)}, 0, 0, 0, 0, true},
      {"QUICKLY or none: SLOWLY", {AdverbItem(kQuickly), AdverbItem(1)}, 0, 0, 0, kSlowly, false},
      {"IN then QUICKLY", {Preposition(kIn), AdverbItem(kQuickly)}, kIn, 0, 0, kQuickly, true},
      {"IN then QUICKLY: wrong adverb",
       {Preposition(kIn), AdverbItem(kQuickly)},
       kIn,
       0,
       0,
       kSlowly,
       false},
      {"IN then QUICKLY: wrong preposition",
       {Preposition(kIn), AdverbItem(kQuickly)},
       kOn,
       0,
       0,
       kQuickly,
       false},
      // Without particle items only the last item is tested, as an adverb.
      {"adverb before a preposition is passed over",
       {AdverbItem(kQuickly), Preposition(kIn)},
       8,
       0,
       0,
       kSlowly,
       true},
      {"WITH then QUICKLY",
       {Particle(kWith, 0), AdverbItem(kQuickly)},
       0,
       kWith,
       2,
       kQuickly,
       true},
      {"WITH then QUICKLY: wrong adverb",
       {Particle(kWith, 0), AdverbItem(kQuickly)},
       0,
       kWith,
       2,
       kSlowly,
       false},
      {"no particle then QUICKLY", {Particle(1, 0), AdverbItem(kQuickly)}, 0, 0, 0, kQuickly, true},
      {"no particle then QUICKLY: none", {Particle(1, 0), AdverbItem(kQuickly)}, 0, 0, 0, 0, false},
      {"IN, WITH 12, QUICKLY",
       {Preposition(kIn), Particle(kWith, 12), AdverbItem(kQuickly)},
       kIn,
       kWith,
       12,
       kQuickly,
       true},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScanBench bench;
    bench.Load({{kVerb, 0, c.match, {{0}}, {1}}});
    bench.Command(kVerb);
    ParsedCommand& command = bench.game.parser.command;
    command.Prep = static_cast<Int16>(c.prep);
    command.Partp = static_cast<Int16>(c.partp);
    command.Noun2 = static_cast<Int16>(c.noun2);
    command.Adverb = static_cast<Int16>(c.adverb);
    EXPECT_EQ(bench.Scan(), c.accepted ? "m1" : kNotUnderstood);
    EXPECT_TRUE(bench.host.system.reports.empty());
  }
}

TEST(ScanMatch, ConditionsBeginAfterTheMatchListWhereverTheTestStopped) {
  // The test accepts at the first adverb and never reads the second one; the
  // conditions (flag 3 set) must still be read after the whole list.
  ScanBench bench;
  bench.Load({{kVerb, 0, {Particle(1), AdverbItem(kQuickly), AdverbItem(kSlowly)}, {{8, 3}}, {1}}});
  bench.game.state.SetFlag(3, true);
  bench.Command(kVerb);
  bench.game.parser.command.Adverb = kQuickly;
  EXPECT_EQ(bench.Scan(), "m1");

  // Rejected at the first preposition after reading one item of three.
  ScanBench other;
  other.Load(
      {{kVerb, 0, {Preposition(kIn), AdverbItem(kQuickly), AdverbItem(kSlowly)}, {{8, 3}}, {1}},
       {kVerb, 0, {}, {{0}}, {2}}});
  other.Command(kVerb);
  other.game.parser.command.Prep = kOn;
  EXPECT_EQ(other.Scan(), "m2");
}

TEST(ScanMatch, VerbAndNounFields) {
  ScanBench bench;
  bench.Load({{kVerb + 1, 0, {}, {{0}}, {1}},  // another verb
              {kVerb, 8, {}, {{0}}, {2}},      // another noun
              {kVerb, 7, {}, {{0}}, {3}},      // this noun
              {kVerb, 0, {}, {{0}}, {4}}});    // any noun
  bench.Command(kVerb, 7);
  EXPECT_EQ(bench.Scan(), "m3");

  bench.ClearScreen();
  bench.Command(kVerb, 9);
  EXPECT_EQ(bench.Scan(), "m4");

  // A verb that matches with a noun that differs leaves the command not
  // understood.
  ScanBench lone;
  lone.Load({{kVerb, 8, {}, {{0}}, {1}}});
  lone.Command(kVerb, 7);
  EXPECT_EQ(lone.Scan(), kNotUnderstood);
  EXPECT_TRUE(lone.Flag(flag::kStopScan));
}

// Entries that the scan accepts without the match-list test read their
// conditions right after the noun field, whatever match-list length their
// header declares.

// The table of the entries, whose last entry's header then declares its two
// condition elements a match list: its conditions (flag 1 set) and its
// command list (message 1) are found only when the conditions are read
// right after the noun field.
std::vector<Int16> LastEntryWithMatchList(std::initializer_list<Entry> before, int verb, int noun) {
  std::vector<Int16> table = testing::EncodeTable(before);
  const std::size_t header = table.size();
  testing::AppendEntry(table, {verb, noun, {}, {{8, 1}}, {1}});
  table[header] = static_cast<Int16>(table[header] + 2 * 16);
  return table;
}

TEST(ScanMatch, EntriesAcceptedWithoutTheMatchTestReadConditionsAfterTheNoun) {
  struct Case {
    const char* name;
    std::vector<Int16> table;
    int verb;
    bool catch_all;
    const char* screen;
  };
  const Case cases[] = {
      {"automatic entry", LastEntryWithMatchList({}, 0, 100), 0, false, "m1"},
      {"continuation in a command scan",
       LastEntryWithMatchList({{kVerb, 0, {}, {{0}}, {opcode::kContinue, 2}}}, 0, 0), kVerb, false,
       "m2 m1"},
      {"catch-all entry", LastEntryWithMatchList({}, 9, 8), kVerb, true, "m1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScanBench bench;
    bench.game.state.SetFlag(1, true);
    bench.game.state.SetFlag(flag::kCatchAll, c.catch_all);
    bench.LoadElements(c.table);
    bench.Command(c.verb);
    bench.host.random.fractions = {0.0};
    // Passing over the entry afterwards follows its header and runs into the
    // table's end, which ends the scan.
    EXPECT_EQ(bench.Scan(), c.screen);
  }
}

}  // namespace
}  // namespace korv::testing
