#pragma once
// The browser front-end: the screen, the keys and the system of a game that
// runs in a web page. Waiting happens in the page's event loop: a wait for a
// key or a pause suspends the game (through Asyncify) until a key arrives or
// the pause's one timer fires, so a waiting page uses no processor time.
// Before each wait the composed screen is handed to the page (and then the
// automatic snapshot of the prompt written, see web_resume.h).

#include <string>

#include "hosts/web/web_keys.h"
#include "hosts/web/web_screen.h"
#include "platform/system.h"
#include "screen/composed_screen.h"

namespace korv {
struct Game;
}

namespace korv::web {

class WebResume;

class WebHost : public KeySource, public System, public TextSink {
 public:
  // resume: writes the automatic snapshot taken at a command prompt when
  // the game next waits for a key.
  explicit WebHost(WebResume& resume) : resume_(resume) {}

  WebScreen& Screen() { return screen_; }
  // The game whose room the picture's text alternative names (none: no
  // room).
  void ShowRoomOf(const Game* game) { game_ = game; }
  // A key or a typed character from the page; false when it is not one of
  // the program's (the page then leaves it to the browser).
  bool KeyPressed(std::string_view dom_key, std::uint8_t modifiers);
  bool TextTyped(char32_t code_point);

  // KeySource.
  KeyEvent NextKey(int timeout_ms) override;
  bool KeyWaiting() override { return !keys_.Empty(); }

  // System.
  SleepOutcome Sleep(int duration_ms) override;
  bool InterruptRequested() override { return false; }
  std::int64_t NowMs() override;
  void ReportLine(std::string_view line) override;

  // TextSink.
  void GameText(std::string_view text) override;
  void TypedLine(std::string_view line) override;
  void Notice(std::string_view text) override;
  void Waiting(InputKind kind) override;
  void Beep() override;

  // Hands the screen to the page, composed, with the text alternative of
  // the picture area.
  void Present();

 private:
  std::string PictureDescription() const;

  WebResume& resume_;
  const Game* game_ = nullptr;
  bool vocabulary_sent_ = false;
  KeyQueue keys_;
  WebScreen screen_{*this, *this};
  RgbImage image_;
  // The composed screen as the canvas takes it: red, green, blue, alpha.
  std::array<std::uint32_t, static_cast<std::size_t>(kMaxScreenImageWidthPx) * kScreenImageHeightPx>
      rgba_{};
};

}  // namespace korv::web
