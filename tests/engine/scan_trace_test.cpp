// The developer traces of the scan, the conditions and the commands.
#include <gtest/gtest.h>

#include "engine/scan_fixture.h"

namespace korv::testing {
namespace {

// The tests' commands use this verb; kVerb + 1 marks an entry that a command must pass over.
constexpr int kVerb = 3;

struct TraceCase {
  const char* name;
  int debug_level;
  std::vector<Condition> conditions;
  std::vector<int> commands;
  std::string screen;
};

TEST(ScanTrace, TracesAtEachDebugLevel) {
  // In the traces a value of -1 is true and 0 is false. A condition that fails outright shows its
  // number but no value, while under condition 31 the false 9 prints "= 0", the scan goes on, and
  // the joint value follows as a further "=-1".
  const TraceCase cases[] = {
      {"conditions 1 and 8 hold",
       2,
       {{1, 2}, {8, 7}},
       {1},
       "CMD: 0 -1 P LGL: 1 =-1 LGL: 8 =-1  DID m1"},
      {"commands are traced, messages not",
       2,
       {{0}},
       {opcode::kSet, 5, 1},
       "CMD: 0 -1 P LGL: 0 =-1  DID ACT: 58 m1"},
      {"a failing condition", 2, {{9, 7}}, {1}, "CMD: 0 -1 P LGL: 9 " + kCannotDo},
      {"control words and the deferred value",
       2,
       {{31, 8}, {8, 7}},
       {1},
       "CMD: 0 -1 P LGL: 31 LGL: 8 =-1 =-1  DID m1"},
      {"a false value while failure is deferred",
       2,
       {{31, 1}, {9, 7}, {8, 7}},
       {1},
       "CMD: 0 -1 P LGL: 31 LGL: 9 = 0 LGL: 8 =-1 =-1  DID m1"},
      {"level 4 leaves out the entry", 4, {{8, 7}}, {opcode::kSet, 5}, "P LGL: 8 =-1  DID ACT: 58"},
      {"level 0 traces nothing", 0, {{8, 7}}, {opcode::kSet, 5, 1}, "m1"},
  };
  for (const TraceCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScanBench bench;
    bench.game.settings.DebugLevel = static_cast<Int16>(c.debug_level);
    bench.game.state.ItemLocation[2] = kCarried;
    // Every case runs with flag 7 set, so condition {8, 7} holds and {9, 7} fails.
    bench.game.state.SetFlag(7, true);
    bench.Load({{kVerb, 0, {}, c.conditions, c.commands}});
    bench.Command(kVerb);
    EXPECT_EQ(bench.Scan(), c.screen);
  }
}

TEST(ScanTrace, EntryNumberAndTheIndexBeforeTheEntry) {
  ScanBench bench;
  bench.game.settings.DebugLevel = 2;
  // The first entry asks for another verb and leaves no trace. It fills elements 0 to 5, so the
  // second is traced as entry 1 with index 5, just as a table's first entry shows 0 and -1.
  bench.Load({{kVerb + 1, 0, {}, {{0}}, {1}},
              {kVerb, 0, {}, {{0}}, {0}}});  // the second entry starts at 6
  bench.Command(kVerb);
  // The writer joins the words with single blanks.
  EXPECT_EQ(bench.Scan(), "CMD: 1 5 P LGL: 0 =-1  DID");
}

}  // namespace
}  // namespace korv::testing
