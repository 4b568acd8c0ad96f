#pragma once
// SDL's keyboard events as the program's keys. A printable key arrives
// twice from SDL, as a key-down event and as the text it types; the text
// is taken (it knows the keyboard layout, dead keys and compose sequences)
// and the key-down is dropped, so every press is one key. Editing, cursor
// and function keys, and Ctrl with a letter, come from the key-down.

#include <SDL2/SDL.h>

#include <cstddef>
#include <optional>

#include "platform/keys.h"

namespace korv::window {

// What the window does with a key itself, before the game sees it.
enum class WindowCommand {
  kNone,              // a key for the game
  kToggleFullScreen,  // Alt+Enter, F11
  kScreenshot,        // F12
  kClose,             // Ctrl+Q: leave at once, as closing the window does
  kInterrupt,         // Ctrl+C: leave as an interrupt
  kScrollBack,        // Shift+PageUp: a page of the kept rows further back
  kScrollForward,     // Shift+PageDown: a page nearer the live screen
  kMap,               // Tab: the map of the rooms visited, or back from it
  kHelp,              // F1: the help, or back from it
};

WindowCommand CommandOf(const SDL_KeyboardEvent& event);

// Whether the key is a modifier alone (Shift, Ctrl, Alt, the locks), which
// types nothing and leaves a view of the kept rows as it is.
bool ModifierAlone(const SDL_KeyboardEvent& event);

// The key of a key-down event, or nothing (a printable key, whose text
// follows; a modifier alone; a key the program has no name for).
std::optional<Key> KeyOf(const SDL_KeyboardEvent& event);

// The keys of a text-input event (UTF-8): each character in code page 437,
// dropped when it has none. Writes at most capacity keys into keys and
// returns how many.
std::size_t KeysOfText(const char* utf8, Key* keys, std::size_t capacity);

}  // namespace korv::window
