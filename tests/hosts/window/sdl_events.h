#pragma once
// Events the window's tests put into SDL's queue, as a player's keys would.
#include <SDL.h>

namespace korv::window::testing {

inline SDL_Event KeyDown(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = sym;
  event.key.keysym.mod = mod;
  return event;
}

inline void Push(SDL_Event event) {
  SDL_PushEvent(&event);
}

}  // namespace korv::window::testing
