/*
 * Resolves message numbers to texts in Messages, with nullptr for none.
 */
#include "database/game_state.h"

namespace korv {

const std::string* GameState::Message(int index) const {
  if (index < 0 || index > HighestMessage || index >= kMessageCapacity) return nullptr;
  return &Messages[static_cast<std::size_t>(index)];
}

const std::string* GameState::MessageForCode(int code) const {
  if (code >= 0 && code < 52) return Message(code);
  // Continues where the first range stops: 128 gives index 52.
  if (code >= 128) return Message(code - 76);
  return nullptr;
}

}  // namespace korv
