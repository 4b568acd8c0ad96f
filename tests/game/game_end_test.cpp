#include "game/game_end.h"

#include <gtest/gtest.h>

#include "engine/commands.h"
#include "game/program_exit.h"
#include "support/small_world.h"
#include "support/test_host.h"

namespace korv {
namespace {

using testing::SetUpSmallWorld;
using testing::TestHost;

class GameEnd : public ::testing::Test {
 protected:
  GameEnd() {
    host.SetWidth(80);
    SetUpSmallWorld(game);
  }

  TestHost host;
  Game& game = *host.game;
  GameState& state = game.state;
};

TEST_F(GameEnd, DeathInTheDarkDescribesTheDeathRoom) {
  state.SetFlag(flag::kDark, true);
  state.ItemLocation[1] = 2;  // no light here
  PlayerDies(game);
  EXPECT_EQ(host.Row(1), "I'm dead...");
  EXPECT_EQ(host.Row(3), "You float in a grey mist.");
  EXPECT_EQ(state.PlayerRoom(), 4);
  EXPECT_FALSE(state.FlagSet(flag::kDark));
  EXPECT_TRUE(state.FlagSet(flag::kRedrawPicture));
}

TEST_F(GameEnd, DeathRoomIsWhateverTheCounterSays) {
  state.SetCounter(counter::kDeathRoom, 3);
  testing::RunCommand(game, RunItemCommand, 61, {});
  EXPECT_EQ(state.PlayerRoom(), 3);
  EXPECT_EQ(host.Row(3), "I'm in a meadow, and I see here an apple.");
}

TEST_F(GameEnd, AnswerNoEndsTheProgramFromTheHomeDirectory) {
  for (const char* answer : {"no", "No", "n", "NOPE", "  no"}) {
    TestHost fresh;
    fresh.files.AddDirectory("KORVPLUS");
    fresh.Type({answer});
    try {
      GameOver(*fresh.game);
      FAIL() << answer;
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.status, 0);
      EXPECT_EQ(exit.report, "");
    }
    EXPECT_EQ(fresh.files.CurrentDirectory(), "KORVPLUS/") << answer;
  }
}

TEST_F(GameEnd, WithoutTheHomeDirectoryTheCurrentOneStays) {
  host.files.AddDirectory("GAMES");
  host.files.ChangeDirectory("GAMES");
  host.Type({"n"});
  EXPECT_THROW(GameOver(game), ProgramExit);
  EXPECT_EQ(host.files.CurrentDirectory(), "GAMES/");
}

TEST_F(GameEnd, AnyOtherAnswerPlaysAgain) {
  for (const char* answer : {"yes", "y", "maybe", ""}) {
    TestHost fresh;
    fresh.SetWidth(80);
    fresh.Type({answer});
    EXPECT_EQ(testing::RunCommand(*fresh.game, RunOutputCommand, 63, {}),
              CommandEffect::kGameRestarted)
        << answer;
    // The question follows the blank that ends the message; leading blanks
    // of a reply are dropped, so "  no" above is a no.
    const std::string shown =
        "The game is now over. Do you want to play again? ? " + std::string(answer);
    EXPECT_EQ(fresh.Row(1), shown.substr(0, shown.find_last_not_of(' ') + 1)) << answer;
  }
}

}  // namespace
}  // namespace korv
