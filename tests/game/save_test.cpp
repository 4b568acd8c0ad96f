/*
 * Checks the text of a save file and the dialogues that write and read it. Tests of the text call
 * SaveFileText and ParseSaveFile directly on a GameState. Tests of the dialogue put files into a
 * TestHost, queue the player's replies, call SaveGame or RestoreGame, and then compare screen
 * rows, file contents and state. The replies must be queued before the call that reads them. Many
 * cases put a small marker number in PromptNameRef, so that one field tells which area's file was
 * loaded.
 */
#include "game/save.h"

#include <gtest/gtest.h>

#include "game/startup.h"
#include "support/small_world.h"
#include "support/test_data.h"
#include "support/test_host.h"

namespace korv {
namespace {

using testing::SetUpSmallWorld;
using testing::TestDataFile;
using testing::TestHost;

// Gives an empty string when times is zero or less.
std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Pins the layout byte by byte. A number that is not negative starts with a blank where a negative
// one has its minus, and each ends with a blank and CR LF. Locations come before attributes, and
// flags and counters alternate: flag 0, counter 0, flag 1, counter 1 and so on.
TEST(SaveFile, BytesOfAKnownState) {
  GameState state;
  // The highest numbers are inclusive: with 0 the file still holds one item and one room.
  state.HighestItem = 0;
  state.HighestRoom = 0;
  state.PromptNameRef = 130;
  state.ItemLocation[0] = 1;
  state.ItemAttributes[0] = -5;
  state.Flags[0] = kTrue;
  state.Counters[0] = 12345;
  state.Flags[63] = kTrue;
  state.Counters[63] = -32768;
  // Eight columns are set but the expected text stops at 76: the last, 9, is the room's picture,
  // which a save leaves out.
  state.RoomTable[0] = {2, 0, 0, 0, 0, -1, 76, 9};
  // Pairs 0 and 63 are written out; the 62 pairs between them are all zero and make 124 lines.
  const std::string expected =
      " 130 \r\n 1 \r\n-5 \r\n"
      "-1 \r\n 12345 \r\n" +
      Repeat(" 0 \r\n", 2 * 62) +
      "-1 \r\n-32768 \r\n"
      " 2 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n-1 \r\n 76 \r\n";
  EXPECT_EQ(SaveFileText(state), expected);
  // One prompt reference, a location and an attribute for the one item, 64 pairs of flag and
  // counter, and seven columns of the one room: 138 numbers.
  EXPECT_EQ(SaveFileNumberCount(state), 1 + 2 + 128 + 7);
}

// A small world on an 80 column screen, built anew for each test. The tests that loop over cases
// make their own hosts instead, so that no screen, file or reply carries over from one case to the
// next.
class SaveAndRestore : public ::testing::Test {
 protected:
  SaveAndRestore() {
    host.SetWidth(80);
    SetUpSmallWorld(game);
  }
  // A save file of the small world whose PromptNameRef tells its area.
  std::string AreaFile(Int16 marker) {
    // The marker goes into a copy, so the running state never holds it unless a restore puts it
    // there.
    GameState copy = state;
    copy.PromptNameRef = marker;
    return SaveFileText(copy);
  }
  // Area A gets marker 1, B 2, C 3 and D 4. None is 0, which leaves 0 free to mean that nothing
  // was restored.
  void AddAreas() {
    for (char area : std::string("ABCD"))
      host.files.AddFile(std::string("SAVEG") + area + ".DAT",
                         AreaFile(static_cast<Int16>(area - 'A' + 1)));
  }

