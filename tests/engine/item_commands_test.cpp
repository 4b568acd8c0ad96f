/*
 * Runs the item commands one at a time on a small prepared world and checks what they leave
 * behind: item locations, counters, room table cells, the redraw flag and the screen. Each test
 * starts from a fresh host and game, so a result depends only on the world's setup and what the
 * test placed in it. The commands go straight to RunItemCommand with no table scan around them,
 * and ReadEveryArgument then tells whether a command took all its arguments.
 */
#include <gtest/gtest.h>

#include "engine/commands.h"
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

constexpr const char* kTooMuch = "I've too much to carry. Try -TAKE INVENTORY-";

class ItemCommands : public ::testing::Test {
 protected:
  ItemCommands() {
    // At a width of 80 the carry refusal fits on one row, so the tests can compare it whole with
    // Row(1).
    host.SetWidth(80);
    SetUpSmallWorld(game);
  }
  CommandEffect Run(Opcode op, std::initializer_list<int> arguments) {
    return testing::RunCommand(game, RunItemCommand, op, arguments);
  }
  // A location is a room number, kCarried or kOutOfPlay. Neither this helper nor Place checks the
  // item number, so it must lie within the table.
  Int16 Location(int item) const { return state.ItemLocation[static_cast<std::size_t>(item)]; }
  void Place(int item, Int16 location) {
    state.ItemLocation[static_cast<std::size_t>(item)] = location;
  }
  bool Redraw() const { return state.FlagSet(flag::kRedrawPicture); }

  // The order of these members matters: game is bound through host, and state through game, so
  // each must be declared after the one it uses.
  TestHost host;
  Game& game = *host.game;
  GameState& state = game.state;
};

// The stored count includes the item just taken: nothing was carried before, and the counter ends
// at 1.
TEST_F(ItemCommands, TakeWithinTheLimitCarriesTheItem) {
  EXPECT_EQ(Run(Opcode::kTake, {2}), CommandEffect::kContinue);
  EXPECT_TRUE(ReadEveryArgument(game));
  EXPECT_EQ(Location(2), kCarried);
  EXPECT_EQ(state.Counter(counter::kCarriedCount), 1);
  EXPECT_EQ(host.Screen(), "");
}

TEST_F(ItemCommands, TakeAtTheLimitRefusesAndEndsTheEntryUnread) {
  for (int item = 1; item <= 4; ++item) Place(item, kCarried);
  Place(2, 1);
  // Item 5 makes up the fourth carried item. With items 1, 3 and 4 alone the count would be one
  // short of the limit, and the take would succeed.
  state.HighestItem = 5;
  state.ItemName[5] = "coin";
  Place(5, kCarried);  // four of four carried
  EXPECT_EQ(Run(Opcode::kTake, {2}), CommandEffect::kEndEntry);
  EXPECT_EQ(game.scan.position, -1) << "the item argument is not read";
  EXPECT_EQ(Location(2), 1);
  EXPECT_EQ(state.Counter(counter::kCarriedCount), 4);
  EXPECT_EQ(host.Row(1), kTooMuch);
  // The refusal ends its own line, so the cursor waits at the start of the next row.
  EXPECT_EQ(host.console.Row(), 2);
  EXPECT_EQ(host.console.Column(), 1);
}

TEST_F(ItemCommands, TakeDoesNotCountItemZero) {
  Place(0, kCarried);
  Place(1, kCarried);
  Place(3, kCarried);
  Place(4, kCarried);  // three counted, item 0 not
  EXPECT_EQ(Run(Opcode::kTake, {2}), CommandEffect::kContinue);
  EXPECT_EQ(Location(2), kCarried);
  EXPECT_EQ(state.Counter(counter::kCarriedCount), 4);
}

// The limit is tested before it matters where the item is: with a limit of 1 and item 2 already in
// hand, taking item 2 again is refused.
TEST_F(ItemCommands, TakeCountsTheItemAlreadyCarried) {
  state.SetCounter(counter::kCarryLimit, 1);
  Place(2, kCarried);
  EXPECT_EQ(Run(Opcode::kTake, {2}), CommandEffect::kEndEntry);
  EXPECT_EQ(host.Row(1), kTooMuch);
}

// A noun argument stands for the item number held in a counter: the drop resolves to item 3, which
// lands in the player's room 1, and the take resolves to item 2.
TEST_F(ItemCommands, TakeAndDropReadTheItemsOfTheNoun) {
  state.SetCounter(counter::kNounItem, 3);
  state.SetCounter(counter::kNoun2Item, 2);
  Place(3, kCarried);
  Run(Opcode::kDrop, {argument::kNoun});
  EXPECT_EQ(Location(3), 1);
  Run(Opcode::kTake, {argument::kNoun2});
  EXPECT_EQ(Location(2), kCarried);
  EXPECT_TRUE(ReadEveryArgument(game));
}

TEST_F(ItemCommands, MovingAnItemWithAnOverlayHereMarksThePicture) {
  // The lamp (item 1) has an overlay in the forest, where the player is.
  struct Case {
    Opcode op;
    std::initializer_list<int> arguments;
    bool redraw;
  };
  // The cases run in order on one world, so each starts from the locations the last one left. An
  // exchange marks the picture with the lamp in either position, but a put does so only when the
  // lamp comes first, because the second item merely supplies the location and stays where it is.
  const Case cases[] = {
      {Opcode::kTake, {1}, true},        {Opcode::kDrop, {1}, true},
      {Opcode::kRemove, {1}, true},      {Opcode::kGive, {1}, true},
      {Opcode::kMove, {1, 3}, true},     {Opcode::kExchange, {1, 2}, true},
      {Opcode::kExchange, {2, 1}, true}, {Opcode::kPut, {1, 2}, true},
      {Opcode::kPut, {2, 1}, false},     {Opcode::kDrop, {2}, false},
      {Opcode::kMove, {2, 1}, false},
  };
  for (const Case& c : cases) {
    // The flag stays set once a command has marked the picture, so without this reset a true case
    // would hide the result of the next one.
    state.SetFlag(flag::kRedrawPicture, false);
    Run(c.op, c.arguments);
    EXPECT_EQ(Redraw(), c.redraw) << NameOf(c.op) << " " << *c.arguments.begin();
    EXPECT_TRUE(ReadEveryArgument(game)) << NameOf(c.op);
  }
  // The overlay's room is not the player's: no mark.
  state.SetCounter(counter::kPlayerRoom, 2);
  state.SetFlag(flag::kRedrawPicture, false);
  Run(Opcode::kDrop, {1});
  EXPECT_FALSE(Redraw());
}

