// The half-block form of the picture area: only the palette's colours, in
// the right half cells, in 24-bit, 256 and 16 colours; only changed rows on
// later pictures.

#include "hosts/terminal/half_block_encoder.h"

#include <gtest/gtest.h>

#include "terminal_support.h"

namespace korv::testing {
namespace {

// Encodes known pictures, feeds the escape sequences to a HalfCellReader and compares the colours
// it records with the values the pictures were made from. ExpectedIndex gives the palette index a
// half cell must show and Shown turns its colour into the reader's notation for a colour depth;
// ExpectPicture joins the two over the whole area. The encoder remembers what it last sent, so the
// tests of later pictures depend on the order of their Append calls and keep one encoder
// throughout. The remaining tests cover refused images, the nearest-entry tables and the colours
// of the sample pictures.
constexpr int kTopRow = 3;
constexpr int kLeftColumn = 21;

// The index the made-up picture's half cell must show: its filling, but 2
// for the tie of 0 and 2 in the first half cell.
int ExpectedIndex(int column, int half_row) {
  return column == 0 && half_row == 0 ? 2 : MadeUpHalfIndex(column, half_row);
}

// What the reader records for a colour in each form.
std::uint32_t Shown(ColourDepth depth, const RgbColour& colour) {
  switch (depth) {
    case ColourDepth::kTrueColour:
      return Packed(colour);
    case ColourDepth::kPalette256:
      // The flag keeps a palette entry apart from an RGB value with the same number: entry 16 must
      // not pass for the colour 0x000010.
      return HalfCellReader::kIndexed | static_cast<std::uint32_t>(NearestPalette256(colour));
    case ColourDepth::kPalette16:
      return HalfCellReader::kIndexed | static_cast<std::uint32_t>(NearestPalette16(colour));
  }
  return 0;
}

// A failed ASSERT leaves only this helper, so the checks after the call in the test still run.
void ExpectPicture(const HalfCellReader& reader, const ScreenPicture& picture, ColourDepth depth) {
  ASSERT_TRUE(reader.errors.empty()) << reader.errors.front();
  for (int row = 0; row < kPictureAreaRows; ++row) {
    for (int column = 0; column < kPictureAreaColumns; ++column) {
      for (int half = 0; half < 2; ++half) {
        // Half rows count from the top of the picture, two to a cell row: the bottom half (1) of
        // row 7 is half row 15.
        const int index = ExpectedIndex(column, 2 * row + half);
        ASSERT_EQ(reader.Half(kTopRow + row, kLeftColumn + column, half),
                  Shown(depth, picture.colours[static_cast<std::size_t>(index)]))
            << "row " << row << " column " << column << " half " << half;
      }
    }
  }
}

class HalfBlockDepthTest : public ::testing::TestWithParam<ColourDepth> {};

TEST_P(HalfBlockDepthTest, ShowsTheMajorityColourOfEveryHalfCell) {
  const ScreenPicture picture = MadeUpPicture();
  HalfBlockEncoder encoder(GetParam());
  std::string out;
  ASSERT_TRUE(encoder.Append(picture.Image(), picture.colours, kTopRow, kLeftColumn, out));
  HalfCellReader reader;
  // The last column the picture may fill, counted from 1: with 40 columns it is 21 + 40 - 1 = 60.
  reader.columns = kLeftColumn + kPictureAreaColumns - 1;
  reader.Read(out);
  ExpectPicture(reader, picture, GetParam());
  // No row above or below the picture area may have been written.
  EXPECT_EQ(reader.rows.size(), static_cast<std::size_t>(kPictureAreaRows));
  // The attributes are reset at the end, so text written next does not take on the picture's
  // colours.
  EXPECT_TRUE(out.ends_with("\x1b[0m"));
}

INSTANTIATE_TEST_SUITE_P(AllDepths, HalfBlockDepthTest,
                         ::testing::Values(ColourDepth::kTrueColour, ColourDepth::kPalette256,
                                           ColourDepth::kPalette16));

TEST(HalfBlockEncoder, SendsOnlyTheCellsThatChanged) {
  ScreenPicture picture = MadeUpPicture();
  HalfBlockEncoder encoder(ColourDepth::kTrueColour);
  std::string out;
  ASSERT_TRUE(encoder.Append(picture.Image(), picture.colours, kTopRow, kLeftColumn, out));
  HalfCellReader reader;
  reader.columns = kLeftColumn + kPictureAreaColumns - 1;
  reader.Read(out);

  // The same picture again sends nothing.
  out.clear();
  ASSERT_TRUE(encoder.Append(picture.Image(), picture.colours, kTopRow, kLeftColumn, out));
  EXPECT_EQ(out, "");

  // Columns 5 to 9 of the bottom half of cell row 7 become value 3 (or 0
  // where they were 3): one move, to the first changed cell.
  for (int y = 60; y < 64; ++y) {
    for (int x = 40; x < 80; ++x) {
      std::uint8_t& pixel = picture.pixels[static_cast<std::size_t>(y * kPictureAreaWidthPx + x)];
      pixel = ExpectedIndex(x / 8, 15) == 3 ? 0 : 3;
    }
  }
  ASSERT_TRUE(encoder.Append(picture.Image(), picture.colours, kTopRow, kLeftColumn, out));
  // Cell row 7 is terminal row 3 + 7 = 10, and column 5 is terminal column 21 + 5 = 26.
  EXPECT_TRUE(out.starts_with("\x1b[10;26H")) << out.substr(0, 12);
  const int moves_before = reader.moves;
  // The same reader goes on, so cells that were not sent still hold the first picture, and the
  // loop below can check the whole row.
  reader.Read(out);
  EXPECT_EQ(reader.moves, moves_before + 1);
  ASSERT_TRUE(reader.errors.empty()) << reader.errors.front();
  for (int column = 0; column < kPictureAreaColumns; ++column) {
    const int index = column >= 5 && column < 10 ? (ExpectedIndex(column, 15) == 3 ? 0 : 3)
                                                 : ExpectedIndex(column, 15);
    EXPECT_EQ(reader.Half(kTopRow + 7, kLeftColumn + column, 1),
              Packed(picture.colours[static_cast<std::size_t>(index)]))
        << column;
  }

  // A new palette changes every cell; Invalidate sends everything again.
  for (const bool invalidate : {false, true}) {
    out.clear();
    if (invalidate) encoder.Invalidate();
    const PictureColours colours = PixelColours(invalidate ? 4 : 0, 1);
    ASSERT_TRUE(encoder.Append(picture.Image(), colours, kTopRow, kLeftColumn, out));
    // A fresh reader counts moves from zero and knows no earlier cells. One move for each row
    // means that every row comes as a single run.
    HalfCellReader again;
    again.columns = reader.columns;
    again.Read(out);
    EXPECT_EQ(again.moves, kPictureAreaRows);
  }
}

TEST(HalfBlockEncoder, RefusesAnImageThatIsNotWholeHalfCells) {
  const ScreenPicture picture = MadeUpPicture();
  HalfBlockEncoder encoder(ColourDepth::kTrueColour);
  std::string out;
  IndexedImage image = picture.Image();
  // 316 pixels are 39 and a half cells of 8.
  image.width_px = 316;
  EXPECT_FALSE(encoder.Append(image, picture.colours, 1, 1, out));
  image = picture.Image();
  image.height_px = 161;  // past the pixels
  EXPECT_FALSE(encoder.Append(image, picture.colours, 1, 1, out));
  // A refusal must come before anything is written, or the terminal would get part of a picture.
  EXPECT_EQ(out, "");
}

TEST(HalfBlockEncoder, NearestPaletteEntriesOfTheScreenColours) {
  // Every entry is 16 or higher, in the colour cube or the grey ramp. Blue 0000AA is nearest to
  // cube level 3 (175), so 16 + 3 = 19; grey AAAAAA is nearer to ramp entry 248 (168) than to the
  // cube's 175.
  constexpr int kEntries256[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                                   240, 63, 83, 87, 203, 207, 227, 231};
  // CGA has blue in bit 0 and red in bit 2, the terminal the other way round: 1 becomes 4 and 6
  // becomes 3, while the bright bit 8 stays.
  constexpr int kEntries16[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (std::size_t colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(NearestPalette256(kCgaColours[colour]), kEntries256[colour]) << colour;
    EXPECT_EQ(NearestPalette16(kCgaColours[colour]), kEntries16[colour]) << colour;
  }
}

TEST(HalfBlockEncoder, ExamplePictureUsesOnlyItsFourColours) {
  for (const char* name : {"R001.PAK", "R002.PAK", "R003.PAK", "R004.PAK", "R005.PAK"}) {
    const ScreenPicture picture = ExamplePicture(name);
    HalfBlockEncoder encoder(ColourDepth::kTrueColour);
    std::string out;
    ASSERT_TRUE(encoder.Append(picture.Image(), picture.colours, 1, 1, out));
    HalfCellReader reader;
    reader.Read(out);
    ASSERT_TRUE(reader.errors.empty()) << reader.errors.front();
    for (const auto& [row, cells] : reader.rows) {
      for (const std::uint32_t cell : cells) {
        // Tests only that the colour is one of the four, not its place; a blend of neighbouring
        // pixels would fail here.
        EXPECT_TRUE(cell == Packed(picture.colours[0]) || cell == Packed(picture.colours[1]) ||
                    cell == Packed(picture.colours[2]) || cell == Packed(picture.colours[3]))
            << name << " row " << row << " colour " << std::hex << cell;
      }
    }
    std::cout << name << ": half blocks (24-bit) " << out.size() << " bytes\n";
  }
}

}  // namespace
}  // namespace korv::testing
