// Keys in the window: SDL's events, pushed as a keyboard would send them,
// read by the game through the line editor, the key wait and the key test;
// the window's own keys never reach the game.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "hosts/window/headless_sdl.h"
#include "hosts/window/key_mapping.h"
#include "hosts/window/window_front_end.h"
#include "support/run_program.h"

namespace korv::window {
namespace {

SDL_Event KeyDown(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = sym;
  event.key.keysym.mod = mod;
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

}  // namespace
}  // namespace korv::window
