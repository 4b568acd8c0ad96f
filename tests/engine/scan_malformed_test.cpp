// Broken action tables: the scan never reads outside the table, never hangs
// on a table that ends too early, and a game that loops for ever can still
// be interrupted.
#include <gtest/gtest.h>

#include "base/splitmix_random.h"
#include "engine/scan_fixture.h"

namespace korv::testing {
namespace {

constexpr int kVerb = 3;

bool ReportedTableEnd(const ScanBench& bench) {
  for (const std::string& line : bench.host.system.reports)
    if (line.find("entry runs past the end of the action table") != std::string::npos) return true;
  return false;
}

struct BrokenTable {
  const char* name;
  std::vector<Int16> elements;
};

const BrokenTable kBrokenTables[] = {
    {"conditions without an end marker", {0x00, kVerb, 0, 0x00, 0x00, 0x00, 0x00}},
    {"header lengths beyond the table", {0xFF, kVerb, 0, 0x80, 0x00}},
    {"an automatic entry of lengths beyond the table", {0xFF, 0, 100, 0x80, 0x00}},
    {"ends inside the noun field", {0x00, kVerb, 0x81}},
    {"ends after a header byte", {0x00}},
    {"command list longer than the table", {0x0F, kVerb, 0, 0x80, 0x00, 1}},
    {"a second entry that ends early", {0x00, 9, 0, 0x80, 0x00, 1, 0x30, kVerb, 0, 0xC0}},
};

TEST(ScanMalformed, EntriesRunningPastTheEndEndTheScan) {
  for (const BrokenTable& table : kBrokenTables) {
    SCOPED_TRACE(table.name);
    for (int verb : {kVerb, 0}) {
      ScanBench bench;
      bench.LoadElements(table.elements);
      bench.Command(verb);
      bench.game.parser.command.Prep = 1;
      EXPECT_EQ(ActionScan(bench.game), ScanOutcome::kFinished);
      // An automatic scan stops at the first entry with a verb.
      if (verb != 0 || bench.game.state.ActionTable[1] == 0) {
        EXPECT_TRUE(ReportedTableEnd(bench));
      }
    }
  }
}

TEST(ScanMalformed, ACommandListCutOffByTheTableRunsWhatThereIs) {
  ScanBench bench;
  bench.LoadElements(
      {0x0F, kVerb, 0, 0x80, 0x00, 1});  // sixteen command elements declared, one there
  bench.Command(kVerb);
  EXPECT_EQ(bench.Scan(), "m1");
  EXPECT_TRUE(ReportedTableEnd(bench));
}

TEST(ScanMalformed, AnEmptyTable) {
  ScanBench bench;
  bench.LoadElements({});
  bench.Command(kVerb);
  EXPECT_EQ(bench.Scan(), kNotUnderstood);
  bench.ClearScreen();
  EXPECT_EQ(bench.Automatic(), "");
  EXPECT_TRUE(bench.host.system.reports.empty());
}

TEST(ScanMalformed, AnEntryEndingExactlyOnTheLastIndexIsWhole) {
  ScanBench bench;
  bench.Load({{kVerb, 0, {}, {{0}}, {opcode::kKeepLooking, 1}}});
  bench.Command(kVerb);
  EXPECT_EQ(bench.Scan(), "m1 " + kNotUnderstood);
  EXPECT_TRUE(bench.host.system.reports.empty());
}

TEST(ScanMalformed, RandomTablesNeitherCrashNorHang) {
  SplitMixRandom bytes(7);
  for (int round = 0; round < 3000; ++round) {
    std::vector<Int16> table(static_cast<std::size_t>(1 + bytes.NextFraction() * 300));
    for (Int16& element : table) {
      const double f = bytes.NextFraction();
      // Mostly small values, so that codes and words are often meaningful.
      element = static_cast<Int16>(f < 0.7 ? f * 20 : (f - 0.7) / 0.3 * 256);
    }
    for (int verb : {0, 1, 2, 5}) {
      ScanBench bench;
      bench.host.system.interrupt = true;  // a scan that loops ends at its next check
      bench.LoadElements(table);
      bench.game.state.HighestNoun = 10;
      bench.Command(verb, 1);
      bench.game.state.SetFlag(flag::kCatchAll, round % 5 == 0);
      try {
        ActionScan(bench.game);
      } catch (const ProgramExit& exit) {
        // A malformed command list, an interrupted loop, or a game that
        // ended (game over meeting the end of input).
        EXPECT_TRUE(exit.status == 1 || exit.status == 130 || exit.status == 0) << exit.status;
      }
    }
  }
}

TEST(ScanMalformed, AnEndlessLoopCanBeInterrupted) {
  const std::initializer_list<Entry> endless[] = {
      {{kVerb, 0, {}, {{0}}, {opcode::kRestart}}},
      {{kVerb, 0, {}, {{0}}, {opcode::kLoop}}, {0, 0, {}, {{0}}, {opcode::kLoopEnd}}},
  };
  for (const auto& table : endless) {
    ScanBench bench;
    bench.Load(table);
    bench.Command(kVerb);
    bench.host.system.interrupt = true;
    try {
      bench.Scan();
      FAIL() << "the scan ended";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.status, 130);
      EXPECT_EQ(exit.report, "");
    }
  }
}

}  // namespace
}  // namespace korv::testing
