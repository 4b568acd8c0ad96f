#pragma once
// Sixel output of the picture area: four colour registers defined from the
// palette, one band of six pixel rows at a time, runs of equal columns
// counted. The picture is drawn at the cursor; the caller places it.

#include <string>

#include "hosts/terminal/picture_image.h"

namespace korv {

// Whole-number enlargement, so the picture can be fitted to the terminal's
// cell size in pixels; 1 by 1 sends the pixels as they are.
struct SixelScale {
  int x = 1;
  int y = 1;
};

// Appends one sixel image (device control string to string terminator) of
// the image in the four colours. Pixels of the last band below the image
// are left transparent, so nothing under the picture is painted. Returns
// false, appending nothing, for an invalid image or a scale below 1.
bool AppendSixel(const IndexedImage& image, const PictureColours& colours, std::string& out,
                 SixelScale scale = {});

}  // namespace korv
