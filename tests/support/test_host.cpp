/*
 * Keeps settings and console in step; with pictures, the console switches to graphics and columns
 * reaches the settings alone.
 */
#include "support/test_host.h"

namespace korv::testing {

void TestHost::SetWidth(int columns, bool pictures) {
  game->settings.ScreenWidth = static_cast<Int16>(columns);
  game->settings.ColourMode = columns == 40;
  if (pictures) {
    console.SwitchToGraphics();
    game->state.SetFlag(flag::kPicture, true);
  } else {
    console.SetWidth(columns);
  }
}

}  // namespace korv::testing
