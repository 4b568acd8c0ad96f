// Keys in the window: SDL's events, pushed as a keyboard would send them,
// read by the game through the line editor, the key wait and the key test;
// the window's own keys never reach the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hosts/window/headless_sdl.h"
#include "hosts/window/key_mapping.h"
#include "hosts/window/sdl_events.h"
#include "hosts/window/window_front_end.h"
#include "support/run_program.h"

namespace korv::window {
namespace {

using testing::KeyDown;

SDL_Event Wheel(int notches) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.type = SDL_MOUSEWHEEL;
  event.wheel.y = notches;
  event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  return event;
}

SDL_Event Text(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
  return event;
}

TEST(WindowKeyMapping, KeyDownEventsAndTypedText) {
  struct Case {
    SDL_Keycode sym;
    Uint16 mod;
    std::optional<Key> key;
  };
  const Case cases[] = {
      {SDLK_RETURN, KMOD_NONE, SpecialKey(KeyCode::kEnter)},
      {SDLK_KP_ENTER, KMOD_NONE, SpecialKey(KeyCode::kEnter)},
      {SDLK_BACKSPACE, KMOD_NONE, SpecialKey(KeyCode::kBackspace)},
      {SDLK_LEFT, KMOD_LSHIFT, SpecialKey(KeyCode::kLeft, key_modifier::kShift)},
      {SDLK_UP, KMOD_NONE, SpecialKey(KeyCode::kUp)},
      {SDLK_F1, KMOD_NONE, FunctionKey(1)},
      {SDLK_F10, KMOD_NONE, FunctionKey(10)},
      {SDLK_a, KMOD_LCTRL, CtrlKey('a')},
      {SDLK_w, KMOD_RCTRL, CtrlKey('w')},
      // Printable keys come as text; modifiers alone are no keys.
      {SDLK_a, KMOD_NONE, std::nullopt},
      {SDLK_SPACE, KMOD_NONE, std::nullopt},
      {SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyOf(KeyDown(c.sym, c.mod).key), c.key) << c.sym;

  struct Command {
    SDL_Keycode sym;
    Uint16 mod;
    WindowCommand command;
  };
  const Command commands[] = {
      {SDLK_RETURN, KMOD_LALT, WindowCommand::kToggleFullScreen},
      {SDLK_F11, KMOD_NONE, WindowCommand::kToggleFullScreen},
      {SDLK_F12, KMOD_NONE, WindowCommand::kScreenshot},
      {SDLK_q, KMOD_LCTRL, WindowCommand::kClose},
      {SDLK_c, KMOD_RCTRL, WindowCommand::kInterrupt},
      {SDLK_RETURN, KMOD_NONE, WindowCommand::kNone},
      {SDLK_q, KMOD_NONE, WindowCommand::kNone},
      {SDLK_PAGEUP, KMOD_LSHIFT, WindowCommand::kScrollBack},
      {SDLK_PAGEDOWN, KMOD_RSHIFT, WindowCommand::kScrollForward},
      {SDLK_PAGEUP, KMOD_NONE, WindowCommand::kNone},
      {SDLK_TAB, KMOD_NONE, WindowCommand::kMap},
      {SDLK_F1, KMOD_NONE, WindowCommand::kHelp},
      {SDLK_F1, KMOD_LSHIFT, WindowCommand::kHelp},
      {SDLK_TAB, KMOD_LSHIFT, WindowCommand::kNone},
  };
  for (const Command& c : commands) EXPECT_EQ(CommandOf(KeyDown(c.sym, c.mod).key), c.command);

  // Typed text in code page 437; what it has no glyph for is dropped.
  Key keys[8];
  ASSERT_EQ(KeysOfText("a\xC3\xA9\xE2\x82\xAC\xC3\x9F", keys, 8), 3u);  // a, é, € (none), ß
  EXPECT_EQ(keys[0], CharacterKey('a'));
  EXPECT_EQ(keys[1], CharacterKey(0x82));
  EXPECT_EQ(keys[2], CharacterKey(0xE1));
  EXPECT_EQ(KeysOfText("abc", keys, 2), 2u);
}

class WindowKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    // F12 writes its screenshots into the current directory.
    previous_directory_ = std::filesystem::current_path();
    directory_ = korv::testing::ScratchDirectory("window-keys");
    std::filesystem::current_path(directory_);
    WindowOptions options;
    options.adventure = "sample";
    options.width = 320;
    options.height = 240;
    testing::UseHeadlessSdl();
    std::string why;
    window_ = WindowFrontEnd::Open(options, why);
    ASSERT_TRUE(window_) << why;
  }
  void TearDown() override {
    window_.reset();
    std::filesystem::current_path(previous_directory_);
    std::filesystem::remove_all(directory_);
  }
  void Push(SDL_Event event) { SDL_PushEvent(&event); }
  void Type(const char* text) { Push(Text(text)); }
  std::string ReadLine(InputKind kind = InputKind::kLine,
                       InputStatus expected = InputStatus::kReady) {
    std::string line;
    EXPECT_EQ(window_->Screen().ReadLine(kind, line), expected);
    return line;
  }

