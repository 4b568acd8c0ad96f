/*
 * Works out where the screen's image lies in the window and finds the text cell under a window
 * pixel. PlaceScreen picks the rectangle by mode: kExact searches whole multiples, the others take
 * the largest fitting rectangle from Fit and differ in how they fill it. CellAtPixel goes the
 * other way, from the placed picture back to a row and column. All of it is integer arithmetic on
 * the arguments, without state.
 */
#include "hosts/window/scaling.h"

#include <algorithm>

#include "platform/console.h"

namespace korv::window {

namespace {

// The shape the monitor gives every screen: 4 wide by 3 high.
constexpr int kAspectWidth = 4;
constexpr int kAspectHeight = 3;

// The largest rectangle of the shape shape_width by shape_height that fits
// the output, centred.
PixelRect Fit(long shape_width, long shape_height, int output_width, int output_height) {
  // Tries the full width first and falls back to the full height. 4:3 in 1920 by 1080 would need
  // 1440 rows, so it becomes 1440 by 1080, placed at x 240.
  long width = output_width;
  long height = width * shape_height / shape_width;
  if (height > output_height) {
    height = output_height;
    width = height * shape_width / shape_height;
  }
  return {static_cast<int>((output_width - width) / 2),
          static_cast<int>((output_height - height) / 2), static_cast<int>(width),
          static_cast<int>(height)};
}

// Rounds up, for a of 0 or more and b above 0.
int CeilDiv(int a, int b) {
  return (a + b - 1) / b;
}

}  // namespace

std::optional<ScaleMode> ScaleModeNamed(std::string_view name) {
  if (name == "sharp") return ScaleMode::kSharp;
  if (name == "exact") return ScaleMode::kExact;
  if (name == "nearest") return ScaleMode::kNearest;
  if (name == "square") return ScaleMode::kSquare;
  if (name == "smooth") return ScaleMode::kSmooth;
  return std::nullopt;
}

ScreenPlacement PlaceScreen(ScaleMode mode, int image_width, int image_height, int output_width,
                            int output_height) {
  // Sizes of 0 or less become 1, so that no division below is by zero.
  image_width = std::max(image_width, 1);
  image_height = std::max(image_height, 1);
  output_width = std::max(output_width, 1);
  output_height = std::max(output_height, 1);
  ScreenPlacement placement;
  if (mode == ScaleMode::kExact) {
    // The height of one screen pixel on the monitor for a width of
    // multiple_x, rounded: 1.2 times it at 320 pixels a line, 2.4 at 640.
    const auto height_for = [&](int multiple_x) {
      const long shape_numerator = static_cast<long>(kAspectHeight) * image_width * multiple_x;
      const long shape_denominator = static_cast<long>(kAspectWidth) * image_height;
      // Adding half the denominator before dividing rounds to nearest: 320 by 200 at multiple 4
      // gives 3840 / 800 = 4.8, so 5.
      return std::max(
          1, static_cast<int>((2 * shape_numerator + shape_denominator) / (2 * shape_denominator)));
    };
    int multiple_x = std::max(1, output_width / image_width);
    int multiple_y = height_for(multiple_x);
    // Takes the widest multiple whose height also fits. For 320 by 200 in 1920 by 1080, 6 needs
    // 1400 rows and 5 needs 1200, but 4 needs 1000 and is taken.
    for (; multiple_x > 1; --multiple_x) {
      multiple_y = height_for(multiple_x);
      if (multiple_y * image_height <= output_height) break;
    }
    // The loop stops before testing 1, leaving the height for 2. Multiple 1 is used even if it
    // does not fit; the offsets then turn negative and the picture overhangs evenly.
    if (multiple_x == 1) multiple_y = height_for(1);
    const int width = multiple_x * image_width;
    const int height = multiple_y * image_height;
    placement.picture = {(output_width - width) / 2, (output_height - height) / 2, width, height};
    return placement;
  }
  placement.picture = mode == ScaleMode::kSquare
                          ? Fit(image_width, image_height, output_width, output_height)
                          : Fit(kAspectWidth, kAspectHeight, output_width, output_height);
  if (mode == ScaleMode::kNearest) return placement;
  if (mode == ScaleMode::kSmooth) {
    placement.linear =
        placement.picture.width != image_width || placement.picture.height != image_height;
    return placement;
  }
  // Rounded up so that the last step only shrinks: a 1440 by 1080 picture of 320 by 200 takes 5
  // and 6, an image of 1600 by 1200.
  placement.multiple_x = std::max(1, CeilDiv(placement.picture.width, image_width));
  placement.multiple_y = std::max(1, CeilDiv(placement.picture.height, image_height));
  // Where the multiples give the picture's size exactly, nothing is left to
  // filter.
  placement.linear = placement.multiple_x * image_width != placement.picture.width ||
                     placement.multiple_y * image_height != placement.picture.height;
  return placement;
}

// The right and bottom edges are exclusive, which keeps the scaled values below columns and
// kScreenRows.
std::optional<CellPlace> CellAtPixel(const PixelRect& picture, int columns, int x, int y) {
  if (picture.width <= 0 || picture.height <= 0 || columns <= 0) return std::nullopt;
  if (x < picture.x || y < picture.y || x >= picture.x + picture.width ||
      y >= picture.y + picture.height)
    return std::nullopt;
  // Multiplied before dividing, to keep the fraction: 36 pixels into a 1440 wide picture of 40
  // columns gives 1, so column 2.
  const long across = static_cast<long>(x - picture.x) * columns / picture.width;
  const long down = static_cast<long>(y - picture.y) * kScreenRows / picture.height;
  return CellPlace{static_cast<int>(down) + 1, static_cast<int>(across) + 1};
}

}  // namespace korv::window
