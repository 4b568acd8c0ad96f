/*
 * Sorts SDL's keyboard input into commands for the window and keys for the game. CommandOf and
 * KeyOf judge the same key-down event independently: F1, Tab and Ctrl+C give a key from KeyOf as
 * well, so a caller has to ask CommandOf first. Printable keys get nothing from KeyOf and come
 * through KeysOfText instead. Nothing is kept between calls.
 */
#include "hosts/window/key_mapping.h"

#include <cstring>
#include <string_view>

#include "screen/cp437.h"

namespace korv::window {

namespace {

std::uint8_t ModifiersOf(Uint16 mod) {
  std::uint8_t modifiers = 0;
  if (mod & KMOD_SHIFT) modifiers |= key_modifier::kShift;
  if (mod & KMOD_CTRL) modifiers |= key_modifier::kCtrl;
  if (mod & KMOD_ALT) modifiers |= key_modifier::kAlt;
  return modifiers;
}

// Ctrl with Alt also held does not count, so Ctrl+Alt+Q is neither the close command nor a Ctrl
// letter.
bool Ctrl(const SDL_KeyboardEvent& event) {
  return (event.keysym.mod & KMOD_CTRL) && !(event.keysym.mod & KMOD_ALT);
}

std::optional<KeyCode> SpecialCode(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::kEnter;
    case SDLK_BACKSPACE:
      return KeyCode::kBackspace;
    case SDLK_DELETE:
      return KeyCode::kDelete;
    case SDLK_INSERT:
      return KeyCode::kInsert;
    case SDLK_TAB:
      return KeyCode::kTab;
    case SDLK_ESCAPE:
      return KeyCode::kEscape;
    case SDLK_LEFT:
      return KeyCode::kLeft;
    case SDLK_RIGHT:
      return KeyCode::kRight;
    case SDLK_UP:
      return KeyCode::kUp;
    case SDLK_DOWN:
      return KeyCode::kDown;
    case SDLK_HOME:
      return KeyCode::kHome;
    case SDLK_END:
      return KeyCode::kEnd;
    case SDLK_PAGEUP:
      return KeyCode::kPageUp;
    case SDLK_PAGEDOWN:
      return KeyCode::kPageDown;
    default:
      break;
  }
  // Relies on F1 to F12 being consecutive both in SDL and in KeyCode: F5 is kF1 + 4.
  if (sym >= SDLK_F1 && sym <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::kF1) + (sym - SDLK_F1));
  return std::nullopt;
}

}  // namespace

// The toggles, the screenshot and the help answer only the first press, so holding the key down
// does not flip the view back and forth; closing, interrupting and scrolling accept repeats.
WindowCommand CommandOf(const SDL_KeyboardEvent& event) {
  const SDL_Keycode sym = event.keysym.sym;
  const Uint16 mod = event.keysym.mod;
  if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (mod & KMOD_ALT))
    return event.repeat ? WindowCommand::kNone : WindowCommand::kToggleFullScreen;
  if (sym == SDLK_F11)
    return event.repeat ? WindowCommand::kNone : WindowCommand::kToggleFullScreen;
  if (sym == SDLK_F12) return event.repeat ? WindowCommand::kNone : WindowCommand::kScreenshot;
  if (sym == SDLK_F1) return event.repeat ? WindowCommand::kNone : WindowCommand::kHelp;
  if (Ctrl(event) && sym == SDLK_q) return WindowCommand::kClose;
  if (Ctrl(event) && sym == SDLK_c) return WindowCommand::kInterrupt;
  if ((mod & KMOD_SHIFT) && sym == SDLK_PAGEUP) return WindowCommand::kScrollBack;
  if ((mod & KMOD_SHIFT) && sym == SDLK_PAGEDOWN) return WindowCommand::kScrollForward;
  // Only a bare Tab is the map; with Shift, Ctrl or Alt it stays a key for the game.
  if (sym == SDLK_TAB && !(mod & (KMOD_SHIFT | KMOD_CTRL | KMOD_ALT)))
    return event.repeat ? WindowCommand::kNone : WindowCommand::kMap;
  return WindowCommand::kNone;
}

bool ModifierAlone(const SDL_KeyboardEvent& event) {
  const SDL_Keycode sym = event.keysym.sym;
  // SDL numbers the left and right Ctrl, Shift, Alt and GUI keys in one run from SDLK_LCTRL to
  // SDLK_RGUI; the locks and the mode key lie outside it.
  return (sym >= SDLK_LCTRL && sym <= SDLK_RGUI) || sym == SDLK_CAPSLOCK ||
         sym == SDLK_NUMLOCKCLEAR || sym == SDLK_SCROLLLOCK || sym == SDLK_MODE;
}

std::optional<Key> KeyOf(const SDL_KeyboardEvent& event) {
  const SDL_Keycode sym = event.keysym.sym;
  const std::uint8_t modifiers = ModifiersOf(event.keysym.mod);
  if (const std::optional<KeyCode> code = SpecialCode(sym)) return SpecialKey(*code, modifiers);
  // Ctrl with a letter types no text; the line editor knows it as CtrlKey.
  if (Ctrl(event) && sym >= SDLK_a && sym <= SDLK_z) {
    Key key = CtrlKey(static_cast<char>('a' + (sym - SDLK_a)));
    // Set from the event so that a Shift held along with Ctrl is kept.
    key.modifiers = modifiers;
    return key;
  }
  return std::nullopt;
}

std::size_t KeysOfText(const char* utf8, Key* keys, std::size_t capacity) {
  const std::string_view text(utf8, std::strlen(utf8));
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size() && count < capacity;) {
    // The loop has no step of its own: DecodeUtf8 has to move `at` forward, also when it returns
    // nothing, or the loop would not end.
    const std::optional<char32_t> code_point = DecodeUtf8(text, at);
    if (!code_point) continue;
    if (const std::optional<std::uint8_t> byte = TypedCp437(*code_point))
      keys[count++] = CharacterKey(*byte);
  }
  return count;
}

}  // namespace korv::window
