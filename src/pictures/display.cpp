// FIXME: placeholder until the pictures are built: nothing is read or drawn.
#include "pictures/display.h"

#include "game/game.h"

namespace korv {

void LoadPicture(Game&, std::string_view) {}
void ShowPicture(Game&) {}
void ClearPictureArea(Game&) {}
void DrawRoomPicture(Game&) {}

void NoteOverlayChange(Game& game, int item) {
  GameState& s = game.state;
  if (s.FlagSet(flag::kRedrawPicture)) return;
  for (int i = 0; i <= s.HighestOverlay; ++i) {
    const OverlayEntry& o = s.OverlayTable[static_cast<std::size_t>(i)];
    if (o.item == item && o.room == s.PlayerRoom()) {
      s.SetFlag(flag::kRedrawPicture, true);
      return;
    }
  }
}

void ShowSpecialPicture(Game&, int) {}
void StorePicture(Game&) {}
void RecallPicture(Game&, int) {}
void ClearPictureStore(Game& game) {
  game.pictures.StoreFill = 0;
  game.pictures.StoreCount = 0;
}
void TogglePictures(Game&) {}
void RunPictureSelector(Game&, int, Int16) {}

}  // namespace korv
