#include "game/game_end.h"

#include <gtest/gtest.h>

#include "engine/commands.h"
#include "game/startup.h"
#include "state/program_exit.h"
#include "support/action_table.h"
#include "support/adventure_builder.h"
#include "support/small_world.h"
#include "support/test_host.h"

namespace korv {
namespace {

namespace opcode = testing::opcode;
using testing::AdventureBuilder;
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
  testing::RunCommand(game, RunItemCommand, Opcode::kDie, {});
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
    EXPECT_EQ(testing::RunCommand(*fresh.game, RunOutputCommand, Opcode::kGameOver, {}),
              CommandEffect::kGameRestarted)
        << answer;
    // The question follows the blank that ends the message; leading blanks
    // of a reply are dropped, so "  no" above is a no.
    const std::string shown =
        "The game is now over. Do you want to play again? ? " + std::string(answer);
    EXPECT_EQ(fresh.Row(1), shown.substr(0, shown.find_last_not_of(' ') + 1)) << answer;
  }
}

// Playing again after the game is over keeps nothing of the finished game:
// the prompt's name, darkness, flags, counters, items, the save area letter
// and printer echo all start afresh, on a cleared screen.
TEST(PlayAgain, StartsAfreshFromTheDatabase) {
  AdventureBuilder adventure;
  adventure.verbs = {",", ",DO,", ",END,"};
  adventure.messages = {"HERO", "OTHER"};
  adventure.rooms = {{}, {}};
  adventure.items = {{"nothing", 0, 0, 0}, {"lamp", 1, 0, 0}};
  // DO: name the player OTHER, darkness, flag 20, counter 20 = 7, carry the
  // lamp, save. END: the game is over.
  adventure.actions =
      testing::EncodeTable({{1,
                             0,
                             {},
                             {{0}},
                             {opcode::kPromptName, 1, opcode::kDarken, opcode::kSet, 20,
                              opcode::kLet, 7, 20, opcode::kGive, 1, opcode::kSave}},
                            {2, 0, {}, {{0}}, {opcode::kGameOver}}});

  TestHost host;
  host.files.AddFile("KRV01.DAT", adventure.Text());
  host.Type({"80", "pon", "do", "c", "end", "y"});
  EXPECT_EQ(RunProgram(*host.game), 0);

  const Game& game = *host.game;
  const GameState& state = game.state;
  // The finished game had changed all of it: its save begins with the
  // prompt's name OTHER, and the printer echoed its text.
  const auto saved = host.files.Contents("SAVEGC.DAT");
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->substr(0, 5), " 1 \r\n");
  EXPECT_NE(host.printer.text.find("OTHER, I WANT YOU TO end"), std::string::npos);
  EXPECT_EQ(state.PromptNameRef, 0);
  EXPECT_FALSE(state.FlagSet(flag::kDark));
  EXPECT_FALSE(state.FlagSet(20));
  EXPECT_EQ(state.Counter(20), 0);
  EXPECT_EQ(state.ItemLocation[1], 1);
  EXPECT_EQ(game.settings.SaveFileName, "SAVEGX.DAT");
  EXPECT_FALSE(game.parser.PrinterEcho);
  EXPECT_EQ(game.settings.ScreenWidth, 80);
  // The screen was cleared; the first prompt of the new game follows the
  // line end after row 21, column 1.
  EXPECT_EQ(host.Screen(), std::string(21, '\n') + "HERO, I WANT YOU TO");
}

}  // namespace
}  // namespace korv
