#pragma once
// A text screen a front-end shows over the game's screen on a key of its
// own (the map, the help). It is made when asked, 80 columns wide; the
// front-end draws it over the composed screen and never into the game's
// cells, so nothing the game shows or logs changes. Any key returns, and
// that key is the overlay's, not the game's.

#include "screen/composed_screen.h"

namespace korv {

class TextOverlay {
 public:
  virtual ~TextOverlay() = default;
  // Fills the whole text screen (columns 80).
  virtual void DrawOverlay(ScreenText& text) const = 0;
};

}  // namespace korv
