#pragma once
// What a front-end shows over the game's screen on a key of its own (Tab):
// the map of the rooms visited, made when asked as a text screen of 80
// columns. The front-end draws it over the composed screen and never into
// the game's cells, so nothing the game shows or logs changes.

#include "screen/composed_screen.h"

namespace korv {

class MapOverlay {
 public:
  virtual ~MapOverlay() = default;
  // Fills the whole text screen (columns 80): the map with the player's
  // room in sight, a title on row 1 and how to return on row 25.
  virtual void DrawMap(ScreenText& text) const = 0;
};

}  // namespace korv
