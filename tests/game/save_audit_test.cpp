// Where the area letter of a save stands when the save fails: the letter
// follows the creation of the file, so a save that cannot even create it
// shows only the failure message.
#include <gtest/gtest.h>

#include "game/save.h"
#include "support/small_world.h"
#include "support/test_host.h"

namespace korv {
namespace {

using testing::SetUpSmallWorld;
using testing::TestHost;

TEST(SaveFailure, TheLetterIsShownOnlyOnceTheFileIsCreated) {
  struct Case {
    const char* identifier;
    bool creates_fail;
    bool writes_fail;
    std::vector<std::string> rows;
  };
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
    EXPECT_EQ(host.files.Contents(area) == "the previous save", failed) << c.identifier;
    EXPECT_EQ(host.game->settings.SaveFileName, area);
  }
}

}  // namespace
}  // namespace korv
