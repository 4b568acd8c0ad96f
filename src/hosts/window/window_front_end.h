#pragma once
// The window front-end: the whole emulated screen in a window of its own,
// drawn from the composed screen, with keys read through the line editor,
// the beep, screenshots and full screen.
//
// It is single-threaded and blocks only in the waits (console.h): there it
// takes SDL's events, redraws when the screen has changed or the cursor
// blinks, and sleeps in SDL's event wait until the next blink, the end of
// a pause or an event, never in a loop of its own. Closing the window or
// Ctrl+Q ends the program at once with status 0 (reported to the core as
// an interrupt, whose status Finish then replaces); Ctrl+C in the window
// ends it as an interrupt, with the interrupt status.
//
// The rows that scrolled off the top, were cleared or paged away are kept
// (the last 5,000). Shift+PageUp and Shift+PageDown, and the mouse wheel,
// show them above the screen's own rows in the window only; any other key
// returns to the live screen and then goes to the game as usual. The
// composed screen (screenshots, ShownImage, the frame listener) is always
// the live one.
//
// Tab shows the map of the rooms visited over the screen, in the window
// only, like the kept rows; F1, or `?` typed at an empty command line, the
// help. Any key returns, and that key is the overlay's, not the game's.
//
// A click (or a tap) on a word of the screen or of the kept rows types it
// into the line being read; a double click on a direction enters it.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts/front_end.h"
#include "hosts/posix/posix_system.h"
#include "hosts/window/beeper.h"
#include "hosts/window/scaling.h"
#include "hosts/window/sdl_functions.h"
#include "hosts/window/window_display.h"
#include "screen/clicked_word.h"
#include "screen/composed_screen.h"
#include "screen/help_overlay.h"
#include "screen/library_screen.h"
#include "screen/presentation.h"
#include "screen/scrollback.h"

namespace korv::window {

// The cursor's blink: shown for this long, then hidden for as long.
constexpr int kBlinkHalfMs = 266;
// The longest sleep in a wait: a Ctrl+C in the terminal the program was
// started from is seen within it.
constexpr int kLongestSleepMs = 250;

struct WindowOptions {
  std::string adventure;  // named in the title
  ScaleMode mode = ScaleMode::kSharp;
  bool full_screen = false;
  // The window's size in points; 0: one of its own for the desktop.
  int width = 0;
  int height = 0;
  DrawPath path = DrawPath::kChosen;
  // The palette's intensity and the monochrome tint, applied to a copy of
  // what the window shows; scan lines. (Smooth scaling is the mode
  // ScaleMode::kSmooth.)
  PresentationOptions look;
  HelpSummary help;  // the run's options and configuration, for the help
  // Say on standard error what the window could not do (the beep silent).
  bool verbose = false;
};

// Told of every frame the window presents (the tests compare them with the
// screen the core logs).
class FrameListener {
 public:
  virtual ~FrameListener() = default;
  virtual void Presented(const RgbImage& image) = 0;
};

class WindowFrontEnd : public FrontEnd, private KeySource {
 public:
  // Loads SDL and opens the window; nothing, with the reason in why, when
  // either fails (no SDL, no display).
  static std::unique_ptr<WindowFrontEnd> Open(const WindowOptions& options, std::string& why);
  ~WindowFrontEnd() override;

  CellConsole& Screen() override { return console_; }
  System& Host() override { return system_; }
  int Finish(int status) override;
  void ShowMapFrom(const MapOverlay* map) override { map_ = map; }
  // The library screen, with the covers in their pixels; arrow keys, the
  // mouse, Enter, Delete, `/` and Escape (Ctrl+Q or closing the window
  // leave too).
  std::optional<LibraryStep> ShowLibrary(LibraryScreen& library) override;

  // For the tests and benchmarks: the unscaled image last presented, how
  // many frames have been presented, the window, and a redraw now.
  const RgbImage& ShownImage() const { return *shown_; }
  long Frames() const { return frames_; }
  WindowDisplay& Display() { return display_; }
  void ShowNow() { Show(true); }
  void SetFrameListener(FrameListener* listener) { listener_ = listener; }
  // How many kept rows the window is scrolled back (0: the live screen),
  // and the unscaled image last given to the window: the view of the kept
  // rows while scrolled back, else the composed screen, in the look's
  // colours.
  int ScrolledBackRows() const { return scrolled_back_rows_; }
  bool MapShown() const { return overlay_ && overlay_ == map_; }
  bool HelpShown() const { return overlay_ == &help_; }
  bool LibraryShown() const { return library_ != nullptr; }
  const HelpOverlay& Help() const { return help_; }
  const RgbImage& WindowImage() const { return *presented_; }

 private:
  // What the program is doing, for the title and the cursor.
  enum class Activity { kRunning, kReading, kWaitingForKey, kPaused };

  class WindowConsole : public CellConsole {
   public:
    explicit WindowConsole(WindowFrontEnd& owner) : CellConsole(&owner), owner_(owner) {}
    InputStatus ReadLine(InputKind kind, std::string& line) override;

   protected:
    InputStatus FetchKey() override;
    void SoundBeep() override { owner_.beeper_.Beep(); }