  std::filesystem::path previous_directory_;
  std::string directory_;
  std::unique_ptr<WindowFrontEnd> window_;
};

TEST_F(WindowKeys, LinesAreTypedAndEditedThroughTheLineEditor) {
  // A printable key sends its key-down and its text: one character.
  Push(KeyDown(SDLK_l));
  Type("l");
  Type("amp");
  Push(KeyDown(SDLK_a, KMOD_LCTRL));  // to the start
  Type("take ");
  Push(KeyDown(SDLK_RETURN));
  EXPECT_EQ(ReadLine(), "take lamp");
  CellConsole& screen = window_->Screen();
  EXPECT_EQ(screen.RowText(1), "take lamp");
  EXPECT_EQ(screen.Row(), 2);

  Type("go nort");
  Push(KeyDown(SDLK_BACKSPACE));
  Push(KeyDown(SDLK_BACKSPACE));
  Type("rth\xC3\xA9");
  Push(KeyDown(SDLK_KP_ENTER));
  EXPECT_EQ(ReadLine(), "go north\x82");

  // Up calls back the command lines, the newest first.
  Push(KeyDown(SDLK_UP));
  Push(KeyDown(SDLK_UP));
  Push(KeyDown(SDLK_RETURN));
  EXPECT_EQ(ReadLine(), "take lamp");

  // F11 and F12 are the window's: full screen and a screenshot.
  Push(KeyDown(SDLK_F12));
  Push(KeyDown(SDLK_F11));
  Push(KeyDown(SDLK_F11));
  Type("x");
  Push(KeyDown(SDLK_RETURN));
  EXPECT_EQ(ReadLine(), "x");
  EXPECT_TRUE(std::filesystem::exists(directory_ + "/korv-0001.png"));
  EXPECT_TRUE(std::filesystem::exists(directory_ + "/korv-0001-4x3.png"));
}

TEST_F(WindowKeys, AnyKeyEndsAKeyWaitAndTheKeyTestNeverBlocks) {
  CellConsole& screen = window_->Screen();
  EXPECT_FALSE(screen.KeyPressed());
  Push(KeyDown(SDLK_DOWN));
  EXPECT_TRUE(screen.KeyPressed());
  EXPECT_EQ(screen.WaitKey(), InputStatus::kReady);
  // A letter is one key, not two: the next wait takes the next one.
  Push(KeyDown(SDLK_y));
  Type("y");
  Type("n");
  EXPECT_EQ(screen.WaitKey(), InputStatus::kReady);
  Push(KeyDown(SDLK_RETURN));
  EXPECT_EQ(ReadLine(InputKind::kAnswer), "n");
  EXPECT_FALSE(screen.KeyPressed());
}

TEST_F(WindowKeys, CtrlCInterruptsAndClosingLeavesWithStatusZero) {
  Type("half");
  Push(KeyDown(SDLK_c, KMOD_LCTRL));
  ReadLine(InputKind::kLine, InputStatus::kInterrupted);
  EXPECT_TRUE(window_->Host().InterruptRequested());
  EXPECT_EQ(window_->Finish(130), 130);
}

// Every later wait ends at once too, and the program leaves with 0.
void ExpectLeftWithStatusZero(WindowFrontEnd& window) {
  EXPECT_EQ(window.Screen().WaitKey(), InputStatus::kInterrupted);
  EXPECT_EQ(window.Host().Sleep(1000), SleepOutcome::kInterrupted);
  EXPECT_TRUE(window.Host().InterruptRequested());
  EXPECT_EQ(window.Finish(130), 0);
}

