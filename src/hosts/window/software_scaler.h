#pragma once
// The scaling modes done by the processor, for windows whose only renderer
// is a software one (a virtual display, a machine without a graphics
// driver). Each window pixel is looked up in tables made once for the
// window's size, and only the window pixels that show a changed part of the
// screen are drawn again: a blink of the cursor costs one cell, not a
// frame. The pixels are those the texture path gives: nearest-neighbour,
// or the linear step down from the whole multiple of the screen. A window
// row that shows the same screen rows as the one above it is copied, so a
// whole multiple costs one scaled row per screen row.

#include <array>
#include <cstdint>
#include <vector>

#include "hosts/window/scaling.h"
#include "screen/composed_screen.h"

namespace korv::window {

class SoftwareScaler {
 public:
  // Makes the tables for a screen of image_width by image_height pixels
  // shown at the placement (only when one of them has changed).
  void Prepare(const ScreenPlacement& placement, int image_width, int image_height);
  // Draws the window pixels that show the screen's pixels inside changed
  // (screen pixels) into pixels, a window of window_width by window_height
  // pixels and stride_px pixels a row, cut at its edges; returns the window
  // rectangle drawn (empty when none).
  PixelRect Draw(const RgbImage& image, const PixelRect& changed, std::uint32_t* pixels,
                 int window_width, int window_height, int stride_px);

 private:
  // One window column or row: the two screen pixels it mixes and the weight
  // of the second, 0 to 256.
  struct Sample {
    int first = 0;
    int second = 0;
    int weight = 0;
    bool operator==(const Sample&) const = default;
  };
  static std::vector<Sample> AxisSamples(int image_size, int picture_size, int multiple,
                                         bool linear);
  // The window range [from, to) of samples that touch [first, last).
  static void Touching(const std::vector<Sample>& samples, int first, int last, int& from, int& to);

  // Screen row row mixed across into window columns [x_from, x_to), held
  // for the rest of a Draw; the row keep, if held, stays.
  const std::uint32_t* ScaledRow(const RgbImage& image, int row, int keep, int x_from, int x_to);

  ScreenPlacement placement_;
  int image_width_ = 0;
  int image_height_ = 0;
  std::vector<Sample> columns_;
  std::vector<Sample> rows_;
  bool columns_blend_ = false;  // some window column mixes two screen columns
  // Two screen rows mixed across, and which they are (-1: none), made
  // again in every Draw.
  std::array<std::vector<std::uint32_t>, 2> scaled_;
  std::array<int, 2> scaled_row_{-1, -1};
};

}  // namespace korv::window
