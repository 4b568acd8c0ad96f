// make_pictures: draws the pictures of the sample adventure "The Lighthouse"
// from simple shapes and writes them as picture files, and renders picture
// files to PNG images to look at.
//
//   make_pictures DIR                    writes S000, S001, R001 to R005 and
//                                        B001 (.PAK) into DIR
//   make_pictures --png OUT.png FILE...  decodes the picture files one over
//                                        the other on a cleared screen and
//                                        writes the screen as a PNG image

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pictures/cga_image.h"
#include "pictures/picture_encoder.h"
#include "pictures/picture_file.h"
#include "hosts/posix/host_file_system.h"

namespace korv::tools {
namespace {

// ---------------------------------------------------------------------------
// Drawing: a canvas of pixel values 0 to 3 and shapes painted with inks.

using Region = std::function<bool(int x, int y)>;
using Ink = std::function<int(int x, int y)>;

// One byte per pixel, row by row from the top left. Reads outside the canvas give 0 and writes
// there are dropped, so shapes may overhang the edges without clipping of their own.
struct Canvas {
  Canvas(int width_px, int height_px)
      : width(width_px),
        height(height_px),
        pixels(static_cast<std::size_t>(width_px * height_px)) {}
  int At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return pixels[static_cast<std::size_t>(y * width + x)];
  }
  void Set(int x, int y, int value) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    // The mask keeps each stored pixel in 0 to 3, whatever an ink returns.
    pixels[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>(value & 3);
  }
  // Tests every pixel of the canvas against the region and asks the ink for a value only where it
  // holds. Paint is opaque, 0 included, so a later shape hides an earlier one and the order of
  // calls is the depth order of a picture.
  void Paint(const Region& region, const Ink& ink) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (region(x, y)) Set(x, y, ink(x, y));
  }
  // The pixels of a rectangle of this canvas.
  std::vector<std::uint8_t> Cut(int x0, int y0, int w, int h) const {
    // Gives w * h values, row by row. Any part of the rectangle outside the canvas comes out as 0,
    // so the size is right even there.
    std::vector<std::uint8_t> out;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) out.push_back(static_cast<std::uint8_t>(At(x, y)));
    return out;
  }

  int width;
  int height;
  std::vector<std::uint8_t> pixels;
};

Ink Solid(int value) {
  return [value](int, int) { return value; };
}
// Two values in a checkerboard: the eye mixes them into a third colour.
Ink Dither(int a, int b) {
  // The pattern hangs on the canvas coordinates, not on the shape: (0, 0) gives a, (1, 0) gives b,
  // (1, 1) gives a again. Two neighbouring shapes with the same dither therefore join without a
  // seam.
  return [a, b](int x, int y) { return ((x + y) & 1) ? b : a; };
}

