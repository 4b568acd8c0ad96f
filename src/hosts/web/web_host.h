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
#include "screen/clicked_word.h"
#include "screen/composed_screen.h"

namespace korv {
struct Game;
class PlayMap;
}  // namespace korv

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
  // The map of play the page's map button shows.
  void ShowMapFrom(const PlayMap* map) { map_ = map; }
  // Hands the page the map of the rooms visited, as SVG.
  void SendMap() const;
  // Hands the page the text of its Help panel.
  static void SendHelp();
  // A key or a typed character from the page; false when it is not one of
  // the program's (the page then leaves it to the browser).
  // Ctrl+C asks the game to stop, as Stop does.
  bool KeyPressed(std::string_view dom_key, std::uint8_t modifiers);
  bool TextTyped(char32_t code_point);
  // A click (clicks: 2 for the second of a double click) on the screen's
  // cell at row, column: the word there typed into the line being read
  // once the keys before it have been read (screen/clicked_word.h). False
  // when it types nothing: no word there, or no line read.
  bool Clicked(int row, int column, int clicks);
  // The word a click at row, column would type, or empty.
  const std::string& WordAt(int row, int column);
  // The page's Stop: the game ends at its next wait or interrupt check as
  // an interrupted game does (status 130), its resume point kept.
  void RequestStop() { stop_requested_ = true; }

  // KeySource.
  KeyEvent NextKey(int timeout_ms) override;
  bool KeyWaiting() override { return !keys_.Empty(); }

  // System.
  SleepOutcome Sleep(int duration_ms) override;
  // Also where a long stretch of the game's work gives the page its turn:
  // the engine asks this every so many action entries, so a game caught in
  // a loop of automatic actions neither freezes the page nor misses Stop.
  bool InterruptRequested() override;
  std::int64_t NowMs() override;
  void ReportLine(std::string_view line) override;

  // TextSink.
  void GameText(std::string_view text) override;
  void TypedLine(std::string_view line) override;
  void Notice(std::string_view text) override;
  void Waiting(InputKind kind) override;
  void Beep() override;

  // Hands the screen to the page, composed, with the text alternative of
  // the picture area. The cursor shows only while a line is read, as in the
  // window: not at a key wait, nor while the game works or pauses.
  void Present(bool cursor_shown = false);

 private:
  std::string PictureDescription() const;
  // The keys of the clicks whose turn has come, ahead of the later keys.
  void TypeDueClicks();

  WebResume& resume_;
  const Game* game_ = nullptr;
  const PlayMap* map_ = nullptr;
  bool vocabulary_sent_ = false;
  KeyQueue keys_;
  PendingClicks pending_clicks_;
  std::string word_;  // the last WordAt, which the page reads
  bool stop_requested_ = false;
  bool reading_line_ = false;       // the wait begun last reads a line
  std::int64_t last_yield_ms_ = 0;  // when the page last had its turn
  WebScreen screen_{*this, *this};
  RgbImage image_;
  // The composed screen as the canvas takes it: red, green, blue, alpha.
  std::array<std::uint32_t, static_cast<std::size_t>(kMaxScreenImageWidthPx) * kScreenImageHeightPx>
      rgba_{};
};

}  // namespace korv::web
