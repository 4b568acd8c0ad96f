/*
 * Converts images to the game's picture files and back, through pixel values 0 to 3 on a 320x200
 * screen. One way, MapColours turns a SourceImage into a PixelImage, and MakePictureFile chooses a
 * rectangle, encodes it in each permitted form and keeps the smallest. The other way,
 * DrawPictureFile draws a file onto a PictureScreen and ScreenImage cuts an area out of it.
 * HeaderRectangle recovers the rectangle that Encode put into the header, so the two must agree on
 * the screen's memory layout.
 */
#include "tools/picture_tool.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "hosts/memory/memory_file_system.h"
#include "platform/cga_colours.h"

namespace korv::authoring {

namespace {

// The adapter's names of its 16 colours.
constexpr std::array<std::string_view, 16> kColourNames = {
    "black",     "blue",          "green",     "cyan",        "red",         "magenta",
    "brown",     "white",         "dark grey", "light blue",  "light green", "light cyan",
    "light red", "light magenta", "yellow",    "bright white"};

// Lies outside 0 to 15, so it cannot be taken for a colour. It must be tested for before a number
// is used as an index or a shift count.
constexpr int kNoColour = -1;

// The colour number of an RGB colour, or kNoColour when it is none of the
// adapter's 16.
int ColourNumber(std::uint32_t rgb) {
  // Only an exact match counts: a shade one step off in one channel is no adapter colour.
  for (std::size_t i = 0; i < kCgaColours.size(); ++i)
    if (kCgaColours[i].Packed() == rgb) return static_cast<int>(i);
  return kNoColour;
}

// Writes six digits from the highest to the lowest, dropping anything above bit 23: 0x00AA00
// becomes "#00AA00".
std::string Hex(std::uint32_t rgb) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "#";
  for (int shift = 20; shift >= 0; shift -= 4) text += kDigits[(rgb >> shift) & 0xF];
  return text;
}

// The number indexes the names unchecked, so it must be 0 to 15. SummarisePictureFile tests the
// header's value before calling.
std::string ColourText(int number) {
  return std::to_string(number) + " " + std::string(kColourNames[static_cast<std::size_t>(number)]);
}

// The palette must be 0 or 1, for the same reason as in ColourText.
std::string PaletteText(int palette) {
  const auto& set = kPaletteColours[static_cast<std::size_t>(palette)];
  return std::to_string(palette) + " (" + std::string(kColourNames[set[0]]) + ", " +
         std::string(kColourNames[set[1]]) + ", " + std::string(kColourNames[set[2]]) + ")";
}

std::string At(int x, int y) {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

std::string Size(int width_px, int height_px) {
  return std::to_string(width_px) + "x" + std::to_string(height_px);
}

std::string RectangleText(const ScreenRectangle& r) {
  return Size(r.width_px, r.height_px) + " at " + At(r.x_px, r.y_px);
}

// A palette or background that was not given passes. What its absence means is settled later:
// MapExact searches for one, while nearest mapping refuses.
Result<void> CheckColourOptions(const PictureOptions& options) {
  if (options.palette && (*options.palette < 0 || *options.palette > 1))
    return Error{"palette " + std::to_string(*options.palette) + " is neither 0 nor 1"};
  if (options.background && (*options.background < 0 || *options.background > 15))
    return Error{"background " + std::to_string(*options.background) + " is outside 0 to 15"};
  return {};
}

// The four colours of pixel values 0 to 3 as colour numbers.
std::array<int, 4> PixelColourNumbers(int background, int palette) {
  // The position in the array is the pixel value, so the background must come first.
  const auto& set = kPaletteColours[static_cast<std::size_t>(palette)];
  return {background, set[0], set[1], set[2]};
}

// Gives each pixel the value whose colour has the smallest sum of squared channel differences; a
// difference of (10, 0, 20) counts as 500. The sum is at most 3 * 255 * 255 = 195075, which fits
// an int.
Result<PixelImage> MapNearest(const SourceImage& image, int background, int palette) {
  const std::array<RgbColour, 4> colours = PixelColours(background, palette);
  PixelImage out{image.width_px, image.height_px, {}, palette, background};
  out.values.reserve(image.pixels.size());
  for (const std::uint32_t rgb : image.pixels) {
    int best = 0;
    int best_distance = 0;
    for (int value = 0; value < 4; ++value) {
      const RgbColour& c = colours[static_cast<std::size_t>(value)];
      const int red = static_cast<int>((rgb >> 16) & 0xFF) - c.red;
      const int green = static_cast<int>((rgb >> 8) & 0xFF) - c.green;
      const int blue = static_cast<int>(rgb & 0xFF) - c.blue;
      const int distance = red * red + green * green + blue * blue;
      // Value 0 starts the comparison, and the strict test keeps the lower value on a tie, so a
      // pixel equally far from the background and another colour becomes background.
      if (value == 0 || distance < best_distance) {
        best = value;
        best_distance = distance;
      }
    }
    out.values.push_back(static_cast<std::uint8_t>(best));
  }
  return out;
}

// True when entries 0 to 3 of the image's palette (as many as it has) are
// the four colours in order and every pixel uses one of them.
bool IndicesAreValues(const SourceImage& image, const std::array<int, 4>& numbers) {
  // An image made by FromRgb has no indices and so never qualifies.
  if (image.indices.empty()) return false;
  // A palette of two entries is compared in those two places only, and then every index must be 0
  // or 1. Entries past the fourth are not compared, but a pixel using one fails the test below.
  const std::size_t entries = std::min<std::size_t>(image.palette.size(), 4);
  for (std::size_t i = 0; i < entries; ++i)
    if (image.palette[i] != kCgaColours[static_cast<std::size_t>(numbers[i])].Packed())
      return false;
  return std::all_of(image.indices.begin(), image.indices.end(),
                     [entries](std::uint8_t index) { return index < entries; });
}

// Finds a background and palette that contain every colour the image uses, then turns colours into
// pixel values. It works in three passes: collect the colours as bits, try each permitted pair,
// and translate the pixels with the best pair.
Result<PixelImage> MapExact(const SourceImage& image, const PictureOptions& options) {
  // The colour numbers the image uses, as a set of bits.
  unsigned used = 0;
  std::uint32_t last_rgb = 0;
  int last_number = kNoColour;
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const std::uint32_t rgb = image.pixels[i];
    // Neighbouring pixels are often alike, so the last lookup is reused. The test for kNoColour
    // forces a lookup at the first pixel, which would otherwise match the initial last_rgb of 0 if
    // it were black.
    if (last_number == kNoColour || rgb != last_rgb) {
      last_rgb = rgb;
      last_number = ColourNumber(rgb);
      if (last_number == kNoColour) {
        // Pixels are stored row by row: in an image 320 wide, index 650 is pixel (10, 2).
        const int x = static_cast<int>(i % static_cast<std::size_t>(image.width_px));
        const int y = static_cast<int>(i / static_cast<std::size_t>(image.width_px));
        return Error{"pixel " + At(x, y) + " has the colour " + Hex(rgb) +
                     ", none of the adapter's 16; choose a palette and a background to map the "
                     "image to the nearest colours"};
      }
    }
    used |= 1u << last_number;
  }

  // Stays at -1 until some pair fits; a pair that fits scores 0, or 1 when the image's own indices
  // can be kept.
  int best_score = -1;
  int best_background = 0;
  int best_palette = 0;
  for (int palette = 0; palette < 2; ++palette) {
    if (options.palette && *options.palette != palette) continue;
    for (int background = 0; background < 16; ++background) {
      if (options.background && *options.background != background) continue;
      const std::array<int, 4> numbers = PixelColourNumbers(background, palette);
      unsigned offered = 0;
      for (const int number : numbers) offered |= 1u << number;
      // Passes over the pair if the image uses a colour it lacks. Black, green and red set bits 0,
      // 2 and 4, or 21. Palette 0 on black offers 0, 2, 4 and 6, or 85, which covers them; palette
      // 1 on black offers 3, 5 and 7 instead and misses green and red.
      if ((used & ~offered) != 0) continue;
      const int score = IndicesAreValues(image, numbers) ? 1 : 0;
      // The strict comparison keeps the first pair on a tie, so the lower palette wins, then the
      // lower background. An image that is all green, without indices, gets palette 0 on
      // background 0.
      if (score > best_score) {
        best_score = score;
        best_background = background;
        best_palette = palette;
      }
    }
  }
  if (best_score < 0) {
    std::string names;
    for (int number = 0; number < 16; ++number) {
      if (!((used >> number) & 1)) continue;
      names += (names.empty() ? "" : ", ") + ColourText(number);
    }
    std::string wanted =
        options.background ? "background " + ColourText(*options.background) : "a background";
    wanted += " and the three colours of " +
              (options.palette
                   ? "palette " + PaletteText(*options.palette)
                   : "one palette (palette " + PaletteText(0) + " or " + PaletteText(1) + ")");
    return Error{"the image's colours (" + names + ") are not " + wanted};
  }

  const std::array<int, 4> numbers = PixelColourNumbers(best_background, best_palette);
  PixelImage out{image.width_px, image.height_px, {}, best_palette, best_background};
  // Copying the indices matters when the background equals a palette colour. With background 2 and
  // palette 0, values 0 and 1 are both green, and the search by colour below would turn every 1
  // into 0.
  if (IndicesAreValues(image, numbers)) {
    out.values = image.indices;
    return out;
  }
  out.values.reserve(image.pixels.size());
  for (const std::uint32_t rgb : image.pixels) {
    const int number = ColourNumber(rgb);
    // The search always succeeds, because the chosen pair was tested to contain every colour used.
    // When two values share a colour it gives the lower one.
    const auto value = std::find(numbers.begin(), numbers.end(), number) - numbers.begin();
    out.values.push_back(static_cast<std::uint8_t>(value));
  }
  return out;
}

// A screen byte holds four pixels, and the lines alternate between two banks, so a picture starts
// and ends on whole bytes and pairs of lines. Encode divides by 4 and 2 without a remainder only
// because of this.
bool OnBounds(const ScreenRectangle& r) {
  return r.x_px % 4 == 0 && r.width_px % 4 == 0 && r.y_px % 2 == 0 && r.height_px % 2 == 0;
}

// The right and bottom edges are exclusive: x 316 with width 4 reaches 320 and still fits. An
// empty rectangle is refused.
bool OnScreen(const ScreenRectangle& r) {
  return r.x_px >= 0 && r.y_px >= 0 && r.width_px > 0 && r.height_px > 0 &&
         r.x_px + r.width_px <= kScreenWidthPx && r.y_px + r.height_px <= kScreenHeightPx;
}

// The pixel value at screen position (x, y) of the image laid at (x, y) of
// the options on a cleared screen.
std::uint8_t ValueAt(const PixelImage& image, const PictureOptions& options, int x, int y) {
  x -= options.at_x_px;
  y -= options.at_y_px;
  // Outside the image the value is 0, the background. A given rectangle may therefore be larger
  // than the image, and a found one may be rounded outwards.
  if (x < 0 || y < 0 || x >= image.width_px || y >= image.height_px) return 0;
  return image.values[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width_px) +
                      static_cast<std::size_t>(x)];
}