TEST_F(WindowKeys, ClosingTheWindowLeavesWithStatusZero) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  ExpectLeftWithStatusZero(*window_);
}

TEST_F(WindowKeys, CtrlQLeavesWithStatusZero) {
  Push(KeyDown(SDLK_q, KMOD_LCTRL));
  ExpectLeftWithStatusZero(*window_);
}

// Whether the row (from 1) of the image shows the text as the text screen
// draws it.
bool RowShows(const RgbImage& image, int row, std::string_view text) {
  ScreenText screen;
  for (auto& cells : screen.cells) cells.fill(' ');
  std::copy(text.begin(), text.end(), screen.cells[static_cast<std::size_t>(row - 1)].begin());
  RgbImage expected;
  ComposeScreen(screen, {}, {}, expected);
  if (expected.width_px != image.width_px) return false;
  for (int y = (row - 1) * kCellSizePx; y < row * kCellSizePx; ++y)
    for (int x = 0; x < image.width_px; ++x)
      if (image.Pixel(x, y) != expected.Pixel(x, y)) return false;
  return true;
}

TEST_F(WindowKeys, ShiftPageUpAndTheWheelShowTheKeptRowsInTheWindowOnly) {
  CellConsole& screen = window_->Screen();
  for (int i = 1; i <= 40; ++i) screen.WriteText("row " + std::to_string(i) + "\n");
  // 40 rows and the empty one of the cursor: 17 have scrolled away.
  ASSERT_EQ(screen.RowText(1), "row 18");
  window_->ShowNow();
  auto live = std::make_unique<RgbImage>(window_->ShownImage());

  // Shift alone, then Shift+PageUp: a page back, and no key for the game.
  Push(KeyDown(SDLK_LSHIFT, KMOD_LSHIFT));
  Push(KeyDown(SDLK_PAGEUP, KMOD_LSHIFT));
  EXPECT_FALSE(screen.KeyPressed());
  EXPECT_EQ(window_->ScrolledBackRows(), 17);  // all that is kept
  EXPECT_TRUE(RowShows(window_->WindowImage(), 1, "row 1"));
  EXPECT_TRUE(RowShows(window_->WindowImage(), 18, "row 18"));
  // The composed screen (screenshots, the tests' frames) stays live.
  EXPECT_EQ(window_->ShownImage().pixels, live->pixels);
  EXPECT_TRUE(RowShows(window_->ShownImage(), 1, "row 18"));

  Push(Wheel(-2));  // towards the live screen
  EXPECT_FALSE(screen.KeyPressed());
  EXPECT_EQ(window_->ScrolledBackRows(), 11);
  EXPECT_TRUE(RowShows(window_->WindowImage(), 1, "row 7"));
  Push(Wheel(1));
  Push(KeyDown(SDLK_PAGEDOWN, KMOD_RSHIFT));
  EXPECT_FALSE(screen.KeyPressed());
  EXPECT_EQ(window_->ScrolledBackRows(), 0);
  Push(Wheel(1));
  EXPECT_FALSE(screen.KeyPressed());
  EXPECT_EQ(window_->ScrolledBackRows(), 3);
  EXPECT_TRUE(RowShows(window_->WindowImage(), 1, "row 15"));

  // Any other key returns to the live screen and goes to the game.
  Push(KeyDown(SDLK_y));
  Type("y");
  EXPECT_TRUE(screen.KeyPressed());
  EXPECT_EQ(window_->ScrolledBackRows(), 0);
  EXPECT_EQ(window_->WindowImage().pixels, live->pixels);
  Push(KeyDown(SDLK_RETURN));
  EXPECT_EQ(ReadLine(InputKind::kAnswer), "y");
}

// A map that is one line of text.
class OneLineMap : public MapOverlay {
 public:
  void DrawMap(ScreenText& text) const override {
    text.columns = kMaxColumns;
    for (auto& row : text.cells) row.fill(' ');
    std::memcpy(text.cells[0].data(), "THE MAP", 7);
  }
};

