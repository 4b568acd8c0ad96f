// The terminal front-end: the emulated screen drawn cell for cell on the
// terminal it was started in, keys read in raw mode through the one line
// editor, pictures by the best method the terminal offers.
//
// It draws with its own comparison of the cells rather than a screen
// library: a screen library keeps its own copy of the screen and knows
// nothing of the image bytes written between its refreshes, so every image
// would have to be patched around it; here one renderer knows what every
// cell of the terminal shows, text and picture alike.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <deque>

#include "hosts/front_end.h"
#include "hosts/posix/posix_system.h"
#include "hosts/terminal/detect.h"
#include "hosts/terminal/key_decoder.h"
#include "hosts/terminal/terminal_device.h"
#include "hosts/terminal/terminal_screen.h"
#include "hosts/terminal/terminfo.h"

namespace korv::terminal {

namespace {

// How long the rest of an escape sequence may take to arrive before what
// came is taken as typed (a lone ESC as the Escape key).
constexpr int kEscapeDelayMs = 50;
// Report lines kept while the terminal shows the game, shown after it.
constexpr std::size_t kMostKeptReports = 100;
// The bytes of scrolled rows kept before they are written out without
// waiting for the next refresh: a long run of text stays in little memory.
constexpr std::size_t kMostFrameBytes = 16384;

// The keys the terminal leaves to itself, for the help.
constexpr HelpKey kTerminalKeys[] = {
    {"Shift+PageUp", "scroll the terminal back"},
    {"Ctrl+C", "leave the game"},
};

constexpr int kHangupStatus = 129;
constexpr int kTerminateStatus = 143;
// A cover's pixels in a cell of the library: 4 wide, and 4 high in each of
// its two halves.
constexpr int kCoverCellPx = 4;

// What the waits of the keys and the system share: the device, the screen
// and the console it shows.
class TerminalView {
 public:
  TerminalView(TerminalDevice& device, TerminalScreen& screen) : device_(device), screen_(screen) {}
  void Show(const CellConsole& console) { console_ = &console; }

  // Draws what changed, taking a resize into account first.
  void Refresh(bool cursor_shown) {
    if (device_.TakeResize()) screen_.Resize(device_.Size());
    if (!console_) return;
    screen_.Render(*console_, *console_, cursor_shown, frame_);
    if (!frame_.empty()) device_.Write(frame_);
    frame_.clear();
  }

  // The console's text is about to scroll by one row.
  void Scrolling() {
    if (!console_) return;
    screen_.ScrollUp(*console_, *console_, frame_);
    if (frame_.size() < kMostFrameBytes) return;
    device_.Write(frame_);
    frame_.clear();
  }

  bool LeaveRequested() const {
    const TerminalSignals signals = device_.Signals();
    return signals.interrupt || signals.hangup || signals.terminate;
  }

  // Shows an overlay over the screen, or the screen again.
  void ShowOverlay(const TextOverlay& overlay) {
    ScreenText text;
    overlay.DrawOverlay(text);
    screen_.RenderOverlay(text, frame_);
    device_.Write(frame_);
    frame_.clear();
  }
  void HideOverlay() { Refresh(true); }
  // The library, with its covers in half blocks where the terminal shows
  // pictures: a cover's 80 by 40 pixels in the 20 by 5 cells the library
  // leaves for it.
  void ShowLibrary(const LibraryScreen& library) {
    ScreenText text;
    library.DrawOverlay(text);
    screen_.RenderOverlay(text, frame_);
    for (const LibraryScreen::PlacedCover& cover : library.Covers())
      screen_.RenderOverlayImage(cover.row, cover.column, *cover.image, kCoverCellPx, kCoverCellPx,
                                 frame_);
    device_.Write(frame_);
    frame_.clear();
  }
  bool ShowsPictures() const { return screen_.Method() != PictureMethod::kNone; }

  TerminalDevice& Device() { return device_; }

 private:
  TerminalDevice& device_;
  TerminalScreen& screen_;
  const CellConsole* console_ = nullptr;
  std::string frame_;  // the bytes of one refresh; its capacity is kept
};

class TerminalKeys : public KeySource {
 public:
  TerminalKeys(TerminalView& view, System& clock, const TerminfoFacts& terminfo,
               std::string_view typed, const HelpSummary& help)
      : view_(view), clock_(clock), help_(kTerminalKeys, help) {
    for (const TerminfoKey& key : terminfo.keys) decoder_.AddSequence(key.bytes, key.key);
    decoder_.Feed(typed);
  }

  void ShowMapFrom(const MapOverlay* map) { map_ = map; }
  // The console whose line editor says when `?` asks for the help.
  void ReadFor(const CellConsole& console) { console_ = &console; }