// Why the rectangle's pixels cannot be stored double width, or empty when
// every pair of neighbours from its left edge on is alike.
std::string WhyNotDoubleWidth(const PixelImage& image, const PictureOptions& options,
                              const ScreenRectangle& r) {
  // Double width stores one pixel for two, so a row of 8 screen pixels fills one stored byte,
  // while 12 would leave half a byte over.
  if (r.width_px % 8 != 0)
    return "its width of " + std::to_string(r.width_px) + " pixels is not a multiple of 8";
  for (int y = r.y_px; y < r.y_px + r.height_px; ++y)
    for (int x = r.x_px; x < r.x_px + r.width_px; x += 2)
      if (ValueAt(image, options, x, y) != ValueAt(image, options, x + 1, y))
        return "pixels " + At(x, y) + " and " + At(x + 1, y) + " differ";
  return {};
}

// Fills in `layout` for the caller as well as using it for the encoding. The rectangle must
// already satisfy OnScreen and OnBounds, and for double width WhyNotDoubleWidth must have found no
// objection.
Result<std::vector<std::uint8_t>> Encode(const PixelImage& image, const PictureOptions& options,
                                         const ScreenRectangle& r, bool double_width,
                                         PictureLayout& layout) {
  layout.background = image.background;
  layout.palette = image.palette;
  // The offset is within one bank, which holds every second line. At 80 bytes a line, x 8 and y 10
  // give 80 * 5 + 2 = 402.
  layout.start_offset = kBytesPerScanLine * (r.y_px / 2) + r.x_px / 4;
  layout.row_width_bytes = r.width_px / 4;
  layout.scan_lines = r.height_px;
  layout.double_width = double_width;
  // With a step of 2 only the left pixel of each pair is stored. The row width in the layout still
  // counts bytes on the screen, not stored bytes.
  const int step = double_width ? 2 : 1;
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(r.width_px / step * r.height_px));
  for (int y = r.y_px; y < r.y_px + r.height_px; ++y)
    for (int x = r.x_px; x < r.x_px + r.width_px; x += step)
      pixels.push_back(ValueAt(image, options, x, y));
  return EncodePicture(layout, pixels);
}

