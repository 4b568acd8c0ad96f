#pragma once
// Keys from a queue: for scripted play and the tests, and the model for a
// front-end whose library hands over its events in callbacks (they are
// queued there and taken in the waits). Nothing here can wait, so an empty
// queue is the end of the input.

#include <deque>
#include <string_view>

#include "platform/keys.h"

namespace korv {

class QueuedKeys : public KeySource {
 public:
  void Push(Key key) { events_.push_back({KeyStatus::kKey, key}); }
  // Each byte of the text as its character key; a line feed as Enter.
  void Type(std::string_view text) {
    for (char c : text)
      Push(c == '\n' ? SpecialKey(KeyCode::kEnter) : CharacterKey(static_cast<std::uint8_t>(c)));
  }
  // After the keys queued so far, the player interrupts.
  void Interrupt() { events_.push_back({KeyStatus::kInterrupted, {}}); }
  bool Empty() const { return events_.empty(); }

  KeyEvent NextKey(int timeout_ms) override {
    (void)timeout_ms;
    if (events_.empty()) return {KeyStatus::kEnded, {}};
    const KeyEvent event = events_.front();
    // An interrupt stays, as every later wait must report it again.
    if (event.status != KeyStatus::kInterrupted) events_.pop_front();
    return event;
  }
  bool KeyWaiting() override {
    return !events_.empty() && events_.front().status == KeyStatus::kKey;
  }

 private:
  std::deque<KeyEvent> events_;
};

}  // namespace korv