  // Shows the library until a game is chosen or the player leaves; every
  // key is the library's. Without pictures a game takes one row, without its
  // cover.
  LibraryStep RunLibrary(LibraryScreen& library) {
    library.SetCovers(view_.ShowsPictures());
    overlay_ = &library;
    library_ = &library;
    view_.ShowLibrary(library);
    LibraryStep step = LibraryStep::kStay;
    while (step == LibraryStep::kStay) {
      const KeyEvent event = NextKey(kWaitForever);
      if (event.status != KeyStatus::kKey) {
        step = LibraryStep::kLeave;
        break;
      }
      step = library.Press(event.key);
      if (step == LibraryStep::kStay) view_.ShowLibrary(library);
    }
    library_ = nullptr;
    overlay_ = nullptr;
    view_.HideOverlay();
    return step;
  }

  KeyEvent NextKey(int timeout_ms) override {
    TerminalDevice& device = view_.Device();
    const std::int64_t deadline_ms = timeout_ms < 0 ? -1 : Now() + timeout_ms;
    if (!library_) view_.Refresh(true);
    for (;;) {
      if (view_.LeaveRequested()) return Leave({KeyStatus::kInterrupted, {}});
      if (!ahead_) ahead_ = decoder_.Next();
      if (ahead_) {
        const Key key = *ahead_;
        ahead_.reset();
        if (library_) return {KeyStatus::kKey, key};
        // Tab shows the map, F1 (or `?` at an empty command line) the
        // help; any key returns, and that key is the overlay's, not the
        // game's.
        if (overlay_) {
          overlay_ = nullptr;
          view_.HideOverlay();
          continue;
        }
        if (const TextOverlay* asked = OverlayOf(key)) {
          overlay_ = asked;
          view_.ShowOverlay(*overlay_);
          continue;
        }
        return {KeyStatus::kKey, key};
      }
      int wait_ms =
          deadline_ms < 0 ? -1 : static_cast<int>(std::max<std::int64_t>(0, deadline_ms - Now()));
      if (decoder_.Pending() && (wait_ms < 0 || wait_ms > kEscapeDelayMs)) wait_ms = kEscapeDelayMs;
      switch (device.Wait(wait_ms)) {
        case TerminalDevice::Wake::kInput:
          ReadInput();
          break;
        case TerminalDevice::Wake::kSignal:
          view_.Refresh(true);
          // A new size: the overlay again.
          if (library_) {
            view_.ShowLibrary(*library_);
          } else if (overlay_) {
            view_.ShowOverlay(*overlay_);
          }
          break;
        case TerminalDevice::Wake::kTimedOut:
          if (decoder_.Pending()) {
            decoder_.FlushPending();
          } else if (deadline_ms >= 0 && Now() >= deadline_ms) {
            return Leave({KeyStatus::kTimedOut, {}});
          }
          break;
      }
    }
  }

  bool KeyWaiting() override {
    view_.Refresh(true);
    if (view_.Device().Wait(0) == TerminalDevice::Wake::kInput) ReadInput();
    if (!ahead_) ahead_ = decoder_.Next();
    return view_.LeaveRequested() || ahead_.has_value();
  }

 private:
  std::int64_t Now() { return clock_.NowMs(); }
  // A wait that ends without a key leaves an overlay for the screen, whose
  // game goes on.
  KeyEvent Leave(KeyEvent event) {
    if (overlay_ && !library_) {
      overlay_ = nullptr;
      view_.HideOverlay();
    }
    return event;
  }

  // The overlay a key asks for, or nothing: the key is the game's.
  const TextOverlay* OverlayOf(const Key& key) const {
    if (map_ && key == SpecialKey(KeyCode::kTab)) return map_;
    if (key == SpecialKey(KeyCode::kF1)) return &help_;
    if (key == CharacterKey('?') && console_ && console_->AtEmptyCommandLine()) return &help_;
    return nullptr;
  }

  void ReadInput() {
    input_.clear();
    view_.Device().Read(input_, decoder_.Room());
    decoder_.Feed(input_);
  }

  TerminalView& view_;
  System& clock_;
  KeyDecoder decoder_;
  std::optional<Key> ahead_;  // a key KeyWaiting has seen, not yet taken
  std::string input_;
  const MapOverlay* map_ = nullptr;
  HelpOverlay help_;
  const CellConsole* console_ = nullptr;
  const TextOverlay* overlay_ = nullptr;    // the one shown, or nothing
  const LibraryScreen* library_ = nullptr;  // while the library is shown
};

// The system of a POSIX host, with the waits and the interrupt check of the
// terminal: a sleep keeps the screen up to date on a resize, and a hang-up
// or a termination request ends the game as Ctrl+C does.
class TerminalSystem : public PosixSystem {
 public:
  explicit TerminalSystem(TerminalView& view) : view_(view) {
    reports_to_terminal_ = ::isatty(STDERR_FILENO) != 0;
  }

