/*
 * Runs the flag and counter commands one at a time and checks the flags, counters and text they
 * leave behind. Each test gets a fresh game, puts values in place with SetC, hands a command and
 * its arguments to Run and reads results through C. Commands within one test share the game state,
 * so steps that build on an earlier result must keep their order. Counters are 16 bits wide:
 * arithmetic is expected to wrap, while numbers outside the tables are reported or, in strict
 * mode, end the program.
 */
#include <gtest/gtest.h>

#include "engine/commands.h"
#include "state/program_exit.h"
#include "support/action_table.h"
#include "support/small_world.h"
#include "support/test_host.h"

namespace korv {
namespace {

namespace argument = testing::argument;
namespace selector = testing::selector;

using testing::ReadEveryArgument;
using testing::TestHost;

class CounterCommands : public ::testing::Test {
 protected:
  CounterCommands() { host.SetWidth(80); }
  CommandEffect Run(Opcode op, std::initializer_list<int> arguments) {
    return testing::RunCommand(game, RunCounterCommand, op, arguments);
  }
  Int16 C(int slot) const { return state.Counter(slot); }
  void SetC(int slot, Int16 value) { state.SetCounter(slot, value); }

  // Members are initialised in this order, and game and state are references reached through host,
  // so host must stay first.
  TestHost host;
  Game& game = *host.game;
  GameState& state = game.state;
};

TEST_F(CounterCommands, FlagsSetClearAndCopy) {
  Run(Opcode::kSet, {5});
  EXPECT_EQ(state.Flags[5], kTrue);
  Run(Opcode::kCopyFlag, {5, 6});
  EXPECT_EQ(state.Flags[6], kTrue);
  Run(Opcode::kClear, {5});
  EXPECT_EQ(state.Flags[5], kFalse);
  Run(Opcode::kCopyFlag, {5, 6});
  EXPECT_EQ(state.Flags[6], kFalse);
  Run(Opcode::kSetFlag0, {});
  EXPECT_EQ(state.Flags[0], kTrue);
  Run(Opcode::kClearFlag0, {});
  EXPECT_EQ(state.Flags[0], kFalse);
  EXPECT_TRUE(ReadEveryArgument(game));
}

TEST_F(CounterCommands, CurrentCounterCountsDown) {
  Run(Opcode::kSetCurrent, {5});
  Run(Opcode::kCountDown, {});
  Run(Opcode::kCountDown, {});
  EXPECT_EQ(C(counter::kCurrentCounter), 3);
  Run(Opcode::kAddCurrent, {10});
  EXPECT_EQ(C(counter::kCurrentCounter), 13);
  Run(Opcode::kSubtractCurrent, {20});
  EXPECT_EQ(C(counter::kCurrentCounter), -7);
}

TEST_F(CounterCommands, ExchangeWithTheCurrentCounter) {
  SetC(counter::kCurrentCounter, 4);
  SetC(12, 9);
  Run(Opcode::kSwapCurrent, {12});
  EXPECT_EQ(C(counter::kCurrentCounter), 9);
  EXPECT_EQ(C(12), 4);
  Run(Opcode::kSwapCurrent, {counter::kCurrentCounter});
  EXPECT_EQ(C(counter::kCurrentCounter), 9);
}

TEST_F(CounterCommands, PrintsNumbersInTheirTextForm) {
  // A positive number has a blank where a negative one has its sign, so the row starts with a
  // blank before the 7.
  SetC(counter::kCurrentCounter, 7);
  Run(Opcode::kPrintCurrent, {});
  SetC(counter::kCurrentCounter, -3);
  Run(Opcode::kPrintCurrent, {});
  SetC(20, -32768);
  Run(Opcode::kPrint, {20});
  // Each number is followed by the writer's blank.
  EXPECT_EQ(host.Row(1), " 7 -3 -32768");
}

TEST_F(CounterCommands, Division) {
  struct Case {
    Int16 a, b;
    Int16 remainder, quotient;
  };
  // The remainder takes the sign of the dividend, while the quotient is rounded down: -7 / 2 gives
  // -1 and -4, so quotient times divisor plus remainder need not give the dividend back. -32768 /
  // -1 would be 32768, which wraps to -32768.
  const Case cases[] = {
      {3, 10, 1, 3},   {2, -7, -1, -4},         {2, 7, 1, 3}, {-2, 7, 1, -4}, {-2, -7, -1, 3},
      {5, -10, 0, -2}, {-1, -32768, 0, -32768}, {7, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SetC(1, c.a);
    SetC(2, c.b);
    // The 99 makes a remainder of 0 visible as a real write.
    SetC(20, 99);
    Run(Opcode::kDivide, {1, 2, 20});
    EXPECT_EQ(C(20), c.remainder) << c.b << " / " << c.a;
    EXPECT_EQ(C(2), c.quotient) << c.b << " / " << c.a;
    EXPECT_EQ(C(1), c.a);
  }
}

TEST_F(CounterCommands, DivisionByZeroChangesNothing) {
  SetC(1, 0);
  SetC(2, 10);
  SetC(20, 99);
  Run(Opcode::kDivide, {1, 2, 20});
  EXPECT_EQ(C(2), 10);
  EXPECT_EQ(C(20), 99);
  // A division that is skipped must still read its three arguments.
  EXPECT_TRUE(ReadEveryArgument(game));
}

// The quotient is worked out from counters read again after the remainder is stored. With 17 and 5
// the remainder 2 replaces the divisor, so the quotient is 8 and not 3.
TEST_F(CounterCommands, DivisionStoresTheRemainderFirst) {
  // c is a: the remainder 0 becomes the divisor, so b stays.
  SetC(1, 5);
  SetC(2, 10);
  Run(Opcode::kDivide, {1, 2, 1});
  EXPECT_EQ(C(1), 0);
  EXPECT_EQ(C(2), 10);
  // c is b: the remainder 1 is divided by 3.
  SetC(1, 3);
  SetC(2, 10);
  Run(Opcode::kDivide, {1, 2, 2});
  EXPECT_EQ(C(2), 0);
  // c is a, remainder 2: 17 div 2.
  SetC(1, 5);
  SetC(2, 17);
  Run(Opcode::kDivide, {1, 2, 1});
  EXPECT_EQ(C(1), 2);
  EXPECT_EQ(C(2), 8);
}

TEST_F(CounterCommands, ArithmeticWrapsAround) {
  SetC(3, 32767);
  Run(Opcode::kAdd, {1, 3});
  EXPECT_EQ(C(3), -32768);
  Run(Opcode::kSubtract, {1, 3});
  EXPECT_EQ(C(3), 32767);
  SetC(4, 300);
  SetC(5, 300);
  Run(Opcode::kMultiply, {4, 5});
  // 300 * 300 wraps to 90000 - 65536 = 24464.
  EXPECT_EQ(C(5), Wrap16(90000));
  SetC(6, 32767);
  SetC(7, 1);
  Run(Opcode::kAddCounter, {7, 6});
  EXPECT_EQ(C(6), -32768);
  Run(Opcode::kAbsolute, {6});
  // The absolute value would be 32768, which wraps back, so this one number stays negative.
  EXPECT_EQ(C(6), -32768);
  Run(Opcode::kNegate, {6});
  EXPECT_EQ(C(6), -32768);
  SetC(6, -5);
  Run(Opcode::kAbsolute, {6});
  EXPECT_EQ(C(6), 5);
  Run(Opcode::kNegate, {6});
  EXPECT_EQ(C(6), -5);
  Run(Opcode::kReset, {6});
  EXPECT_EQ(C(6), 0);
}

TEST_F(CounterCommands, BitByBitAndCopyAndExchange) {
  SetC(1, 0x0FF0);
  SetC(2, 0x3C3C);
  Run(Opcode::kBitAnd, {1, 2});
  EXPECT_EQ(C(2), 0x0C30);
  SetC(2, 0x3C3C);
  Run(Opcode::kBitOr, {1, 2});
  EXPECT_EQ(C(2), 0x3FFC);
  SetC(2, 0x3C3C);
  Run(Opcode::kBitXor, {1, 2});
  EXPECT_EQ(C(2), 0x33CC);
  Run(Opcode::kCopy, {1, 3});
  EXPECT_EQ(C(3), 0x0FF0);
  SetC(3, 8);
  Run(Opcode::kSwap, {1, 3});
  EXPECT_EQ(C(1), 8);
  EXPECT_EQ(C(3), 0x0FF0);
}

TEST_F(CounterCommands, IndirectReadAndWrite) {
  SetC(5, 55);
  // Counter 2 holds the number of the counter to use: kFetch reads counter 5 through it and kStow
  // writes counter 5, leaving counter 2 itself alone.
  SetC(2, 5);
  Run(Opcode::kFetch, {1, 2});
  EXPECT_EQ(C(1), 55);
  SetC(1, 11);
  Run(Opcode::kStow, {1, 2});
  EXPECT_EQ(C(5), 11);
  EXPECT_EQ(C(2), 5);
}

TEST_F(CounterCommands, WordReadingAgainstRawValue) {
  game.parser.command.Noun = 17;
  game.parser.command.Noun2 = 18;
  // kStoreWord replaces a code by the word number from the command, while kLet stores the code
  // itself. 40 is not one of the codes, so it is stored as it stands.
  Run(Opcode::kStoreWord, {argument::kNoun, 10});
  EXPECT_EQ(C(10), 17);
  Run(Opcode::kLet, {argument::kNoun, 10});
  EXPECT_EQ(C(10), argument::kNoun);
  Run(Opcode::kStoreWord, {argument::kNoun2, 10});
  EXPECT_EQ(C(10), 18);
  game.parser.command.Withlist[2] = 33;
  SetC(counter::kWithPosition, 2);
  Run(Opcode::kStoreWord, {argument::kWith, 10});
  EXPECT_EQ(C(10), 33);
  Run(Opcode::kStoreWord, {40, 10});
  EXPECT_EQ(C(10), 40);
}

TEST_F(CounterCommands, RandomWholeNumberFrom0To99) {
  // The fraction is multiplied by 100 and cut to a whole number, so 0.999999 gives 99 and 100
  // cannot occur.
  host.random.fractions = {0.0, 0.5, 0.999999};
  Run(Opcode::kRandom, {1});
  EXPECT_EQ(C(1), 0);
  Run(Opcode::kRandom, {1});
  EXPECT_EQ(C(1), 50);
  Run(Opcode::kRandom, {1});
  EXPECT_EQ(C(1), 99);
}

TEST_F(CounterCommands, NumbersOutsideTheTablesAreReportedAndChangeNothing) {
  const GameState before = state;
  Run(Opcode::kSet, {64});
  Run(Opcode::kLet, {5, 64});
  SetC(2, 100);
  Run(Opcode::kStow, {1, 2});  // writes counter 100
  EXPECT_EQ(state.Flags, before.Flags);
  for (int slot = 0; slot < kCounterCount; ++slot) {
    // The test itself changed counter 2, to serve as the bad counter number.
    if (slot == 2) continue;
    EXPECT_EQ(C(slot), before.Counters[static_cast<std::size_t>(slot)]) << slot;
  }
  // An indirect read of counter 100 reads 0.
  SetC(1, 9);
  Run(Opcode::kFetch, {1, 2});
  EXPECT_EQ(C(1), 0);
  EXPECT_GE(host.system.reports.size(), 2u);
}

TEST_F(CounterCommands, StrictModeMakesAnOutOfRangeCounterFatal) {
  game.settings.Strict = true;
  EXPECT_THROW(Run(Opcode::kLet, {5, 64}), ProgramExit);
}

}  // namespace
}  // namespace korv