// Returns a rectangle that lies on the bounds Encode needs, or the reason there is none. The
// image's own placement is checked only for bounds here, because MakePictureFile has already
// checked that it is on the screen.
Result<ScreenRectangle> ChooseRectangle(const PixelImage& image, const PictureOptions& options) {
  const ScreenRectangle placed{options.at_x_px, options.at_y_px, image.width_px, image.height_px};
  switch (options.rectangle_choice) {
    case RectangleChoice::kImage:
      if (!OnBounds(placed))
        return Error{"the image (" + RectangleText(placed) +
                     ") does not lie on byte and line-pair bounds (x and width multiples of 4, "
                     "y and height even); give the rectangle or let it be found"};
      return placed;
    case RectangleChoice::kGiven: {
      const ScreenRectangle& r = options.rectangle;
      if (!OnScreen(r))
        return Error{"the rectangle " + RectangleText(r) + " is not inside the 320x200 screen"};
      if (!OnBounds(r))
        return Error{"the rectangle " + RectangleText(r) +
                     " does not lie on byte and line-pair bounds (x and width multiples of 4, y "
                     "and height even)"};
      return r;
    }
    case RectangleChoice::kFound:
      break;
  }
  const std::optional<ScreenRectangle> found =
      FindRectangle(image, options.at_x_px, options.at_y_px);
  if (!found) return Error{"the image has no pixel other than the background: nothing to draw"};
  return *found;
}

