// A scan over a full action table allocates no memory. This file counts the
// allocations of the whole test program through the global operator new.
#include <gtest/gtest.h>

#include "engine/scan_fixture.h"
#include "support/counted_allocations.h"

namespace korv::testing {
namespace {

constexpr int kVerb = 3;

// Fills the table to its capacity with copies of one entry.
std::vector<Int16> FullTable(const Entry& entry) {
  std::vector<Int16> table;
  const std::size_t size = testing::EncodeTable({entry}).size();
  while (table.size() + size <= static_cast<std::size_t>(kActionCapacity))
    testing::AppendEntry(table, entry);
  return table;
}

long AllocationsOfScan(ScanBench& bench) {
  const long before = allocations.load();
  ActionScan(bench.game);
  return allocations.load() - before;
}

TEST(ScanAllocation, ScansOverAFullTableAllocateNothing) {
  struct Case {
    const char* name;
    Entry entry;
    int verb;
  };
  const Case cases[] = {
      {"command scan passing over every entry",
       {kVerb + 1, 0, {Preposition(4)}, {{1, 2}, {8, 7}}, {1, 2}},
       kVerb},
      {"command scan failing every entry",
       {kVerb, 0, {Preposition(0)}, {{8, 7}, {1, 2}}, {1}},
       kVerb},
      {"automatic scan failing every entry", {0, 100, {}, {{31, 1}, {8, 7}, {1, 2}}, {1}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScanBench bench;
    const std::vector<Int16> table = FullTable(c.entry);
    ASSERT_GT(table.size(), static_cast<std::size_t>(kActionCapacity - 10));
    bench.LoadElements(table);
    bench.Command(c.verb);
    bench.game.parser.command.Prep = 4;
    AllocationsOfScan(bench);  // learns the first entry with a verb
    EXPECT_EQ(AllocationsOfScan(bench), 0);
    EXPECT_TRUE(bench.host.system.reports.empty());
  }
}

}  // namespace
}  // namespace korv::testing
