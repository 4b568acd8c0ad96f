// Picture display control: room pictures with overlays, special pictures,
// darkness, the picture store, the "Z" switch and the picture sub-functions
// of the multi-purpose command, checked on the video memory and on the files
// read.

#include "pictures/display.h"

#include <gtest/gtest.h>

#include "game/standard_flow.h"
#include "game/startup.h"
#include "picture_support.h"
#include "support/test_host.h"

namespace korv::testing {
namespace {

// This is not a value that Fill gives for pixels 0 to 3 (0x00, 0x55, 0xAA, 0xFF), so a solid
// picture that strays into these rows changes them visibly.
constexpr std::uint8_t kTextRows = 0x77;  // what lies under the picture area

// Full bytes of one pixel value.
constexpr std::uint8_t Fill(int value) {
  // A byte holds four two-bit pixels and 0x55 is 01 four times, so value 2 gives 0xAA and 3 gives
  // 0xFF. The value must stay within 0 to 3, as 4 would spill out of the byte.
  return static_cast<std::uint8_t>(value * 0x55);
}

// Each test gets a fresh game in 40-column colour mode, with pictures on and the player in room 1.
// The tests tell the source of a byte by its colour, and tell a read from a reuse by the counts in
// `files`.
class PictureDisplayTest : public ::testing::Test {
 protected:
  PictureDisplayTest() {
    game.settings.ScreenWidth = 40;
    game.settings.ColourMode = true;
    host.console.SwitchToGraphics();
    game.state.SetFlag(flag::kPicture, true);

    GameState& s = game.state;
    s.HighestRoom = 5;
    // Column 7 gets the room's own number, so rooms and picture files match: room 3 shows R003.
    // Rooms 2, 4 and 5 get no file here, which the tests of missing files rely on.
    for (int room = 0; room <= 5; ++room)
      s.RoomTable[static_cast<std::size_t>(room)][7] = static_cast<Int16>(room);
    s.HighestItem = 4;
    s.ItemLocation = {0, 1, 1, kCarried, 5};
    s.SetCounter(counter::kPlayerRoom, 1);
    // Items 1 and 2 have overlays in room 1, carried item 3 too; item 1 has
    // another in room 2.
    s.HighestOverlay = 3;
    // An entry reads room, item, picture number: the last one shows B003 for item 1 in room 2.
    // HighestOverlay is the last index, not the count, so 3 covers four entries.
    s.OverlayTable[0] = {1, 1, 1};
    s.OverlayTable[1] = {1, 2, 2};
    s.OverlayTable[2] = {1, 3, 3};
    s.OverlayTable[3] = {2, 1, 3};

    files.inner.AddFile("R001.PAK", SolidPictureFile(1));
    files.inner.AddFile("R003.PAK", SolidPictureFile(3, 4, 0));
    files.inner.AddFile("B001.PAK", SolidPictureFile(2, 0, 1, 90, 10, 20));
    files.inner.AddFile("B002.PAK", SolidPictureFile(3, 0, 1, 95, 10, 20));
    files.inner.AddFile("B003.PAK", SolidPictureFile(0, 0, 1, 4000, 4, 10));
    files.inner.AddFile("S001.PAK", SolidPictureFile(2, 14, 0));

    for (int line = 160; line < 200; ++line)
      for (int column = 0; column < 80; ++column) Video()[VideoOffset(line, column)] = kTextRows;
  }

  VideoMemory& Video() { return host.console.Video(); }
  std::uint8_t At(int line, int column) { return Video()[VideoOffset(line, column)]; }
  // Every byte of the picture area holds `value`, the rows below are as set.
  void ExpectArea(std::uint8_t value) {
    // ASSERT_EQ leaves only this helper at the first wrong byte, which avoids thousands of
    // messages; the calling test still runs on.
    for (int line = 0; line < 200; ++line)
      for (int column = 0; column < 80; ++column)
        ASSERT_EQ(At(line, column), line < 160 ? value : kTextRows)
            << "line " << line << " column " << column;
  }