Region Rect(int x0, int y0, int x1, int y1) {
  // Both corners belong to the rectangle: Rect(0, 118, 319, 159) covers 42 rows, and equal corners
  // give a single pixel.
  return [=](int x, int y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
}
// Scales the distance from the centre by the radii, so the edge lies at 1.0 and is included. Both
// radii must be above zero, as they are divisors.
Region Ellipse(double cx, double cy, double rx, double ry) {
  return [=](int x, int y) {
    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
  };
}
// A circle that looks round: screen pixels are 6/5 as tall as they are wide.
Region Circle(double cx, double cy, double r) {
  return Ellipse(cx, cy, r, r * 5.0 / 6.0);
}
Region Ring(double cx, double cy, double r, double thickness) {
  // The thickness is taken off the horizontal radius and must stay below r, or the inner circle
  // has no usable radius. The inner edge itself is left out of the ring.
  const Region outer = Circle(cx, cy, r), inner = Circle(cx, cy, r - thickness);
  return [=](int x, int y) { return outer(x, y) && !inner(x, y); };
}
Region Polygon(std::vector<std::pair<double, double>> points) {
  // Even-odd test: a ray to the right of the pixel centre flips the state at each edge it crosses.
  // The last point joins the first by itself. As centres are sampled, a right edge at x = 320
  // takes in column 319 and nothing beyond, which is why polygons use 320 and 160 where Rect uses
  // 319 and 159.
  return [points = std::move(points)](int x, int y) {
    const double px = x + 0.5, py = y + 0.5;
    bool inside = false;
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const auto [xi, yi] = points[i];
      const auto [xj, yj] = points[j];
      // The first half holds only for edges that straddle the ray's height, so yj - yi is never
      // zero in the division. For the edge (260, 52) to (270, 124) and row 88, the crossing is at
      // 260 + 10 * 36.5 / 72, about 265.07: column 264, with its centre at 264.5, lies left of it
      // and flips.
      if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
  };
}
Region Line(double x0, double y0, double x1, double y1, double width) {
  return [=](int x, int y) {
    const double dx = x1 - x0, dy = y1 - y0;
    // t is the place along the segment nearest to the pixel, 0 at the first end and 1 at the
    // second; the clamp gives the line round ends. The ends must differ, since the squared length
    // is the divisor. For Line(280, 110, 280, 150, 2), pixel (281, 130) gives t = 0.5 and a
    // distance of 1, just within half the width, so the line is three columns wide.
    const double t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    const double ex = x - (x0 + t * dx), ey = y - (y0 + t * dy);
    return ex * ex + ey * ey <= width * width / 4.0;
  };
}
Region Both(Region a, Region b) {
  // The regions are captured by value, so the combined one may outlive its arguments.
  return [=](int x, int y) { return a(x, y) && b(x, y); };
}
Region Not(Region a) {
  // The result has no bounds of its own; Paint limits it to the canvas.
  return [=](int x, int y) { return !a(x, y); };
}

// Small deterministic scatter (stars, stones), the same on every run.
std::vector<std::pair<int, int>> Scatter(int count, int width, int height, std::uint32_t seed) {
  // Width and height must be above zero, as they are divisors. Points lie in 0 to width - 1 and 0
  // to height - 1 and may repeat. A larger count keeps the earlier points and adds new ones after
  // them.
  std::vector<std::pair<int, int>> points;
  for (int i = 0; i < count; ++i) {
    // Unsigned arithmetic wraps at 32 bits, which the generator relies on.
    seed = seed * 1664525u + 1013904223u;
    // The low eight bits are dropped because in a generator of this kind they repeat after short
    // periods.
    const int x = static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(width));
    seed = seed * 1664525u + 1013904223u;
    const int y = static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(height));
    points.emplace_back(x, y);
  }
  return points;
}

// Capital letters, 5 by 7 pixels, one row a string.
const std::array<const char*, 7>* Glyph(char letter) {
  // Static, because Glyph hands out pointers into it. It holds just the letters listed, so new
  // text may need new rows here and a larger array size.
  static const std::array<std::pair<char, std::array<const char*, 7>>, 14> kFont = {{
      {'T', {"11111", "00100", "00100", "00100", "00100", "00100", "00100"}},
      {'H', {"10001", "10001", "10001", "11111", "10001", "10001", "10001"}},
      {'E', {"11111", "10000", "10000", "11110", "10000", "10000", "11111"}},
      {'L', {"10000", "10000", "10000", "10000", "10000", "10000", "11111"}},
      {'I', {"01110", "00100", "00100", "00100", "00100", "00100", "01110"}},
      {'G', {"01110", "10001", "10000", "10111", "10001", "10001", "01111"}},
      {'O', {"01110", "10001", "10001", "10001", "10001", "10001", "01110"}},
      {'U', {"10001", "10001", "10001", "10001", "10001", "10001", "01110"}},
      {'S', {"01111", "10000", "10000", "01110", "00001", "00001", "11110"}},
      {'N', {"10001", "11001", "10101", "10011", "10001", "10001", "10001"}},
      {'C', {"01110", "10001", "10000", "10000", "10000", "10001", "01110"}},
      {'A', {"01110", "10001", "10001", "11111", "10001", "10001", "10001"}},
      {'R', {"11110", "10001", "10001", "11110", "10100", "10010", "10001"}},
      {'F', {"11111", "10000", "10000", "11110", "10000", "10000", "10000"}},
  }};
  for (const auto& [c, rows] : kFont)
    if (c == letter) return &rows;
  // Text takes null as a blank and still moves on by one letter, so a character without a glyph
  // leaves a gap.
  return nullptr;
}

