// The library screen in the window: SDL's events, pushed as a keyboard and
// a mouse would send them, choose a game; the covers are drawn in their
// pixels beside their games; the keys after the choice are the game's.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "hosts/window/headless_sdl.h"
#include "hosts/window/scaling.h"
#include "hosts/window/sdl_events.h"
#include "hosts/window/window_front_end.h"
#include "support/run_program.h"

namespace korv::window {
namespace {

using testing::KeyDown;
using testing::Push;

constexpr std::uint32_t kCoverColour = 0x55FF55;

std::vector<LibraryItem> Games() {
  std::vector<LibraryItem> games = {
      {"LIGHTHOUSE", "/games/lighthouse", "2027-01-04 23:10", true, false, {}},
      {"HOLLIN", "/games/hollin", "never", false, false, {}},
  };
  games[1].cover = {80, 40, std::vector<std::uint32_t>(80 * 40, kCoverColour)};
  return games;
}

// What the window showed of the library: the frames presented while it was
// up, and whether the cover's pixels were where the library places them.
class LibraryFrames : public FrameListener {
 public:
  explicit LibraryFrames(const WindowFrontEnd& window) : window_(window) {}
  void Presented(const RgbImage&) override {
    if (!window_.LibraryShown()) return;
    ++frames;
    const RgbImage& image = window_.WindowImage();
    // The second game's cover: rows 9 to 13, columns 2 to 21 (cells of 8
    // pixels), each cover pixel two pixels wide.
    const int left = 1 * kCellSizePx, top = 8 * kCellSizePx;
    cover_seen = cover_seen || (image.width_px == 640 && image.Pixel(left, top) == kCoverColour &&
                                image.Pixel(left + 159, top + 39) == kCoverColour &&
                                image.Pixel(left + 160, top) != kCoverColour &&
                                image.Pixel(left, top + 40) != kCoverColour);
  }
  int frames = 0;
  bool cover_seen = false;

 private:
  const WindowFrontEnd& window_;
};

class WindowLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowOptions options;
    options.width = 640;
    options.height = 400;
    options.mode = ScaleMode::kExact;
    testing::UseHeadlessSdl();
    std::string why;
    window_ = WindowFrontEnd::Open(options, why);
    ASSERT_TRUE(window_) << why;
  }
  // The window's point at the middle of a cell of the 80-column screen.
  SDL_Event Click(int row, int column) {
    int width = 0, height = 0;
    window_->Display().OutputSize(width, height);
    const PixelRect shown = PlaceScreen(ScaleMode::kExact, 640, 200, width, height).picture;
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = shown.x + (column * 8 + 4) * shown.width / 640;
    event.button.y = shown.y + (row * 8 + 4) * shown.height / 200;
    return event;
  }
  std::unique_ptr<WindowFrontEnd> window_;
};

TEST_F(WindowLibrary, KeysChooseAndTheKeysAfterAreTheGames) {
  LibraryFrames frames(*window_);
  window_->SetFrameListener(&frames);
  LibraryScreen library(Games(), false, nullptr);
  // F1 and Tab are the library's here, not the help and the map.
  Push(KeyDown(SDLK_F1));
  Push(KeyDown(SDLK_TAB));
  Push(KeyDown(SDLK_DOWN));
  Push(KeyDown(SDLK_RETURN));
  Push(KeyDown(SDLK_y));
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "y");
  Push(text);
  Push(KeyDown(SDLK_RETURN));
  EXPECT_EQ(window_->ShowLibrary(library), LibraryStep::kPlay);
  ASSERT_TRUE(library.Chosen());
  EXPECT_EQ(library.Chosen()->name, "HOLLIN");
  EXPECT_TRUE(library.NewGame());
  EXPECT_FALSE(window_->LibraryShown());
  EXPECT_FALSE(window_->HelpShown());
  EXPECT_GT(frames.frames, 0);
  // The window draws the covers whatever the library was made with.
  EXPECT_TRUE(frames.cover_seen);
  std::string line;
  EXPECT_EQ(window_->Screen().ReadLine(InputKind::kAnswer, line), InputStatus::kReady);
  EXPECT_EQ(line, "y");
  window_->SetFrameListener(nullptr);
}

TEST_F(WindowLibrary, TheMouseChoosesAndPlays) {
  LibraryScreen library(Games(), true, nullptr);
  Push(Click(9, 30));          // the second game's rows: chosen
  Push(Click(9, 30));          // again: played
  Push(KeyDown(SDLK_ESCAPE));  // leaves, should the clicks have missed
  EXPECT_EQ(window_->ShowLibrary(library), LibraryStep::kPlay);
  ASSERT_TRUE(library.Chosen());
  EXPECT_EQ(library.Chosen()->name, "HOLLIN");
}

TEST_F(WindowLibrary, AClickOnTheChoicePlaysAsItSays) {
  LibraryScreen again(Games(), true, nullptr);
  Push(Click(21, 22));  // "New game" of the first game
  Push(KeyDown(SDLK_ESCAPE));
  EXPECT_EQ(window_->ShowLibrary(again), LibraryStep::kPlay);
  ASSERT_TRUE(again.Chosen());
  EXPECT_EQ(again.Chosen()->name, "LIGHTHOUSE");
  EXPECT_TRUE(again.NewGame());
}

TEST_F(WindowLibrary, EscapeAndCtrlQLeave) {
  LibraryScreen library(Games(), true, nullptr);
  Push(KeyDown(SDLK_ESCAPE));
  EXPECT_EQ(window_->ShowLibrary(library), LibraryStep::kLeave);
  EXPECT_FALSE(library.Chosen());
  Push(KeyDown(SDLK_q, KMOD_LCTRL));
  EXPECT_EQ(window_->ShowLibrary(library), LibraryStep::kLeave);
  EXPECT_EQ(window_->Finish(130), 0);
}

}  // namespace
}  // namespace korv::window
