/*
 * Checks the wording, line breaks and cursor position of room descriptions, inventory lists and
 * item lists by running them against a small in-memory world and reading the test screen back. The
 * fixture builds that world at 80 columns, and each test changes item locations, exits, flags or
 * counters before it calls the output function. Most expectations compare the screen joined into
 * one running text, so they hold wherever a row wraps. Cursor checks cover what that joining
 * hides, such as a missing line end.
 */
#include "output/room_description.h"

#include <gtest/gtest.h>

#include "support/small_world.h"
#include "support/test_host.h"

namespace korv {
namespace {

using testing::SetUpSmallWorld;
using testing::TestHost;

// The written rows as one text, a line break read as the blank it stands for.
std::string Flowing(const TestHost& host) {
  std::string text;
  for (int row = 1; row <= kLastTextRow; ++row) {
    const std::string line = host.Row(row);
    // The new line before a description leaves row 1 empty; skipping empty rows keeps that from
    // adding a blank at the front.
    if (line.empty()) continue;
    if (!text.empty()) text += ' ';
    text += line;
  }
  return text;
}

class RoomDescription : public ::testing::Test {
 protected:
  RoomDescription() {
    host.SetWidth(80);
    SetUpSmallWorld(game);
  }
  std::string Shown() const { return Flowing(host); }
  void Place(int item, Int16 location) {
    state.ItemLocation[static_cast<std::size_t>(item)] = location;
  }