// x and y are the top left pixel of the first letter. Each '1' in a glyph becomes a square of
// scale by scale pixels, and the zeros leave the canvas as it was.
void Text(Canvas& canvas, int x, int y, int scale, std::string_view text, int value) {
  for (char c : text) {
    if (const auto* rows = Glyph(c)) {
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
          if ((*rows)[static_cast<std::size_t>(row)][col] == '1')
            canvas.Paint(Rect(x + col * scale, y + row * scale, x + col * scale + scale - 1,
                              y + row * scale + scale - 1),
                         Solid(value));
    }
    // Five columns of letter and one of space: at scale 3 a letter starts every 18 pixels, so the
    // ten of "LIGHTHOUSE" take up 180.
    x += 6 * scale;
  }
}

// ---------------------------------------------------------------------------
// The pictures. Pixel values: palette 0 gives 1 green, 2 red, 3 brown;
// palette 1 gives 1 cyan, 2 magenta, 3 white; 0 is the background colour.

constexpr int kAreaWidthPx = 320;
// The drawing code below also has this size written out as 319 and 159, the last column and row,
// and as 320 and 160 in polygons. A change here must reach those too.
constexpr int kAreaHeightPx = 160;

// The pixels are still one value a byte; EncodePicture gets them together with the layout, so both
// must describe the same rectangle. The name becomes the file name, without its extension.
struct Picture {
  std::string name;
  PictureLayout layout;
  std::vector<std::uint8_t> pixels;
};

// Sets only the colours and leaves the position and size at the defaults of PictureLayout, so it
// suits canvases of the full picture area and not cut-outs, for which LampOverlay fills in the
// rest.
Picture FullPicture(std::string name, int background, int palette, const Canvas& canvas) {
  PictureLayout layout;
  layout.background = background;
  layout.palette = palette;
  return {std::move(name), layout, canvas.pixels};
}

// Short dashes of a colour on the water between the two rows.
void Waves(Canvas& c, int y0, int y1, int value, int spacing, int x0 = 0,
           int x1 = kAreaWidthPx - 1) {
  // Rows are 6 apart, and every other one is shifted by half the spacing. With y0 = 118 and
  // spacing 24, row 121 starts at x0 (121 / 6 = 20, even) and row 127 at x0 + 12 (21, odd). A dash
  // is spacing / 3 + 1 pixels long, here 9, and is cut off at x1.
  for (int y = y0 + 3; y < y1; y += 6)
    for (int x = x0 + ((y / 6) % 2) * spacing / 2; x <= x1; x += spacing)
      c.Paint(Rect(x, y, std::min(x + spacing / 3, x1), y), Solid(value));
}

// The title: a lighthouse at night sweeping its beam over the name.
Picture TitlePicture() {
  Canvas c(kAreaWidthPx, kAreaHeightPx);
  // Painted from back to front: the stars come first so that the beams, the tower and the letters
  // can cover them.
  for (auto [x, y] : Scatter(60, 320, 110, 7)) c.Set(x, y, 3);
  // Both beams start from the same point, which the lamp room painted later hides.
  c.Paint(Polygon({{246, 42}, {0, 8}, {0, 52}}), Dither(0, 1));
  c.Paint(Polygon({{246, 42}, {320, 28}, {320, 56}}), Dither(0, 1));
  c.Paint(Rect(0, 118, 319, 159), Solid(1));
  Waves(c, 118, 160, 3, 24);
  c.Paint(Ellipse(246, 130, 52, 14), Solid(2));
  c.Paint(Ellipse(236, 124, 30, 8), Dither(2, 3));
  const Region tower = Polygon({{232, 52}, {260, 52}, {270, 124}, {222, 124}});
  // The bands count from the top of the canvas, not of the tower: rows 52 to 59 are white (52 / 12
  // = 4, even), so the first band is shorter than the 12 rows of the next.
  c.Paint(tower, [](int, int y) { return (y / 12) % 2 ? 2 : 3; });
  c.Paint(Rect(236, 36, 256, 51), Solid(1));
  c.Paint(Rect(244, 38, 248, 49), Solid(3));
  c.Paint(Polygon({{232, 36}, {260, 36}, {246, 24}}), Solid(2));
  c.Paint(Rect(228, 50, 264, 53), Solid(3));
  Text(c, 16, 62, 3, "THE", 3);
  Text(c, 16, 88, 3, "LIGHTHOUSE", 3);
  return FullPicture("S000", 0, 1, c);
}

