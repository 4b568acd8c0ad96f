/*
 * Draws a captured screen into a pixel buffer in layers: the picture plane or the text paper
 * first, then the glyphs, then the cursor. The capture functions read the console and graphics
 * state into plain structs, and the last ComposeScreen joins them to the drawing. The image may be
 * reused from frame to frame without clearing, because either the picture plane or the opaque text
 * covers its whole area.
 */
#include "screen/composed_screen.h"

#include "platform/cga_colours.h"
#include "screen/font8x8.h"

namespace korv {

namespace {

constexpr std::uint32_t kTextForeground = kCgaColours[kTextInkColour].Packed();
constexpr std::uint32_t kTextBackground = kCgaColours[kTextPaperColour].Packed();
constexpr std::uint8_t kBlank = ' ';

// The picture plane into the left 320 by 200 pixels of the image.
void DrawPicturePlane(const ScreenPicture& picture, RgbImage& out) {
  const std::array<RgbColour, 4> colours = PixelColours(picture.background, picture.palette);
  // Packed once per frame, so each pixel is only a table lookup.
  const std::uint32_t packed[4] = {colours[0].Packed(), colours[1].Packed(), colours[2].Packed(),
                                   colours[3].Packed()};
  const VideoMemory& video = *picture.video;
  for (int line = 0; line < kScreenHeightPx; ++line) {
    const std::uint8_t* bytes = video.data() + ScanLineOffset(line);
    std::uint32_t* pixel = out.pixels.data() + static_cast<std::size_t>(line * out.width_px);
    for (int column = 0; column < kBytesPerScanLine; ++column) {
      // Four pixels of two bits each, leftmost in the high bits: 0x1B is 00 01 10 11 and gives
      // colours 0, 1, 2, 3.
      const std::uint8_t byte = bytes[column];
      *pixel++ = packed[byte >> 6];
      *pixel++ = packed[byte >> 4 & 3];
      *pixel++ = packed[byte >> 2 & 3];
      *pixel++ = packed[byte & 3];
    }
  }
}

// One glyph row: set pixels in `ink`, clear ones in `paper` or left as
// they are when there is none.
template <bool kOpaque>
void DrawGlyphRow(std::uint8_t bits, std::uint32_t ink, std::uint32_t paper, std::uint32_t* pixel) {
  for (int bit = 0; bit < kGlyphSizePx; ++bit) {
    // Bit 7 is the leftmost pixel, so 0xC0 sets the first two.
    const bool set = bits & (0x80 >> bit);
    if (kOpaque) {
      pixel[bit] = set ? ink : paper;
    } else if (set) {
      pixel[bit] = ink;
    }
  }
}

template <bool kOpaque>
void DrawText(const ScreenText& text, int columns, std::uint32_t ink, RgbImage& out) {
  for (int row = 0; row < kScreenRows; ++row) {
    const auto& cells = text.cells[static_cast<std::size_t>(row)];
    for (int column = 0; column < columns; ++column) {
      // The image can be wider than the text, for example 80 columns for a width of 60; the cells
      // beyond the text count as blank.
      const std::uint8_t ch =
          column < text.columns ? cells[static_cast<std::size_t>(column)] : kBlank;
      // Over the picture a blank has nothing to draw. On the text screen it must still be painted,
      // or the previous frame would show there.
      if (!kOpaque && ch == kBlank) continue;
      const Glyph& glyph = kFont8x8[ch];
      // The top left pixel of the cell: in a 320-pixel image, row 2 and column 3 (from 0) give 2 *
      // 8 * 320 + 3 * 8 = 5144.
      std::uint32_t* pixel =
          out.pixels.data() +
          static_cast<std::size_t>(row * kCellSizePx * out.width_px + column * kCellSizePx);
      for (int y = 0; y < kGlyphSizePx; ++y, pixel += out.width_px)
        DrawGlyphRow<kOpaque>(glyph[static_cast<std::size_t>(y)], ink, kTextBackground, pixel);
    }
  }
}

}  // namespace

void ComposeScreen(const ScreenText& text, const ScreenPicture& picture, const ScreenCursor& cursor,
                   RgbImage& out) {
  // There are only two image widths, so any text width above 40 gets the 80-column image.
  const int columns = text.columns > 40 ? kMaxColumns : 40;
  out.width_px = columns * kCellSizePx;
  out.height_px = kScreenImageHeightPx;
  // The picture plane is 320 pixels wide, so only the 40-column screen can
  // show it.
  const bool graphics = picture.video && columns == 40;
  std::uint32_t ink = kTextForeground;
  if (graphics) {
    DrawPicturePlane(picture, out);
    // Replaces the grey, so that the text and the cursor below share the palette's colour 3.
    ink = PixelColours(picture.background, picture.palette)[3].Packed();
    DrawText<false>(text, columns, ink, out);
  } else {
    DrawText<true>(text, columns, ink, out);
  }
  // A cursor outside the image is not drawn; without these bounds the writes below could land in
  // another row or outside the buffer.
  if (cursor.shown && cursor.row >= 1 && cursor.row <= kScreenRows && cursor.column >= 1 &&
      cursor.column <= columns) {
    std::uint32_t* pixel =
        out.pixels.data() +
        static_cast<std::size_t>(((cursor.row - 1) * kCellSizePx + kCursorRow) * out.width_px +
                                 (cursor.column - 1) * kCellSizePx);
    for (int x = 0; x < kCellSizePx; ++x) pixel[x] = ink;
  }
}

// Takes a copy of the cells, with those past the console's width stored as blanks.
ScreenText CaptureText(const Console& console) {
  ScreenText text;
  text.columns = console.Width();
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kMaxColumns; ++column)
      text.cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] =
          column <= text.columns ? console.Cell(row, column) : kBlank;
  return text;
}

ScreenPicture CapturePicture(const Graphics& graphics) {
  if (!graphics.GraphicsActive()) return {};
  // Holds a pointer to the live picture plane, not a copy, so the graphics object must outlive the
  // result. Reading through the const reference also keeps CellConsole from counting a video
  // change.
  return {&graphics.Video(), graphics.Background(), graphics.Palette()};
}

void ComposeScreen(const Console& console, const Graphics& graphics, bool cursor_shown,
                   RgbImage& out) {
  ComposeScreen(CaptureText(console), CapturePicture(graphics),
                {console.Row(), console.Column(), cursor_shown}, out);
}

}  // namespace korv
