// Restores of damaged save files: every prefix of a good save file, however
// it is cut, changes nothing unless it holds every number whole.
#include <gtest/gtest.h>

#include "game/save.h"
#include "support/small_world.h"
#include "support/test_host.h"

namespace korv {
namespace {

using testing::SetUpSmallWorld;
using testing::TestHost;

TEST(SaveReliability, EveryPrefixOfASaveFileChangesNothing) {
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
  ASSERT_EQ(file.substr(file.size() - 7), " 299 \r\n");

  // A prefix holds every number whole once it reaches the blank after the
  // last one.
  const std::size_t whole_from = file.size() - 2;
  for (std::size_t length = 0; length < file.size(); ++length) {
    host.files.AddFile("SAVEGA.DAT", file.substr(0, length));
    host.console.Clear();
    host.Type({"A"});
    RestoreGame(game);
    const std::string after = SaveFileText(game.state);
    if (length < whole_from) {
      ASSERT_EQ(after, before) << "prefix of " << length << " bytes";
      ASSERT_NE(host.Screen().find("Save area not found!"), std::string::npos) << length;
    } else {
      ASSERT_EQ(after, file) << "prefix of " << length << " bytes";
      ApplySavedGame(ParseSaveFile(before, game.state).value(), game.state);
    }
  }
}

}  // namespace
}  // namespace korv
