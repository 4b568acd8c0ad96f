// The composed screen: text cells in the font, the picture plane in its
// palette with the text over it, and the cursor, pixel by pixel.
#include "screen/composed_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "pictures/cga_image.h"
#include "screen/font8x8.h"

namespace korv {
namespace {

// Colours are packed as 0xRRGGBB, the form in which PictureOnly's pixels and RgbImage::Pixel are
// compared.
constexpr std::uint32_t kGrey = 0xAAAAAA;
constexpr std::uint32_t kBlack = 0x000000;

ScreenText Blank(int columns) {
  ScreenText text;
  text.columns = columns;
  for (auto& row : text.cells) row.fill(' ');
  return text;
}

// Row and column count from 1, so row 3, column 5 lands in cells[2][4]. Nothing wraps or checks
// bounds: the string has to fit in its row.
void Put(ScreenText& text, int row, int column, std::string_view s) {
  for (char c : s)
    text.cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column++ - 1)] =
        static_cast<std::uint8_t>(c);
}

// The high bit of a font row is its leftmost pixel: x = 0 tests 0x80 and x = 7 tests 0x01, so x
// and y must stay within 0 to 7.
bool GlyphBit(std::uint8_t ch, int x, int y) {
  return kFont8x8[ch][static_cast<std::size_t>(y)] & (0x80 >> x);
}

// The picture plane alone, as the picture renderer of the core shows it.
std::vector<std::uint32_t> PictureOnly(const VideoMemory& video, int background, int palette) {
  std::vector<std::uint8_t> rgb(kRgbImageBytes);
  RenderCgaImage(video, background, palette, std::span<std::uint8_t, kRgbImageBytes>(rgb));
  std::vector<std::uint32_t> pixels;
  for (std::size_t i = 0; i < rgb.size(); i += 3)
    pixels.push_back(static_cast<std::uint32_t>(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]));
  return pixels;
}

TEST(ComposedScreen, TextScreenInBothWidths) {
  for (const int columns : {40, 80}) {
    SCOPED_TRACE(columns);
    ScreenText text = Blank(columns);
    Put(text, 1, 1, "Ag");
    // The full block has every bit set, so this last cell of row 24 must be solid grey: its pixels
    // start at x = columns * 8 - 8 and y = 23 * 8 = 184.
    Put(text, 24, columns, "\xDB");
    Put(text, 25, 2, "\x01");  // the last row shows too
    auto image = std::make_unique<RgbImage>();
    ComposeScreen(text, {}, {}, *image);
    ASSERT_EQ(image->width_px, columns * 8);
    ASSERT_EQ(image->height_px, 200);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(image->Pixel(x, y), GlyphBit('A', x, y) ? kGrey : kBlack) << x << "," << y;
        EXPECT_EQ(image->Pixel(8 + x, y), GlyphBit('g', x, y) ? kGrey : kBlack) << x << "," << y;
        EXPECT_EQ(image->Pixel(8 + x, 192 + y), GlyphBit(1, x, y) ? kGrey : kBlack);
        EXPECT_EQ(image->Pixel(columns * 8 - 8 + x, 184 + y), kGrey);
        // The cell after "Ag" was left blank, which shows that no glyph spills to the right.
        EXPECT_EQ(image->Pixel(16 + x, y), kBlack);
      }
    }
  }
}

TEST(ComposedScreen, TextOverThePicturePlane) {
  VideoMemory video{};
  // As 37 is odd, any 256 bytes in a row take every value once (11, 48, 85, ...), so the plane
  // holds all pixel patterns.
  for (std::size_t i = 0; i < video.size(); ++i) video[i] = static_cast<std::uint8_t>(i * 37 + 11);
  struct Case {
    int background, palette;
    std::uint32_t ink;
  };
  // The expected ink follows the palette, 0xAA5500 under 0 and 0xAAAAAA under 1 and 3, whatever
  // the background.
  const Case cases[] = {{1, 0, 0xAA5500}, {14, 1, 0xAAAAAA}, {16 + 4, 3, 0xAAAAAA}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.background);
    const std::vector<std::uint32_t> picture = PictureOnly(video, c.background, c.palette);
    ScreenText text = Blank(40);
    Put(text, 3, 5, "W");
    Put(text, 22, 40, "\xB1");
    auto image = std::make_unique<RgbImage>();
    ComposeScreen(text, {&video, c.background, c.palette}, {}, *image);
    ASSERT_EQ(image->width_px, 320);
    int glyph_pixels = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        // Pixel (37, 20) falls in cells[2][4], the "W" put at row 3, column 5, and there at bit 5
        // of glyph row 4.
        const std::uint8_t ch =
            text.cells[static_cast<std::size_t>(y / 8)][static_cast<std::size_t>(x / 8)];
        const bool ink = GlyphBit(ch, x % 8, y % 8);
        glyph_pixels += ink;
        ASSERT_EQ(image->Pixel(x, y), ink ? c.ink : picture[static_cast<std::size_t>(y * 320 + x)])
            << x << "," << y;
      }
    }
    // Without this, a text that never reached the cells would pass, since every pixel would then
    // be compared with the picture alone.
    EXPECT_GT(glyph_pixels, 40);
  }
}

TEST(ComposedScreen, Cursor) {
  VideoMemory video{};
  struct Case {
    const VideoMemory* video;
    int columns, row, column;
    std::uint32_t ink, paper;
  };
  const Case cases[] = {
      {nullptr, 80, 3, 80, kGrey, kBlack},
      {nullptr, 40, 25, 1, kGrey, kBlack},
      {&video, 40, 24, 7, 0xAA5500, 0x0000AA},  // palette 0, background blue
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    auto image = std::make_unique<RgbImage>();
    const ScreenText text = Blank(c.columns);
    // The background and palette are passed even where the video is null; the black paper expected
    // there shows that they count only with a picture plane.
    const ScreenPicture picture{c.video, 1, 0};
    const int top = (c.row - 1) * 8;
    const int left = (c.column - 1) * 8;
    // The same image is composed again with the cursor hidden, so a cursor left over from the
    // first pass would fail.
    for (const bool shown : {true, false}) {
      ComposeScreen(text, picture, {c.row, c.column, shown}, *image);
      for (int y = top; y < top + 8; ++y) {
        // One pixel on each side of the cell is checked too, cut off at the image's edges: for
        // column 80, x runs from 631 to 639.
        for (int x = std::max(left - 1, 0); x <= std::min(left + 8, image->width_px - 1); ++x) {
          EXPECT_EQ(image->Pixel(x, y),
                    shown && y == top + kCursorRow && x >= left && x < left + 8 ? c.ink : c.paper)
              << x << "," << y << " shown " << shown;
        }
      }
    }
  }
}

}  // namespace
}  // namespace korv
