// The command scan: where it starts, the catch-all entry, and the two
// answers to a command that nothing carried out.
#include <gtest/gtest.h>

#include "engine/scan_fixture.h"

namespace korv::testing {
namespace {

constexpr int kVerb = 3;
const Condition kFails{9, 7};  // flag 7 is set

TEST(ScanCommand, FailureAnswers) {
  struct Case {
    const char* name;
    std::initializer_list<Entry> table;
    std::string screen;
  };
  const Case cases[] = {
      {"no entry with the verb", {{kVerb + 1, 0, {}, {{0}}, {1}}}, kNotUnderstood},
      {"the verb's entries all fail",
       {{kVerb, 0, {}, {kFails}, {1}}, {kVerb, 0, {}, {kFails}, {2}}},
       kCannotDo},
      {"a failing entry, then one that holds",
       {{kVerb, 0, {}, {kFails}, {1}}, {kVerb, 0, {}, {{0}}, {2}}},
       "m2"},
      {"the table ends after the last entry", {{0, 100, {}, {{0}}, {5}}}, kNotUnderstood},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScanBench bench;
    bench.game.state.SetFlag(7, true);
    bench.Load(c.table);
    bench.Command(kVerb);
    EXPECT_EQ(bench.Scan(), c.screen);
    EXPECT_EQ(bench.Flag(flag::kStopScan), c.screen == kNotUnderstood || c.screen == kCannotDo);
  }
}

TEST(ScanCommand, AFailureDropsTheRestOfTheLine) {
  ScanBench bench;
  bench.Load({{kVerb + 1, 0, {}, {{0}}, {1}}});
  bench.Command(kVerb);
  bench.game.parser.NextCommandStart = 3;
  EXPECT_EQ(bench.Scan(), kNotUnderstood + "\nThe rest of your input was ignored.");
  EXPECT_EQ(bench.game.parser.NextCommandStart, 0);
}

TEST(ScanCommand, StartsAtTheFirstEntryWithAVerb) {
  // A loop end with no loop open shows the number of its entry.
  ScanBench bench;
  bench.Load({{0, 100, {}, {{0}}, {5}},
              {0, 100, {}, {{0}}, {6}},
              {kVerb, 0, {}, {{0}}, {opcode::kLoopEnd}}});
  bench.Command(kVerb);
  EXPECT_EQ(bench.Scan(), "*** ERR *** NO 112 TO MATCH 113. CMD: 2");
  ASSERT_TRUE(bench.game.scan.FirstVerbEntry);
  EXPECT_EQ(bench.game.scan.FirstVerbEntry->entry_number, 2);

  // Once learned, the automatic entries are not read again: breaking them
  // changes nothing.
  bench.game.state.ActionTable[0] = 0xFF;
  bench.ClearScreen();
  EXPECT_EQ(bench.Scan(), "*** ERR *** NO 112 TO MATCH 113. CMD: 2");
  EXPECT_TRUE(bench.host.system.reports.empty());

  // Until the game starts again.
  ForgetFirstVerbEntry(bench.game);
  bench.game.state.ActionTable[0] = 0;
  bench.ClearScreen();
  EXPECT_EQ(bench.Scan(), "*** ERR *** NO 112 TO MATCH 113. CMD: 2");
}

TEST(ScanCommand, CatchAllTakesTheFirstEntryWithAVerb) {
  struct Case {
    const char* name;
    bool catch_all;
    std::vector<Condition> conditions;
    const char* screen;
  };
  const Case cases[] = {
      {"catch-all entry holds", true, {{0}}, "m1"},
      {"catch-all entry fails: the scan goes on", true, {kFails}, "m2"},
      {"without the flag the verb decides", false, {{0}}, "m2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScanBench bench;
    bench.game.state.SetFlag(7, true);
    bench.game.state.SetFlag(flag::kCatchAll, c.catch_all);
    // The catch-all entry's verb and noun differ from the command's.
    bench.Load(
        {{0, 100, {}, {{0}}, {5}}, {9, 8, {}, c.conditions, {1}}, {kVerb, 0, {}, {{0}}, {2}}});
    bench.Command(kVerb);
    EXPECT_EQ(bench.Scan(), c.screen);
  }
}

TEST(ScanCommand, CatchAllSkipsTheMatchListTest) {
  // An empty match list would reject a command with a particle.
  ScanBench bench;
  bench.game.state.SetFlag(flag::kCatchAll, true);
  bench.Load({{9, 8, {}, {{0}}, {1}}});
  bench.Command(kVerb);
  bench.game.parser.command.Partp = 5;
  EXPECT_EQ(bench.Scan(), "m1");
}

}  // namespace
}  // namespace korv::testing
