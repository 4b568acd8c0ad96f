#pragma once
// The window's tests draw on SDL's display without a screen and play their
// sound nowhere, unless the environment names other drivers.
#include <cstdlib>

namespace korv::window::testing {

inline void UseHeadlessSdl() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
}

}  // namespace korv::window::testing
