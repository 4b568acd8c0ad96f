/*
 * Runs the output commands one at a time and checks the text, key waits, attributes and pauses
 * they produce. OutputCommands works on the host's own game and reads the results from its console
 * and state. Pauses builds a second game that shares the host's devices but replaces the system
 * with a SleepLog, so waiting time is added up from the recorded sleeps, and an interrupt can be
 * raised at a chosen point.
 */
#include <gtest/gtest.h>

#include "engine/commands.h"
#include "game/standard_flow.h"
#include "state/program_exit.h"
#include "support/action_table.h"
#include "support/small_world.h"
#include "support/test_host.h"

namespace korv {
namespace {

namespace argument = testing::argument;
namespace selector = testing::selector;

using testing::ReadEveryArgument;
using testing::SetUpSmallWorld;
using testing::TestHost;

// Remembers every sleep, to check the pauses' length and slicing.
class SleepLog : public MemorySystem {
 public:
  std::vector<int> sleeps_ms;
  // A negative value means no interrupt; 0 would raise one before the first sleep, and 3 raises it
  // once three sleeps are recorded.
  int interrupt_after_sleeps = -1;
  SleepOutcome Sleep(int duration_ms) override {
    // The sleep is recorded before it is passed on, so an interrupt check made afterwards already
    // counts it.
    sleeps_ms.push_back(duration_ms);
    return MemorySystem::Sleep(duration_ms);
  }
  bool InterruptRequested() override {
    return interrupt_after_sleeps >= 0 &&
           static_cast<int>(sleeps_ms.size()) >= interrupt_after_sleeps;
  }
};

class OutputCommands : public ::testing::Test {
 protected:
  OutputCommands() {
    host.SetWidth(80);
    SetUpSmallWorld(game);
  }
  CommandEffect Run(Opcode op, std::initializer_list<int> arguments) {
    return testing::RunCommand(game, RunOutputCommand, op, arguments);
  }

  TestHost host;
  Game& game = *host.game;
  GameState& state = game.state;
};

// The typed noun prints as the first word of its vocabulary entry, whichever synonym the player
// used. The four outputs share one row with single blanks between them, so separate commands
// continue the same line of words.
TEST_F(OutputCommands, PrintTheTypedNounTheItemNameAndTheItemNoun) {
  game.parser.command.Noun = 1;  // typed as LANTERN: the entry is ,LAMP,LANTERN,
  Run(Opcode::kPrintNoun, {});
  Run(Opcode::kPrintName, {1});
  Run(Opcode::kPrintItemNoun, {4});
  Run(Opcode::kPrintA, {3});
  EXPECT_EQ(host.Row(1), "LAMP lamp SWORD an apple");
  EXPECT_TRUE(ReadEveryArgument(game));
}

// The name of item 4 starts with a blank. Printing the name keeps that blank, while printing with
// an article drops it and adds no article, which suits a proper name.
TEST_F(OutputCommands, NameLedByABlankPrintsTheBlankAsAWordOrLosesIt) {
  Run(Opcode::kPrintName, {4});
  EXPECT_EQ(host.Row(1), " Excalibur");
  host.console.Clear();
  Run(Opcode::kPrintA, {4});
  EXPECT_EQ(host.Row(1), "Excalibur");
}

TEST_F(OutputCommands, ItemNamesOfTheNounItems) {
  state.SetCounter(counter::kNounItem, 2);
  Run(Opcode::kPrintA, {argument::kNoun});
  EXPECT_EQ(host.Row(1), "a key");
}

// The reference is stored as given, and 0 replaces an earlier one just as any other number would.
TEST_F(OutputCommands, SetThePromptName) {
  Run(Opcode::kPromptName, {130});
  EXPECT_EQ(state.PromptNameRef, 130);
  Run(Opcode::kPromptName, {0});
  EXPECT_EQ(state.PromptNameRef, 0);
}

// A command without effect must still consume its arguments, or the rest of a command list would
// be read from the wrong place. The last call shows this for a function selector that changes no
// counter and prints nothing.
TEST_F(OutputCommands, CommandsThatDoNothing) {
  const GameState before = state;
  for (Opcode op : {Opcode::kIdle87, Opcode::kIdle96, Opcode::kIdle120}) {
    EXPECT_EQ(Run(op, {}), CommandEffect::kContinue);
    EXPECT_TRUE(ReadEveryArgument(game));
  }
  Run(Opcode::kFunction, {12, 5});
  EXPECT_TRUE(ReadEveryArgument(game));
  EXPECT_EQ(state.Counters, before.Counters);
  EXPECT_EQ(host.Screen(), "");
}

// The exchange works both ways, so running it twice restores both sides: item 1 goes from
// kLightBit to 0x41 and back, while the counter does the opposite.
TEST_F(OutputCommands, ExchangeAnItemsAttributesWithCounter63) {
  state.SetCounter(counter::kAttributeExchange, 0x41);
  Run(Opcode::kFunction, {selector::kSwapAttributes, 1});
  EXPECT_EQ(state.ItemAttributes[1], 0x41);
  EXPECT_EQ(state.Counter(counter::kAttributeExchange), kLightBit);
  Run(Opcode::kFunction, {selector::kSwapAttributes, 1});
  EXPECT_EQ(state.ItemAttributes[1], kLightBit);
  EXPECT_EQ(state.Counter(counter::kAttributeExchange), 0x41);
  // The value is read as an item: the noun argument is the noun's item.
  state.SetCounter(counter::kNounItem, 2);
  Run(Opcode::kFunction, {selector::kSwapAttributes, argument::kNoun});
  EXPECT_EQ(state.ItemAttributes[2], 0x41);
}

TEST_F(OutputCommands, WaitForAKey) {
  Run(Opcode::kFunction, {selector::kWaitKey, 0});
  EXPECT_EQ(host.Row(1), "<Hit any key>");
  EXPECT_EQ(host.console.key_waits, 1);
}

// The key wait gives the player time to see the special picture, and the redraw flag, set as well,
// has the room's picture drawn again.
TEST_F(OutputCommands, SpecialPictureMarksTheRoomPictureAndWaits) {
  Run(Opcode::kShowPicture, {7});
  EXPECT_TRUE(state.FlagSet(flag::kRedrawPicture));
  EXPECT_EQ(host.Row(1), "<Hit any key>");
  EXPECT_EQ(host.console.key_waits, 1);
  EXPECT_TRUE(ReadEveryArgument(game));
}

TEST_F(OutputCommands, ClearTheScreen) {
  // A character away from the top left makes sure there is both text to erase and a cursor to
  // bring back to row 1.
  host.console.SetCursor(10, 5);
  host.console.Write('x');
  Run(Opcode::kClearScreen, {});
  EXPECT_EQ(host.Screen(), "");
  EXPECT_EQ(host.console.Row(), 1);
}

class Pauses : public ::testing::Test {
 protected:
  Pauses() { SetUpSmallWorld(game); }
  CommandEffect Run(Opcode op, std::initializer_list<int> arguments) {
    return testing::RunCommand(game, RunOutputCommand, op, arguments);
  }
  int TotalMs() const {
    int total = 0;
    for (int ms : system.sleeps_ms) total += ms;
    return total;
  }

