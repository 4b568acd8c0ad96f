#pragma once
// What a front-end shows over the game's screen on a key of its own (Tab):
// the map of the rooms visited, made when asked as a text screen of 80
// columns (see text_overlay.h).

#include "screen/composed_screen.h"
#include "screen/text_overlay.h"

namespace korv {

class MapOverlay : public TextOverlay {
 public:
  // Fills the whole text screen (columns 80): the map with the player's
  // room in sight, a title on row 1 and how to return on row 25.
  virtual void DrawMap(ScreenText& text) const = 0;
  void DrawOverlay(ScreenText& text) const final { DrawMap(text); }
};

}  // namespace korv
