// The scan flow commands: continuation, keep going, restart, command
// substitution, the understood and done marks, and loops.
#include <gtest/gtest.h>

#include "engine/scan_fixture.h"
#include "game/turn_loop.h"

namespace korv::testing {
namespace {

constexpr int kVerb = 3;
const Condition kFails{9, 7};  // flag 7 clear: flag 7 is set below
// Fails until some condition list has failed, then holds. An entry using it can so behave
// differently on a second pass, which is how the tests below end their loops and restarts.
const Condition kAfterFailure{8, flag::kConditionsFailed};
// Verb and noun are both 0. In the command lists a small number such as 2 prints message 2, seen
// on the screen as m2, so the screen text shows which entries ran and in what order.
Entry Continuation(std::vector<int> commands, std::vector<Condition> conditions = {{0}}) {
  return {0, 0, {}, std::move(conditions), std::move(commands)};
}
Entry Answer(std::vector<int> commands, std::vector<Condition> conditions = {{0}}) {
  return {kVerb, 0, {}, std::move(conditions), std::move(commands)};
}

std::string RunCommandScan(ScanBench& bench) {
  // kFails depends on this flag. The table must be loaded before the call.
  bench.game.state.SetFlag(7, true);
  bench.Command(kVerb);
  return bench.Scan();
}

TEST(Flow, ContinuationChains) {
  struct Case {
    const char* name;
    // The entries live only as long as the array of cases that is initialised from them; a copy of
    // a Case kept beyond that would point at dead entries.
    std::initializer_list<Entry> table;
    const char* screen;
  };
  // In the keep going case the entry with message 3 ends the chain and is itself passed over,
  // though its verb matches. The scan then goes on and finds message 4. Without keep going the
  // scan stops where the chain ends.
  const Case cases[] = {
      {"continue runs the continuations up to the next entry with a verb",
       {Answer({opcode::kContinue, 1}), Continuation({2}), Continuation({3}), Answer({4})},
       "m1 m2 m3"},
      {"without continue the first entry ends the scan",
       {Answer({1}), Continuation({2}), Answer({4})},
       "m1"},
      {"discontinue ends the chain",
       {Answer({opcode::kContinue, 1}), Continuation({opcode::kDiscontinue, 2}), Continuation({3})},
       "m1 m2"},
      {"loop begins a chain too",
       {Answer({opcode::kLoop, 1}), Continuation({2}), Answer({4})},
       "m1 m2"},
      {"a failing continuation is passed over",
       {Answer({opcode::kContinue, 1}), Continuation({2}, {kFails}), Continuation({3})},
       "m1 m3"},
      {"keep going passes over the entry ending the chain",
       {Answer({opcode::kKeepLooking, opcode::kContinue, 1}), Continuation({2}), Answer({3}),
        Answer({4})},
       "m1 m2 m4"},
      {"stop stops after keep going",
       {Answer({opcode::kKeepLooking, opcode::kStop, opcode::kUnderstood, opcode::kDone, 1}),
        Answer({2})},
       "m1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScanBench bench;
    bench.Load(c.table);
    EXPECT_EQ(RunCommandScan(bench), c.screen);
  }
}

TEST(Flow, ContinuationWithAChanceInACommandScan) {
  // The continuation's noun field, 50, is its chance in percent: 0.60 misses and 0.49 hits. A miss
  // passes over that entry only, and the chain goes on to message 3.
  for (const auto& [fraction, screen] : {std::pair{0.60, "m1 m3"}, std::pair{0.49, "m1 m2 m3"}}) {
    ScanBench bench;
    bench.Load({Answer({opcode::kContinue, 1}), {0, 50, {}, {{0}}, {2}}, Continuation({3})});
    bench.host.random.fractions = {fraction};
    EXPECT_EQ(RunCommandScan(bench), screen);
    EXPECT_TRUE(bench.host.random.fractions.empty());
  }
}

TEST(Flow, KeepGoingAndTheFailureAnswers) {
  struct Case {
    const char* name;
    std::vector<int> commands;
    std::string screen;
  };
  // After keep_looking the entry no longer counts as an answer, so a scan that finds no other one
  // ends with a failure text. The understood mark changes which text is printed, and only
  // understood and done together suppress it.
  const Case cases[] = {
      {"keep_looking with no later entry", {opcode::kKeepLooking, 1}, "m1 " + kNotUnderstood},
      {"understood after keep_looking: understood but not done",
       {opcode::kKeepLooking, opcode::kUnderstood, 1},
       "m1 " + kCannotDo},
      {"done after keep_looking alone is still not understood",
       {opcode::kKeepLooking, opcode::kDone, 1},
       "m1 " + kNotUnderstood},
      {"understood and done after keep_looking",
       {opcode::kKeepLooking, opcode::kUnderstood, opcode::kDone, 1},
       "m1"},
      {"understood alone changes nothing", {opcode::kUnderstood, 1}, "m1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScanBench bench;
    bench.Load({Answer(c.commands), {kVerb + 1, 0, {}, {{0}}, {5}}});
    EXPECT_EQ(RunCommandScan(bench), c.screen);
  }
  ScanBench later;
  later.Load({Answer({opcode::kKeepLooking, 1}), {kVerb + 1, 0, {}, {{0}}, {5}}, Answer({2})});
  EXPECT_EQ(RunCommandScan(later), "m1 m2");
}

TEST(Flow, RestartBeginsAtTheTablesFirstEntry) {
  // The first pass fails the first answer, which sets ConditionsFailedFlag;
  // after the restart it holds. The automatic entry never matches.
  ScanBench bench;
  // On the second pass the entry with message 2 holds and ends the scan before the restart is
  // reached again, so there is no endless loop. Message 6 is missing because the restart leaves
  // the rest of its list unrun.
  bench.Load({{0, 100, {}, {{0}}, {5}},
              Answer({2}, {kAfterFailure}),
              Answer({1, opcode::kRestart, 6}),
              Answer({4})});
  EXPECT_EQ(RunCommandScan(bench), "m1 m2");
  EXPECT_TRUE(bench.host.random.fractions.empty());
}

TEST(Flow, SubstitutionInAnAutomaticScanMakesItACommandScan) {
  ScanBench bench;
  // The substitution takes verb and noun from its list, and the commands after it still run,
  // giving m1. The scan then goes on with the next entry as a command scan: verb 0 and noun 8 do
  // not match, noun 7 does.
  bench.Load({{0, 100, {}, {{0}}, {opcode::kInstead, kVerb, 7, 1}},
              {0, 100, {}, {{0}}, {5}},  // no longer an automatic entry
              {kVerb, 8, {}, {{0}}, {6}},
              {kVerb, 7, {}, {{0}}, {2}},
              {kVerb, 0, {}, {{0}}, {3}}});
  ParsedCommand& c = bench.game.parser.command;
  c = ParsedCommand{};
  // Values other than 0 are put in place so that the clearing of Prep, Adverb and Withsz can be
  // seen.
  c.Verb = 9;
  c.Prep = 4;
  c.Adverb = 5;
  bench.game.state.SetCounter(counter::kWithsz, 2);
  EXPECT_EQ(RunAutomaticActions(bench.game), ScanOutcome::kFinished);
  EXPECT_EQ(bench.host.Screen(), "m1 m2");
  EXPECT_EQ(c.Verb, 9);  // put back by the turn loop
  EXPECT_EQ(c.Noun, 7);
  EXPECT_EQ(c.Prep, 0);
  EXPECT_EQ(c.Adverb, 0);
  const GameState& s = bench.game.state;
  EXPECT_EQ(s.Counter(counter::kWithsz), 0);
  EXPECT_EQ(s.Counter(counter::kRememberedVerb), kVerb);
  EXPECT_EQ(s.Counter(counter::kRememberedVerb + 1), 7);
}

TEST(Flow, SubstitutionLooksOnlyAfterTheEntry) {
  ScanBench bench;
  bench.Load({{kVerb + 1, 0, {}, {{0}}, {5}},
              Answer({opcode::kInstead, kVerb + 1, 0, 1}),
              {kVerb + 1, 0, {}, {{0}}, {2}}});
  EXPECT_EQ(RunCommandScan(bench), "m1 m2");
}

TEST(Flow, RestoringTheRememberedCommand) {
  ScanBench bench;
  bench.Load({{kVerb + 1, 0, {}, {{0}}, {opcode::kResumeCommand, 1}},
              {kVerb + 1, 0, {}, {{0}}, {5}},
              {kVerb, 7, {}, {{0}}, {2}}});
  bench.Command(kVerb, 7);
  bench.game.parser.command.Adverb = 4;
  // The command must be remembered before the next one replaces it. Scan is called directly below,
  // because RunCommandScan would enter kVerb again and hide the restoring.
  RememberCommand(bench.game);
  bench.Command(kVerb + 1);
  bench.game.state.SetCounter(counter::kWithsz, 3);
  EXPECT_EQ(bench.Scan(), "m1 m2");
  const ParsedCommand& c = bench.game.parser.command;
  EXPECT_EQ(c.Verb, kVerb);
  EXPECT_EQ(c.Noun, 7);
  EXPECT_EQ(c.Adverb, 4);
  EXPECT_EQ(bench.game.state.Counter(counter::kWithsz), 3);
}

TEST(Flow, LoopEndWithoutALoopStart) {
  ScanBench bench;
  // With the echo on, the printer gets what passes through the text writer, so its text tells the
  // error line apart from the messages.
  bench.game.parser.PrinterEcho = true;
  // Entry 5 ends a loop with no loop open; the mark it leaves makes the next
  // entry a loop start, which the break of the continuation then drops.
  bench.Load({{9, 0, {}, {{0}}, {0}},
              {9, 0, {}, {{0}}, {0}},
              {9, 0, {}, {{0}}, {0}},
              {9, 0, {}, {{0}}, {0}},
              {9, 0, {}, {{0}}, {0}},
              Answer({opcode::kLoopEnd, opcode::kContinue, 1}),
              Continuation({2, opcode::kBreak, opcode::kLoopEnd})});
  EXPECT_EQ(RunCommandScan(bench), "*** ERR *** NO 112 TO MATCH 113. CMD: 5\nm1 m2");
  EXPECT_EQ(bench.host.printer.text, "m1 m2 ");  // not through the text writer
  EXPECT_TRUE(bench.host.system.reports.empty());
}

TEST(Flow, LoopBodyRunsUntilItBreaks) {
  // The body's first entry fails on the first round (setting
  // ConditionsFailedFlag) and breaks the loop on the second.
  ScanBench bench;
  // Round one prints m2 and jumps back to the failed entry, which now holds and breaks. The break
  // does not leave the body at once: m2 is printed again and the loop end then falls through,
  // giving m1 m2 m2.
  bench.Load({Answer({opcode::kLoop, 1}), Continuation({opcode::kBreak}, {kAfterFailure}),
              Continuation({2, opcode::kLoopEnd}), Answer({4})});
  EXPECT_EQ(RunCommandScan(bench), "m1 m2 m2");
  EXPECT_EQ(bench.game.scan.loop_depth, 0);

  ScanBench once;
  once.Load({Answer({opcode::kLoop, opcode::kBreak, 1}), Continuation({2, opcode::kLoopEnd}),
             Continuation({3})});
  EXPECT_EQ(RunCommandScan(once), "m1 m2 m3");
}

TEST(Flow, NestedLoops) {
  ScanBench bench;
  // The inner break touches only the innermost loop, so the loop end after message 4 still jumps
  // back once. That jump runs the second entry again, which opens a new inner loop for the second
  // round.
  bench.Load(
      {Answer({opcode::kLoop, 1}), Continuation({opcode::kLoop, 2}),  // outer loop start
       Continuation({3, opcode::kBreak, opcode::kLoopEnd}),           // inner loop: one round
       Continuation({opcode::kBreak}, {kAfterFailure}),  // the outer loop's break, second round
       Continuation({4, opcode::kLoopEnd}), Answer({5})});
  EXPECT_EQ(RunCommandScan(bench), "m1 m2 m3 m4 m2 m3 m4");
  EXPECT_EQ(bench.game.scan.loop_depth, 0);
  EXPECT_TRUE(bench.host.system.reports.empty());
}

TEST(Flow, DroppingLoopStarts) {
  ScanBench bench;
  bench.Load({Answer({opcode::kLoop, 1}), Continuation({opcode::kLoop, 2}),
              Continuation({3, opcode::kDropLoop}), Continuation({opcode::kClearLoops, 6})});
  EXPECT_EQ(RunCommandScan(bench), "m1 m2 m3 m6");
  EXPECT_EQ(bench.game.scan.loop_depth, 0);
  EXPECT_FALSE(bench.game.scan.LoopMarkPending);
  EXPECT_TRUE(bench.host.system.reports.empty());

  // Nothing to drop: the stack stays empty.
  ScanBench empty;
  // With no loop open, dropping and breaking are silent; only the loop end makes a report.
  empty.Load({Answer({opcode::kDropLoop, opcode::kBreak, opcode::kLoopEnd, 1})});
  EXPECT_EQ(RunCommandScan(empty), "m1");
  EXPECT_EQ(empty.game.scan.loop_depth, 0);
  ASSERT_EQ(empty.host.system.reports.size(), 1u);
  EXPECT_NE(empty.host.system.reports[0].find("loop end with no open loop"), std::string::npos);
}

TEST(Flow, LoopStartsBeyondTheSystemsElevenAreReportedAndBeyondTheBoundRefused) {
  std::vector<Int16> table = testing::EncodeTable({Answer({opcode::kLoop})});
  // A loop command makes the entry after it the loop start. The kLoopStackBound + 1 continuations
  // are thus one start too many, and the last is refused. Entries count from 0, so the twelfth
  // start falls on entry 12.
  for (int i = 0; i <= kLoopStackBound; ++i)
    testing::AppendEntry(table, Continuation({opcode::kLoop}));
  ScanBench bench;
  bench.LoadElements(table);
  RunCommandScan(bench);
  EXPECT_EQ(bench.game.scan.loop_depth, kLoopStackBound);
  // Each loop start past the eleventh is reported, once for its entry.
  ASSERT_EQ(bench.host.system.reports.size(),
            static_cast<std::size_t>(kLoopStackBound + 1 - kSystemLoopDepth));
  EXPECT_NE(bench.host.system.reports[0].find("entry 12: too many open loops (12)"),
            std::string::npos)
      << bench.host.system.reports[0];
}

}  // namespace
}  // namespace korv::testing