// Room 1: the rock at the foot of the lighthouse, the sea beyond.
Canvas RockCanvas() {
  // Shared by the room picture and the lamp overlay, so that the ground around the lamp matches
  // the room pixel for pixel. After a change here both files must be written again.
  Canvas c(kAreaWidthPx, kAreaHeightPx);
  c.Paint(Rect(0, 80, 319, 159), Solid(1));
  Waves(c, 80, 160, 0, 20);
  c.Paint(Circle(270, 30, 14), Dither(0, 3));
  c.Paint(Polygon({{0, 104},
                   {60, 98},
                   {130, 102},
                   {170, 112},
                   {200, 114},
                   {250, 124},
                   {290, 140},
                   {320, 150},
                   {320, 160},
                   {0, 160}}),
          Solid(3));
  // The scatter is moved down to rows 118 to 157, and a stone is drawn only where its centre is
  // still bare rock. Points on the sea or on an earlier stone are skipped.
  for (auto [x, y] : Scatter(40, 320, 40, 11))
    if (c.At(x, 118 + y) == 3) c.Paint(Ellipse(x, 118 + y, 4, 1), Solid(2));
  const Region tower = Polygon({{52, 0}, {108, 0}, {116, 102}, {44, 102}});
  c.Paint(tower, [](int, int y) { return (y / 16) % 2 ? 0 : 2; });
  // The door is a rectangle without those parts of its top that lie outside a circle, which leaves
  // an arch. The corner (68, 62) falls outside the circle and is removed; the crown is at (80,
  // 64), since the circle's vertical radius is 10.
  c.Paint(Both(Rect(68, 62, 92, 102), Not(Both(Rect(68, 62, 92, 74), Not(Circle(80, 74, 12))))),
          Solid(3));
  c.Paint(Rect(79, 66, 81, 102), Solid(2));
  c.Paint(Rect(40, 100, 120, 104), Solid(2));
  return c;
}

// The brass lamp's rectangle on the rock: byte columns 50 to 59, scan lines
// 118 to 137.
constexpr int kLampX = 200, kLampY = 118, kLampWidthPx = 40, kLampHeightPx = 20;

Picture RockPicture() {
  return FullPicture("R001", 9, 0, RockCanvas());
}

Picture LampOverlay() {
  // The lamp is painted on a complete copy of the rock and then cut out, so the rectangle carries
  // its own background and can simply replace what is on the screen. Anything painted outside the
  // lamp rectangle is lost.
  Canvas c = RockCanvas();
  const int x = kLampX, y = kLampY;
  c.Paint(Ellipse(x + 20, y + 17, 14, 2), Solid(2));
  c.Paint(Rect(x + 11, y + 13, x + 29, y + 16), Solid(2));
  c.Paint(Rect(x + 13, y + 6, x + 27, y + 12), Solid(2));
  c.Paint(Rect(x + 15, y + 7, x + 25, y + 11), Solid(0));
  c.Paint(Ellipse(x + 20, y + 9, 1.5, 2), Solid(3));
  c.Paint(Polygon({{x + 12.0, y + 6.0}, {x + 28.0, y + 6.0}, {x + 20.0, y + 1.0}}), Solid(2));
  c.Paint(Ring(x + 20, y + 3, 5, 1.2), Solid(2));
  c.Paint(Rect(x + 19, y + 0, x + 21, y + 1), Solid(2));
  PictureLayout layout;
  layout.background = 9;
  layout.palette = 0;
  layout.start_offset = (kLampY / 2) * kBytesPerScanLine + kLampX / 4;
  layout.row_width_bytes = kLampWidthPx / 4;
  layout.scan_lines = kLampHeightPx;
  return {"B001", layout, c.Cut(kLampX, kLampY, kLampWidthPx, kLampHeightPx)};
}