  SleepOutcome Sleep(int duration_ms) override {
    view_.Refresh(false);
    const std::int64_t deadline_ms = NowMs() + std::max(0, duration_ms);
    for (;;) {
      if (view_.LeaveRequested()) return SleepOutcome::kInterrupted;
      const std::int64_t left_ms = deadline_ms - NowMs();
      if (left_ms <= 0) return SleepOutcome::kSlept;
      // Keys typed meanwhile stay unread for the next key wait.
      if (view_.Device().Wait(static_cast<int>(left_ms), false) == TerminalDevice::Wake::kSignal)
        view_.Refresh(false);
    }
  }

  bool InterruptRequested() override { return view_.LeaveRequested(); }

  // Lines for the author would land in the middle of the game's screen:
  // while it is shown they are kept, and written once the terminal is back
  // (unless standard error goes elsewhere).
  void ReportLine(std::string_view line) override {
    if (!reports_to_terminal_) return PosixSystem::ReportLine(line);
    if (kept_.size() < kMostKeptReports) {
      kept_.emplace_back(line);
    } else {
      ++dropped_;
    }
  }

  void WriteKeptReports() {
    reports_to_terminal_ = false;
    for (const std::string& line : kept_) PosixSystem::ReportLine(line);
    if (dropped_ > 0)
      PosixSystem::ReportLine("korv: " + std::to_string(dropped_) + " more reports left out");
    kept_.clear();
    dropped_ = 0;
  }

 private:
  TerminalView& view_;
  bool reports_to_terminal_ = false;
  std::deque<std::string> kept_;
  std::size_t dropped_ = 0;
};

class TerminalConsole : public CellConsole {
 public:
  TerminalConsole(TerminalKeys& keys, TerminalView& view) : CellConsole(&keys), view_(view) {}

 protected:
  void SoundBeep() override { view_.Device().Write("\a"); }
  void BeforeScroll() override { view_.Scrolling(); }

 private:
  TerminalView& view_;
};

class TerminalFrontEnd : public FrontEnd {
 public:
  TerminalFrontEnd(const TerminalDetection& detection, const TerminfoFacts& terminfo,
                   const PresentationOptions& look, const HelpSummary& help)
      : screen_(detection.capabilities, look),
        keys_(view_, system_, terminfo, detection.typed, help) {
    view_.Show(console_);
    keys_.ReadFor(console_);
  }

  bool Enter(std::string& why) {
    if (!device_.Enter(why)) return false;
    screen_.Resize(device_.Size());
    return true;
  }

  CellConsole& Screen() override { return console_; }
  System& Host() override { return system_; }
  void ShowMapFrom(const MapOverlay* map) override { keys_.ShowMapFrom(map); }
  std::optional<LibraryStep> ShowLibrary(LibraryScreen& library) override {
    return keys_.RunLibrary(library);
  }

  int Finish(int status) override {
    // The screen stays on the terminal: as it finally stands.
    view_.Refresh(false);
    std::string farewell;
    screen_.AppendFarewell(farewell);
    device_.Restore(farewell);
    system_.WriteKeptReports();
    const TerminalSignals signals = device_.Signals();
    if (signals.hangup) return kHangupStatus;
    if (signals.terminate) return kTerminateStatus;
    return status;
  }

 private:
  TerminalDevice device_{STDIN_FILENO, STDOUT_FILENO};
  TerminalScreen screen_;
  TerminalView view_{device_, screen_};
  TerminalSystem system_{view_};
  TerminalKeys keys_;
  TerminalConsole console_{keys_, view_};
};

std::unique_ptr<FrontEnd> Start(const FrontEndOptions& options, std::string& why) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    why = "standard input and output are not both a terminal";
    return nullptr;
  }
  const TerminfoFacts terminfo = ReadTerminfo(STDOUT_FILENO);
  if (terminfo.described && !terminfo.can_place_cursor) {
    why = "this terminal cannot place the cursor";
    return nullptr;
  }
  std::optional<PictureMethod> chosen;
  if (const auto pictures = options.settings.Get("pictures"))
    chosen = ParsePictureMethod(*pictures);
  const TerminalDetection detection = DetectTerminal(STDIN_FILENO, STDOUT_FILENO, chosen);
  auto front_end =
      std::make_unique<TerminalFrontEnd>(detection, terminfo, options.presentation, options.help);
  if (!front_end->Enter(why)) return nullptr;
  return front_end;
}

// A terminal on both sides, the fuller screen's place when there is no
// display for a window.
int Rank(const Surroundings& surroundings) {
  return surroundings.Terminals() ? 2 : 0;
}

constexpr std::string_view kPictureMethods[] = {"kitty", "sixel", "blocks", "none"};
constexpr FrontEndOption kOptions[] = {
    {.name = "pictures",
     .value_name = "METHOD",
     .allowed = kPictureMethods,
     .help = "how the terminal shows pictures: kitty, sixel, blocks, none"},
};

}  // namespace

FrontEndEntry Entry() {
  return {.name = "terminal",
          .summary = "the 25-row screen in this terminal, pictures where it can show them",
          .start = Start,
          .rank = Rank,
          .interactive = true,
          .options = kOptions};
}

}  // namespace korv::terminal
