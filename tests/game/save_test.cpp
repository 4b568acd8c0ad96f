#include "game/save.h"

#include <gtest/gtest.h>

#include "support/small_world.h"
#include "support/test_host.h"

namespace korv {
namespace {

using testing::SetUpSmallWorld;
using testing::TestHost;

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(SaveFile, BytesOfAKnownState) {
  GameState state;
  state.HighestItem = 0;
  state.HighestRoom = 0;
  state.PromptNameRef = 130;
  state.ItemLocation[0] = 1;
  state.ItemAttributes[0] = -5;
  state.Flags[0] = kTrue;
  state.Counters[0] = 12345;
  state.Flags[63] = kTrue;
  state.Counters[63] = -32768;
  state.RoomTable[0] = {2, 0, 0, 0, 0, -1, 76, 9};
  const std::string expected =
      " 130 \r\n 1 \r\n-5 \r\n"
      "-1 \r\n 12345 \r\n" +
      Repeat(" 0 \r\n", 2 * 62) +
      "-1 \r\n-32768 \r\n"
      " 2 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n-1 \r\n 76 \r\n";
  EXPECT_EQ(SaveFileText(state), expected);
  EXPECT_EQ(SaveFileNumberCount(state), 1 + 2 + 128 + 7);
}

class SaveAndRestore : public ::testing::Test {
 protected:
  SaveAndRestore() {
    host.SetWidth(80);
    SetUpSmallWorld(game);
  }
  // A save file of the small world whose PromptNameRef tells its area.
  std::string AreaFile(Int16 marker) {
    GameState copy = state;
    copy.PromptNameRef = marker;
    return SaveFileText(copy);
  }
  void AddAreas() {
    for (char area : std::string("ABCD"))
      host.files.AddFile(std::string("SAVEG") + area + ".DAT",
                         AreaFile(static_cast<Int16>(area - 'A' + 1)));
  }