// Room 2: the keeper's hall, a window on the sea and the stair going up.
Picture HallPicture() {
  Canvas c(kAreaWidthPx, kAreaHeightPx);
  // Courses of ten rows with the joint in the last one. Upright joints are 32 pixels apart and
  // shifted by 16 in odd courses: x = 31, 63 in the first course, x = 15, 47 in the second.
  c.Paint(Rect(0, 0, 319, 119), [](int x, int y) {
    const int row = y / 10;
    return (y % 10 == 9 || (x + (row % 2) * 16) % 32 == 31) ? 0 : 2;
  });
  c.Paint(Rect(0, 120, 319, 159), [](int x, int y) { return (y % 8 == 0 || x % 40 == 0) ? 0 : 1; });
  c.Paint(Rect(36, 24, 96, 84), Solid(3));
  c.Paint(Rect(40, 28, 92, 80), Solid(1));
  // The last two arguments keep the waves inside the glass. The window bars follow, so that they
  // cross over the sea.
  Waves(c, 56, 80, 3, 12, 40, 92);
  c.Paint(Rect(64, 28, 67, 80), Solid(3));
  c.Paint(Rect(40, 52, 92, 54), Solid(3));
  for (int step = 0; step < 8; ++step) {
    // Each step is 10 pixels further right and 15 higher, from (236, 120) to (306, 15). The treads
    // are 23 pixels wide and so overlap sideways; the dark line under each sets it off from the
    // wall.
    const int x = 236 + step * 10, y = 120 - step * 15;
    c.Paint(Rect(x - 12, y - 4, x + 10, y), Solid(3));
    c.Paint(Rect(x - 12, y + 1, x + 10, y + 2), Solid(0));
  }
  c.Paint(Rect(120, 92, 200, 97), Solid(3));
  c.Paint(Rect(126, 98, 131, 132), Solid(3));
  c.Paint(Rect(189, 98, 194, 132), Solid(3));
  c.Paint(Ellipse(150, 88, 6, 4), Solid(1));
  c.Paint(Rect(168, 80, 172, 91), Solid(3));
  c.Paint(Ellipse(170, 77, 2, 3), Solid(2));
  return FullPicture("R002", 0, 1, c);
}

// Room 3: the lamp gallery at the top, the great lens and its beams.
Picture GalleryPicture() {
  Canvas c(kAreaWidthPx, kAreaHeightPx);
  for (auto [x, y] : Scatter(50, 320, 90, 5)) c.Set(x, y, 3);
  c.Paint(Rect(0, 96, 319, 130), Solid(1));
  Waves(c, 96, 130, 0, 16);
  // The beams meet at the middle of the lens. The black housing painted next covers their inner
  // ends, so they seem to leave it at its sides.
  c.Paint(Polygon({{160, 64}, {0, 30}, {0, 90}}), Dither(0, 3));
  c.Paint(Polygon({{160, 64}, {320, 30}, {320, 90}}), Dither(0, 3));
  c.Paint(Rect(112, 20, 208, 116), Solid(0));
  c.Paint(Rect(112, 20, 208, 23), Solid(2));
  c.Paint(Polygon({{104, 20}, {216, 20}, {160, 2}}), Solid(2));
  // Largest circle first, or it would cover the smaller ones. The radii 40, 24 and 8 leave 8 when
  // divided by 16 and become white; 32 and 16 become cyan, which gives the rings.
  for (int r = 40; r > 0; r -= 8) c.Paint(Circle(160, 66, r), Solid(r % 16 == 8 ? 3 : 1));
  c.Paint(Rect(150, 104, 170, 124), Solid(2));
  c.Paint(Rect(0, 130, 319, 159), Dither(2, 0));
  c.Paint(Rect(0, 104, 319, 106), Solid(3));
  c.Paint(Rect(0, 118, 319, 119), Solid(3));
  // The rail and its posts come last so that they stand in front of the housing and the lens's
  // foot.
  for (int x = 4; x < 320; x += 20) c.Paint(Rect(x, 104, x + 2, 130), Solid(3));
  return FullPicture("R003", 1, 1, c);
}