TEST_F(WindowKeys, TabShowsTheMapInTheWindowOnlyAndAnyKeyReturnsUntyped) {
  CellConsole& screen = window_->Screen();
  screen.WriteText("the game's own row\n");
  window_->ShowNow();
  auto live = std::make_unique<RgbImage>(window_->ShownImage());
  // Without a map, Tab is a key for the game like any other.
  Push(KeyDown(SDLK_TAB));
  EXPECT_TRUE(screen.KeyPressed());
  EXPECT_EQ(screen.WaitKey(), InputStatus::kReady);

  const OneLineMap map;
  window_->ShowMapFrom(&map);
  ScreenText text;
  map.DrawMap(text);
  auto drawn = std::make_unique<RgbImage>();
  ComposeScreen(text, {}, {}, *drawn);
  Push(KeyDown(SDLK_TAB));
  EXPECT_FALSE(screen.KeyPressed());
  EXPECT_TRUE(window_->MapShown());
  EXPECT_EQ(window_->WindowImage().width_px, drawn->width_px);
  EXPECT_EQ(window_->WindowImage().pixels, drawn->pixels);
  EXPECT_EQ(window_->ShownImage().pixels, live->pixels);
  EXPECT_EQ(screen.RowText(1), "the game's own row");
  // A letter (its key and its text) returns and types nothing.
  Push(KeyDown(SDLK_y));
  Type("y");
  EXPECT_FALSE(screen.KeyPressed());
  EXPECT_FALSE(window_->MapShown());
  EXPECT_EQ(window_->WindowImage().pixels, live->pixels);
  // Tab twice: there and back; then typing goes to the game again.
  Push(KeyDown(SDLK_TAB));
  Push(KeyDown(SDLK_TAB));
  EXPECT_FALSE(screen.KeyPressed());
  EXPECT_FALSE(window_->MapShown());
  Type("n");
  Push(KeyDown(SDLK_RETURN));
  EXPECT_EQ(ReadLine(InputKind::kAnswer), "n");
}

// Counts the frames presented with the help over the screen.
class HelpFrames : public FrameListener {
 public:
  explicit HelpFrames(const WindowFrontEnd& window) : window_(window) {}
  void Presented(const RgbImage&) override {
    if (window_.HelpShown()) ++shown;
  }
  int shown = 0;

 private:
  const WindowFrontEnd& window_;
};

TEST_F(WindowKeys, F1AndAQuestionMarkOnAnEmptyCommandLineShowTheHelpUntyped) {
  CellConsole& screen = window_->Screen();
  screen.WriteText("the game's own row\n");
  window_->ShowNow();
  auto live = std::make_unique<RgbImage>(window_->ShownImage());
  ScreenText text;
  window_->Help().DrawOverlay(text);
  auto drawn = std::make_unique<RgbImage>();
  ComposeScreen(text, {}, {}, *drawn);

  // F1 at a key wait: the help, over the window only; any key returns
  // and is not the game's.
  Push(KeyDown(SDLK_F1));
  EXPECT_FALSE(screen.KeyPressed());
  EXPECT_TRUE(window_->HelpShown());
  EXPECT_EQ(window_->WindowImage().pixels, drawn->pixels);
  EXPECT_EQ(window_->ShownImage().pixels, live->pixels);
  Push(KeyDown(SDLK_y));
  Type("y");
  EXPECT_FALSE(screen.KeyPressed());
  EXPECT_FALSE(window_->HelpShown());
  EXPECT_EQ(window_->WindowImage().pixels, live->pixels);
  // F1 again returns as well, and Tab does not open the map over it.
  const OneLineMap map;
  window_->ShowMapFrom(&map);
  Push(KeyDown(SDLK_F1));
  Push(KeyDown(SDLK_F1));
  Push(KeyDown(SDLK_F1));
  Push(KeyDown(SDLK_TAB));
  EXPECT_FALSE(screen.KeyPressed());
  EXPECT_FALSE(window_->HelpShown());
  EXPECT_FALSE(window_->MapShown());

  // `?` on an empty command line shows it; the Enter that returns ends no
  // line, and keys typed ahead after `?` only return too.
  HelpFrames frames(*window_);
  window_->SetFrameListener(&frames);
  Type("?");
  Push(KeyDown(SDLK_RETURN));
  Type("look");
  Push(KeyDown(SDLK_RETURN));
  EXPECT_EQ(ReadLine(), "look");
  EXPECT_GT(frames.shown, 0);
  Type("?ab");
  Push(KeyDown(SDLK_RETURN));
  EXPECT_EQ(ReadLine(), "b");
  // Anywhere else `?` is typed: mid-line, in an answer, at a key wait.
  const int before = frames.shown;
  Type("a?b");
  Push(KeyDown(SDLK_RETURN));
  EXPECT_EQ(ReadLine(), "a?b");
  Type("?");
  Push(KeyDown(SDLK_RETURN));
  EXPECT_EQ(ReadLine(InputKind::kAnswer), "?");
  Type("?");
  EXPECT_EQ(screen.WaitKey(), InputStatus::kReady);
  EXPECT_EQ(frames.shown, before);
  EXPECT_FALSE(window_->HelpShown());
  window_->SetFrameListener(nullptr);
}

