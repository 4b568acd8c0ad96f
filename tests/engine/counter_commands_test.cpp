#include <gtest/gtest.h>

#include "engine/commands.h"
#include "state/program_exit.h"
#include "support/small_world.h"
#include "support/test_host.h"

namespace korv {
namespace {

using testing::ReadEveryArgument;
using testing::TestHost;

class CounterCommands : public ::testing::Test {
 protected:
  CounterCommands() { host.SetWidth(80); }
  CommandEffect Run(int code, std::initializer_list<int> arguments) {
    return testing::RunCommand(game, RunCounterCommand, code, arguments);
  }
  Int16 C(int slot) const { return state.Counter(slot); }
  void SetC(int slot, Int16 value) { state.SetCounter(slot, value); }

  TestHost host;
  Game& game = *host.game;
  GameState& state = game.state;
};

TEST_F(CounterCommands, FlagsSetClearAndCopy) {
  Run(58, {5});
  EXPECT_EQ(state.Flags[5], kTrue);
  Run(125, {5, 6});
  EXPECT_EQ(state.Flags[6], kTrue);
  Run(60, {5});
  EXPECT_EQ(state.Flags[5], kFalse);
  Run(125, {5, 6});
  EXPECT_EQ(state.Flags[6], kFalse);
  Run(67, {});
  EXPECT_EQ(state.Flags[0], kTrue);
  Run(68, {});
  EXPECT_EQ(state.Flags[0], kFalse);
  EXPECT_TRUE(ReadEveryArgument(game));
}

TEST_F(CounterCommands, CurrentCounterCountsDown) {
  Run(79, {5});
  Run(77, {});
  Run(77, {});
  EXPECT_EQ(C(counter::kCurrentCounter), 3);
  Run(82, {10});
  EXPECT_EQ(C(counter::kCurrentCounter), 13);
  Run(83, {20});
  EXPECT_EQ(C(counter::kCurrentCounter), -7);
}

TEST_F(CounterCommands, ExchangeWithTheCurrentCounter) {
  SetC(counter::kCurrentCounter, 4);
  SetC(12, 9);
  Run(81, {12});
  EXPECT_EQ(C(counter::kCurrentCounter), 9);
  EXPECT_EQ(C(12), 4);
  Run(81, {counter::kCurrentCounter});
  EXPECT_EQ(C(counter::kCurrentCounter), 9);
}

TEST_F(CounterCommands, PrintsNumbersInTheirTextForm) {
  SetC(counter::kCurrentCounter, 7);
  Run(78, {});
  SetC(counter::kCurrentCounter, -3);
  Run(78, {});
  SetC(20, -32768);
  Run(102, {20});
  // Each number is followed by the writer's blank.
  EXPECT_EQ(host.Row(1), " 7 -3 -32768");
}

TEST_F(CounterCommands, Division) {
  struct Case {
    Int16 a, b;
    Int16 remainder, quotient;
  };
  const Case cases[] = {
      {3, 10, 1, 3},   {2, -7, -1, -4},         {2, 7, 1, 3}, {-2, 7, 1, -4}, {-2, -7, -1, 3},
      {5, -10, 0, -2}, {-1, -32768, 0, -32768}, {7, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SetC(1, c.a);
    SetC(2, c.b);
    SetC(20, 99);
    Run(91, {1, 2, 20});
    EXPECT_EQ(C(20), c.remainder) << c.b << " / " << c.a;
    EXPECT_EQ(C(2), c.quotient) << c.b << " / " << c.a;
    EXPECT_EQ(C(1), c.a);
  }
}

TEST_F(CounterCommands, DivisionByZeroChangesNothing) {
  SetC(1, 0);
  SetC(2, 10);
  SetC(20, 99);
  Run(91, {1, 2, 20});
  EXPECT_EQ(C(2), 10);
  EXPECT_EQ(C(20), 99);
  EXPECT_TRUE(ReadEveryArgument(game));
}

TEST_F(CounterCommands, DivisionStoresTheRemainderFirst) {
  // c is a: the remainder 0 becomes the divisor, so b stays.
  SetC(1, 5);
  SetC(2, 10);
  Run(91, {1, 2, 1});
  EXPECT_EQ(C(1), 0);
  EXPECT_EQ(C(2), 10);
  // c is b: the remainder 1 is divided by 3.
  SetC(1, 3);
  SetC(2, 10);
  Run(91, {1, 2, 2});
  EXPECT_EQ(C(2), 0);
  // c is a, remainder 2: 17 div 2.
  SetC(1, 5);
  SetC(2, 17);
  Run(91, {1, 2, 1});
  EXPECT_EQ(C(1), 2);
  EXPECT_EQ(C(2), 8);
}

TEST_F(CounterCommands, ArithmeticWrapsAround) {
  SetC(3, 32767);
  Run(100, {1, 3});
  EXPECT_EQ(C(3), -32768);
  Run(101, {1, 3});
  EXPECT_EQ(C(3), 32767);
  SetC(4, 300);
  SetC(5, 300);
  Run(65, {4, 5});
  EXPECT_EQ(C(5), Wrap16(90000));
  SetC(6, 32767);
  SetC(7, 1);
  Run(123, {7, 6});
  EXPECT_EQ(C(6), -32768);
  Run(103, {6});
  EXPECT_EQ(C(6), -32768);
  Run(104, {6});
  EXPECT_EQ(C(6), -32768);
  SetC(6, -5);
  Run(103, {6});
  EXPECT_EQ(C(6), 5);
  Run(104, {6});
  EXPECT_EQ(C(6), -5);
  Run(109, {6});
  EXPECT_EQ(C(6), 0);
}

TEST_F(CounterCommands, BitByBitAndCopyAndExchange) {
  SetC(1, 0x0FF0);
  SetC(2, 0x3C3C);
  Run(105, {1, 2});
  EXPECT_EQ(C(2), 0x0C30);
  SetC(2, 0x3C3C);
  Run(106, {1, 2});
  EXPECT_EQ(C(2), 0x3FFC);
  SetC(2, 0x3C3C);
  Run(107, {1, 2});
  EXPECT_EQ(C(2), 0x33CC);
  Run(98, {1, 3});
  EXPECT_EQ(C(3), 0x0FF0);
  SetC(3, 8);
  Run(97, {1, 3});
  EXPECT_EQ(C(1), 8);
  EXPECT_EQ(C(3), 0x0FF0);
}

TEST_F(CounterCommands, IndirectReadAndWrite) {
  SetC(5, 55);
  SetC(2, 5);
  Run(126, {1, 2});
  EXPECT_EQ(C(1), 55);
  SetC(1, 11);
  Run(127, {1, 2});
  EXPECT_EQ(C(5), 11);
  EXPECT_EQ(C(2), 5);
}

TEST_F(CounterCommands, WordReadingAgainstRawValue) {
  game.parser.command.Noun = 17;
  game.parser.command.Noun2 = 18;
  Run(64, {998, 10});
  EXPECT_EQ(C(10), 17);
  Run(99, {998, 10});
  EXPECT_EQ(C(10), 998);
  Run(64, {999, 10});
  EXPECT_EQ(C(10), 18);
  game.parser.command.Withlist[2] = 33;
  SetC(counter::kWithPosition, 2);
  Run(64, {997, 10});
  EXPECT_EQ(C(10), 33);
  Run(64, {40, 10});
  EXPECT_EQ(C(10), 40);
}

TEST_F(CounterCommands, RandomWholeNumberFrom0To99) {
  host.random.fractions = {0.0, 0.5, 0.999999};
  Run(108, {1});
  EXPECT_EQ(C(1), 0);
  Run(108, {1});
  EXPECT_EQ(C(1), 50);
  Run(108, {1});
  EXPECT_EQ(C(1), 99);
}

TEST_F(CounterCommands, NumbersOutsideTheTablesAreReportedAndChangeNothing) {
  const GameState before = state;
  Run(58, {64});
  Run(99, {5, 64});
  SetC(2, 100);
  Run(127, {1, 2});  // writes counter 100
  EXPECT_EQ(state.Flags, before.Flags);
  for (int slot = 0; slot < kCounterCount; ++slot) {
    if (slot == 2) continue;
    EXPECT_EQ(C(slot), before.Counters[static_cast<std::size_t>(slot)]) << slot;
  }
  // An indirect read of counter 100 reads 0.
  SetC(1, 9);
  Run(126, {1, 2});
  EXPECT_EQ(C(1), 0);
  EXPECT_GE(host.system.reports.size(), 2u);
}

TEST_F(CounterCommands, StrictModeMakesAnOutOfRangeCounterFatal) {
  game.settings.Strict = true;
  EXPECT_THROW(Run(99, {5, 64}), ProgramExit);
}

}  // namespace
}  // namespace korv