// Room 4: the cellar, brick walls, barrels and the stair down.
Picture CellarPicture() {
  Canvas c(kAreaWidthPx, kAreaHeightPx);
  // The same brick pattern as in the hall, with courses of 8 rows and bricks of 24 pixels.
  c.Paint(Rect(0, 0, 319, 127), [](int x, int y) {
    const int row = y / 8;
    return (y % 8 == 7 || (x + (row % 2) * 12) % 24 == 23) ? 0 : 3;
  });
  // The offset of 10 keeps the patches clear of the upper edge and, with points below 100 and a
  // radius of 4, clear of the floor. They are painted before the stair opening and the barrels,
  // which may cover them.
  for (auto [x, y] : Scatter(12, 300, 100, 3)) c.Paint(Ellipse(x + 10, y + 10, 7, 4), Dither(1, 3));
  c.Paint(Rect(0, 128, 319, 159), Dither(2, 0));
  c.Paint(Rect(20, 0, 80, 70), Solid(0));
  // Each step is 11 rows lower and 6 pixels shorter than the one before: the first reaches from x
  // = 20 to 80, the last only to 50, still within the black opening.
  for (int step = 0; step < 6; ++step)
    c.Paint(Rect(20, 10 + step * 11, 80 - step * 6, 14 + step * 11), Solid(3));
  for (int barrel = 0; barrel < 3; ++barrel) {
    const int x = 150 + barrel * 54;
    // The ellipse would span rows 78 to 146; the rectangle cuts it to 84 to 140 for flat ends. The
    // hoops are cut from the same ellipse and so follow the bulge of the barrel.
    c.Paint(Both(Ellipse(x, 112, 24, 34), Rect(x - 24, 84, x + 24, 140)), Solid(3));
    c.Paint(Both(Ellipse(x, 112, 24, 34), Rect(x - 24, 92, x + 24, 95)), Solid(2));
    c.Paint(Both(Ellipse(x, 112, 24, 34), Rect(x - 24, 128, x + 24, 131)), Solid(2));
    c.Paint(Ellipse(x, 84, 18, 4), Solid(2));
  }
  return FullPicture("R004", 0, 0, c);
}

// Room 5: drowned at the foot of the cliffs.
Picture DrownedPicture() {
  Canvas c(kAreaWidthPx, kAreaHeightPx);
  c.Paint(Rect(0, 0, 319, 12), Solid(1));
  Waves(c, 0, 14, 3, 16);
  c.Paint(Polygon({{236, 0},
                   {320, 0},
                   {320, 160},
                   {200, 160},
                   {222, 120},
                   {210, 80},
                   {232, 44},
                   {220, 20}}),
          Solid(2));
  c.Paint(Polygon({{250, 30}, {268, 40}, {256, 70}}), Dither(2, 0));
  c.Paint(Rect(0, 140, 319, 159), Dither(1, 2));
  for (int weed = 0; weed < 6; ++weed) {
    const int x0 = 20 + weed * 34;
    c.Paint(
        [x0](int x, int y) {
          // The stem's middle sways up to 4 pixels to either side, with a full wave about every 38
          // rows. A distance below 2 makes it three pixels wide. The conversion to int comes
          // before the subtraction, so the width is the same in every row.
          return y > 90 && y < 145 &&
                 std::abs(x - x0 - static_cast<int>(4 * std::sin(y / 6.0))) < 2;
        },
        Solid(1));
  }
  for (auto [x, y] : Scatter(14, 180, 110, 9)) c.Paint(Ring(x + 10, y + 15, 4, 1), Solid(3));
  // The figure comes after the weeds and bubbles and so lies in front of them. Three of its lines
  // share the end (140, 134), so a move of that point must be made in all of them.
  c.Paint(Circle(92, 128, 7), Solid(3));
  c.Paint(Line(100, 130, 140, 134, 4), Solid(3));
  c.Paint(Line(140, 134, 160, 128, 3), Solid(3));
  c.Paint(Line(140, 134, 162, 138, 3), Solid(3));
  c.Paint(Line(112, 131, 124, 120, 3), Solid(3));
  return FullPicture("R005", 1, 1, c);
}