// Buffers a picture file as the interpreter reads it.
Result<PictureBytes> ReadPicture(std::string_view name, std::span<const std::uint8_t> file) {
  // The directory is cut off because the file is entered in the memory file system under its bare
  // name, and must be looked up by that same name.
  const std::size_t slash = name.find_last_of('/');
  const std::string base(slash == std::string_view::npos ? name : name.substr(slash + 1));
  MemoryFileSystem files;
  files.AddFile(base, std::string(file.begin(), file.end()));
  PictureBytes buffer{};
  const Result<void> read = ReadPictureFile(files, base, buffer);
  if (!read) return read.error();
  return buffer;
}

int PixelOf(const VideoMemory& video, int x, int y) {
  // The leftmost of a byte's four pixels sits in the two highest bits. For x 5 this takes byte 1
  // of the line and shifts by 4. The position is not checked and must be on the screen.
  const std::uint8_t byte = video[ScanLineOffset(y) + static_cast<std::size_t>(x / 4)];
  return (byte >> (6 - 2 * (x % 4))) & 3;
}

}  // namespace

// The indices and palette stay empty, which tells MapExact that it can go by the colours alone.
SourceImage FromRgb(const PngRgb& image) {
  return {image.width_px, image.height_px, image.pixels, {}, {}};
}

// Keeps the indices beside the colours they stand for, so that MapExact can reuse them. An index
// beyond the palette is an error, as it has no colour to look up.
Result<SourceImage> FromIndexed(const PngIndexed& image) {
  SourceImage source{image.width_px, image.height_px, {}, image.indices, image.palette};
  source.pixels.reserve(image.indices.size());
  for (const std::uint8_t index : image.indices) {
    if (index >= image.palette.size())
      return Error{"palette index " + std::to_string(index) + " lies beyond the palette of " +
                   std::to_string(image.palette.size()) + " colours"};
    source.pixels.push_back(image.palette[index]);
  }
  return source;
}

