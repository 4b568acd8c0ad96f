#pragma once
// The picture tool: images (PNG files or pixel arrays) to picture files and
// back, and a one-line summary of a picture file's header.
//
// An image is laid on a cleared screen at a given position; its colours
// become pixel values 0 to 3, either exactly (the image uses only the
// background colour and the three colours of one palette, which are found
// from the colours) or by the nearest of the four colours of a chosen
// palette and background. The picture's rectangle is the image's own, one
// given, or the smallest that holds every pixel other than the background.
// Pictures whose pixels come in identical pairs are stored double width
// when that makes the file smaller.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "images/png_file.h"
#include "pictures/picture_encoder.h"
#include "pictures/picture_file.h"
#include "platform/graphics.h"

namespace korv::authoring {

// A rectangle of the screen in pixels.
struct ScreenRectangle {
  int x_px = 0;
  int y_px = 0;
  int width_px = 0;
  int height_px = 0;

  bool operator==(const ScreenRectangle&) const = default;
};

// An image to convert: the colour of every pixel and, for an image read from
// a palette PNG, each pixel's palette index and the palette, so that an
// image whose palette entries 0 to 3 are the background and the palette's
// colours keeps its indices as pixel values.
struct SourceImage {
  int width_px = 0;
  int height_px = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB, rows from the top
  std::vector<std::uint8_t> indices;  // empty unless read from a palette image
  std::vector<std::uint32_t> palette;
};

SourceImage FromRgb(const PngRgb& image);
// Fails when a pixel's index lies beyond the palette.
Result<SourceImage> FromIndexed(const PngIndexed& image);
// A PNG file: a palette PNG with its indices, any other as RGB.
Result<SourceImage> ReadSourceImage(const std::string& path);

enum class ColourMapping {
  kExact,    // every colour is the background or a colour of the palette
  kNearest,  // each colour becomes the nearest of the four (needs both)
};

enum class RectangleChoice {
  kImage,  // where the image lies, which must sit on byte and line-pair bounds
  kGiven,  // options.rectangle
  kFound,  // the non-background pixels, rounded out to byte and line-pair bounds
};

enum class DoubleWidthChoice { kAuto, kAlways, kNever };

struct PictureOptions {
  ColourMapping mapping = ColourMapping::kExact;
  // Required for kNearest; for kExact they narrow what the colours are
  // taken to be.
  std::optional<int> palette = std::nullopt;     // 0 or 1
  std::optional<int> background = std::nullopt;  // colour number 0 to 15
  int at_x_px = 0;                               // where the image's top-left pixel lies
  int at_y_px = 0;
  RectangleChoice rectangle_choice = RectangleChoice::kImage;
  ScreenRectangle rectangle = {};  // for kGiven; pixels outside the image are background
  DoubleWidthChoice double_width = DoubleWidthChoice::kAuto;
};

// Pixel values 0 to 3 of an image and the colours they show.
struct PixelImage {
  int width_px = 0;
  int height_px = 0;
  std::vector<std::uint8_t> values;  // rows from the top
  int palette = 1;
  int background = 0;
};

// The pixel values of the image under the options' mapping. With kExact,
// of all the palettes and backgrounds whose colours cover the image's, the
// one whose colours are the palette image's entries 0 to 3 in order is
// taken (its indices are then the pixel values), else the lowest palette
// number, then background number (black where no pixel shows the
// background).
Result<PixelImage> MapColours(const SourceImage& image, const PictureOptions& options);

// The smallest rectangle on byte (4-pixel) and line-pair bounds that holds
// every pixel other than pixel value 0 of the image laid at (x, y); nothing
// when there is none.
std::optional<ScreenRectangle> FindRectangle(const PixelImage& image, int at_x_px, int at_y_px);

struct PictureFile {
  std::vector<std::uint8_t> bytes;  // the whole file
  ScreenRectangle rectangle;
  PictureLayout layout;
};

// The picture file of pixel values laid at (x, y) on a cleared screen.
Result<PictureFile> MakePictureFile(const PixelImage& image, const PictureOptions& options);
// MapColours, then MakePictureFile.
Result<PictureFile> MakePictureFile(const SourceImage& image, const PictureOptions& options);

// The screen a picture file is drawn onto: video memory (cleared to pixel
// value 0 unless a base picture was drawn first) and the colours of the
// last picture drawn.
struct PictureScreen {
  VideoMemory video{};
  int background = 0;
  int palette = 1;
};

// Reads a picture file as the interpreter does and draws it onto the
// screen;
// returns its header. `name` is the file's name for the messages.
Result<PictureHeader> DrawPictureFile(std::string_view name, std::span<const std::uint8_t> file,
                                      PictureScreen& screen);

// The rectangle a header describes (it may lie partly off the screen).
ScreenRectangle HeaderRectangle(const PictureHeader& header);

// The part of the screen inside `area` (clipped to the screen) as a palette
// image of four entries, the background and the palette's colours, whose
// indices are the pixel values. Fails when nothing of `area` is on the
// screen.
Result<PngIndexed> ScreenImage(const PictureScreen& screen, const ScreenRectangle& area);

// The file encoded again with the shortest runs: the same header values and
// the same pixels, drawn onto a cleared screen.
Result<std::vector<std::uint8_t>> ReencodePictureFile(std::string_view name,
                                                      std::span<const std::uint8_t> file);

// One line about the file's header: size, rectangle, palette, background,
// width, DataLength and run-length bytes.
Result<std::string> SummarisePictureFile(std::string_view name, std::span<const std::uint8_t> file);

}  // namespace korv::authoring
