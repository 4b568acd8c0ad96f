// The automatic scan: the entries at the head of the table, each with its
// chance, run every turn.
#include <gtest/gtest.h>

#include "engine/scan_fixture.h"
#include "game/turn_loop.h"

namespace korv::testing {
namespace {

constexpr int kVerb = 3;
// This condition holds while flag 7 is clear, so a test that wants it to fail must set the flag
// first.
const Condition kFails{9, 7};  // flag 7 is set

// Verb 0 marks an entry as automatic, and its noun field then carries the chance in percent. The
// default condition holds, so an entry built without conditions depends on its chance alone.
Entry Automatic(int chance, std::vector<int> commands, std::vector<Condition> conditions = {{0}}) {
  return {0, chance, {}, std::move(conditions), std::move(commands)};
}

TEST(ScanAutomatic, ChanceInPercent) {
  struct Case {
    int chance;
    double fraction;
    bool runs;
  };
  // The draw times 100 must stay below the chance. For chance 50, 0.495 gives 49.5 and runs, while
  // 0.50 gives exactly 50 and does not. Chance 0 therefore fails even on a draw of 0.0, and
  // anything from 100 up succeeds on every draw.
  const Case cases[] = {
      {0, 0.0, false},   {100, 0.999, true}, {150, 0.999, true}, {50, 0.49, true},
      {50, 0.495, true}, {50, 0.50, false},  {1, 0.0, true},     {1, 0.01, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "chance " << c.chance << ", fraction " << c.fraction);
    ScanBench bench;
    bench.Load({Automatic(c.chance, {1}), {kVerb, 0, {}, {{0}}, {2}}});
    // Two draws are queued and one must be left over, which shows that the entry with a verb takes
    // none.
    bench.host.random.fractions = {c.fraction, 0.0};
    EXPECT_EQ(bench.Automatic(), c.runs ? "m1" : "");
    EXPECT_EQ(bench.host.random.fractions.size(), 1u);  // one draw per automatic entry
  }
}

TEST(ScanAutomatic, EveryAutomaticEntryRunsUntilTheFirstEntryWithAVerb) {
  ScanBench bench;
  bench.game.state.SetFlag(7, true);
  // The first entry with a verb ends the automatic part of the table, so message 5 stays unprinted
  // despite its chance of 100. The failure noted by the second entry outlasts the success of the
  // third.
  bench.Load({Automatic(100, {1}),
              Automatic(100, {2}, {kFails}),
              Automatic(100, {3}),
              {kVerb, 0, {}, {{0}}, {4}},
              Automatic(100, {5})});
  EXPECT_EQ(bench.Automatic(), "m1 m3");
  EXPECT_TRUE(bench.Flag(flag::kConditionsFailed));
  EXPECT_FALSE(bench.Flag(flag::kStopScan));  // an automatic scan never answers
}

TEST(ScanAutomatic, Continuations) {
  struct Case {
    const char* name;
    std::initializer_list<Entry> table;
    const char* screen;
  };
  // The chances are only 0 or 100, so no case depends on the draw. A chance-0 entry runs only
  // while continuation is on, and an entry with a chance switches it off even when its own
  // conditions fail, as the third case shows.
  const Case cases[] = {
      {"continue runs the continuation",
       {Automatic(100, {opcode::kContinue, 1}), Automatic(0, {2}), Automatic(100, {3})},
       "m1 m2 m3"},
      {"a continuation after a failing entry is a chance-0 entry",
       {Automatic(100, {opcode::kContinue, 1}, {kFails}), Automatic(0, {2}), Automatic(100, {3})},
       "m3"},
      {"an earlier entry left continuation on",
       {Automatic(100, {opcode::kContinue, 1}), Automatic(100, {2}, {kFails}), Automatic(0, {3})},
       "m1"},
      {"an entry with a chance ends the chain and is examined",
       {Automatic(100, {opcode::kContinue, 1}), Automatic(0, {2}), Automatic(100, {3}),
        Automatic(0, {4})},
       "m1 m2 m3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScanBench bench;
    bench.game.state.SetFlag(7, true);
    bench.Load(c.table);
    EXPECT_EQ(bench.Automatic(), c.screen);
  }
}

TEST(ScanAutomatic, AFailedCommandSkipsTheTurnsAutomaticActions) {
  ScanBench bench;
  bench.game.state.SetFlag(7, true);
  bench.Load({Automatic(100, {1}), {kVerb, 0, {}, {kFails}, {2}}});
  bench.Command(kVerb);
  EXPECT_EQ(bench.Scan(), kCannotDo);
  EXPECT_TRUE(bench.Flag(flag::kStopScan));
  // The stop flag left by the failed command makes this call skip the table and clear the flag, so
  // message 1 is missing now but returns on the next turn. The skip still counts as a finished
  // scan.
  EXPECT_EQ(RunAutomaticActions(bench.game), ScanOutcome::kFinished);
  EXPECT_EQ(bench.host.Screen(), kCannotDo);
  EXPECT_FALSE(bench.Flag(flag::kStopScan));
  EXPECT_EQ(bench.game.parser.command.Verb, kVerb);

  // The next turn's automatic actions run again.
  bench.ClearScreen();
  EXPECT_EQ(bench.Automatic(), "m1");
}

}  // namespace
}  // namespace korv::testing