Result<PixelImage> MapColours(const SourceImage& image, const PictureOptions& options) {
  if (const Result<void> checked = CheckColourOptions(options); !checked) return checked.error();
  // The mappings rely on this: MapExact divides by the width to name a pixel, and the results must
  // hold one value for each position.
  if (image.width_px <= 0 || image.height_px <= 0 ||
      image.pixels.size() !=
          static_cast<std::size_t>(image.width_px) * static_cast<std::size_t>(image.height_px))
    return Error{"the image's pixels do not fill its size " +
                 Size(image.width_px, image.height_px)};
  if (options.mapping == ColourMapping::kNearest) {
    // Nearest mapping would accept any pair of palette and background, so unlike MapExact it has
    // no way to tell which one fits.
    if (!options.palette || !options.background)
      return Error{
          "mapping to the nearest colours needs a palette (0 or 1) and a background "
          "(0 to 15)"};
    return MapNearest(image, *options.background, *options.palette);
  }
  return MapExact(image, options);
}

std::optional<ScreenRectangle> FindRectangle(const PixelImage& image, int at_x_px, int at_y_px) {
  // The edges start inside out, so the first pixel found sets all four. A `right` still at -1
  // means that every pixel is background.
  int left = image.width_px, right = -1, top = image.height_px, bottom = -1;
  for (int y = 0; y < image.height_px; ++y) {
    for (int x = 0; x < image.width_px; ++x) {
      if (image.values[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width_px) +
                       static_cast<std::size_t>(x)] == 0)
        continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return std::nullopt;
  // Rounded out to whole bytes and line pairs, and kept on the screen.
  const int x0 = std::max(0, (at_x_px + left) & ~3);
  // `right` is the last pixel itself, so adding 4 makes the edge exclusive and rounds it up. With
  // the image at 0, left 5 and right 9 give x0 = 4 and x1 = 13 & ~3 = 12, a width of 8.
  const int x1 = std::min(kScreenWidthPx, (at_x_px + right + 4) & ~3);
  const int y0 = std::max(0, (at_y_px + top) & ~1);
  const int y1 = std::min(kScreenHeightPx, (at_y_px + bottom + 2) & ~1);
  if (x0 >= x1 || y0 >= y1) return std::nullopt;
  return ScreenRectangle{x0, y0, x1 - x0, y1 - y0};
}

// Encodes every combination of candidate rectangle and pixel width that the options permit, and
// returns the shortest result. It fails only when none could be encoded, with the first error
// recorded.
Result<PictureFile> MakePictureFile(const PixelImage& image, const PictureOptions& options) {
  if (image.width_px <= 0 || image.height_px <= 0 ||
      image.values.size() !=
          static_cast<std::size_t>(image.width_px) * static_cast<std::size_t>(image.height_px))
    return Error{"the pixel values do not fill the image's size " +
                 Size(image.width_px, image.height_px)};
  if (image.width_px > kScreenWidthPx || image.height_px > kScreenHeightPx)
    return Error{"the image is " + Size(image.width_px, image.height_px) +
                 " pixels, larger than the 320x200 screen"};
  const ScreenRectangle placed{options.at_x_px, options.at_y_px, image.width_px, image.height_px};
  if (!OnScreen(placed))
    return Error{"the image (" + RectangleText(placed) + ") reaches past the 320x200 screen"};
  if (image.palette < 0 || image.palette > 1 || image.background < 0 || image.background > 15)
    return Error{"palette " + std::to_string(image.palette) + " or background " +
                 std::to_string(image.background) + " out of range"};

  const Result<ScreenRectangle> chosen = ChooseRectangle(image, options);
  if (!chosen) return chosen.error();
  // A found rectangle may grow by a byte to an even number of bytes, which
  // double width needs; the byte added is background, as around it.
  std::vector<ScreenRectangle> rectangles = {chosen.value()};
  // Refers to the value in `chosen`, not to the vector's element, which the push_back calls below
  // may move.
  const ScreenRectangle& r = chosen.value();
  if (options.rectangle_choice == RectangleChoice::kFound &&
      options.double_width != DoubleWidthChoice::kNever && r.width_px % 8 != 0) {
    // Grows to the right if there is room, otherwise to the left: x 316 with width 4 becomes x 312
    // with width 8. One side always has room, since a width that is no multiple of 8 is at most
    // 316.
    if (r.x_px + r.width_px + 4 <= kScreenWidthPx) {
      rectangles.push_back({r.x_px, r.y_px, r.width_px + 4, r.height_px});
    } else if (r.x_px >= 4) {
      rectangles.push_back({r.x_px - 4, r.y_px, r.width_px + 4, r.height_px});
    }
  }

  std::optional<PictureFile> best;
  std::optional<Error> first_error;
  for (const ScreenRectangle& rectangle : rectangles) {
    for (const bool double_width : {false, true}) {
      // kNever leaves out the double-width pass and kAlways the single-width one; any other choice
      // tries both.
      if (double_width ? options.double_width == DoubleWidthChoice::kNever
                       : options.double_width == DoubleWidthChoice::kAlways)
        continue;
      if (double_width) {
        const std::string why = WhyNotDoubleWidth(image, options, rectangle);
        if (!why.empty()) {
          // Unequal pairs are an error only when double width was demanded. Otherwise this
          // candidate is dropped and the single-width one stands.
          if (!first_error && options.double_width == DoubleWidthChoice::kAlways)
            first_error = Error{"the picture " + RectangleText(rectangle) +
                                " cannot be drawn double width: " + why};
          continue;
        }
      }
      PictureLayout layout;
      Result<std::vector<std::uint8_t>> bytes =
          Encode(image, options, rectangle, double_width, layout);
      if (!bytes) {
        if (!first_error) first_error = bytes.error();
        continue;
      }
      // On equal length the earlier candidate stays, so the rectangle that was not grown and
      // single width are preferred.
      if (!best || bytes.value().size() < best->bytes.size())
        best = PictureFile{std::move(bytes.value()), rectangle, layout};
    }
  }
  // An error is always present here: every pass the options permit either stores a picture or
  // leaves an error recorded, except a double-width try that was optional, and that follows a
  // single-width one.
  if (!best) return *first_error;
  return std::move(*best);
}

Result<PictureFile> MakePictureFile(const SourceImage& image, const PictureOptions& options) {
  const Result<PixelImage> pixels = MapColours(image, options);
  if (!pixels) return pixels.error();
  return MakePictureFile(pixels.value(), options);
}

// Draws over what the screen already holds, so pictures can be layered. The screen stores pixel
// values, not colours, so earlier pictures take on the background and palette of the last one.
Result<PictureHeader> DrawPictureFile(std::string_view name, std::span<const std::uint8_t> file,
                                      PictureScreen& screen) {
  const Result<PictureBytes> buffer = ReadPicture(name, file);
  if (!buffer) return buffer.error();
  const PictureHeader header = ReadPictureHeader(buffer.value());
  // The masks keep the numbers within the 16 colours and two palettes whatever the header holds: a
  // background of 17 becomes 1.
  screen.background = header.Background & 15;
  screen.palette = header.Palette & 1;
  DrawPictureData(buffer.value(), screen.video);
  return header;
}

// Undoes the offset arithmetic in Encode: at 80 bytes a line, StartOffset 402 gives x 4 * 2 = 8
// and y 2 * 5 = 10. The result may be empty or reach off the screen, so callers check or clip it.
ScreenRectangle HeaderRectangle(const PictureHeader& header) {
  const int start = header.StartOffset;
  // Rounds a part line up to a whole one. With BankLimit 1200 and start 402, (798 + 79) / 80 is 10
  // lines in each bank, or 20 on the screen. A limit before the start gives 0.
  const int lines_a_bank =
      std::max(0, (header.BankLimit - start + kBytesPerScanLine - 1) / kBytesPerScanLine);
  return {4 * (start % kBytesPerScanLine), 2 * (start / kBytesPerScanLine),
          4 * std::max<int>(0, header.RowWidth), 2 * lines_a_bank};
}

// Clips the area to the screen first, which PixelOf needs, and fails if nothing is left.
Result<PngIndexed> ScreenImage(const PictureScreen& screen, const ScreenRectangle& area) {
  const int x0 = std::max(0, area.x_px);
  const int y0 = std::max(0, area.y_px);
  const int x1 = std::min(kScreenWidthPx, area.x_px + area.width_px);
  const int y1 = std::min(kScreenHeightPx, area.y_px + area.height_px);
  if (x0 >= x1 || y0 >= y1) return Error{"the area " + RectangleText(area) + " is off the screen"};
  PngIndexed image;
  image.width_px = x1 - x0;
  image.height_px = y1 - y0;
  // The palette lists the colours in the order of pixel values 0 to 3, so the indices are the
  // values themselves and MapExact can take them back unchanged.
  for (const RgbColour& colour : PixelColours(screen.background, screen.palette))
    image.palette.push_back(colour.Packed());
  image.indices.reserve(static_cast<std::size_t>(image.width_px * image.height_px));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      image.indices.push_back(static_cast<std::uint8_t>(PixelOf(screen.video, x, y)));
  return image;
}

// Draws the file and encodes the screen again with the layout from its own header, so the
// rectangle, colours and pixel width stay as they were and only the encoding is made anew.
Result<std::vector<std::uint8_t>> ReencodePictureFile(std::string_view name,
                                                      std::span<const std::uint8_t> file) {
  PictureScreen screen;
  const Result<PictureHeader> drawn = DrawPictureFile(name, file, screen);
  if (!drawn) return drawn.error();
  const PictureHeader& header = drawn.value();
  const ScreenRectangle r = HeaderRectangle(header);
  // PixelOf reads video memory unchecked, so a header whose rectangle leaves the screen must stop
  // here. Double width also needs whole bytes of halved pixels, as in WhyNotDoubleWidth.
  if (!OnScreen(r) || !OnBounds(r) || (header.DoubleWidth != 0 && r.width_px % 8 != 0))
    return Error{"picture file " + std::string(name) +
                 ": the header describes no rectangle of "
                 "the screen"};
  PictureLayout layout{header.Background, header.Palette, header.StartOffset,
                       r.width_px / 4,    r.height_px,    header.DoubleWidth != 0};
  const int step = layout.double_width ? 2 : 1;
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(r.width_px / step * r.height_px));
  for (int y = r.y_px; y < r.y_px + r.height_px; ++y)
    for (int x = r.x_px; x < r.x_px + r.width_px; x += step)
      pixels.push_back(static_cast<std::uint8_t>(PixelOf(screen.video, x, y)));
  return EncodePicture(layout, pixels);
}

