// Entries that the scan accepts without the match-list test read their
// conditions right after the noun field, whatever match-list length their
// header declares.
#include <gtest/gtest.h>

#include "engine/scan_fixture.h"

namespace korv::testing {
namespace {

constexpr int kVerb = 3;

// The table of the entries, whose last entry's header then declares its two
// condition elements a match list: its conditions (flag 1 set) and its
// command list (message 1) are found only when the conditions are read
// right after the noun field.
std::vector<Int16> LastEntryWithMatchList(std::initializer_list<Entry> before, int verb, int noun) {
  std::vector<Int16> table = tools::EncodeTable(before);
  const std::size_t header = table.size();
  tools::AppendEntry(table, {verb, noun, {}, {{8, 1}}, {1}});
  table[header] = static_cast<Int16>(table[header] + 2 * 16);
  return table;
}

TEST(ScanAudit, EntriesAcceptedWithoutTheMatchTestReadConditionsAfterTheNoun) {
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
       LastEntryWithMatchList({{kVerb, 0, {}, {{0}}, {73, 2}}}, 0, 0), kVerb, false, "m2 m1"},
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