  // The two references below are initialised through host, so host must stay declared before them.
  TestHost host;
  Game& game = *host.game;
  GameState& state = game.state;
};

TEST_F(RoomDescription, OneItemAndTwoExitsReadAsOneRunningText) {
  DescribeRoom(game);
  EXPECT_EQ(Shown(),
            "I'm in a forest, and I see here a lamp. I see exits to the north, and south.");
  // A new line before and after the description.
  EXPECT_EQ(host.console.Row(), 3);
  EXPECT_EQ(host.console.Column(), 1);
}

TEST_F(RoomDescription, ListsOfItemsAndExits) {
  struct Case {
    std::vector<int> items_here;
    std::array<Int16, 6> exits;
    const char* expected;
  };
  // The six exits stand in the order north, south, east, west, up, down. Any value but 0 counts as
  // an exit, so the -1 in the last case still reads as "up".
  const Case cases[] = {
      {{}, {0, 0, 0, 0, 0, 0}, "I'm in a forest."},
      {{1}, {0, 0, 0, 4, 0, 0}, "I'm in a forest, and I see here a lamp. I see an exit west."},
      {{1, 2},
       {2, 3, 0, 0, 0, 0},
       "I'm in a forest, and I see here a lamp, and a key. I see exits to the north, and south."},
      {{1, 2, 3},
       {2, 0, 3, 0, 0, 1},
       "I'm in a forest, and I see here a lamp, a key, and an apple. I see exits to the north, "
       "east, and "
       "down."},
      {{4}, {0, 0, 0, 0, -1, 0}, "I'm in a forest, and I see here Excalibur. I see an exit up."},
  };
  for (const Case& c : cases) {
    // A new host for each case keeps the text, items and exits of one case out of the next.
    TestHost fresh;
    fresh.SetWidth(80);
    SetUpSmallWorld(*fresh.game);
    GameState& s = fresh.game->state;
    // The small world starts with the lamp in room 1; without this the first case could not show a
    // bare room.
    s.ItemLocation[1] = 0;
    for (int item : c.items_here) s.ItemLocation[static_cast<std::size_t>(item)] = 1;
    for (int d = 0; d < 6; ++d)
      s.RoomTable[1][static_cast<std::size_t>(d)] = c.exits[static_cast<std::size_t>(d)];
    DescribeRoom(*fresh.game);
    EXPECT_EQ(Flowing(fresh), c.expected);
  }
}

TEST_F(RoomDescription, StarDescriptionStandsWithoutIMInA) {
  state.SetCounter(counter::kPlayerRoom, 2);
  DescribeRoom(game);
  EXPECT_EQ(Shown(), "You are in a cave, and I see here a key. I see an exit south.");
}

TEST_F(RoomDescription, DescriptionCodeThatNamesNoMessageIsEmpty) {
  state.RoomTable[3][room_column::kDescription] = 40;
  // Takes the apple out of room 3, so that only the empty description is left to print.
  Place(3, 0);
  state.SetCounter(counter::kPlayerRoom, 3);
  DescribeRoom(game);
  EXPECT_EQ(Shown(), "I'm in a .");
}

TEST_F(RoomDescription, DarkRoomWithoutLightSaysOnlyThatItIsTooDark) {
  state.SetFlag(flag::kDark, true);
  Place(1, 2);  // the lamp lies in another room
  DescribeRoom(game);
  EXPECT_EQ(Shown(), "I can't see, its too dark.");
  // No line end follows: the cursor stays after the text and its blank.
  EXPECT_EQ(host.console.Row(), 2);
  // The text has 26 characters and its blank makes 27, which puts the cursor in column 28.
  EXPECT_EQ(host.console.Column(), 28);
  EXPECT_FALSE(game.output.CanSee);
}

TEST_F(RoomDescription, LightGivingItemCarriedOrHereLetsThePlayerSee) {
  state.SetFlag(flag::kDark, true);
  struct Case {
    Int16 lamp_location;
    Int16 lamp_attributes;
    bool can_see;
  };
  // The lamp must both have the light bit and be carried or in room 1. 0x7FFF shows that other
  // bits set beside it do no harm.
  const Case cases[] = {
      {kCarried, kLightBit, true}, {1, kLightBit, true}, {2, kLightBit, false},
      {0, kLightBit, false},       {kCarried, 0, false}, {kCarried, 0x7FFF, true},
  };
  for (const Case& c : cases) {
    Place(1, c.lamp_location);
    state.ItemAttributes[1] = c.lamp_attributes;
    EXPECT_EQ(CheckLight(game), c.can_see) << c.lamp_location << " " << c.lamp_attributes;
    EXPECT_EQ(game.output.CanSee, c.can_see);
  }
  state.SetFlag(flag::kDark, false);
  // The last case left a shining lamp in the player's hands; clearing its attributes proves that a
  // room that isn't dark needs no light.
  state.ItemAttributes[1] = 0;
  EXPECT_TRUE(CheckLight(game));
}

TEST_F(RoomDescription, CarriedLampInTheDarkShowsTheRoom) {
  state.SetFlag(flag::kDark, true);
  Place(1, kCarried);
  DescribeRoom(game);
  EXPECT_EQ(Shown(), "I'm in a forest. I see exits to the north, and south.");
}

TEST(WithArticle, ChoosesTheArticleFromTheFirstLetter) {
  // A leading blank marks a name that takes no article: just that one blank is dropped, so "  two"
  // keeps its second. Capital vowels count as vowels, y does not.
  const std::pair<const char*, const char*> cases[] = {
      {"lamp", "a lamp"},
      {"apple", "an apple"},
      {"Umbrella", "an Umbrella"},
      {"iron key", "an iron key"},
      {" Excalibur", "Excalibur"},
      {"  two", " two"},
      {"", "a "},
      {"yak", "a yak"},
      {"Owl", "an Owl"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(WithArticle(name), expected) << name;
}

TEST_F(RoomDescription, InventoryListsTheCarriedItemsItemZeroIncluded) {
  ShowInventory(game);
  EXPECT_EQ(Shown(), "I'm carrying nothing at all.");

  host.console.Clear();
  // Item 0 is itself named "nothing", so "a nothing" below is a listed item, unlike the "nothing
  // at all" of an empty inventory.
  Place(0, kCarried);
  Place(3, kCarried);
  ShowInventory(game);
  EXPECT_EQ(Shown(), "I'm carrying a nothing, and an apple.");
  EXPECT_EQ(host.console.Row(), 3);
  EXPECT_EQ(host.console.Column(), 1);
}

TEST_F(RoomDescription, ListItemsPrintsNothingForAnEmptyPlaceAndCountsTheRest) {
  game.output.LeadInText = "Here:";
  EXPECT_EQ(ListItems(game, 3), 1);
  EXPECT_EQ(Shown(), "Here: an apple.");
  host.console.Clear();
  // Room 2 holds the key, but place 102 matches no item, so the count is 0 and the screen stays
  // empty.
  EXPECT_EQ(ListItems(game, 2 + 100), 0);
  EXPECT_EQ(host.Screen(), "");
}

TEST_F(RoomDescription, LongListsWrapAtTheScreenWidth) {
  // No width is set here; the expected breaks are those of 40 columns. In the third text row "and"
  // would end exactly in column 40 (36 + 4), leaving no cell for its blank, so it moves down.
  TestHost narrow;
  SetUpSmallWorld(*narrow.game);
  for (int i = 0; i <= 4; ++i) narrow.game->state.ItemLocation[static_cast<std::size_t>(i)] = 1;
  DescribeRoom(*narrow.game);
  EXPECT_EQ(narrow.Screen(),
            "\n"
            "I'm in a forest, and I see here a\n"
            "nothing, a lamp, a key, an apple, and\n"
            "Excalibur. I see exits to the north,\n"
            "and south.");
}

}  // namespace
}  // namespace korv