  TestHost host;
  Game& game = *host.game;
  GameState& state = game.state;
};

TEST_F(SaveAndRestore, RestoreReplies) {
  struct Case {
    std::vector<std::string> replies;
    Int16 restored;  // the area's marker, 0 when nothing was restored
    const char* identifier = "SMALL";
  };
  const Case cases[] = {
      {{"b"}, 2},
      {{"B"}, 2},
      {{"don't"}, 4},
      {{"a"}, 1},
      {{"y", "c"}, 3},
      {{"Yes", "D"}, 4},
      {{"y", "x", "n"}, 0},
      {{"Y", "", "a"}, 1},
      {{"n"}, 0},
      {{""}, 0},
      {{"maybe"}, 0},
      {{"e"}, 0},
      {{"y"}, 1, "QUARRY"},
      {{"c"}, 3, "QUARRY"},
      {{"y", "b"}, 2, "QUA"},  // only an identifier that begins with QUAR skips the question
  };
  for (const Case& c : cases) {
    TestHost fresh;
    fresh.SetWidth(80);
    SetUpSmallWorld(*fresh.game);
    fresh.game->state.DatabaseIdentifier = c.identifier;
    for (char area : std::string("ABCD")) {
      GameState copy = fresh.game->state;
      copy.PromptNameRef = static_cast<Int16>(area - 'A' + 1);
      fresh.files.AddFile(std::string("SAVEG") + area + ".DAT", SaveFileText(copy));
    }
    for (const auto& r : c.replies) fresh.console.lines.push_back(r);
    RestoreGame(*fresh.game);
    EXPECT_EQ(fresh.game->state.PromptNameRef, c.restored) << c.replies[0] << " " << c.identifier;
    EXPECT_TRUE(fresh.console.lines.empty()) << c.replies[0] << " asked fewer questions";
  }
}

TEST_F(SaveAndRestore, RestoreShowsTheQuestionsAndTheLetter) {
  AddAreas();
  host.Type({"y", "b"});
  RestoreGame(game);
  EXPECT_EQ(host.Row(1), "Want to use your old saved game ? y");
  EXPECT_EQ(host.Row(2), "Which save game area (A-D) ? b");
  EXPECT_EQ(host.Row(3), "B");
  EXPECT_EQ(game.settings.SaveFileName, "SAVEGB.DAT");
}

TEST_F(SaveAndRestore, SaveAsksForTheAreaUntilItIsOneOfAToD) {
  host.Type({"x", "", "c"});
  SaveGame(game);
  EXPECT_EQ(host.Row(1), "Saving game. SAVE GAME AREA (A-D) ? x");
  EXPECT_EQ(host.Row(2), "SAVE GAME AREA (A-D) ?");
  EXPECT_EQ(host.Row(3), "SAVE GAME AREA (A-D) ? c");
  EXPECT_EQ(host.Row(4), "C");
  EXPECT_EQ(host.files.Contents("SAVEGC.DAT"), SaveFileText(state));
}

TEST_F(SaveAndRestore, QuarAdventureSavesToAreaAWithoutAsking) {
  state.DatabaseIdentifier = "QUARRY";
  SaveGame(game);
  EXPECT_EQ(host.Row(1), "Saving game. A");
  EXPECT_EQ(host.files.Contents("SAVEGA.DAT"), SaveFileText(state));
  EXPECT_TRUE(host.console.waits.empty());
}

TEST_F(SaveAndRestore, RoundTripRestoresTheSavedPartsOnly) {
  state.PromptNameRef = 129;
  state.ItemLocation[2] = kCarried;
  state.ItemAttributes[3] = 0x55;
  state.SetFlag(40, true);
  state.SetCounter(7, -1234);
  state.RoomTable[3][room_column::kNorth] = 1;
  state.RoomTable[3][room_column::kDescription] = 79;
  host.Type({"d"});
  SaveGame(game);
  const GameState saved = state;

  state.PromptNameRef = 0;
  state.ItemLocation[2] = 2;
  state.ItemAttributes[3] = 0;
  state.SetFlag(40, false);
  state.SetCounter(7, 0);
  state.RoomTable[3] = {0, 0, 0, 0, 0, 0, 78, 30};
  game.parser.command.Noun = 3;
  host.Type({"d"});
  RestoreGame(game);

  EXPECT_EQ(state.PromptNameRef, saved.PromptNameRef);
  EXPECT_EQ(state.ItemLocation, saved.ItemLocation);
  EXPECT_EQ(state.ItemAttributes, saved.ItemAttributes);
  EXPECT_EQ(state.Flags, saved.Flags);
  EXPECT_EQ(state.Counters, saved.Counters);
  for (int column = 0; column < kSavedRoomColumns; ++column)
    EXPECT_EQ(state.RoomTable[3][static_cast<std::size_t>(column)],
              saved.RoomTable[3][static_cast<std::size_t>(column)]);
  EXPECT_EQ(state.RoomTable[3][room_column::kPicture], 30) << "the room picture is not saved";
  EXPECT_EQ(game.parser.command.Noun, 3);
}

TEST_F(SaveAndRestore, UnusableSaveFilesChangeNothing) {
  const std::string good = AreaFile(7);
  const std::string last_line = " 0 \r\n";
  std::string damaged = good;
  damaged.replace(damaged.find(" 1 \r\n"), 5, " 1x \r\n");
  std::string out_of_range = good;
  out_of_range.replace(0, 3, "99999");
  std::string stopped = good;
  stopped.insert(stopped.size() / 2, 1, '\x1A');
  const std::string files[] = {good.substr(0, good.size() - last_line.size()),  // one number short
                               "",
                               damaged,
                               out_of_range,
                               stopped,
                               "1,2,3"};
  for (const std::string& contents : files) {
    TestHost fresh;
    fresh.SetWidth(80);
    SetUpSmallWorld(*fresh.game);
    fresh.files.AddFile("SAVEGB.DAT", contents);
    const GameState before = fresh.game->state;
    fresh.Type({"b"});
    RestoreGame(*fresh.game);
    EXPECT_EQ(fresh.Row(2), "B Save area not found!");
    const GameState& after = fresh.game->state;
    EXPECT_EQ(after.PromptNameRef, before.PromptNameRef);
    EXPECT_EQ(after.ItemLocation, before.ItemLocation);
    EXPECT_EQ(after.Flags, before.Flags);
    EXPECT_EQ(after.Counters, before.Counters);
    EXPECT_EQ(after.RoomTable, before.RoomTable);
  }
}

TEST_F(SaveAndRestore, MissingAreaFile) {
  host.Type({"c"});
  RestoreGame(game);
  EXPECT_EQ(host.Row(2), "C Save area not found!");
}

TEST_F(SaveAndRestore, ARefusedFileIsReportedToTheAuthorOncePerFile) {
  host.files.AddFile("SAVEGB.DAT", "1,2,3");
  host.Type({"b", "b", "c"});
  RestoreGame(game);
  RestoreGame(game);
  RestoreGame(game);  // an area without a file is no fault of a file
  const std::string screen = host.Screen();
  std::size_t answers = 0;
  for (auto at = screen.find("Save area not found!"); at != std::string::npos;
       at = screen.find("Save area not found!", at + 1))
    ++answers;
  EXPECT_EQ(answers, 3u) << "the player's answer is as ever";
  ASSERT_EQ(host.system.reports.size(), 1u);
  EXPECT_EQ(host.system.reports[0],
            "korv: restore refused SAVEGB.DAT: the save file ends inside number 3");

  // Saved anew, the file is judged afresh.
  host.Type({"b", "b"});
  SaveGame(game);
  host.files.AddFile("SAVEGB.DAT", "");
  RestoreGame(game);
  ASSERT_EQ(host.system.reports.size(), 2u);
  EXPECT_EQ(host.system.reports[1],
            "korv: restore refused SAVEGB.DAT: the save file ends after 0 numbers");
}

TEST_F(SaveAndRestore, OtherSeparatorsLongerFilesAndLowerCaseNames) {
  std::string file = AreaFile(9);
  for (char& c : file) {
    if (c == '\r') c = ',';
    if (c == '\n') c = '\t';
  }
  file += "1 2 3 4 5\r\n";  // a longer file of another adventure
  host.files.AddFile("savegc.dat", file);
  host.Type({"c"});
  RestoreGame(game);
  EXPECT_EQ(state.PromptNameRef, 9);
}

TEST_F(SaveAndRestore, FailedSaveKeepsThePreviousFile) {
  host.files.AddFile("SAVEGA.DAT", "the previous save");
  host.files.SetWritesFail(true);
  host.Type({"a"});
  SaveGame(game);
  EXPECT_EQ(host.Row(2), "A Save area not found!");
  EXPECT_EQ(host.files.Contents("SAVEGA.DAT"), "the previous save");
}

TEST(SaveFile, ParsingNeedsTheNumbersOfTheLoadedDatabase) {
  GameState state;
  state.HighestItem = 2;
  state.HighestRoom = 1;
  const std::string text = SaveFileText(state);
  EXPECT_TRUE(ParseSaveFile(text, state).ok());
  GameState larger = state;
  larger.HighestItem = 3;
  const Result<SavedGame> refused = ParseSaveFile(text, larger);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message, "the save file ends after 149 numbers");
  const Result<SavedGame> damaged = ParseSaveFile(" 1 \r\n 2- \r\n", state);
  ASSERT_FALSE(damaged.ok());
  EXPECT_EQ(damaged.error().message, "number 2 of the save file is not a number: 2-");
}

}  // namespace
}  // namespace korv
