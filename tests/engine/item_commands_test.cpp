/*
 * Runs the commands that move items and the player, switch darkness and read or write room table
 * cells, each against a newly built small world. A test arranges locations and counters directly,
 * calls Run, and then checks the state, the screen and the returned CommandEffect. The tests begin
 * with the player in room 1, items 2 and 3 in the rooms of the same number and item 4 out of play.
 * Several commands also mark the picture for redrawing, which the tests read as a flag.
 */
#include <gtest/gtest.h>

#include "engine/commands.h"
#include "support/small_world.h"
#include "support/test_host.h"

namespace korv {
namespace {

using testing::ReadEveryArgument;
using testing::SetUpSmallWorld;
using testing::TestHost;

constexpr const char* kTooMuch = "I've too much to carry. Try -TAKE INVENTORY-";

class ItemCommands : public ::testing::Test {
 protected:
  ItemCommands() {
    host.SetWidth(80);
    SetUpSmallWorld(game);
  }
  CommandEffect Run(int code, std::initializer_list<int> arguments) {
    return testing::RunCommand(game, RunItemCommand, code, arguments);
  }
  Int16 Location(int item) const { return state.ItemLocation[static_cast<std::size_t>(item)]; }
  // Writes the table directly and leaves kCarriedCount alone, so the counts checked after command
  // 52 come from its own counting.
  void Place(int item, Int16 location) {
    state.ItemLocation[static_cast<std::size_t>(item)] = location;
  }
  bool Redraw() const { return state.FlagSet(flag::kRedrawPicture); }

