// Passing over entries of every shape: verb, noun and second-noun fields of
// one and of two elements, match lists of every kind, conditions of one and
// of two words and commands with arguments, far from the table's end and
// right at it.
#include <gtest/gtest.h>

#include "engine/scan_fixture.h"

namespace korv::testing {
namespace {

constexpr int kVerb = 3;

// Entries that a command with kVerb and no noun passes over, each in its own
// way; the last entry answers it.
std::vector<Entry> PassedOver() {
  return {
      {150,
       200,
       {Preposition(2), Particle(4, 200), AdverbItem(3)},
       {{20, 5, 300}, {8, 1}},
       {128, opcode::kSet, 42}},
      {0, 50, {}, {{0}}, {1}},
      {kVerb, 7, {Particle(0, 0)}, {{3, 1}, {9, 2}}, {2}},
      {kVerb, 0, {}, {{9, 7}}, {3}},  // flag 7 is set: the conditions fail
      {149, 0, {}, {{0}}, std::vector<int>(16, 0)},
  };
}

TEST(ScanPassOver, EveryShapeIsPassedOverToTheEntryThatAnswers) {
  for (int copies : {1, 40}) {
    SCOPED_TRACE(copies);
    std::vector<Int16> elements;
    for (int i = 0; i < copies; ++i)
      for (const Entry& e : PassedOver()) testing::AppendEntry(elements, e);
    testing::AppendEntry(elements, {kVerb, 0, {}, {{0}}, {9}});
    ScanBench bench;
    bench.game.state.SetFlag(7, true);
    bench.LoadElements(elements);
    bench.Command(kVerb);
    EXPECT_EQ(bench.Scan(), "m9");
    EXPECT_EQ(bench.game.scan.EntryNumber, copies * 5);
    EXPECT_TRUE(bench.Flag(flag::kConditionsFailed));
  }
}

TEST(ScanPassOver, EntriesThatEndTheTableAreReadToItsLastElement) {
  // The answering entry first, then every shape, the last one ending on
  // the table's last element: a command that none of them answers reads
  // them all and ends at the table's end.
  std::vector<Int16> elements;
  for (const Entry& e : PassedOver()) testing::AppendEntry(elements, e);
  ScanBench bench;
  bench.game.state.SetFlag(7, true);
  bench.LoadElements(elements);
  bench.Command(kVerb + 1);
  EXPECT_EQ(bench.Scan(), kNotUnderstood);
  EXPECT_EQ(bench.game.scan.position, static_cast<int>(elements.size()) - 1);
  EXPECT_TRUE(bench.host.system.reports.empty());
}

// A table full of the smallest entries (six elements each), every one with
// verb 1 but the last whole one, then two elements of an entry cut off by
// the table's end.
std::vector<Int16> FullTableOfSmallestEntries() {
  std::vector<Int16> elements;
  while (elements.size() + 12 <= kActionCapacity)
    testing::AppendEntry(elements, {1, 0, {}, {{0}}, {0}});
  testing::AppendEntry(elements, {2, 0, {}, {{0}}, {9}});
  elements.push_back(0);
  elements.push_back(1);
  return elements;
}

TEST(ScanPassOver, ACommandScanPassesOverAFullTableToItsLastWholeEntry) {
  const std::vector<Int16> elements = FullTableOfSmallestEntries();
  ASSERT_EQ(elements.size(), static_cast<std::size_t>(kActionCapacity));
  ScanBench bench;
  bench.LoadElements(elements);
  for (int scan = 0; scan < 2; ++scan) {  // the second from FirstVerbEntry
    bench.ClearScreen();
    bench.Command(2);
    EXPECT_EQ(bench.Scan(), "m9");
    EXPECT_EQ(bench.game.scan.EntryNumber, kActionCapacity / 6 - 1);
    EXPECT_EQ(bench.game.scan.entries_examined, (scan + 1) * (kActionCapacity / 6));
  }
  // A command no entry answers reads up to the cut entry, at the table's end.
  bench.ClearScreen();
  bench.Command(3);
  EXPECT_EQ(bench.Scan(), kNotUnderstood);
  EXPECT_EQ(bench.game.scan.EntryNumber, kActionCapacity / 6);
  EXPECT_EQ(bench.game.scan.position, kActionCapacity);
}

TEST(ScanPassOver, TheInterruptIsCheckedAtTheSameEntryAsWhenPassingOverOneByOne) {
  ScanBench bench;
  bench.LoadElements(FullTableOfSmallestEntries());
  bench.game.scan.entries_examined = kInterruptCheckInterval - 24;
  bench.host.system.interrupt = true;
  bench.Command(2);
  try {
    ActionScan(bench.game);
    FAIL() << "the interrupt was not noticed";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 130);
  }
  // 23 entries were examined and passed over; the 24th examination asked.
  EXPECT_EQ(bench.game.scan.entries_examined, kInterruptCheckInterval);
  EXPECT_EQ(bench.game.scan.EntryNumber, 22);
  EXPECT_EQ(bench.game.scan.position, 23 * 6 - 1);
}

}  // namespace
}  // namespace korv::testing