   private:
    WindowFrontEnd& owner_;
  };

  class WindowSystem : public System {
   public:
    explicit WindowSystem(WindowFrontEnd& owner) : owner_(owner) {}
    SleepOutcome Sleep(int duration_ms) override { return owner_.Pause(duration_ms); }
    bool InterruptRequested() override { return owner_.CheckInterrupt(); }
    std::int64_t NowMs() override { return owner_.posix_.NowMs(); }
    void ReportLine(std::string_view line) override { owner_.posix_.ReportLine(line); }

   private:
    WindowFrontEnd& owner_;
  };

  // SDL_Quit when the front-end goes, after the window and the sound.
  struct SdlSession {
    SdlFunctions* sdl = nullptr;
    ~SdlSession() {
      if (sdl) sdl->SDL_Quit();
    }
  };

  explicit WindowFrontEnd(const WindowOptions& options);

  KeyEvent NextKey(int timeout_ms) override;
  bool KeyWaiting() override;
  SleepOutcome Pause(int duration_ms);
  bool CheckInterrupt();

  bool Leaving() const { return closed_ || interrupted_ || InterruptSeen(); }
  // Handles every event already there, without waiting.
  void TakeEvents();
  void Handle(const SDL_Event& event);
  void QueueKey(const Key& key);
  // A click (clicks: 2 for a double click) at a point of the window types
  // the word under it into the line being read (screen/clicked_word.h).
  void Click(int x, int y, int clicks);
  // Moves the view of the kept rows by rows (more: further back), within
  // what is kept; 0 rows back is the live screen.
  void ScrollBy(int rows);
  // The overlay while one is shown; else the kept rows above the screen's rows,
  // scrolled_back_rows_ back, with a note on row 25. On the text screen's
  // colours.
  void ComposeView(RgbImage& out) const;
  // The text rows shown while no overlay is: the kept rows above the
  // screen's, scrolled_back_rows_ back (the live screen at 0).
  ScreenText ViewText() const;
  // The cell of the 80-column overlay under a point of the window, or
  // nothing outside the screen.
  std::optional<std::pair<int, int>> OverlayCellAt(int x, int y);
  // Shows the overlay over the screen, or (nothing) the screen again.
  void ShowOverlay(const TextOverlay* overlay);
  // Composes the screen and presents it when it differs from what is
  // shown (always with force).
  void Show(bool force);
  bool CursorShown(std::int64_t now_ms) const;
  // How long to sleep at most: until the cursor's next blink, a deadline
  // (or none: -1), and never longer than kLongestSleepMs.
  int SleepLimitMs(std::int64_t now_ms, std::int64_t deadline_ms) const;
  void SetActivity(Activity activity);
  void UpdateTitle();
  void TakeScreenshot();

  WindowOptions options_;
  PosixSystem posix_;  // the SIGINT handler of the terminal, the clock, reports
  SdlFunctions sdl_;
  SdlSession session_;
  WindowDisplay display_{sdl_};
  Beeper beeper_{sdl_, &posix_, options_.verbose};
  Scrollback scrollback_;  // before the console, which tells it of the rows leaving
  WindowConsole console_{*this};
  WindowSystem system_{*this};

  // Keys taken from the events and not yet read, oldest first.
  static constexpr std::size_t kQueuedKeys = 256;
  std::array<Key, kQueuedKeys> keys_{};
  std::size_t key_first_ = 0;
  std::size_t key_count_ = 0;
  PendingClicks pending_clicks_;  // clicks among the keys, typed as their turn comes

  bool closed_ = false;       // the window closed, Ctrl+Q
  bool interrupted_ = false;  // Ctrl+C in the window
  bool redraw_ = true;        // the window needs its picture again
  Activity activity_ = Activity::kRunning;
  std::int64_t blink_start_ms_ = 0;
  std::int64_t last_events_ms_ = 0;  // when the interrupt check last took events
  std::string status_note_;          // a screenshot's name, in the title until the next wait
  std::string title_;
  int screenshot_number_ = 0;

  // Two images: the one shown, and the one composed to compare with it.
  std::unique_ptr<RgbImage> shown_ = std::make_unique<RgbImage>();
  std::unique_ptr<RgbImage> next_ = std::make_unique<RgbImage>();
  long frames_ = 0;
  int scrolled_back_rows_ = 0;
  const MapOverlay* map_ = nullptr;
  HelpOverlay help_;
  const TextOverlay* overlay_ = nullptr;  // the one shown, or nothing
  LibraryScreen* library_ = nullptr;  // while the library is shown
  // A click on the library not yet given to it: its cell.
  std::optional<std::pair<int, int>> library_click_;
  // The view of the kept rows or an overlay, and the image the window shows
  // in the colours of options_.look: made when first needed, not at the
  // start (half a megabyte each, which the first frame would wait for).
  std::unique_ptr<RgbImage> view_;
  std::unique_ptr<RgbImage> looked_;
  std::vector<std::uint32_t> look_pixels_;
  PresentationOptions colour_look_;  // options_.look's colours alone
  bool colours_changed_ = false;
  const RgbImage* presented_ = shown_.get();
  FrameListener* listener_ = nullptr;
};

}  // namespace korv::window
