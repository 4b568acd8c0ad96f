#pragma once
// Where the screen goes in the window, and how it is scaled there. The
// original monitor showed the 200 lines of the adapter on a 4:3 tube, so a
// pixel of the 320-pixel screen is 5 wide by 6 high (320 by 200 looks like
// 320 by 240; 1600 by 1200 is the smallest whole-number scale of exactly
// that shape), and one of the 640-pixel screen 5 by 12. The picture is
// letterboxed in black.

#include <optional>
#include <string_view>

namespace korv::window {

enum class ScaleMode {
  // Nearest-neighbour by whole multiples into an image at least as large as
  // the picture, then one linear step down to it: edges stay crisp, and no
  // screen pixel blurs across more than one window pixel.
  kSharp,
  // Whole-number factors only, as near to the 4:3 shape as they come (exact
  // from 1600 by 1200 on); black around the picture.
  kExact,
  // Nearest-neighbour straight to the picture's size: sharp but uneven.
  kNearest,
  // No aspect correction: square pixels, scaled like kSharp.
  kSquare,
  // One linear step straight to the picture's size: soft, blending between
  // neighbouring pixels rather than repeating them.
  kSmooth,
};

std::optional<ScaleMode> ScaleModeNamed(std::string_view name);

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelRect&) const = default;
};

struct ScreenPlacement {
  PixelRect picture;  // where the screen is shown in the window
  // For the two-step modes: the whole multiples of the screen's size for
  // the intermediate image (1 and 1: none, straight to the picture).
  int multiple_x = 1;
  int multiple_y = 1;
  // Whether the last step filters linearly (else nearest-neighbour).
  bool linear = false;
};

// The placement of a screen of image_width by image_height pixels in a
// window of output_width by output_height pixels.
ScreenPlacement PlaceScreen(ScaleMode mode, int image_width, int image_height, int output_width,
                            int output_height);

// The text cell (row and column, from 1) that window pixel x, y shows, for a
// screen of columns text columns shown in picture; nothing outside it.
struct CellPlace {
  int row = 0;
  int column = 0;
  bool operator==(const CellPlace&) const = default;
};
std::optional<CellPlace> CellAtPixel(const PixelRect& picture, int columns, int x, int y);

}  // namespace korv::window