// Going to a room only changes the player's room and asks for a redraw; the room's text appears
// when a separate describe command runs.
TEST_F(ItemCommands, MoveThePlayerSilentlyThenDescribe) {
  EXPECT_EQ(Run(Opcode::kGoto, {3}), CommandEffect::kContinue);
  EXPECT_EQ(state.PlayerRoom(), 3);
  EXPECT_TRUE(Redraw());
  EXPECT_EQ(host.Screen(), "");
  Run(Opcode::kDescribe, {});
  EXPECT_EQ(host.Row(2), "I'm in a meadow, and I see here an apple.");
}

TEST_F(ItemCommands, DarknessOnAndOff) {
  Run(Opcode::kDarken, {});
  EXPECT_TRUE(state.FlagSet(flag::kDark));
  Run(Opcode::kLighten, {});
  EXPECT_FALSE(state.FlagSet(flag::kDark));
}

// A Number in the action table runs from 0 to 32767, so the location of
// a move is a room or 0 (out of play); it is stored as read.
TEST_F(ItemCommands, PutItemInARoomOrOutOfPlay) {
  // With a limit of 0 and an item in hand, any check of the carry limit would refuse, so this
  // shows that moving does not apply the one that take does.
  state.SetCounter(counter::kCarryLimit, 0);
  Place(3, kCarried);
  Run(Opcode::kMove, {3, 0});
  EXPECT_EQ(Location(3), kOutOfPlay);
  Run(Opcode::kMove, {3, 2});
  EXPECT_EQ(Location(3), 2);
  Run(Opcode::kMove, {3, 300});
  EXPECT_EQ(Location(3), 300);
  EXPECT_TRUE(ReadEveryArgument(game));
  EXPECT_EQ(host.Screen(), "");
}

TEST_F(ItemCommands, ExchangeTwoItemsOrOneWithItself) {
  Run(Opcode::kExchange, {2, 3});
  EXPECT_EQ(Location(2), 3);
  EXPECT_EQ(Location(3), 2);
  // Exchanging an item with itself must leave its location alone: item 2 stays in room 3, where
  // the first exchange put it.
  Run(Opcode::kExchange, {2, 2});
  EXPECT_EQ(Location(2), 3);
}

TEST_F(ItemCommands, FirstItemGoesWhereTheSecondIs) {
  Place(3, kCarried);
  Run(Opcode::kPut, {2, 3});
  EXPECT_EQ(Location(2), kCarried);
  // Item 4 starts out of play, and that location is copied just as a room or the carried state
  // would be.
  Run(Opcode::kPut, {2, 4});
  EXPECT_EQ(Location(2), kOutOfPlay);
}

TEST_F(ItemCommands, ItemLocationIntoACounter) {
  Run(Opcode::kStoreLocation, {2, 20});
  EXPECT_EQ(state.Counter(20), 2);
  Place(2, kCarried);
  Run(Opcode::kStoreLocation, {2, 20});
  EXPECT_EQ(state.Counter(20), -1);
}

TEST_F(ItemCommands, RoomTableCellsThroughCounters) {
  state.SetCounter(11, 1);  // room
  state.SetCounter(12, 0);  // column north
  // The arguments are numbers of counters, not the values themselves. The read names its
  // destination first, then room and column: counter 10 receives cell [1][0], which is 2. The
  // write names room and column first and its source last: cell [1][kPicture] receives 42 from
  // counter 13.
  Run(Opcode::kReadCell, {10, 11, 12});
  EXPECT_EQ(state.Counter(10), 2);
  state.SetCounter(12, room_column::kPicture);
  state.SetCounter(13, 42);
  Run(Opcode::kWriteCell, {11, 12, 13});
  EXPECT_EQ(state.RoomTable[1][room_column::kPicture], 42);
  EXPECT_TRUE(ReadEveryArgument(game));
}

TEST_F(ItemCommands, NumbersOutsideTheTablesAreReportedAndChangeNothing) {
  const GameState before = state;
  Run(Opcode::kDrop, {200});
  Run(Opcode::kGoto, {77});
  state.SetFlag(flag::kRedrawPicture, false);
  state.SetCounter(11, 300);
  Run(Opcode::kWriteCell, {11, 12, 13});  // room 300
  state.SetCounter(11, 1);
  state.SetCounter(12, 8);
  Run(Opcode::kWriteCell, {11, 12, 13});  // column 8
  Run(Opcode::kReadCell, {70, 11, 0});    // counter 70
  EXPECT_EQ(state.ItemLocation, before.ItemLocation);
  EXPECT_EQ(state.RoomTable, before.RoomTable);
  EXPECT_EQ(state.PlayerRoom(), 1);
  // Five commands with bad numbers run, but only four reports are required, so the test does not
  // insist on one report for each.
  EXPECT_GE(host.system.reports.size(), 4u);
}

}  // namespace
}  // namespace korv