  // Declaration order matters here: platform is built from host and system, and game from
  // platform. This game is separate from host.game, so settings and counters must be set on this
  // one.
  TestHost host;
  SleepLog system;
  Platform platform{host.console, host.console, host.printer, host.files,
                    host.random,  system,       nullptr};
  Game game{platform, StandardFlow()};
};

// With no slice above 100 ms, two seconds take at least 20 sleeps, which leaves frequent points at
// which an interrupt can end the pause.
TEST_F(Pauses, LongPauseSleepsTwoSecondsInSlices) {
  Run(Opcode::kPause, {});
  EXPECT_EQ(TotalMs(), 2000);
  for (int ms : system.sleeps_ms) EXPECT_LE(ms, 100);
}

TEST_F(Pauses, CounterPauseLastsItsUnits) {
  game.state.SetCounter(5, 2);
  Run(Opcode::kPauseFor, {5});
  // The exact length is about 753.76 ms, so cutting off the fraction would give 753 and fail.
  EXPECT_EQ(TotalMs(), 754);  // 2 * 9001 steps of 2000/47766 ms
  EXPECT_TRUE(testing::ReadEveryArgument(game));
}

TEST_F(Pauses, NoPauseForZeroOrNegativeCounters) {
  game.state.SetCounter(5, 0);
  Run(Opcode::kPauseFor, {5});
  // A negative count must be caught like zero, not turned into a length.
  game.state.SetCounter(5, -3);
  Run(Opcode::kPauseFor, {5});
  EXPECT_TRUE(system.sleeps_ms.empty());
}

// Both kinds of pause obey the setting, even with a counter that would otherwise give a wait of
// more than a second.
TEST_F(Pauses, NoPauseSettingSkipsThem) {
  game.settings.NoPause = true;
  game.state.SetCounter(5, 3);
  Run(Opcode::kPause, {});
  Run(Opcode::kPauseFor, {5});
  EXPECT_TRUE(system.sleeps_ms.empty());
}

TEST_F(Pauses, AnInterruptEndsThePauseAndTheProgram) {
  system.interrupt_after_sleeps = 3;
  // Uninterrupted, 1000 units would last over six minutes in many slices. Exactly three sleeps
  // therefore show that the interrupt is noticed between slices, and that the pause is left by
  // throwing ProgramExit.
  game.state.SetCounter(5, 1000);
  try {
    Run(Opcode::kPauseFor, {5});
    FAIL() << "the pause did not end";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 130);
  }
  EXPECT_EQ(system.sleeps_ms.size(), 3u);
}

}  // namespace
}  // namespace korv