// Special picture 1: a chart of the coast on yellow parchment.
Picture ChartPicture() {
  Canvas c(kAreaWidthPx, kAreaHeightPx);
  const Region land = Polygon({{0, 0},
                               {200, 0},
                               {180, 20},
                               {150, 26},
                               {120, 50},
                               {96, 56},
                               {90, 80},
                               {60, 100},
                               {40, 140},
                               {0, 150}});
  const Region island = Ellipse(236, 90, 26, 14);
  // The dashed grid is painted before the land, which hides it. It uses only the values 0 and 3,
  // so that value 1 marks land alone when the coast is traced below.
  for (int x = 40; x < 320; x += 40)
    c.Paint(Rect(x, 0, x, 159), [](int, int y) { return (y / 3) % 2 ? 0 : 3; });
  for (int y = 32; y < 160; y += 32)
    c.Paint(Rect(0, y, 319, y), [](int x, int) { return (x / 3) % 2 ? 0 : 3; });
  c.Paint(land, Solid(1));
  c.Paint(island, Solid(1));
  // The coast is written to a copy while the tests read the untouched canvas. Written in place,
  // each new 3 would make its right and lower neighbours look like coast as well, and the outline
  // would spread over the land.
  Canvas outline = c;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      if (c.At(x, y) == 1 && (c.At(x - 1, y) != 1 || c.At(x + 1, y) != 1 || c.At(x, y - 1) != 1 ||
                              c.At(x, y + 1) != 1))
        outline.Set(x, y, 3);
  c = outline;
  // Both parts of the route take their dashes from x alone, so the pattern runs on through the
  // bend at (160, 74).
  c.Paint(Line(98, 60, 160, 74, 2), [](int x, int) { return (x / 6) % 2 ? 0 : 2; });
  c.Paint(Line(160, 74, 226, 86, 2), [](int x, int) { return (x / 6) % 2 ? 0 : 2; });
  c.Paint(Circle(232, 88, 4), Solid(2));
  c.Paint(Ring(280, 130, 18, 2), Solid(3));
  c.Paint(Line(280, 110, 280, 150, 2), Solid(3));
  c.Paint(Line(258, 130, 302, 130, 2), Solid(3));
  c.Paint(Polygon({{276, 120}, {284, 120}, {280, 108}}), Solid(2));
  Text(c, 120, 140, 2, "CHART", 3);
  // Everything outside the inner rectangle, a frame 3 pixels wide on each side. It comes last to
  // trim the grid and the coast at the edges.
  c.Paint(Not(Rect(3, 3, 316, 156)), Solid(3));
  return FullPicture("S001", 14, 0, c);
}

// ---------------------------------------------------------------------------
// PNG output: uncompressed (stored) deflate blocks, so no library is needed.

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
  // Built once, on the first call: the CRC of each byte value with the reflected polynomial, so
  // that the loop below takes a byte at a time.
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  // The inversion here and at the end cancel each other between calls, so a result passed back in
  // as crc continues the sum over further data.
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void AppendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void AppendChunk(std::vector<std::uint8_t>& png, const char* type,
                 const std::vector<std::uint8_t>& data) {
  // The length counts the data alone, while the checksum covers the type as well; hence the body
  // that joins the two. The type must have at least four characters, as just four are copied.
  AppendBigEndian(png, static_cast<std::uint32_t>(data.size()));
  std::vector<std::uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  png.insert(png.end(), body.begin(), body.end());
  AppendBigEndian(png, Crc32(body.data(), body.size()));
}

// Expects width * height * 3 bytes of RGB, row by row without padding. Each row gets a filter byte
// in front, so a 320 by 200 image makes 200 * 961 = 192200 bytes to store.
std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const std::uint8_t> rgb) {
  std::vector<std::uint8_t> raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    const auto row =
        rgb.subspan(static_cast<std::size_t>(y * width * 3), static_cast<std::size_t>(width * 3));
    raw.insert(raw.end(), row.begin(), row.end());
  }
  // The zlib header: deflate with a 32 KB window. The second byte makes the pair, read as 0x7801,
  // a multiple of 31, which decoders check.
  std::vector<std::uint8_t> zlib = {0x78, 0x01};
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : raw) {
    // Adler-32 over the stored bytes, filter bytes included. Reducing at each step keeps both sums
    // below 65521, so they fit the two halves of the final word.
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  for (std::size_t at = 0; at < raw.size();) {
    // A stored block has a 16-bit length, so it takes 65535 bytes at most. The 192200 bytes above
    // become blocks of 65535, 65535 and 61130.
    const std::size_t size = std::min<std::size_t>(65535, raw.size() - at);
    // Bit 0 marks the last block and the two bits above it, both zero, mean "stored". The rest of
    // the byte is padding, as the length starts on a byte boundary.
    zlib.push_back(at + size == raw.size() ? 1 : 0);
    // The length and then its complement, low byte first, unlike the big-endian numbers in the
    // rest of the PNG.
    zlib.push_back(static_cast<std::uint8_t>(size & 0xFF));
    zlib.push_back(static_cast<std::uint8_t>(size >> 8));
    zlib.push_back(static_cast<std::uint8_t>(~size & 0xFF));
    zlib.push_back(static_cast<std::uint8_t>((~size >> 8) & 0xFF));
    zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                raw.begin() + static_cast<std::ptrdiff_t>(at + size));
    at += size;
  }
  AppendBigEndian(zlib, (b << 16) | a);
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  AppendBigEndian(header, static_cast<std::uint32_t>(width));
  AppendBigEndian(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB
  AppendChunk(png, "IHDR", header);
  AppendChunk(png, "IDAT", zlib);
  AppendChunk(png, "IEND", {});
  return png;
}

