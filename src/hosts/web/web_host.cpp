#include "hosts/web/web_host.h"

#include <emscripten.h>

#include "comforts/play_map.h"
#include "comforts/room_name.h"
#include "hosts/web/web_resume.h"
#include "hosts/web/web_words.h"
#include "screen/cp437.h"
#include "state/game.h"

// The page's side of the front-end (web_library.js). korv_web_wait and
// korv_web_sleep suspend the game until the page wakes it.
extern "C" {
int korv_web_wait(int timeout_ms);
void korv_web_sleep(int duration_ms);
void korv_web_yield();
void korv_web_present(const void* rgba, int width_px, int height_px, const char* alt,
                      int alt_bytes);
void korv_web_game_text(const char* text, int bytes);
void korv_web_typed_line(const char* text, int bytes);
void korv_web_notice(const char* text, int bytes);
void korv_web_waiting(int kind);
void korv_web_beep();
void korv_web_report(const char* text, int bytes);
void korv_web_show_map(const char* svg, int bytes);
void korv_web_show_help(const char* text, int bytes);
void korv_web_page_key(int which);
void korv_web_vocabulary(const char* text, int bytes);
}

namespace korv::web {

namespace {

int Bytes(std::string_view text) {
  return static_cast<int>(text.size());
}

// The longest the game works before the page gets its turn (its events,
// its drawing, the Stop button): well inside a frame or two.
constexpr std::int64_t kWorkSliceMs = 25;

// The keys the page takes from the game, as the window does: `?` at an
// empty command line opens the help, Tab the map.
constexpr int kHelpKey = 0;
constexpr int kMapKey = 1;

}  // namespace

bool WebHost::KeyPressed(std::string_view dom_key, std::uint8_t modifiers) {
  const std::optional<Key> key = KeyFromDom(dom_key, modifiers);
  if (key == CtrlKey('c')) {
    RequestStop();
    return true;
  }
  if (key) keys_.Push(*key);
  return key.has_value();
}

bool WebHost::TextTyped(char32_t code_point) {
  const std::optional<Key> key = KeyFromText(code_point);
  if (key) keys_.Push(*key);
  return key.has_value();
}

bool WebHost::Clicked(int row, int column, int clicks) {
  // Only while a line is read: a click at a key wait is no answer.
  if (!screen_.LineBeingTyped()) return false;
  std::string word = ClickedWord(CaptureText(screen_), row, column);
  if (word.empty()) return false;
  pending_clicks_.Add(std::move(word), clicks, keys_.Size());
  return true;
}

void WebHost::TypeDueClicks() {
  while (pending_clicks_.Due()) {
    const std::vector<Key> typed = pending_clicks_.TakeDue(screen_.LineBeingTyped());
    for (auto key = typed.rbegin(); key != typed.rend(); ++key) keys_.PushFront(*key);
  }
}

const std::string& WebHost::WordAt(int row, int column) {
  word_ = ClickedWord(CaptureText(screen_), row, column);
  return word_;
}

KeyEvent WebHost::NextKey(int timeout_ms) {
  TypeDueClicks();
  if (keys_.Empty() && timeout_ms != 0) {
    Present(reading_line_);
    resume_.WritePending(*this);
    // Woken by a key or a click, by the page's Stop, or by the time-out's
    // timer; the page sets no timer for a wait without limit.
    while (keys_.Empty() && !pending_clicks_.Due() && !stop_requested_ &&
           korv_web_wait(timeout_ms) == 0) {
    }
    last_yield_ms_ = NowMs();
    TypeDueClicks();
  }
  if (stop_requested_) return {KeyStatus::kInterrupted, {}};
  if (keys_.Empty()) return {KeyStatus::kTimedOut, {}};
  const Key key = keys_.Pop();
  pending_clicks_.KeyTaken();
  if (reading_line_ && (key == SpecialKey(KeyCode::kTab) ||
                        (key == CharacterKey('?') && screen_.AtEmptyCommandLine()))) {
    korv_web_page_key(key == SpecialKey(KeyCode::kTab) ? kMapKey : kHelpKey);
    return NextKey(timeout_ms);
  }
  return {KeyStatus::kKey, key};
}

SleepOutcome WebHost::Sleep(int duration_ms) {
  if (stop_requested_) return SleepOutcome::kInterrupted;
  if (duration_ms <= 0) return SleepOutcome::kSlept;
  Present();
  korv_web_sleep(duration_ms);
  last_yield_ms_ = NowMs();
  return stop_requested_ ? SleepOutcome::kInterrupted : SleepOutcome::kSlept;
}

bool WebHost::InterruptRequested() {
  if (!stop_requested_ && NowMs() - last_yield_ms_ >= kWorkSliceMs) {
    // The screen as it stands, so a page that yields shows the game going.
    Present();
    korv_web_yield();
    last_yield_ms_ = NowMs();
  }
  return stop_requested_;
}

std::int64_t WebHost::NowMs() {
  return static_cast<std::int64_t>(emscripten_get_now());
}

void WebHost::ReportLine(std::string_view line) {
  korv_web_report(line.data(), Bytes(line));
}

void WebHost::GameText(std::string_view text) {
  korv_web_game_text(text.data(), Bytes(text));
}

void WebHost::TypedLine(std::string_view line) {
  korv_web_typed_line(line.data(), Bytes(line));
}

void WebHost::Notice(std::string_view text) {
  korv_web_notice(text.data(), Bytes(text));
}

void WebHost::Waiting(InputKind kind) {
  reading_line_ = kind != InputKind::kKey;
  // The game's words for the page's buttons, once its database is read.
  if (!vocabulary_sent_ && game_ && game_->state.HighestVerb >= 0) {
    vocabulary_sent_ = true;
    const std::string lines = VerbLines(game_->state);
    korv_web_vocabulary(lines.data(), Bytes(lines));
  }
  korv_web_waiting(static_cast<int>(kind));
}

void WebHost::Beep() {
  korv_web_beep();
}

std::string WebHost::PictureDescription() const {
  if (!screen_.GraphicsActive() || !game_) return {};
  const GameState& state = game_->state;
  const int room = state.PlayerRoom();
  if (room < 0 || room > state.HighestRoom) return "Picture";
  const auto& cells = state.RoomTable[static_cast<std::size_t>(room)];
  const std::string* message = state.Message(cells[room_column::kDescription] - 76);
  if (cells[room_column::kPicture] <= 0 || !state.FlagSet(flag::kPicture) || !message)
    return "Picture";
  // The room named as the map of play names it, without the writer's markup.
  const std::string name = RoomNameFromDescription(*message);
  if (name.empty()) return "Picture";
  std::string utf8;
  AppendCp437AsUtf8(name, utf8);
  return "Picture of " + utf8;
}

void WebHost::SendMap() const {
  const std::string svg = map_ ? MapSvg(map_->Record()) : std::string();
  korv_web_show_map(svg.data(), Bytes(svg));
}

void WebHost::SendHelp() {
  const std::string text = PageHelpText();
  korv_web_show_help(text.data(), Bytes(text));
}

void WebHost::Present(bool cursor_shown) {
  ComposeScreen(screen_, screen_, cursor_shown, image_);
  const std::size_t count = static_cast<std::size_t>(image_.width_px) * image_.height_px;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t p = image_.pixels[i];
    // Little-endian bytes red, green, blue, alpha.
    rgba_[i] = 0xFF000000u | (p & 0xFFu) << 16 | (p & 0xFF00u) | (p >> 16 & 0xFFu);
  }
  const std::string alt = PictureDescription();
  korv_web_present(rgba_.data(), image_.width_px, image_.height_px, alt.data(), Bytes(alt));
}

}  // namespace korv::web
