#pragma once
// Keys as the program sees them, whatever the front-end's library calls
// them: a printable character of code page 437, or one of the editing,
// cursor and function keys, with the modifiers held down. A front-end turns
// its library's events into these and delivers them through a KeySource;
// no library type crosses this interface. Keys that a front-end uses for
// itself (Alt+Enter for full screen, Shift+PageUp for its scroll-back) it
// keeps and does not deliver.

#include <cstdint>

namespace korv {

enum class KeyCode : std::uint8_t {
  kCharacter,  // Key::character holds the character
  kEnter,
  kBackspace,
  kDelete,
  kInsert,
  kTab,
  kEscape,
  kLeft,
  kRight,
  kUp,
  kDown,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kF1,  // kF1 to kF12 follow each other
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
};

// Modifier bits of Key::modifiers.
namespace key_modifier {
constexpr std::uint8_t kShift = 1;
constexpr std::uint8_t kCtrl = 2;
constexpr std::uint8_t kAlt = 4;
}  // namespace key_modifier

struct Key {
  KeyCode code = KeyCode::kCharacter;
  // For kCharacter: the code page 437 byte, 32 to 255, as the key produced
  // it (Shift already applied). For a Ctrl letter: the capital letter, with
  // kCtrl set. 0 for the other keys.
  std::uint8_t character = 0;
  std::uint8_t modifiers = 0;

  bool operator==(const Key&) const = default;
  bool Has(std::uint8_t modifier) const { return (modifiers & modifier) != 0; }
};

constexpr Key CharacterKey(std::uint8_t character) {
  return {KeyCode::kCharacter, character, 0};
}
// Ctrl with a letter, given in either case: CtrlKey('a') is Ctrl+A.
constexpr Key CtrlKey(char letter) {
  const char capital =
      letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
  return {KeyCode::kCharacter, static_cast<std::uint8_t>(capital), key_modifier::kCtrl};
}
constexpr Key SpecialKey(KeyCode code, std::uint8_t modifiers = 0) {
  return {code, 0, modifiers};
}
// Function key F1 to F12.
constexpr Key FunctionKey(int number, std::uint8_t modifiers = 0) {
  return {static_cast<KeyCode>(static_cast<int>(KeyCode::kF1) + number - 1), 0, modifiers};
}

// How a wait for a key ended.
enum class KeyStatus {
  kKey,          // a key was pressed: KeyEvent::key
  kTimedOut,     // nothing within the time given
  kEnded,        // the input has ended for good (a script of keys used up)
  kInterrupted,  // the player asked to leave (Ctrl+C, a closed window)
};

struct KeyEvent {
  KeyStatus status = KeyStatus::kTimedOut;
  Key key{};
};

// NextKey's time-out that waits as long as it takes.
constexpr int kWaitForever = -1;

// Where a key-driven front-end's keys come from. Its two calls are waits in
// the sense of console.h: the front-end may block in them, pump its events
// and redraw the screen (the cursor, its blink, a changed picture). Nothing
// is thrown out of them: what happened is the result.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // The next key, waiting at most timeout_ms (0: only what is already
  // there; kWaitForever: no limit). A front-end that blinks the cursor
  // wakes for the blink inside this call and goes on waiting. Once the input
  // has ended or been interrupted, every later call says so again.
  virtual KeyEvent NextKey(int timeout_ms) = 0;
  // Whether a key is waiting, without taking it and without waiting.
  virtual bool KeyWaiting() = 0;
};

}  // namespace korv
