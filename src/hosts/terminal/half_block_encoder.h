#pragma once
// The picture area in character cells: each cell shows two half cells, its
// top in one colour and its bottom in another (the upper half block U+2580
// and its partners). The 320 by 160 pixels in 40 by 20 cells give each half
// cell 8 by 4 pixels; it takes the palette index most of them have, ties
// going to the higher index (value 0 is the background, so thin lines of the
// drawing win against it). Only the palette's colours ever appear, never a
// blend.

#include <array>
#include <bitset>
#include <cstdint>
#include <string>

#include "hosts/terminal/picture_image.h"

namespace korv {

// How a terminal is told a colour.
enum class ColourDepth {
  kPalette16,   // SGR 30-37/90-97 and 40-47/100-107
  kPalette256,  // SGR 38;5;n and 48;5;n
  kTrueColour,  // SGR 38;2;r;g;b and 48;2;r;g;b
};

// The entry of the 256-colour palette nearest to the colour, from the
// 6x6x6 cube (16-231, levels 0, 95, 135, 175, 215, 255) and the grey ramp
// (232-255, 8 to 238 in steps of 10); entries 0-15 are left out because
// every terminal sets them its own way. The 16 colours of the graphics
// screen become 16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203,
// 207, 227, 231 (in the order black, blue, ... bright white).
int NearestPalette256(const RgbColour& colour);

// The entry of the terminal's 16 colours nearest to the colour, taking the
// entries at their usual values (the graphics screen's own 16 colours, in
// the terminal's order red, green, blue bits). The screen's colours become
// 0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15: the same colours,
// brown as the terminal's dark yellow.
int NearestPalette16(const RgbColour& colour);

// Appends the parameters of the SGR sequence that sets the colour as the
// foreground or the background ("38;2;170;85;0", "48;5;130", "33"), without
// the introducer and the final "m".
void AppendColourParameters(ColourDepth depth, const RgbColour& colour, bool background,
                            std::string& out);

// One bit a cell of the picture area, row by row from the top left.
using PictureCellMask =
    std::bitset<static_cast<std::size_t>(kPictureAreaColumns) * kPictureAreaRows>;

class HalfBlockEncoder {
 public:
  explicit HalfBlockEncoder(ColourDepth depth) : depth_(depth) {}

  // Appends the cells that differ from what this encoder last sent: in each
  // row from the first changed cell to the last, with the cursor placed by
  // an absolute move (top_row and left_column are the terminal's 1-based
  // position of the picture's top left cell). All cells are sent the first
  // time and after Invalidate. Attributes are reset at the end. Cells set
  // in `covered` show something else (text over the picture): they are not
  // written, and are written again once they are uncovered. Returns false,
  // appending nothing, when the image is invalid or not a whole number of
  // pixels a half cell.
  bool Append(const IndexedImage& image, const PictureColours& colours, int top_row,
              int left_column, std::string& out, const PictureCellMask& covered = {});

  // Forgets what the terminal shows (after a resize or a cleared screen).
  void Invalidate() { shown_valid_ = false; }

 private:
  static constexpr std::size_t kHalfCells =
      static_cast<std::size_t>(kPictureAreaColumns) * kPictureAreaRows * 2;

  ColourDepth depth_;
  bool shown_valid_ = false;
  // The colour (0xRRGGBB) of each half cell as sent, row by row, the top
  // halves of a row before its bottom halves; kNotShown for a covered cell.
  static constexpr std::uint32_t kNotShown = 0xFF000000;
  std::array<std::uint32_t, kHalfCells> shown_{};
};

}  // namespace korv
