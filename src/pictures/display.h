#pragma once
// Picture display control: which picture files are read, when a picture is
// drawn or the picture area blanked, overlays of items, the picture store.

#include <string_view>

#include "database/int16.h"

namespace korv {

struct Game;

// Reads the picture file of the name (without ".PAK") into PictureBuffer
// unless it is already there or pictures are off.
void LoadPicture(Game& game, std::string_view picture_name);
// Draws PictureBuffer, or blanks the picture area when the player cannot see.
void ShowPicture(Game& game);
void ClearPictureArea(Game& game);
// Draws the picture of the player's room with the overlays of the items there.
void DrawRoomPicture(Game& game);
// Marks the picture out of date when the item has an overlay in the player's room.
void NoteOverlayChange(Game& game, int item);
void ShowSpecialPicture(Game& game, int number);
void StorePicture(Game& game);
void RecallPicture(Game& game, int stored_number);
void ClearPictureStore(Game& game);
// The "Z" switch: pictures off or on.
void TogglePictures(Game& game);
// The picture sub-functions of command 110 (selectors 2, 3, 4, 5, 7, 8, 10, 11).
void RunPictureSelector(Game& game, int selector, Int16 value);

}  // namespace korv
