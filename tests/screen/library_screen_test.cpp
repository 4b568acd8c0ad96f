#include "screen/library_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korv {
namespace {

std::vector<LibraryItem> ThreeGames() {
  return {
      {"LIGHTHOUSE", "/games/lighthouse", "2027-01-04 23:10", true, false, {}},
      {"HOLLIN", "/games/hollin", "never", false, false, {}},
      {"TOWER", "/games/tower", "2026-12-01 10:00", false, true, {}},
  };
}

std::string Row(const ScreenText& text, int row) {
  const auto& cells = text.cells[static_cast<std::size_t>(row)];
  std::string line(cells.begin(), cells.begin() + text.columns);
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

bool Shows(const LibraryScreen& screen, std::string_view words) {
  ScreenText text;
  screen.DrawOverlay(text);
  for (int row = 0; row < kScreenRows; ++row)
    if (Row(text, row).find(words) != std::string::npos) return true;
  return false;
}

const Key kDown = SpecialKey(KeyCode::kDown);
const Key kUp = SpecialKey(KeyCode::kUp);
const Key kRight = SpecialKey(KeyCode::kRight);
const Key kEnter = SpecialKey(KeyCode::kEnter);
const Key kEscape = SpecialKey(KeyCode::kEscape);

// What a run of keys ends in: the step of the last key, and the game
// chosen (empty when none) and whether afresh.
TEST(LibraryScreen, KeysChooseAndPlay) {
  const struct {
    std::vector<Key> keys;
    LibraryStep step;
    std::string chosen;
    bool new_game;
  } cases[] = {
      {{kEnter}, LibraryStep::kPlay, "/games/lighthouse", false},  // resumes by default
      {{kRight, kEnter}, LibraryStep::kPlay, "/games/lighthouse", true},
      {{kDown, kEnter}, LibraryStep::kPlay, "/games/hollin", true},  // no resume point
      {{kDown, kRight, kEnter}, LibraryStep::kPlay, "/games/hollin", true},
      {{kDown, kDown, kDown, kUp, kEnter}, LibraryStep::kPlay, "/games/hollin", true},
      {{kUp, kUp, kEnter}, LibraryStep::kPlay, "/games/lighthouse", false},
      {{kDown, kDown, kEnter}, LibraryStep::kStay, "", false},  // missing: nothing to play
      {{kEscape}, LibraryStep::kLeave, "", false},
      {{CtrlKey('q')}, LibraryStep::kLeave, "", false},
      // Filtering by name: typed after `/`, Enter keeps it, Escape clears it.
      {{CharacterKey('/'), CharacterKey('h'), CharacterKey('O'), CharacterKey('l'), kEnter, kEnter},
       LibraryStep::kPlay,
       "/games/hollin",
       true},
      {{CharacterKey('/'), CharacterKey('X'), kEscape, kEnter},
       LibraryStep::kPlay,
       "/games/lighthouse",
       false},
      {{CharacterKey('/'), CharacterKey('q'), kEscape, kEscape}, LibraryStep::kLeave, "", false},
  };
  for (const auto& c : cases) {
    LibraryScreen screen(ThreeGames(), true, nullptr);
    LibraryStep step = LibraryStep::kStay;
    for (const Key& key : c.keys) step = screen.Press(key);
    SCOPED_TRACE(testing::PrintToString(c.chosen));
    EXPECT_EQ(step, c.step);
    EXPECT_EQ(screen.Chosen() ? screen.Chosen()->directory : "", c.chosen);
    if (screen.Chosen()) {
      EXPECT_EQ(screen.NewGame(), c.new_game);
    }
  }
}

// Each game shows its name, when it was played and its resume point or
// that it is missing; the choice under the list offers resuming and a new
// game where a resume point waits.
TEST(LibraryScreen, ShowsEachGamesStateAndTheChoice) {
  LibraryScreen screen(ThreeGames(), true, nullptr);
  EXPECT_TRUE(Shows(screen, "last played 2027-01-04 23:10"));
  EXPECT_TRUE(Shows(screen, "resume point saved"));
  EXPECT_TRUE(Shows(screen, "never played"));
  EXPECT_TRUE(Shows(screen, "missing: its directory has gone"));
  EXPECT_TRUE(Shows(screen, "[Resume]"));
  EXPECT_TRUE(Shows(screen, "New game"));
  screen.Press(kRight);
  EXPECT_TRUE(Shows(screen, "[New game]"));
  screen.Press(kDown);
  EXPECT_TRUE(Shows(screen, "[Play]"));
  EXPECT_FALSE(Shows(screen, "New game"));
  screen.Press(kDown);
  screen.Press(kEnter);
  EXPECT_TRUE(Shows(screen, "TOWER cannot be played"));

  // Without covers a game is one row: name, played, state, directory.
  screen.SetCovers(false);
  ScreenText text;
  screen.DrawOverlay(text);
  EXPECT_EQ(Row(text, 4).substr(2, 5), "TOWER");
  EXPECT_NE(Row(text, 4).find("missing"), std::string::npos);
  EXPECT_TRUE(screen.Covers().empty());
}

// Delete asks to forget the chosen game; it leaves the list only when it
// was forgotten, and the note says what happened.
TEST(LibraryScreen, DeleteForgetsThroughTheCallback) {
  std::vector<std::string> asked;
  auto forget = [&](const LibraryItem& item, std::string& note) {
    asked.push_back(item.directory);
    note = item.name == "HOLLIN" ? "HOLLIN stays" : "Forgot " + item.name;
    return item.name != "HOLLIN";
  };
  LibraryScreen screen(ThreeGames(), true, forget);
  screen.Press(SpecialKey(KeyCode::kDelete));
  EXPECT_TRUE(Shows(screen, "Forgot LIGHTHOUSE"));
  EXPECT_EQ(screen.Shown().size(), 2u);
  screen.Press(SpecialKey(KeyCode::kDelete));  // now HOLLIN, which stays
  EXPECT_TRUE(Shows(screen, "HOLLIN stays"));
  EXPECT_EQ(screen.Shown().size(), 2u);
  EXPECT_EQ(asked, (std::vector<std::string>{"/games/lighthouse", "/games/hollin"}));
  EXPECT_EQ(screen.Press(kEnter), LibraryStep::kPlay);
  EXPECT_EQ(screen.Chosen()->name, "HOLLIN");
}

// A click chooses a game, a second click on it plays it; a click on the
// choice's words plays as they say. Covers go beside their games.
TEST(LibraryScreen, ClicksChooseAndCoversArePlaced) {
  std::vector<LibraryItem> games = ThreeGames();
  games[1].cover = {80, 40, std::vector<std::uint32_t>(80 * 40, 0x55FF55)};
  LibraryScreen screen(std::move(games), true, nullptr);
  const std::vector<LibraryScreen::PlacedCover> covers = screen.Covers();
  ASSERT_EQ(covers.size(), 1u);
  EXPECT_EQ(covers[0].row, 8);  // the second game's rows start at row 9
  EXPECT_EQ(covers[0].column, 1);
  EXPECT_EQ(screen.Click(covers[0].row + 1, 40), LibraryStep::kStay);
  EXPECT_EQ(screen.Selected(), 1u);
  EXPECT_EQ(screen.Click(covers[0].row + 3, 40), LibraryStep::kPlay);
  EXPECT_EQ(screen.Chosen()->name, "HOLLIN");

  LibraryScreen again(ThreeGames(), true, nullptr);
  EXPECT_EQ(again.Click(21, 21), LibraryStep::kPlay);  // on "New game"
  EXPECT_TRUE(again.NewGame());
}

// With no game at all the screen says how to add one.
TEST(LibraryScreen, AnEmptyLibrarySaysHowToAddAGame) {
  LibraryScreen screen({}, true, nullptr, "No games yet: korv add DIR keeps one");
  EXPECT_TRUE(Shows(screen, "No games yet"));
  EXPECT_EQ(screen.Press(kEnter), LibraryStep::kStay);
  EXPECT_EQ(screen.Click(5, 5), LibraryStep::kStay);
  EXPECT_EQ(screen.Press(kEscape), LibraryStep::kLeave);
}

}  // namespace
}  // namespace korv
