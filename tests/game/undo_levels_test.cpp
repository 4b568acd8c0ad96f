// The undo levels in memory: a level shares the picture buffer, the store
// and the picture plane with the level before while they stand unchanged,
// gets its own copy of whichever part a turn changes, and puts each part
// back as it was.
#include <gtest/gtest.h>

#include <functional>

#include "game/undo.h"
#include "pictures/display.h"
#include "pictures/picture_file.h"
#include "support/test_host.h"

namespace korv {
namespace {

using testing::TestHost;

const TurnSnapshot& KeepLevel(Game& game) {
  TakeTurnSnapshot(game);
  game.undo.KeepPending();
  return *game.undo.Newest();
}

TEST(UndoLevels, AreSmallAndShareThePicturesWhileTheyStandUnchanged) {
  TestHost host;
  host.SetWidth(40, true);
  Game& game = *host.game;
  const TurnSnapshot& first = KeepLevel(game);
  const TurnSnapshot& second = KeepLevel(game);
  EXPECT_EQ(second.PictureBuffer, first.PictureBuffer);
  EXPECT_EQ(second.PictureStore, first.PictureStore);
  EXPECT_EQ(second.video, first.video);
  // The state, the parser's words and the cells; the pictures are shared.
  EXPECT_LT(SnapshotBytes(second), 5200u);
}

// A game that has drawn nothing has a blank picture plane and buffer: its
// first level copies neither but shares one blank block of each (the same
// in every game), and taking a later level back puts both back blank.
TEST(UndoLevels, ShareOneBlankPlaneAndBufferBeforeAnythingIsDrawn) {
  TestHost host;
  TestHost other;
  host.SetWidth(40, true);
  Game& game = *host.game;
  const TurnSnapshot& first = KeepLevel(game);
  const TurnSnapshot& elsewhere = KeepLevel(*other.game);
  EXPECT_EQ(first.video, elsewhere.video);
  EXPECT_EQ(first.PictureBuffer, elsewhere.PictureBuffer);

  game.platform.graphics.Video()[9] = 0x5A;
  SetBufferWord(game.pictures.PictureBuffer, 0, 60);
  ++game.pictures.buffer_changes;
  const TurnSnapshot& drawn = KeepLevel(game);
  EXPECT_NE(drawn.video, first.video);
  EXPECT_NE(drawn.PictureBuffer, first.PictureBuffer);
  game.undo.DropNewest();
  RestoreTurnSnapshot(game, first);
  EXPECT_EQ(game.platform.graphics.Video(), VideoMemory{});
  EXPECT_EQ(game.pictures.PictureBuffer, PictureBytes{});
  EXPECT_EQ(*first.video, VideoMemory{});
  EXPECT_EQ(KeepLevel(game).video, first.video);
}

// A level keeps the adventure's items and rooms, the last of each included.
TEST(UndoLevels, PutBackEveryItemAndRoomUpToTheLast) {
  TestHost host;
  Game& game = *host.game;
  GameState& state = game.state;
  state.HighestItem = 5;
  state.HighestRoom = 3;
  state.ItemLocation[5] = 2;
  state.ItemAttributes[5] = 64;
  state.RoomTable[3][7] = 9;
  const TurnSnapshot& before = KeepLevel(game);
  state.ItemLocation[5] = -1;
  state.ItemAttributes[5] = 0;
  state.RoomTable[3][7] = 0;
  state.RoomTable[0][0] = 4;
  game.undo.DropNewest();
  RestoreTurnSnapshot(game, before);
  EXPECT_EQ(state.ItemLocation[5], 2);
  EXPECT_EQ(state.ItemAttributes[5], 64);
  EXPECT_EQ(state.RoomTable[3][7], 9);
  EXPECT_EQ(state.RoomTable[0][0], 0);
}

TEST(UndoLevels, CopyTheChangedPartAndPutItBack) {
  struct Change {
    const char* what;
    std::function<void(Game&)> apply;
    std::function<bool(const TurnSnapshot&, const TurnSnapshot&)> shared;
  };
  const auto same_buffer = [](const TurnSnapshot& a, const TurnSnapshot& b) {
    return a.PictureBuffer == b.PictureBuffer;
  };
  const auto same_store = [](const TurnSnapshot& a, const TurnSnapshot& b) {
    return a.PictureStore == b.PictureStore;
  };
  const auto same_video = [](const TurnSnapshot& a, const TurnSnapshot& b) {
    return a.video == b.video;
  };
  const Change changes[] = {
      {"a picture kept in the store", [](Game& g) { StorePicture(g); }, same_store},
      {"the store emptied", [](Game& g) { ClearPictureStore(g); }, same_store},
      {"a stored picture recalled", [](Game& g) { RecallPicture(g, 0); }, same_buffer},
      {"a picture file read", [](Game& g) { LoadPicture(g, "R999"); }, same_buffer},
      {"the picture plane drawn on", [](Game& g) { g.platform.graphics.Video()[9] = 0x5A; },
       same_video},
  };
  for (const Change& change : changes) {
    TestHost host;
    host.SetWidth(40, true);
    Game& game = *host.game;
    const Graphics& graphics = game.platform.graphics;
    // A stored picture of 100 bytes, and the buffer holding another one
    // (written here as a picture file read writes it).
    SetBufferWord(game.pictures.PictureBuffer, 0, 100);
    StorePicture(game);
    SetBufferWord(game.pictures.PictureBuffer, 0, 60);
    ++game.pictures.buffer_changes;
    const TurnSnapshot& before = KeepLevel(game);
    const auto buffer_before = *before.PictureBuffer;
    const auto store_before = *before.PictureStore;
    const auto video_before = *before.video;

    change.apply(game);
    const TurnSnapshot& after = KeepLevel(game);
    EXPECT_FALSE(change.shared(after, before)) << change.what;
    EXPECT_EQ(*after.PictureBuffer, game.pictures.PictureBuffer) << change.what;
    EXPECT_TRUE(std::equal(after.PictureStore->begin(), after.PictureStore->end(),
                           game.pictures.PictureStore.begin()))
        << change.what;
    EXPECT_EQ(after.PictureStore->size(), static_cast<std::size_t>(game.pictures.StoreFill))
        << change.what;
    EXPECT_EQ(*after.video, graphics.Video()) << change.what;

    // Taken back, the part is as it was, and the next level shares it.
    game.undo.DropNewest();
    RestoreTurnSnapshot(game, before);
    EXPECT_EQ(game.pictures.PictureBuffer, buffer_before) << change.what;
    EXPECT_TRUE(
        std::equal(store_before.begin(), store_before.end(), game.pictures.PictureStore.begin()))
        << change.what;
    EXPECT_EQ(graphics.Video(), video_before) << change.what;
    EXPECT_TRUE(change.shared(KeepLevel(game), before)) << change.what;
  }
}

}  // namespace
}  // namespace korv