// Reads only the header's fields and draws nothing, so it can describe a picture whose header
// gives no usable rectangle.
Result<std::string> SummarisePictureFile(std::string_view name,
                                         std::span<const std::uint8_t> file) {
  const Result<PictureBytes> buffer = ReadPicture(name, file);
  if (!buffer) return buffer.error();
  const PictureHeader header = ReadPictureHeader(buffer.value());
  const ScreenRectangle r = HeaderRectangle(header);
  std::string line = std::string(name) + ": " + std::to_string(file.size()) + " bytes, ";
  if (r.width_px > 0 && r.height_px > 0) {
    line += RectangleText(r);
  } else {
    line += "no rectangle (StartOffset " + std::to_string(header.StartOffset) + ", BankLimit " +
            std::to_string(header.BankLimit) + ", RowWidth " + std::to_string(header.RowWidth) +
            ")";
  }
  // Values outside the named range are shown as bare numbers, because the name tables have no
  // entry for them. They appear as stored, without the masks DrawPictureFile applies.
  line += ", palette " +
          (header.Palette <= 1 ? PaletteText(header.Palette) : std::to_string(header.Palette));
  line += ", background " + (header.Background <= 15 ? ColourText(header.Background)
                                                     : std::to_string(header.Background));
  line += header.DoubleWidth != 0 ? ", double width" : ", single width";
  // DataLength counts the header and a fixed slack besides the runs, so both are taken off; a
  // length too small for them shows as 0.
  const int runs =
      std::max(0, header.DataLength - kDataLengthSlack - static_cast<int>(kPictureHeaderBytes));
  line += ", DataLength " + std::to_string(header.DataLength) + ", " + std::to_string(runs) +
          " bytes of runs";
  return line;
}

}  // namespace korv::authoring