// A left click on the cell at row, column of a 40-column screen in the
// window of 320 by 240 points, which shows it whole.
SDL_Event ClickOn(int row, int column, int clicks = 1) {
  SDL_Event event{};
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button.type = SDL_MOUSEBUTTONDOWN;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = SDL_PRESSED;
  event.button.clicks = static_cast<Uint8>(clicks);
  event.button.x = column * kCellSizePx - kCellSizePx / 2;
  event.button.y = (row - 1) * 240 / kScreenRows + 4;
  return event;
}

TEST_F(WindowKeys, AClickTypesTheWordUnderItAndADoubleClickEntersADirection) {
  CellConsole& screen = window_->Screen();
  screen.SetWidth(40);
  screen.WriteText("You see a lamp. Exits: north.\n");
  window_->ShowNow();

  // Typed ahead of the click, all in one batch of events: the click types
  // after the keys before it.
  Type("take");
  Push(ClickOn(1, 12));
  Type("s");
  Push(KeyDown(SDLK_RETURN));
  EXPECT_EQ(ReadLine(), "take LAMPs");

  // Off the picture's text, on a blank and on punctuation: nothing.
  Push(ClickOn(1, 15));
  Push(ClickOn(12, 3));
  Push(ClickOn(1, 26));
  Push(ClickOn(1, 26, 2));
  EXPECT_EQ(ReadLine(), "NORTH");
  EXPECT_EQ(screen.RowText(3), "NORTH");

  // From the kept rows: the first row has scrolled away.
  for (int i = 1; i <= 30; ++i) screen.WriteText("row " + std::to_string(i) + "\n");
  window_->ShowNow();
  ASSERT_NE(screen.RowText(1), "You see a lamp. Exits: north.");
  Push(KeyDown(SDLK_PAGEUP, KMOD_LSHIFT));
  Push(ClickOn(1, 12));
  EXPECT_FALSE(screen.KeyPressed());  // nothing typed outside a line
  EXPECT_GT(window_->ScrolledBackRows(), 0);
  Push(ClickOn(1, 12));
  Push(KeyDown(SDLK_RETURN));
  EXPECT_EQ(ReadLine(), "LAMP");
  EXPECT_EQ(window_->ScrolledBackRows(), 0);

  // Over the help a click picks nothing, and the help stays.
  Push(KeyDown(SDLK_F1));
  Push(ClickOn(1, 1));
  EXPECT_FALSE(screen.KeyPressed());
  EXPECT_TRUE(window_->HelpShown());
}

TEST(WindowLook, TheMonochromeTintIsTheWindowsAlone) {
  testing::UseHeadlessSdl();
  WindowOptions options;
  options.width = 640;
  options.height = 480;
  options.look.monochrome = PresentationOptions::Monochrome::kGreen;
  std::string why;
  const std::unique_ptr<WindowFrontEnd> window = WindowFrontEnd::Open(options, why);
  ASSERT_TRUE(window) << why;
  window->Screen().SetWidth(80);
  window->Screen().WriteText("\xDB");  // a full block: every pixel of the cell set
  window->ShowNow();
  // The composed screen keeps the light grey; the window shows it green.
  EXPECT_EQ(window->ShownImage().width_px, 640);
  EXPECT_EQ(window->ShownImage().Pixel(0, 0), 0xAAAAAAu);
  const std::uint32_t green = window->WindowImage().Pixel(0, 0);
  EXPECT_GT(green >> 8 & 0xFF, green >> 16 & 0xFF);
  EXPECT_GT(green >> 8 & 0xFF, green & 0xFF);
  EXPECT_EQ(window->WindowImage().Pixel(100, 100), 0u);
}

}  // namespace
}  // namespace korv::window