  TestHost host;
  Game& game = *host.game;
  GameState& state = game.state;
};

TEST_F(ItemCommands, TakeWithinTheLimitCarriesTheItem) {
  EXPECT_EQ(Run(52, {2}), CommandEffect::kContinue);
  EXPECT_TRUE(ReadEveryArgument(game));
  EXPECT_EQ(Location(2), kCarried);
  // The count includes the item just taken.
  EXPECT_EQ(state.Counter(counter::kCarriedCount), 1);
  EXPECT_EQ(host.Screen(), "");
}

TEST_F(ItemCommands, TakeAtTheLimitRefusesAndEndsTheEntryUnread) {
  for (int item = 1; item <= 4; ++item) Place(item, kCarried);
  Place(2, 1);
  // Item 5 must be inside the item range to be counted. Items 1, 3, 4 and 5 then make four, while
  // item 2 was put back in room 1.
  state.HighestItem = 5;
  state.ItemName[5] = "coin";
  Place(5, kCarried);  // four of four carried
  EXPECT_EQ(Run(52, {2}), CommandEffect::kEndEntry);
  // Leaving the argument unread does no harm here, because kEndEntry drops the rest of the entry
  // with it.
  EXPECT_EQ(game.scan.position, -1) << "the item argument is not read";
  EXPECT_EQ(Location(2), 1);
  EXPECT_EQ(state.Counter(counter::kCarriedCount), 4);
  EXPECT_EQ(host.Row(1), kTooMuch);
  EXPECT_EQ(host.console.Row(), 2);
  EXPECT_EQ(host.console.Column(), 1);
}

TEST_F(ItemCommands, TakeDoesNotCountItemZero) {
  Place(0, kCarried);
  Place(1, kCarried);
  Place(3, kCarried);
  Place(4, kCarried);  // three counted, item 0 not
  // Items 1, 3 and 4 make three, below the limit of four. Counting item 0 as well would refuse the
  // take.
  EXPECT_EQ(Run(52, {2}), CommandEffect::kContinue);
  EXPECT_EQ(Location(2), kCarried);
  EXPECT_EQ(state.Counter(counter::kCarriedCount), 4);
}

TEST_F(ItemCommands, TakeCountsTheItemAlreadyCarried) {
  state.SetCounter(counter::kCarryLimit, 1);
  Place(2, kCarried);
  // The count is made before looking at which item is asked for: one carried against a limit of 1
  // refuses, even for the item already in hand.
  EXPECT_EQ(Run(52, {2}), CommandEffect::kEndEntry);
  EXPECT_EQ(host.Row(1), kTooMuch);
}

TEST_F(ItemCommands, TakeAndDropReadTheItemsOfTheNoun) {
  state.SetCounter(counter::kNounItem, 3);
  state.SetCounter(counter::kNoun2Item, 2);
  Place(3, kCarried);
  // 998 stands for the item of the first noun and 999 for that of the second, so item 3 is dropped
  // in room 1 and item 2 is taken.
  Run(53, {998});
  EXPECT_EQ(Location(3), 1);
  Run(52, {999});
  EXPECT_EQ(Location(2), kCarried);
  EXPECT_TRUE(ReadEveryArgument(game));
}

TEST_F(ItemCommands, MovingAnItemWithAnOverlayHereMarksThePicture) {
  // The lamp (item 1) has an overlay in the forest, where the player is.
  struct Case {
    int code;
    std::initializer_list<int> arguments;
    bool redraw;
  };
  // The cases run in one world, so the lamp keeps moving. After command 62 it is in room 3, and
  // exchanging it with item 2 from room 2 still sets the mark: the overlay's room decides, not
  // where the lamp is. Command 75 moves its first item alone, hence true for {1, 2} and false for
  // {2, 1}.
  const Case cases[] = {
      {52, {1}, true},     {53, {1}, true},    {59, {1}, true},     {74, {1}, true},
      {62, {1, 3}, true},  {72, {1, 2}, true}, {72, {2, 1}, true},  {75, {1, 2}, true},
      {75, {2, 1}, false}, {53, {2}, false},   {62, {2, 1}, false},
  };
  for (const Case& c : cases) {
    state.SetFlag(flag::kRedrawPicture, false);
    Run(c.code, c.arguments);
    EXPECT_EQ(Redraw(), c.redraw) << c.code << " " << *c.arguments.begin();
    EXPECT_TRUE(ReadEveryArgument(game)) << c.code;
  }
  // The overlay's room is not the player's: no mark.
  state.SetCounter(counter::kPlayerRoom, 2);
  state.SetFlag(flag::kRedrawPicture, false);
  Run(53, {1});
  EXPECT_FALSE(Redraw());
}

TEST_F(ItemCommands, MoveThePlayerSilentlyThenDescribe) {
  EXPECT_EQ(Run(54, {3}), CommandEffect::kContinue);
  EXPECT_EQ(state.PlayerRoom(), 3);
  EXPECT_TRUE(Redraw());
  // Moving prints nothing; the room text appears when command 76 asks for it.
  EXPECT_EQ(host.Screen(), "");
  Run(76, {});
  EXPECT_EQ(host.Row(2), "I'm in a meadow, and I see here an apple.");
}

TEST_F(ItemCommands, DarknessOnAndOff) {
  Run(56, {});
  EXPECT_TRUE(state.FlagSet(flag::kDark));
  Run(57, {});
  EXPECT_FALSE(state.FlagSet(flag::kDark));
}

// A Number in the action table runs from 0 to 32767, so the location of
// command 62 is a room or 0 (out of play); it is stored as read.
TEST_F(ItemCommands, PutItemInARoomOrOutOfPlay) {
  // A limit of 0 would stop command 52, but placing an item does not look at it.
  state.SetCounter(counter::kCarryLimit, 0);
  Place(3, kCarried);
  Run(62, {3, 0});
  EXPECT_EQ(Location(3), kOutOfPlay);
  Run(62, {3, 2});
  EXPECT_EQ(Location(3), 2);
  Run(62, {3, 300});
  // 300 is kept although the room table has no such row, as the use of room 300 with command 95
  // below shows.
  EXPECT_EQ(Location(3), 300);
  EXPECT_TRUE(ReadEveryArgument(game));
  EXPECT_EQ(host.Screen(), "");
}

TEST_F(ItemCommands, ExchangeTwoItemsOrOneWithItself) {
  Run(72, {2, 3});
  EXPECT_EQ(Location(2), 3);
  EXPECT_EQ(Location(3), 2);
  Run(72, {2, 2});
  // With the same item twice its location must survive the exchange.
  EXPECT_EQ(Location(2), 3);
}

TEST_F(ItemCommands, FirstItemGoesWhereTheSecondIs) {
  Place(3, kCarried);
  Run(75, {2, 3});
  // The location is copied whatever it means, so an item can become carried or go out of play this
  // way.
  EXPECT_EQ(Location(2), kCarried);
  Run(75, {2, 4});
  EXPECT_EQ(Location(2), kOutOfPlay);
}

TEST_F(ItemCommands, ItemLocationIntoACounter) {
  Run(80, {2, 20});
  EXPECT_EQ(state.Counter(20), 2);
  Place(2, kCarried);
  Run(80, {2, 20});
  // Carried is stored as -1, and the counter receives that number unchanged.
  EXPECT_EQ(state.Counter(20), -1);
}

TEST_F(ItemCommands, RoomTableCellsThroughCounters) {
  state.SetCounter(11, 1);  // room
  state.SetCounter(12, 0);  // column north
  // The arguments name counters, not cells: the first receives the value, the others hold room 1
  // and column 0. Command 95 has another order, with room and column first and the value last.
  Run(94, {10, 11, 12});
  EXPECT_EQ(state.Counter(10), 2);
  state.SetCounter(12, room_column::kPicture);
  state.SetCounter(13, 42);
  Run(95, {11, 12, 13});
  EXPECT_EQ(state.RoomTable[1][room_column::kPicture], 42);
  EXPECT_TRUE(ReadEveryArgument(game));
}

TEST_F(ItemCommands, NumbersOutsideTheTablesAreReportedAndChangeNothing) {
  const GameState before = state;
  Run(53, {200});
  Run(54, {77});
  state.SetFlag(flag::kRedrawPicture, false);
  state.SetCounter(11, 300);
  Run(95, {11, 12, 13});  // room 300
  // Room 1 is valid again, so that the next call fails on its column alone.
  state.SetCounter(11, 1);
  state.SetCounter(12, 8);
  Run(95, {11, 12, 13});  // column 8
  Run(94, {70, 11, 0});   // counter 70
  EXPECT_EQ(state.ItemLocation, before.ItemLocation);
  EXPECT_EQ(state.RoomTable, before.RoomTable);
  EXPECT_EQ(state.PlayerRoom(), 1);
  // Five calls use an outside number; the check asks for at least four reports and leaves their
  // exact number open.
  EXPECT_GE(host.system.reports.size(), 4u);
}

}  // namespace
}  // namespace korv