  TestHost host;
  CountingFileSystem files;
  // `files` takes the place of the host's own file system here, so picture files must be added to
  // files.inner to be found. The members are built in the order declared: platform needs host and
  // files, and game needs platform.
  Platform platform{host.console, host.console, host.printer, files,
                    host.random,  host.system,  nullptr};
  Game game{platform, StandardFlow()};
};

TEST_F(PictureDisplayTest, RoomPictureWithTheOverlaysOfTheItemsThere) {
  game.state.SetFlag(flag::kRedrawPicture, true);
  DrawRoomPicture(game);
  EXPECT_EQ(At(2, 12), Fill(2)) << "B001";
  // Column 17 lies in both overlays, so its colour shows the drawing order; column 12 belongs to
  // B001 alone.
  EXPECT_EQ(At(2, 17), Fill(3)) << "B002, drawn after B001, lies over it";
  EXPECT_EQ(At(21, 24), Fill(3));
  EXPECT_EQ(At(22, 12), Fill(1)) << "the room below the overlays";
  EXPECT_EQ(At(100, 0), Fill(1)) << "no overlay of the carried item 3";
  EXPECT_EQ(At(160, 0), kTextRows);
  EXPECT_FALSE(game.state.FlagSet(flag::kRedrawPicture));
  // R001, B001 and B002 are opened once each; B003 belongs to the carried item and is not read.
  EXPECT_EQ(files.opens, 3);
  EXPECT_EQ(host.console.Palette(), 1);
}

TEST_F(PictureDisplayTest, SameRoomPictureIsReadOnceButAgainAfterOverlays) {
  // Room 3 has no overlays, so R003 is still the last name read at the second draw and the buffer
  // is used again.
  game.state.SetCounter(counter::kPlayerRoom, 3);
  DrawRoomPicture(game);
  DrawRoomPicture(game);
  EXPECT_EQ(files.opens, 1);
  ExpectArea(Fill(3));

  game.state.SetCounter(counter::kPlayerRoom, 1);
  DrawRoomPicture(game);
  EXPECT_EQ(files.opens, 4);
  DrawRoomPicture(game);
  EXPECT_EQ(files.opens, 7) << "the last name read was B002, so R001 is read again";
}

TEST_F(PictureDisplayTest, MissingFileIsLookedForOnce) {
  // The only item in room 5 is item 4, which has no overlay, so the single lookup counted is the
  // one for R005.
  game.state.SetCounter(counter::kPlayerRoom, 5);
  DrawRoomPicture(game);
  DrawRoomPicture(game);
  EXPECT_EQ(files.lookups, 1);
  // A failed load leaves a data length of zero in the buffer, while the name is still remembered
  // as the last one.
  EXPECT_EQ(BufferWord(game.pictures.PictureBuffer, 0), 0);
  files.inner.AddFile("R005.PAK", SolidPictureFile(1));
  DrawRoomPicture(game);
  EXPECT_EQ(files.lookups, 1) << "still the last name";
}

TEST_F(PictureDisplayTest, MissingRoomPictureKeepsTheOldAreaUnderItsOverlays) {
  // With both items moved to room 2, R001 is drawn bare and fills the area with one colour. In
  // room 2 only item 1 has an overlay entry, so B003 is the only thing drawn there.
  game.state.ItemLocation[1] = 2;
  game.state.ItemLocation[2] = 2;
  DrawRoomPicture(game);
  ExpectArea(Fill(1));
  game.state.SetCounter(counter::kPlayerRoom, 2);  // R002 is missing
  DrawRoomPicture(game);
  EXPECT_EQ(At(100, 0), Fill(0)) << "B003 of item 1 in room 2";
  EXPECT_EQ(At(109, 3), Fill(0));
  EXPECT_EQ(At(100, 4), Fill(1));
  EXPECT_EQ(At(98, 0), Fill(1));
  EXPECT_EQ(At(0, 0), Fill(1));
}

TEST_F(PictureDisplayTest, DarknessBlanksThePictureArea) {
  DrawRoomPicture(game);
  game.state.SetFlag(flag::kDark, true);
  game.state.SetCounter(counter::kPlayerRoom, 3);
  DrawRoomPicture(game);
  ExpectArea(0);
  EXPECT_FALSE(game.output.CanSee);

  // A second draw in the dark, and a special picture, must leave the area blank too.
  DrawRoomPicture(game);
  ShowSpecialPicture(game, 1);
  ExpectArea(0);

  // Light from a carried item is enough to see by, although the dark flag stays set.
  game.state.ItemAttributes[3] = kLightBit;  // item 3 is carried
  DrawRoomPicture(game);
  ExpectArea(Fill(3));
  game.state.ItemLocation[3] = 2;  // a light in another room does not help
  DrawRoomPicture(game);
  ExpectArea(0);
}

TEST_F(PictureDisplayTest, NothingIsReadOrDrawnWithoutPictures) {
  // 80 columns: no colour mode and the picture flag off.
  game.settings.ColourMode = false;
  game.state.SetFlag(flag::kPicture, false);
  game.state.SetFlag(flag::kRedrawPicture, true);
  // The whole video memory is copied, so a change in the text rows would be noticed as well.
  const VideoMemory before = Video();
  DrawRoomPicture(game);
  ShowSpecialPicture(game, 1);
  RunPictureSelector(game, FunctionSelector::kDrawSpecial, 1);
  EXPECT_EQ(files.lookups, 0);
  EXPECT_EQ(Video(), before);
  // The request to redraw stays pending, since no picture was drawn to satisfy it.
  EXPECT_TRUE(game.state.FlagSet(flag::kRedrawPicture));

  // Colour mode with pictures switched off.
  game.settings.ColourMode = true;
  ShowSpecialPicture(game, 1);
  EXPECT_EQ(files.lookups, 0);
  EXPECT_EQ(Video(), before);
}

TEST_F(PictureDisplayTest, NoteOverlayChangeLooksAtThePlayersRoomOnly) {
  game.settings.ColourMode = false;  // in 80 columns as well
  NoteOverlayChange(game, 4);
  EXPECT_FALSE(game.state.FlagSet(flag::kRedrawPicture)) << "item 4 has no overlay";
  game.state.SetCounter(counter::kPlayerRoom, 3);
  NoteOverlayChange(game, 1);
  EXPECT_FALSE(game.state.FlagSet(flag::kRedrawPicture))
      << "item 1's overlays are in rooms 1 and 2";
  // Item 1 itself is still in room 1, so its location does not matter here: an overlay entry for
  // this item and the player's room is enough to ask for a redraw.
  game.state.SetCounter(counter::kPlayerRoom, 2);
  NoteOverlayChange(game, 1);
  EXPECT_TRUE(game.state.FlagSet(flag::kRedrawPicture));
}

TEST_F(PictureDisplayTest, APictureFileThatFailsIsReportedToTheAuthorOncePerFile) {
  // R002 exists but cannot be decoded, while R004 is missing altogether; each kind of failure has
  // its own report text. The second failure of R002 adds no report.
  files.inner.AddFile("R002.PAK", "not a picture");
  ShowSpecialPicture(game, 1);
  game.state.SetCounter(counter::kPlayerRoom, 2);
  DrawRoomPicture(game);
  ShowSpecialPicture(game, 1);  // so that R002 is read again
  DrawRoomPicture(game);
  game.state.SetCounter(counter::kPlayerRoom, 4);  // R004.PAK does not exist
  DrawRoomPicture(game);
  ExpectArea(Fill(2));  // nothing but S001 was ever drawn
  // ASSERT stops the test here if the count is wrong, as the lines below index the reports.
  ASSERT_EQ(host.system.reports.size(), 2u);
  EXPECT_EQ(host.system.reports[0], "korv: picture file R002.PAK: first byte is not 0xFD");
  EXPECT_EQ(host.system.reports[1], "korv: picture file R004.PAK not found");
  EXPECT_EQ(host.Screen(), "") << "never on the game's screen";
}

TEST_F(PictureDisplayTest, StoreUsesDataLengthDiv2Plus2Words) {
  PictureState& p = game.pictures;
  SetBufferWord(p.PictureBuffer, 0, 100);
  StorePicture(game);
  // 100 / 2 + 2 = 52 words. The second picture therefore starts at word 52, where its length word
  // 100 is found, and ends at 104.
  EXPECT_EQ(p.StoreFill, 52);
  StorePicture(game);
  EXPECT_EQ(p.StoreIndex[1], 52);
  EXPECT_EQ(p.StoreFill, 104);
  EXPECT_EQ(p.PictureStore[52], 100);
}

TEST_F(PictureDisplayTest, StoreRefusesA22ndPictureAndOnePastItsLastWord) {
  PictureState& p = game.pictures;
  SetBufferWord(p.PictureBuffer, 0, 100);
  // These 21 pictures take only 21 * 52 = 1,092 words, so the 22nd is refused for the count and
  // not for want of room.
  for (int i = 0; i < 21; ++i) StorePicture(game);
  EXPECT_EQ(p.StoreCount, 21);
  StorePicture(game);
  EXPECT_EQ(p.StoreCount, 21);
  EXPECT_EQ(p.StoreFill, 21 * 52);
  EXPECT_EQ(host.system.reports.size(), 1u);

  ClearPictureStore(game);
  SetBufferWord(p.PictureBuffer, 0, 10000);  // 5,002 words
  StorePicture(game);
  // A second picture of 5,002 words would end far past word 6000, so it is refused and the count
  // stays at 1.
  StorePicture(game);
  EXPECT_EQ(p.StoreCount, 1);
  SetBufferWord(p.PictureBuffer, 0, 1994);  // 999 words: up to word 6000 exactly
  StorePicture(game);
  EXPECT_EQ(p.StoreFill, 6001);
  // By the same formula even a length of zero asks for 2 words, and the fill already stands at
  // 6001.
  SetBufferWord(p.PictureBuffer, 0, 0);
  StorePicture(game);
  EXPECT_EQ(p.StoreCount, 2);
}

TEST_F(PictureDisplayTest, StorePrintsTheFillInDebugMode) {
  game.settings.DebugLevel = 2;
  host.console.SetCursor(21, 1);
  SetBufferWord(game.pictures.PictureBuffer, 0, 100);
  StorePicture(game);
  EXPECT_EQ(host.Row(21), " 52");
  // From column 1 the cursor moves four columns, one more than the three characters seen in the
  // row.
  EXPECT_EQ(host.console.Column(), 5);
}

TEST_F(PictureDisplayTest, RecallShowsTheStoredPictureAndForcesANewRead) {
  // The selector's last argument names a counter, and the picture number is the value in it:
  // counter 5 holds 1, hence S001.
  game.state.SetCounter(5, 1);
  RunPictureSelector(game, FunctionSelector::kStoreSpecial,
                     5);  // load S001 and store it, not shown
  ExpectArea(0);
  ShowSpecialPicture(game, 1);
  // S001 is still the last name, so it is shown from the buffer without a second open.
  EXPECT_EQ(files.opens, 1);
  game.state.SetCounter(counter::kPlayerRoom, 3);
  DrawRoomPicture(game);
  ExpectArea(Fill(3));

  game.state.SetCounter(6, 0);
  RunPictureSelector(game, FunctionSelector::kRecall, 6);  // recall stored picture 0
  ExpectArea(Fill(2));
  EXPECT_EQ(host.console.Background(), 14);
  // The buffer now holds a picture from the store, so the name is cleared; otherwise the next draw
  // of R003 would take the recalled data for its own.
  EXPECT_EQ(game.pictures.LastPictureName, "");
  DrawRoomPicture(game);
  EXPECT_EQ(files.opens, 3) << "R003 is read again after the recall";

  game.state.SetCounter(6, 1);
  // Only picture 0 was stored. Refusing number 1 leaves the buffer, the screen and the last name
  // as they were.
  RunPictureSelector(game, FunctionSelector::kRecall, 6);  // never stored
  ExpectArea(Fill(3));
  EXPECT_EQ(game.pictures.LastPictureName, "R003");
  EXPECT_EQ(host.system.reports.size(), 1u);
}

// A start the store never had (as a damaged snapshot could bring back) is
// refused as a picture never stored is, never read past the store's words.
TEST_F(PictureDisplayTest, RecallRefusesAStartOutsideTheWordsStored) {
  PictureState& p = game.pictures;
  SetBufferWord(p.PictureBuffer, 0, 100);
  StorePicture(game);
  // The stored picture fills words 0 to 51, so 52 is the first start outside it. kStoreWords - 1
  // is inside the store but past the words filled.
  for (const int start : {-1, 52, kStoreWords - 1, kStoreWords, 60000}) {
    SCOPED_TRACE(start);
    p.StoreIndex[0] = start;
    // The marker 7 differs from the 100 in the buffer, so a recall that fell back to word 0 would
    // show up as a changed length.
    p.PictureStore[0] = 7;
    SetBufferWord(p.PictureBuffer, 0, 100);
    RecallPicture(game, 0);
    EXPECT_EQ(BufferWord(p.PictureBuffer, 0), 100);
  }
  // Reported as the store's error, once for the entry.
  EXPECT_EQ(host.system.reports.size(), 1u);
}

// Room and overlay selectors use the counter's value less one, so 4 means room 3 and 0 means -1.
// kStoreSpecial uses the counter's value as it is, and kDrawSpecial takes its argument directly
// without a counter.
TEST_F(PictureDisplayTest, SelectorsTakeTheirNumbersFromTheCounterOrTheValue) {
  struct Case {
    FunctionSelector selector;
    Int16 counter_value;  // in counter 9, the value argument
    std::uint8_t area;    // at line 2, column 12 afterwards
    int stored;
  };
  const std::vector<Case> cases = {
      {FunctionSelector::kDrawRoomOf, 4, Fill(3), 0},     // room 3
      {FunctionSelector::kDrawRoomOf, 0, 0, 0},           // room -1
      {FunctionSelector::kDrawRoomOf, 7, 0, 0},           // room 6, past HighestRoom
      {FunctionSelector::kStoreRoomOf, 4, 0, 1},          // room 3, stored
      {FunctionSelector::kDrawOverlayOf, 1, Fill(2), 0},  // overlay entry 0: B001
      {FunctionSelector::kDrawOverlayOf, 0, 0, 0},        // entry -1
      {FunctionSelector::kDrawOverlayOf, 5, 0, 0},        // entry 4, past HighestOverlay
      {FunctionSelector::kStoreOverlayOf, 2, 0, 1},       // entry 1: B002, stored
      {FunctionSelector::kStoreSpecial, 1, 0, 1},         // S001, stored
      {FunctionSelector::kDrawSpecial, 9, 0, 0},          // S009 (the value itself): no such file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(NameOf(c.selector)) + " " + std::to_string(c.counter_value));
    Video().fill(0);
    ClearPictureStore(game);
    game.pictures.LastPictureName.clear();
    game.state.SetCounter(9, c.counter_value);
    RunPictureSelector(game, c.selector, 9);
    EXPECT_EQ(At(2, 12), c.area);
    EXPECT_EQ(game.pictures.StoreCount, c.stored);
  }
  game.state.SetCounter(9, 0);
  RunPictureSelector(game, FunctionSelector::kDrawSpecial, 1);
  EXPECT_EQ(At(2, 12), Fill(2)) << "draw_special shows S001 for the value 1";
  RunPictureSelector(game, FunctionSelector::kClearStore, 0);
  EXPECT_EQ(game.pictures.StoreCount, 0);
}

TEST_F(PictureDisplayTest, ZSwitchesPicturesOffAndOn) {
  DrawRoomPicture(game);
  host.console.SetCursor(23, 5);
  TogglePictures(game);
  EXPECT_FALSE(game.state.FlagSet(flag::kPicture));
  // This includes the rows marked with kTextRows, unlike darkness, which blanks the picture area
  // only.
  EXPECT_EQ(Video(), VideoMemory{}) << "the whole screen is cleared";
  EXPECT_EQ(host.console.Row(), 1);
  TogglePictures(game);
  EXPECT_TRUE(game.state.FlagSet(flag::kPicture));
  EXPECT_EQ(At(2, 12), Fill(2));
  EXPECT_EQ(At(50, 50), Fill(1));
  EXPECT_EQ(host.console.Row(), 21);
  EXPECT_EQ(host.console.Column(), 1);
}

// The sum is a 16-bit number, and its sign and first digit are dropped. 5 gives 1005 and "005"; -1
// gives 999 and "99"; -1000 gives 0 and no digits. 32767 + 1000 wraps to -31769, which leaves
// "1769".
TEST(PictureName, DigitsOfTheNumberPlus1000) {
  const std::vector<std::pair<Int16, std::string>> cases = {
      {0, "S000"},  {5, "S005"},     {999, "S999"},   {1000, "S000"},   {-1, "S99"},
      {-1000, "S"}, {-2000, "S000"}, {9000, "S0000"}, {32767, "S1769"},
  };
  for (const auto& [number, name] : cases) EXPECT_EQ(PictureName('S', number), name) << number;
}

TEST(TitlePicture, ShownAtStartInColourMode) {
  TestHost host;
  host.files.AddFile("S000.PAK", SolidPictureFile(3, 0, 1));
  host.Type({"40"});
  StartupDialogue(*host.game);
  EXPECT_EQ(host.console.Video()[VideoOffset(159, 79)], Fill(3));
  EXPECT_EQ(host.console.Video()[VideoOffset(160, 0)], 0);
  EXPECT_EQ(host.console.Palette(), 1);
  EXPECT_EQ(host.console.Row(), 21);
  EXPECT_EQ(host.game->pictures.LastPictureName, "S000");
}

TEST(TitlePicture, NotLookedForIn80Columns) {
  TestHost host;
  // The file is there to be found, so only the answer 80 keeps it from being shown.
  host.files.AddFile("S000.PAK", SolidPictureFile(3, 0, 1));
  host.Type({"80"});
  StartupDialogue(*host.game);
  EXPECT_EQ(host.console.Video(), VideoMemory{});
  EXPECT_EQ(host.game->pictures.LastPictureName, "");
}

}  // namespace
}  // namespace korv::testing
