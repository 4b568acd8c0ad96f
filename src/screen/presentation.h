#pragma once
// How a window or a terminal presents the composed screen on a screen of
// today: the pictures at the adapter's high intensity, a green or amber
// monochrome monitor's look, smooth scaling and scan lines. It is a step
// after composing, on a copy: the composed screen itself, which the
// snapshots and the tests see, never changes.

#include <cstdint>
#include <vector>

#include "screen/composed_screen.h"

namespace korv {

struct PresentationOptions {
  bool high_intensity = false;  // the palettes' bright colours (graphics screen)
  enum class Monochrome { kOff, kGreen, kAmber } monochrome = Monochrome::kOff;  // text screen
  bool smooth = false;      // blend between pixels rather than repeat them
  bool scan_lines = false;  // darken the lower part of every screen row
};

// Whether anything but plain scaling is asked for.
bool ChangesColours(const PresentationOptions& look);

// One colour (0xRRGGBB) of the composed screen as the look shows it: on the
// graphics screen the adapter's colours 1 to 7 as 9 to 15 at high
// intensity; on the text screen the phosphor's colour at the pixel's
// brightness. Scaling and scan lines are not colours and stay out of it.
std::uint32_t PresentedColour(std::uint32_t pixel, bool graphics, const PresentationOptions& look);

// The composed screen scaled to width_px by height_px (0xRRGGBB, rows from
// the top) with the look applied. graphics: the composed screen is the
// graphics screen (for the intensity) or the text screen (for monochrome).
void PresentScreen(const RgbImage& composed, bool graphics, const PresentationOptions& look,
                   int width_px, int height_px, std::vector<std::uint32_t>& out);

}  // namespace korv
