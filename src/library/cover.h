#pragma once
// The cover of a game: its title picture drawn small in its own colours.
// Host-free, so that every front-end (the browser's page too) draws the
// same pixels.

#include <optional>
#include <string>

#include "pictures/picture_file.h"
#include "platform/file_system.h"
#include "screen/cover_image.h"

namespace korv {

// The cover shows the picture area (the top 160 scan lines) at a quarter
// of its size each way: 80 by 40 pixels, ten by five cells of the
// 40-column screen.
constexpr int kCoverScale = 4;
constexpr int kCoverWidthPx = kScreenWidthPx / kCoverScale;  // 80
constexpr int kCoverHeightPx = 160 / kCoverScale;            // 40

// Decodes the picture file's bytes with the game's own decoder and draws
// each 4 by 4 block of the picture area as one pixel: the pixel value most
// of the block shows (of equals, the higher value, so that thin lines in a
// colour survive over the background), in the picture's background and
// palette colours.
CoverImage DrawCover(const PictureBytes& picture);

// The cover of the game whose files `files` reads: its title picture
// S000.PAK, or else the picture of the room it starts in (the first it
// shows); nothing when it has neither or the file is not a picture.
std::optional<CoverImage> LoadCover(FileSystem& files);
// The picture file of the room the game starts in ("R001.PAK"), or nothing
// when its database cannot be read.
std::optional<std::string> StartRoomPicture(FileSystem& files);

}  // namespace korv