  TestHost host;
  // The references are bound in the order of declaration, so host must stay above game, and game
  // above state.
  Game& game = *host.game;
  GameState& state = game.state;
};

// The first letter of a reply decides, in either case: "don't" loads area D. An area letter
// answers the first question at once, while a yes leads to the second. There "x" or an empty reply
// asks again and "n" gives up; at the first question anything else ends the restore.
TEST_F(SaveAndRestore, RestoreReplies) {
  struct Case {
    std::vector<std::string> replies;
    Int16 restored;  // the area's marker, 0 when nothing was restored
    // Rows that name no identifier play the small world's dialogue, with both questions.
    const char* identifier = "SMALL";
  };
  // With QUARRY a "y" loads area A and no second question follows; "c" still picks its own area.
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
    // The expected 0 relies on the small world itself starting with PromptNameRef 0.
    EXPECT_EQ(fresh.game->state.PromptNameRef, c.restored) << c.replies[0] << " " << c.identifier;
    // A reply left in the queue would mean that the dialogue ended before it had asked every
    // question the case expects.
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

// A save area named on the command line answers the first restore question
// for the player: the screen is that of the replies typed, the player is
// asked nothing, and a later restore asks again.
TEST(GivenSaveArea, AnswersTheFirstRestoreAsIfTyped) {
  struct Case {
    const char* identifier;
    char area;
    std::vector<std::string> typed;  // the replies that show the same
    Int16 restored;
  };
  const Case cases[] = {
      {"SMALL", 'B', {"Y", "B"}, 2},
      {"SMALL", 'D', {"Y", "D"}, 4},
      {"QUARRY", 'A', {"Y"}, 1},
      {"QUARRY", 'C', {"C"}, 3},  // that game's Y means A: the area itself is the reply
  };
  for (const Case& c : cases) {
    TestHost typed;
    TestHost given;
    // Both hosts get the same world and files, so a difference between their screens can only come
    // from how the area was given.
    for (TestHost* host : {&typed, &given}) {
      host->SetWidth(80);
      SetUpSmallWorld(*host->game);
      host->game->state.DatabaseIdentifier = c.identifier;
      for (char area : std::string("ABCD")) {
        GameState copy = host->game->state;
        copy.PromptNameRef = static_cast<Int16>(area - 'A' + 1);
        host->files.AddFile(std::string("SAVEG") + area + ".DAT", SaveFileText(copy));
      }
    }
    for (const auto& reply : c.typed) typed.console.lines.push_back(reply);
    RestoreGame(*typed.game);
    given.game->settings.StartArea = c.area;
    // Queued before the first restore on purpose: if that one read a reply, this line would be
    // gone when the queue is counted below.
    given.Type({"n"});  // for the second restore
    RestoreGame(*given.game);
    EXPECT_EQ(given.game->state.PromptNameRef, c.restored) << c.identifier << " " << c.area;
    for (int row = 1; row <= 4; ++row)
      EXPECT_EQ(given.Row(row), typed.Row(row)) << c.identifier << " " << c.area;
    EXPECT_EQ(given.console.lines.size(), 1u);
    // Clears the marker the first restore loaded. A StartArea still in force would load it again,
    // while the "n" leaves it at 0.
    given.game->state.PromptNameRef = 0;
    RestoreGame(*given.game);
    EXPECT_EQ(given.game->state.PromptNameRef, 0) << "the second restore was answered too";
    EXPECT_TRUE(given.console.lines.empty());
  }
}

// Unlike the first question of a restore, an empty or unknown reply does not end the save: the
// question is repeated, without the words "Saving game.", until a letter from A to D comes.
TEST_F(SaveAndRestore, SaveAsksForTheAreaUntilItIsOneOfAToD) {
  host.Type({"x", "", "c"});
  SaveGame(game);
  EXPECT_EQ(host.Row(1), "Saving game. SAVE GAME AREA (A-D) ? x");
  EXPECT_EQ(host.Row(2), "SAVE GAME AREA (A-D) ?");
  EXPECT_EQ(host.Row(3), "SAVE GAME AREA (A-D) ? c");
  EXPECT_EQ(host.Row(4), "C");
  EXPECT_EQ(host.files.Contents("SAVEGC.DAT"), SaveFileText(state));
}

// No reply is queued here; the letter follows the opening words on the same row because there is
// no question between them.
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
  // Taken after the save and before the changes below, as the yardstick for what the restore must
  // bring back.
  const GameState saved = state;

  state.PromptNameRef = 0;
  state.ItemLocation[2] = 2;
  state.ItemAttributes[3] = 0;
  state.SetFlag(40, false);
  state.SetCounter(7, 0);
  // The seventh column, 78, must go back to the saved 79, while the eighth, 30, must stay as set
  // here.
  state.RoomTable[3] = {0, 0, 0, 0, 0, 0, 78, 30};
  // The parsed command is no part of a save, so a value set after saving has to outlive the
  // restore.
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

// A file is accepted whole or not at all. Several of these start with the valid marker 7, so a
// restore that stored numbers while still reading would show in PromptNameRef.
TEST_F(SaveAndRestore, UnusableSaveFilesChangeNothing) {
  const std::string good = AreaFile(7);
  // Five bytes: the length of a number of one digit with its blanks and line end.
  const std::string last_line = " 0 \r\n";
  std::string damaged = good;
  damaged.replace(damaged.find(" 1 \r\n"), 5, " 1x \r\n");
  std::string out_of_range = good;
  // The file begins " 7 \r\n"; its first three bytes become 99999, too large for a 16 bit number,
  // and the line end stays.
  out_of_range.replace(0, 3, "99999");
  std::string stopped = good;
  // No byte of the good file is removed; the one inserted in the middle is enough to have it
  // refused.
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
    // The letter is already on the screen when the contents are refused, so the message follows it
    // on the same row.
    EXPECT_EQ(fresh.Row(2), "B Save area not found!");
    const GameState& after = fresh.game->state;
    EXPECT_EQ(after.PromptNameRef, before.PromptNameRef);
    EXPECT_EQ(after.ItemLocation, before.ItemLocation);
    EXPECT_EQ(after.Flags, before.Flags);
    EXPECT_EQ(after.Counters, before.Counters);
    EXPECT_EQ(after.RoomTable, before.RoomTable);
  }
}

// A restore shows the letter even when the area has no file, whereas a save that cannot create its
// file shows none.
TEST_F(SaveAndRestore, MissingAreaFile) {
  host.Type({"c"});
  RestoreGame(game);
  EXPECT_EQ(host.Row(2), "C Save area not found!");
}

TEST_F(SaveAndRestore, ARefusedFileIsReportedToTheAuthorOncePerFile) {
  host.files.AddFile("SAVEGB.DAT", "1,2,3");
  // The first two replies meet the same refused file and give one report between them; the third
  // names an area without a file and adds none.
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
  // The save takes the first "b". It also ends the silence about this file: the same name, refused
  // again below, is reported a second time.
  SaveGame(game);
  host.files.AddFile("SAVEGB.DAT", "");
  RestoreGame(game);
  ASSERT_EQ(host.system.reports.size(), 2u);
  EXPECT_EQ(host.system.reports[1],
            "korv: restore refused SAVEGB.DAT: the save file ends after 0 numbers");
}

// Each CR LF turns into a comma and a tab, numbers beyond those the loaded world needs are
// ignored, and savegc.dat is found for area C.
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

// The file can be created but not written, so the letter appears, yet the old contents must
// survive.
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
  // With items 0 to 2 and rooms 0 to 1 the file has 1 + 2 * 3 + 128 + 7 * 2 = 149 numbers. One
  // more item asks for 151, so the text ends too early.
  EXPECT_EQ(refused.error().message, "the save file ends after 149 numbers");
  const Result<SavedGame> damaged = ParseSaveFile(" 1 \r\n 2- \r\n", state);
  ASSERT_FALSE(damaged.ok());
  EXPECT_EQ(damaged.error().message, "number 2 of the save file is not a number: 2-");
}

// Where the area letter of a save stands when the save fails: the letter
// follows the creation of the file, so a save that cannot even create it
// shows only the failure message.
TEST(SaveFailure, TheLetterIsShownOnlyOnceTheFileIsCreated) {
  struct Case {
    const char* identifier;
    bool creates_fail;
    bool writes_fail;
    std::vector<std::string> rows;
  };
  // QUARRY asks nothing, so letter and message share the first row and the second stays empty.
  const Case cases[] = {
      {"SMALL", true, false, {"Saving game. SAVE GAME AREA (A-D) ? b", "Save area not found!"}},
      {"SMALL", false, true, {"Saving game. SAVE GAME AREA (A-D) ? b", "B Save area not found!"}},
      {"SMALL", false, false, {"Saving game. SAVE GAME AREA (A-D) ? b", "B"}},
      {"QUARRY", true, false, {"Saving game. Save area not found!", ""}},
      {"QUARRY", false, true, {"Saving game. A Save area not found!", ""}},
  };
  for (const Case& c : cases) {
    TestHost host;
    host.SetWidth(80);
    SetUpSmallWorld(*host.game);
    host.game->state.DatabaseIdentifier = c.identifier;
    // Both areas hold an old save, so the check of the contents works for whichever one the case
    // writes to.
    host.files.AddFile("SAVEGB.DAT", "the previous save");
    host.files.AddFile("SAVEGA.DAT", "the previous save");
    host.files.SetCreatesFail(c.creates_fail);
    host.files.SetWritesFail(c.writes_fail);
    host.Type({"b"});
    SaveGame(*host.game);
    EXPECT_EQ(host.Row(1), c.rows[0]) << c.identifier << c.creates_fail << c.writes_fail;
    EXPECT_EQ(host.Row(2), c.rows[1]) << c.identifier << c.creates_fail << c.writes_fail;
    const bool failed = c.creates_fail || c.writes_fail;
    const char* area = c.identifier[0] == 'Q' ? "SAVEGA.DAT" : "SAVEGB.DAT";
    // One comparison covers both outcomes: the old text must remain after a failure and must be
    // gone after a success.
    EXPECT_EQ(host.files.Contents(area) == "the previous save", failed) << c.identifier;
    // The name is set even when the save fails.
    EXPECT_EQ(host.game->settings.SaveFileName, area);
  }
}

// Restores of damaged save files: every prefix of a good save file, however
// it is cut, changes nothing unless it holds every number whole.
TEST(RestoreDamagedSave, EveryPrefixOfASaveFileChangesNothing) {
  TestHost host;
  host.SetWidth(80);
  Game& game = *host.game;
  SetUpSmallWorld(game);
  const std::string before = SaveFileText(game.state);

  // The save of a state that differs from the current one in every part,
  // down to its last number (the description code of the last room).
  GameState changed = game.state;
  changed.PromptNameRef = 130;
  changed.ItemLocation[2] = kCarried;
  changed.ItemAttributes[1] = -7;
  changed.Flags[3] = kTrue;
  changed.Counters[5] = 1234;
  changed.RoomTable[1][room_column::kNorth] = 3;
  changed.RoomTable[static_cast<std::size_t>(changed.HighestRoom)][room_column::kDescription] = 299;
  const std::string file = SaveFileText(changed);
  // Guards the arithmetic below, which counts on the file ending with one blank and CR LF.
  ASSERT_EQ(file.substr(file.size() - 7), " 299 \r\n");

  // A prefix holds every number whole once it reaches the blank after the
  // last one.
  const std::size_t whole_from = file.size() - 2;
  for (std::size_t length = 0; length < file.size(); ++length) {
    host.files.AddFile("SAVEGA.DAT", file.substr(0, length));
    // Otherwise the message of an earlier prefix could still be on the screen and satisfy the
    // search below.
    host.console.Clear();
    host.Type({"A"});
    RestoreGame(game);
    const std::string after = SaveFileText(game.state);
    if (length < whole_from) {
      ASSERT_EQ(after, before) << "prefix of " << length << " bytes";
      ASSERT_NE(host.Screen().find("Save area not found!"), std::string::npos) << length;
    } else {
      ASSERT_EQ(after, file) << "prefix of " << length << " bytes";
      // The restore succeeded, so the state now equals the file. Putting the old one back lets the
      // next prefix prove that it really loads something.
      ApplySavedGame(ParseSaveFile(before, game.state).value(), game.state);
    }
  }
}

TEST(RestoreDamagedSave, TheTestSavesAreReadOrRefusedWithTheReason) {
  // The save files belong to the good test database.
  TestHost host;
  host.files.AddFile("KRV01.DAT", TestDataFile("good/KRV01.DAT"));
  host.Type({"80"});
  // Playing the database first gives the state its highest item and room, from which the parser
  // knows how many numbers to expect.
  ASSERT_EQ(RunProgram(*host.game), 0);
  const std::pair<const char*, const char*> cases[] = {
      {"good/SAVEGA.DAT", ""},
      {"malformed/SAVEGB.DAT", "the save file ends"},
      {"malformed/SAVEGC.DAT", "is not a number: X"},
      {"malformed/SAVEGD.DAT", "number 1 of the save file"},
  };
  for (const auto& [path, reason] : cases) {
    const std::string file = TestDataFile(path);
    // An empty text would be refused with "the save file ends after 0 numbers" and so pass for the
    // SAVEGB case.
    ASSERT_FALSE(file.empty()) << path;
    const Result<SavedGame> saved = ParseSaveFile(file, host.game->state);
    EXPECT_EQ(saved.ok(), *reason == '\0') << path;
    const std::string why = saved.ok() ? "" : saved.error().message;
    // A file that must be refused but is read leaves why empty, so its reason is not found and
    // this check fails as well.
    EXPECT_NE(why.find(reason), std::string::npos) << path << ": " << why;
  }
}

}  // namespace
}  // namespace korv
