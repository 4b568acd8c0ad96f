#pragma once
// The whole emulated screen as one RGB image: the text cells in the 8 by 8
// font, the underline cursor and, on the graphics screen, the picture plane
// under the text. Every front-end, the snapshots and the tests show the
// screen through this one function, so they all show the same pixels.

#include <array>
#include <cstdint>

#include "platform/console.h"
#include "platform/graphics.h"

namespace korv {

constexpr int kCellSizePx = 8;
constexpr int kMaxScreenImageWidthPx = kMaxColumns * kCellSizePx;  // 640
constexpr int kScreenImageHeightPx = kScreenRows * kCellSizePx;    // 200

// A composed screen: 320 by 200 (40 columns) or 640 by 200 (80 columns),
// each pixel 0xRRGGBB, rows from the top. The buffer is fixed, so composing
// a frame allocates nothing.
struct RgbImage {
  int width_px = 0;
  int height_px = 0;
  std::array<std::uint32_t, static_cast<std::size_t>(kMaxScreenImageWidthPx) * kScreenImageHeightPx>
      pixels{};

  std::uint32_t Pixel(int x, int y) const {
    return pixels[static_cast<std::size_t>(y * width_px + x)];
  }
};

// The text of the screen: every cell of the 25 rows (row 25 included, which
// the game never writes), index 0 for row 1 and column 1.
struct ScreenText {
  int columns = 40;
  std::array<std::array<std::uint8_t, kMaxColumns>, kScreenRows> cells{};
};

// The picture plane, or none on the text screen.
struct ScreenPicture {
  const VideoMemory* video = nullptr;
  int background = 0;
  int palette = 0;
};

// Where input is read, counted from 1, and whether the cursor is in the
// visible phase of its blink (the caller keeps the time).
struct ScreenCursor {
  int row = 1;
  int column = 1;
  bool shown = false;
};

// The adapter's colours of the text screen: light grey on black.
constexpr int kTextInkColour = 7;
constexpr int kTextPaperColour = 0;

// The text screen draws light grey on black. The graphics screen (40
// columns) shows the picture plane in its palette with the text in the
// palette's colour 3 over it: only the set pixels of a glyph are drawn, so
// the picture shows through blank cells and between the strokes. The
// cursor is an underline across its cell's bottom row in the text colour.
void ComposeScreen(const ScreenText& text, const ScreenPicture& picture, const ScreenCursor& cursor,
                   RgbImage& out);

// The same inputs read from a console and its graphics screen (a
// CellConsole is both).
ScreenText CaptureText(const Console& console);
ScreenPicture CapturePicture(const Graphics& graphics);
void ComposeScreen(const Console& console, const Graphics& graphics, bool cursor_shown,
                   RgbImage& out);

}  // namespace korv