// ---------------------------------------------------------------------------

bool WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  // The file system object is opened on the directory and given only the bare file name. A path
  // without a directory has an empty parent, for which "." stands in.
  HostFileSystem files(path.parent_path().empty() ? "." : path.parent_path().string());
  return files.WriteWhole(path.filename().string(), bytes) == WriteOutcome::kWritten;
}

int MakePictures(const std::string& directory) {
  // All pictures are drawn before the first is written. If one then fails to encode or write, the
  // files before it stay on disk and the rest are not attempted.
  const std::vector<Picture> pictures = {TitlePicture(),   ChartPicture(),   RockPicture(),
                                         HallPicture(),    GalleryPicture(), CellarPicture(),
                                         DrownedPicture(), LampOverlay()};
  for (const Picture& picture : pictures) {
    Result<std::vector<std::uint8_t>> file = EncodePicture(picture.layout, picture.pixels);
    if (!file) {
      std::fprintf(stderr, "make_pictures: %s: %s\n", picture.name.c_str(),
                   file.error().message.c_str());
      return 1;
    }
    const std::filesystem::path path = std::filesystem::path(directory) / (picture.name + ".PAK");
    if (!WriteFile(path, file.value())) {
      std::fprintf(stderr, "make_pictures: cannot write %s\n", path.string().c_str());
      return 1;
    }
    std::printf("%s: %zu bytes\n", path.string().c_str(), file.value().size());
  }
  return 0;
}

int RenderPng(const std::string& output, const std::vector<std::string>& inputs) {
  // Starts as a cleared screen and is kept across the loop, so the files add up in the order
  // given: an overlay such as B001 must follow its room picture.
  VideoMemory video{};
  PictureHeader last;
  for (const std::string& input : inputs) {
    const std::filesystem::path path(input);
    HostFileSystem files(path.parent_path().empty() ? "." : path.parent_path().string());
    PictureBytes buffer{};
    const Result<void> read = ReadPictureFile(files, path.filename().string(), buffer);
    if (!read) {
      std::fprintf(stderr, "make_pictures: %s\n", read.error().message.c_str());
      return 1;
    }
    DrawPictureData(buffer, video);
    // Only the last file's header counts for the colours, and it sets them for the whole image.
    // R001 and B001 agree on background 9 and palette 0, so the overlay does not change the room's
    // colours.
    last = ReadPictureHeader(buffer);
  }
  std::vector<std::uint8_t> rgb(kRgbImageBytes);
  // The span has a fixed size, so the vector must hold exactly kRgbImageBytes, as it is created
  // above.
  RenderCgaImage(video, last.Background, last.Palette,
                 std::span<std::uint8_t, kRgbImageBytes>(rgb));
  if (!WriteFile(output, EncodePng(kScreenWidthPx, kScreenHeightPx, rgb))) {
    std::fprintf(stderr, "make_pictures: cannot write %s\n", output.c_str());
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace korv::tools

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // A lone "--png" is not taken for a directory and falls through to the usage text.
  if (args.size() == 1 && args[0] != "--png") return korv::tools::MakePictures(args[0]);
  if (args.size() >= 3 && args[0] == "--png")
    return korv::tools::RenderPng(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
  std::fprintf(stderr,
               "usage: make_pictures DIR\n"
               "       make_pictures --png OUT.png FILE.PAK...\n");
  // Status 2 is for wrong arguments; a failure while working returns 1.
  return 2;
}
