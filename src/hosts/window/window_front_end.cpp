#include "hosts/window/window_front_end.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "hosts/window/key_mapping.h"
#include "images/png_file.h"

namespace korv::window {

namespace {

// A page of the kept rows leaves one row of the page before in sight.
constexpr int kScrollPageRows = kLastTextRow - 1;
constexpr int kScrollWheelRows = 3;

bool Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// The smallest rectangle holding every pixel in which the two images
// differ; empty when they are the same; all of now when their sizes differ.
PixelRect ChangedPart(const RgbImage& before, const RgbImage& now) {
  if (before.width_px != now.width_px || before.height_px != now.height_px)
    return {0, 0, now.width_px, now.height_px};
  const auto width = static_cast<std::size_t>(now.width_px);
  int top = -1, bottom = -1, left = now.width_px, right = -1;
  for (int y = 0; y < now.height_px; ++y) {
    const std::uint32_t* a = before.pixels.data() + static_cast<std::size_t>(y) * width;
    const std::uint32_t* b = now.pixels.data() + static_cast<std::size_t>(y) * width;
    if (std::memcmp(a, b, width * sizeof(std::uint32_t)) == 0) continue;
    if (top < 0) top = y;
    bottom = y;
    int x = 0;
    while (a[x] == b[x]) ++x;
    left = std::min(left, x);
    x = now.width_px - 1;
    while (a[x] == b[x]) --x;
    right = std::max(right, x);
  }
  if (top < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

namespace {

// The keys the window takes itself, for the help.
constexpr HelpKey kWindowKeys[] = {
    {"Shift+PageUp", "back over rows scrolled"}, {"Shift+PageDown", "and forward again"},
    {"Mouse wheel", "back and forward too"},     {"F11 Alt+Enter", "full screen on and off"},
    {"F12", "screenshot, this folder"},          {"Ctrl+Q", "leave at once"},
    {"Ctrl+C", "leave as interrupted"},          {"Click a word", "type it; a way twice: go"},
};

}  // namespace

WindowFrontEnd::WindowFrontEnd(const WindowOptions& options)
    : options_(options), help_(kWindowKeys, options.help) {
  colour_look_.high_intensity = options.look.high_intensity;
  colour_look_.monochrome = options.look.monochrome;
  colours_changed_ = ChangesColours(colour_look_);
  console_.AddRowObserver(scrollback_);
}

WindowFrontEnd::~WindowFrontEnd() = default;

std::unique_ptr<WindowFrontEnd> WindowFrontEnd::Open(const WindowOptions& options,
                                                     std::string& why) {
  std::unique_ptr<WindowFrontEnd> front_end(new WindowFrontEnd(options));
  const Result<const SdlFunctions*> loaded = LateFunctions<SdlFunctions>();
  if (!loaded) {
    why = loaded.error().message;
    return nullptr;
  }
  // The front-end's own copy, which the display and the beeper were given.
  SdlFunctions& sdl = front_end->sdl_;
  sdl = **loaded;
  // Ctrl+C in the terminal stays the program's interrupt (the handler of
  // PosixSystem), not a request to close the window.
  sdl.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A game waiting for a command is no film: the screen saver may run.
  sdl.SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (sdl.SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    why = std::string("no display: ") + sdl.SDL_GetError();
    sdl.SDL_Quit();
    return nullptr;
  }
  front_end->session_.sdl = &sdl;
  front_end->UpdateTitle();
  if (!front_end->display_.Open(front_end->title_, options.mode, options.look.scan_lines,
                                options.full_screen, options.width, options.height, options.path,
                                why))
    return nullptr;
  sdl.SDL_StartTextInput();
  // The first frame: the empty screen, until the game shows its own.
  front_end->Show(true);
  return front_end;
}

int WindowFrontEnd::Finish(int status) {
  // A closed window is the player's wish to stop, not a failure.
  return closed_ ? 0 : status;
}

InputStatus WindowFrontEnd::WindowConsole::ReadLine(InputKind kind, std::string& line) {
  owner_.SetActivity(Activity::kReading);
  const InputStatus status = CellConsole::ReadLine(kind, line);
  owner_.SetActivity(Activity::kRunning);
  return status;
}

InputStatus WindowFrontEnd::WindowConsole::FetchKey() {
  owner_.SetActivity(Activity::kWaitingForKey);
  const InputStatus status = CellConsole::FetchKey();
  owner_.SetActivity(Activity::kRunning);
  return status;
}

void WindowFrontEnd::SetActivity(Activity activity) {
  if (activity == activity_) return;
  activity_ = activity;
  // The cursor starts every read in its visible phase.
  blink_start_ms_ = static_cast<std::int64_t>(sdl_.SDL_GetTicks64());
  if (activity != Activity::kRunning) {
    status_note_.clear();
    UpdateTitle();
  }
}

void WindowFrontEnd::UpdateTitle() {
  std::string title = options_.adventure.empty() ? "korv" : options_.adventure + " - korv";
  if (activity_ == Activity::kWaitingForKey) title += " - waiting for a key";
  if (activity_ == Activity::kPaused) title += " - paused";
  if (!status_note_.empty()) title += " - " + status_note_;
  if (title == title_) return;
  title_ = title;
  display_.SetTitle(title_);
}

void WindowFrontEnd::QueueKey(const Key& key) {
  if (overlay_ && !library_) {
    ShowOverlay(nullptr);  // the key that leaves an overlay types nothing
    return;
  }
  if (key_count_ == keys_.size()) return;  // typed far ahead: the rest is dropped
  keys_[(key_first_ + key_count_) % keys_.size()] = key;
  ++key_count_;
}

void WindowFrontEnd::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_KEYDOWN:
      // The library takes every key but the window's own (full screen,
      // screenshot, Ctrl+Q, Ctrl+C).
      if (library_ && (CommandOf(event.key) == WindowCommand::kHelp ||
                       CommandOf(event.key) == WindowCommand::kMap ||
                       CommandOf(event.key) == WindowCommand::kScrollBack ||
                       CommandOf(event.key) == WindowCommand::kScrollForward)) {
        if (const std::optional<Key> key = KeyOf(event.key)) QueueKey(*key);
        break;
      }
      switch (CommandOf(event.key)) {
        case WindowCommand::kToggleFullScreen:
          display_.ToggleFullScreen();
          redraw_ = true;
          break;
        case WindowCommand::kScreenshot:
          TakeScreenshot();
          break;
        case WindowCommand::kClose:
          closed_ = true;
          break;
        case WindowCommand::kInterrupt:
          interrupted_ = true;
          break;
        case WindowCommand::kScrollBack:
          ScrollBy(kScrollPageRows);
          break;
        case WindowCommand::kScrollForward:
          ScrollBy(-kScrollPageRows);
          break;
        case WindowCommand::kHelp:
          ShowOverlay(overlay_ ? nullptr : &help_);
          break;
        case WindowCommand::kMap:
          if (map_) {
            ShowOverlay(overlay_ ? nullptr : map_);
            break;
          }
          [[fallthrough]];  // no map: Tab is the game's
        case WindowCommand::kNone:
          if (!ModifierAlone(event.key)) ScrollBy(-scrolled_back_rows_);
          if (const std::optional<Key> key = KeyOf(event.key)) QueueKey(*key);
          break;
      }
      break;
    case SDL_MOUSEWHEEL: {
      const int notches =
          event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      ScrollBy(notches * kScrollWheelRows);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      // A tap on a touch screen comes as the left button too. While the
      // library is shown, a click chooses in it.
      if (event.button.button != SDL_BUTTON_LEFT) break;
      if (library_)
        library_click_ = OverlayCellAt(event.button.x, event.button.y);
      else
        Click(event.button.x, event.button.y, event.button.clicks);
      break;
    case SDL_TEXTINPUT: {
      ScrollBy(-scrolled_back_rows_);
      // Left Alt with a letter is a shortcut, not typing (AltGr, which
      // types on many layouts, is the right one).
      if (sdl_.SDL_GetModState() & KMOD_LALT) break;
      Key typed[SDL_TEXTINPUTEVENT_TEXT_SIZE];
      const std::size_t count = KeysOfText(event.text.text, typed, std::size(typed));
      for (std::size_t i = 0; i < count; ++i) QueueKey(typed[i]);
      break;
    }
    case SDL_WINDOWEVENT:
      // Only what uncovers or resizes the window asks for the whole
      // picture again; focus and the pointer coming and going do not.
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          redraw_ = true;
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

void WindowFrontEnd::Click(int x, int y, int clicks) {
  // Over an overlay a click picks nothing: its text is not the game's. Nor
  // does one while no line is read (a key wait, a pause, the game running),
  // as it may only have been to bring the window forward.
  if (overlay_ || !console_.LineBeingTyped()) return;
  const std::optional<CellPlace> cell = display_.CellAtPoint(x, y, presented_->width_px);
  if (!cell) return;
  std::string word = ClickedWord(ViewText(), cell->row, cell->column);
  if (word.empty()) return;
  // Entering a direction shows what the game answers: the live screen.
  if (clicks >= 2 && IsDirectionWord(word)) ScrollBy(-scrolled_back_rows_);
  pending_clicks_.Add(std::move(word), clicks, key_count_);
}

void WindowFrontEnd::ScrollBy(int rows) {
  const int kept =
      static_cast<int>(std::min<std::size_t>(scrollback_.Size(), Scrollback::kDefaultRows));
  const int back = std::clamp(scrolled_back_rows_ + rows, 0, kept);
  if (back == scrolled_back_rows_) return;
  scrolled_back_rows_ = back;
  redraw_ = true;
}

void WindowFrontEnd::ShowOverlay(const TextOverlay* overlay) {
  overlay_ = overlay;
  redraw_ = true;
}

void WindowFrontEnd::ComposeView(RgbImage& out) const {
  if (overlay_) {
    ScreenText text;
    overlay_->DrawOverlay(text);
    ComposeScreen(text, ScreenPicture{}, ScreenCursor{}, out);
    if (library_ && overlay_ == library_) {
      // Each cover pixel is two pixels of the 640-pixel screen wide, as a
      // picture's pixel is on the 40-column screen.
      for (const LibraryScreen::PlacedCover& cover : library_->Covers()) {
        const int left = cover.column * kCellSizePx, top = cover.row * kCellSizePx;
        for (int y = 0; y < cover.image->height_px && top + y < out.height_px; ++y)
          for (int x = 0; x < cover.image->width_px && left + 2 * x + 1 < out.width_px; ++x) {
            const std::uint32_t pixel = cover.image->Pixel(x, y);
            const auto at = static_cast<std::size_t>((top + y) * out.width_px + left + 2 * x);
            out.pixels[at] = pixel;
            out.pixels[at + 1] = pixel;
          }
      }
    }
    return;
  }
  ScreenText view = ViewText();
  const auto columns = static_cast<std::size_t>(view.columns);
  char note[kMaxColumns + 1];
  const int length =
      std::snprintf(note, sizeof note, "%d rows back; any key returns", scrolled_back_rows_);
  std::copy_n(note, std::min(static_cast<std::size_t>(std::max(length, 0)), columns),
              view.cells[kLastTextRow].begin());
  ComposeScreen(view, ScreenPicture{}, ScreenCursor{}, out);
}

ScreenText WindowFrontEnd::ViewText() const {
  return scrollback_.View(CaptureText(console_), static_cast<std::size_t>(scrolled_back_rows_));
}

std::optional<std::pair<int, int>> WindowFrontEnd::OverlayCellAt(int x, int y) {
  // The overlay's 80 columns over the screen's place, through the same
  // mapping of points to pixels as a click on the game's text.
  const std::optional<CellPlace> cell = display_.CellAtPoint(x, y, kMaxScreenImageWidthPx);
  if (!cell) return std::nullopt;
  return std::pair{cell->row - 1, cell->column - 1};
}

std::optional<LibraryStep> WindowFrontEnd::ShowLibrary(LibraryScreen& library) {
  library.SetCovers(true);
  library_ = &library;
  ShowOverlay(&library);
  LibraryStep step = LibraryStep::kStay;
  while (step == LibraryStep::kStay) {
    // One key or click at a time, so that they are taken in their order.
    SDL_Event event;
    while (key_count_ == 0 && !library_click_ && !Leaving() && sdl_.SDL_PollEvent(&event))
      Handle(event);
    if (Leaving()) {
      step = LibraryStep::kLeave;
      break;
    }
    // Every change is shown before the next key or click is taken.
    Show(false);
    if (key_count_ > 0) {
      step = library.Press(keys_[key_first_]);
      key_first_ = (key_first_ + 1) % keys_.size();
      --key_count_;
      redraw_ = true;
      continue;
    }
    if (library_click_) {
      step = library.Click(library_click_->first, library_click_->second);
      library_click_.reset();
      redraw_ = true;
      continue;
    }
    if (sdl_.SDL_WaitEventTimeout(&event, kLongestSleepMs)) Handle(event);
  }
  // Keys typed after the choice are the game's.
  library_ = nullptr;
  library_click_.reset();
  ShowOverlay(nullptr);
  if (step == LibraryStep::kPlay && library.Chosen()) {
    options_.adventure = std::filesystem::path(library.Chosen()->directory).filename().string();
    UpdateTitle();
  }
  Show(true);
  return step;
}

void WindowFrontEnd::TakeEvents() {
  SDL_Event event;
  while (sdl_.SDL_PollEvent(&event)) Handle(event);
}

bool WindowFrontEnd::CursorShown(std::int64_t now_ms) const {
  return activity_ == Activity::kReading && ((now_ms - blink_start_ms_) / kBlinkHalfMs) % 2 == 0;
}

int WindowFrontEnd::SleepLimitMs(std::int64_t now_ms, std::int64_t deadline_ms) const {
  std::int64_t limit = kLongestSleepMs;
  if (activity_ == Activity::kReading) {
    const std::int64_t since = now_ms - blink_start_ms_;
    limit = std::min<std::int64_t>(limit, kBlinkHalfMs - since % kBlinkHalfMs);
  }
  if (deadline_ms >= 0) limit = std::min(limit, deadline_ms - now_ms);
  return static_cast<int>(std::max<std::int64_t>(limit, 0));
}

void WindowFrontEnd::Show(bool force) {
  const auto now_ms = static_cast<std::int64_t>(sdl_.SDL_GetTicks64());
  // While the kept rows are shown, the cursor rests: its blink would
  // otherwise draw the whole view again twice a second.
  const bool viewing = scrolled_back_rows_ > 0 || overlay_;
  ComposeScreen(console_, console_, !viewing && CursorShown(now_ms), *next_);
  const PixelRect changed = ChangedPart(*shown_, *next_);
  force = force || redraw_;
  if (!force && changed.width == 0) return;
  std::swap(next_, shown_);
  const RgbImage* image = shown_.get();
  PixelRect part = changed;
  if (viewing) {
    if (!view_) view_ = std::make_unique<RgbImage>();
    ComposeView(*view_);
    image = view_.get();
    part = {0, 0, image->width_px, image->height_px};
    force = true;
  }
  if (colours_changed_) {
    // Pixel for pixel: the display does the scaling (smooth, if asked).
    const bool graphics = !viewing && console_.GraphicsActive();
    PresentScreen(*image, graphics, colour_look_, image->width_px, image->height_px, look_pixels_);
    if (!looked_) looked_ = std::make_unique<RgbImage>();
    looked_->width_px = image->width_px;
    looked_->height_px = image->height_px;
    std::copy(look_pixels_.begin(), look_pixels_.end(), looked_->pixels.begin());
    image = looked_.get();
  }
  display_.Present(*image, part, force);
  presented_ = image;
  redraw_ = false;
  ++frames_;
  if (listener_) listener_->Presented(*shown_);
}

KeyEvent WindowFrontEnd::NextKey(int timeout_ms) {
  const auto start_ms = static_cast<std::int64_t>(sdl_.SDL_GetTicks64());
  const std::int64_t deadline_ms = timeout_ms < 0 ? -1 : start_ms + timeout_ms;
  for (;;) {
    TakeEvents();
    if (Leaving()) return {KeyStatus::kInterrupted, {}};
    // Every change is shown before a key is taken, also keys typed ahead:
    // each key's echo is on the screen before the next is read.
    Show(false);
    while (pending_clicks_.Due()) {
      // The click's keys go ahead of the keys that came after it.
      const std::vector<Key> typed = pending_clicks_.TakeDue(console_.LineBeingTyped());
      if (key_count_ + typed.size() > keys_.size()) continue;  // typed far ahead: dropped
      for (auto key = typed.rbegin(); key != typed.rend(); ++key) {
        key_first_ = (key_first_ + keys_.size() - 1) % keys_.size();
        keys_[key_first_] = *key;
        ++key_count_;
      }
    }
    if (key_count_ > 0) {
      const Key key = keys_[key_first_];
      key_first_ = (key_first_ + 1) % keys_.size();
      --key_count_;
      pending_clicks_.KeyTaken();
      // Keys typed ahead of an overlay's showing leave it, as keys typed
      // while it shows do; `?` at an empty command line shows the help.
      if (overlay_) {
        ShowOverlay(nullptr);
        continue;
      }
      if (key == CharacterKey('?') && console_.AtEmptyCommandLine()) {
        ShowOverlay(&help_);
        continue;
      }
      // While the player types, the cursor stays in sight.
      blink_start_ms_ = static_cast<std::int64_t>(sdl_.SDL_GetTicks64());
      return {KeyStatus::kKey, key};
    }
    const auto now_ms = static_cast<std::int64_t>(sdl_.SDL_GetTicks64());
    if (deadline_ms >= 0 && now_ms >= deadline_ms) return {KeyStatus::kTimedOut, {}};
    SDL_Event event;
    if (sdl_.SDL_WaitEventTimeout(&event, SleepLimitMs(now_ms, deadline_ms))) Handle(event);
  }
}

bool WindowFrontEnd::KeyWaiting() {
  TakeEvents();
  Show(false);
  return key_count_ > 0;
}

SleepOutcome WindowFrontEnd::Pause(int duration_ms) {
  if (Leaving()) return SleepOutcome::kInterrupted;
  if (duration_ms <= 0) return SleepOutcome::kSlept;
  const Activity before = activity_;
  SetActivity(Activity::kPaused);
  const std::int64_t deadline_ms = static_cast<std::int64_t>(sdl_.SDL_GetTicks64()) + duration_ms;
  SleepOutcome outcome = SleepOutcome::kSlept;
  for (;;) {
    TakeEvents();
    if (Leaving()) {
      outcome = SleepOutcome::kInterrupted;
      break;
    }
    Show(false);
    const auto now_ms = static_cast<std::int64_t>(sdl_.SDL_GetTicks64());
    if (now_ms >= deadline_ms) break;
    SDL_Event event;
    if (sdl_.SDL_WaitEventTimeout(&event, SleepLimitMs(now_ms, deadline_ms))) Handle(event);
  }
  SetActivity(before);
  UpdateTitle();
  return outcome;
}

bool WindowFrontEnd::CheckInterrupt() {
  // Asked every thousand action entries or so: the events are taken only
  // every few milliseconds, so a game that loops for ever still hears a
  // Ctrl+C or a closed window.
  constexpr std::int64_t kEventsEveryMs = 20;
  if (Leaving()) return true;
  const auto now_ms = static_cast<std::int64_t>(sdl_.SDL_GetTicks64());
  if (now_ms - last_events_ms_ >= kEventsEveryMs) {
    last_events_ms_ = now_ms;
    TakeEvents();
  }
  return Leaving();
}

void WindowFrontEnd::TakeScreenshot() {
  // The first free pair of names in the current directory.
  std::string name;
  std::string wide_name;
  for (;;) {
    if (++screenshot_number_ > 9999) {
      status_note_ = "no free screenshot name";
      UpdateTitle();
      return;
    }
    char stem[32];
    std::snprintf(stem, sizeof stem, "korv-%04d", screenshot_number_);
    name = std::string(stem) + ".png";
    wide_name = std::string(stem) + "-4x3.png";
    if (!Exists(name) && !Exists(wide_name)) break;
  }
  Result<void> written = WritePng(name, *shown_, PngAspect::kUnscaled);
  if (written) written = WritePng(wide_name, *shown_, PngAspect::kFourByThree);
  if (written) {
    status_note_ = "saved " + name;
  } else {
    status_note_ = "screenshot not saved";
    posix_.ReportLine("korv: " + written.error().message);
  }
  UpdateTitle();
}

}  // namespace korv::window
