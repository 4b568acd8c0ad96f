#pragma once
// Picture display control: which picture files are read, when a picture is
// drawn or the picture area blanked, overlays of items, the picture store.

#include <string>
#include <string_view>

#include "database/int16.h"
#include "engine/opcodes.h"

namespace korv {

struct Game;

// The name of picture `number` of a kind ('R' room, 'B' overlay, 'S'
// special): the letter and the decimal text of number + 1000 (16-bit)
// without its sign and first character, so 5 gives "R005".
std::string PictureName(char kind, Int16 number);

// Reads the picture file of the name (without ".PAK") into PictureBuffer
// unless it is already there or pictures are off.
void LoadPicture(Game& game, std::string_view picture_name);
// Draws PictureBuffer, or blanks the picture area when the player cannot see.
void ShowPicture(Game& game);
// Sets scan lines 0 to 159 (the top 20 text rows) to pixel value 0.
void ClearPictureArea(Game& game);
// Draws the picture of the player's room with the overlays of the items there.
void DrawRoomPicture(Game& game);
// Marks the picture out of date when the item has an overlay in the player's room.
void NoteOverlayChange(Game& game, int item);
// Loads and shows special picture ("S" file) `number`.
void ShowSpecialPicture(Game& game, int number);
// Appends a copy of PictureBuffer to the store. A 22nd picture, or one that
// would pass the store's last word, is not stored.
void StorePicture(Game& game);
// Shows stored picture `stored_number`; a number never stored does nothing.
void RecallPicture(Game& game, int stored_number);
void ClearPictureStore(Game& game);
// The "Z" switch: pictures off or on.
void TogglePictures(Game& game);
// The picture sub-functions of the multi-purpose command: storing, recalling
// and drawing special, overlay and room pictures.
void RunPictureSelector(Game& game, FunctionSelector selector, Int16 value);

}  // namespace korv
