#pragma once
// The browser's keys as the program's own: the page hands over each key
// press by its DOM key name and modifiers, and each typed character by its
// code point; both are queued here and taken in the waits. The page itself
// never sees the key type.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "platform/keys.h"

namespace korv::web {

// The program's key for a DOM key name ("Enter", "ArrowLeft", "F5", "a")
// with the modifiers held, or nothing for a key that the page should leave
// to the browser (a printable character without Ctrl comes as text instead,
// through the text area's input events, which mobile keyboards deliver).
std::optional<Key> KeyFromDom(std::string_view dom_key, std::uint8_t modifiers);

// The character key of a typed code point, or nothing for what code page
// 437 cannot show (and for control characters, which are never typed).
std::optional<Key> KeyFromText(char32_t code_point);

// The keys handed over and not yet read. Waiting for one is the host's
// business (WebHost), so this part stays free of the browser.
class KeyQueue {
 public:
  void Push(Key key) { keys_.push_back(key); }
  // Ahead of every key queued (a click's keys, typed when its turn comes).
  void PushFront(Key key) { keys_.push_front(key); }
  bool Empty() const { return keys_.empty(); }
  std::size_t Size() const { return keys_.size(); }
  Key Pop() {
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
  }

 private:
  std::deque<Key> keys_;
};

}  // namespace korv::web
