#include "hosts/terminal/sixel_encoder.h"

namespace korv {

namespace {

constexpr int kBandRows = 6;
// A sixel character is 0x3F plus six bits, the top pixel in bit 0.
constexpr char kEmptySixel = '?';

int Percent(std::uint8_t level) {
  return (level * 100 + 127) / 255;
}

// Writes the sixel characters of one colour in one band, counting runs. The
// colour is selected (and the previous colour's line ended with "$") only
// once the first painted column is reached, and a run of empty columns at
// the end of the line is dropped: a colour absent from the band costs
// nothing.
class BandLine {
 public:
  BandLine(std::string& out, int colour, bool& band_started)
      : out_(out), colour_(colour), band_started_(band_started) {}

  void Add(char sixel, int count) {
    if (sixel == run_char_) {
      run_count_ += count;
      return;
    }
    Flush();
    run_char_ = sixel;
    run_count_ = count;
  }
  void Finish() {
    if (run_char_ != kEmptySixel) Flush();
  }

 private:
  void Flush() {
    if (run_count_ == 0) return;
    if (!selected_) {
      if (band_started_) out_ += '$';
      out_ += '#';
      AppendDecimal(out_, colour_);
      selected_ = true;
      band_started_ = true;
    }
    // "!n" followed by the character repeats it n times; below four
    // repeats the plain characters are as short.
    if (run_count_ > 3) {
      out_ += '!';
      AppendDecimal(out_, run_count_);
      out_ += run_char_;
    } else {
      out_.append(static_cast<std::size_t>(run_count_), run_char_);
    }
  }

  std::string& out_;
  const int colour_;
  bool& band_started_;
  bool selected_ = false;
  char run_char_ = kEmptySixel;
  int run_count_ = 0;
};

}  // namespace

bool AppendSixel(const IndexedImage& image, const PictureColours& colours, std::string& out,
                 SixelScale scale) {
  if (!image.Valid() || scale.x < 1 || scale.y < 1) return false;
  const int width_px = image.width_px * scale.x;
  const int height_px = image.height_px * scale.y;
  // Aspect 1:1 in the parameters and the raster attributes; background
  // select 1 keeps unpainted pixels transparent.
  out += "\x1bP0;1;0q\"1;1;";
  AppendDecimal(out, width_px);
  out += ';';
  AppendDecimal(out, height_px);
  for (int colour = 0; colour < 4; ++colour) {
    const RgbColour& rgb = colours[static_cast<std::size_t>(colour)];
    out += '#';
    AppendDecimal(out, colour);
    out += ";2;";
    AppendDecimal(out, Percent(rgb.red));
    out += ';';
    AppendDecimal(out, Percent(rgb.green));
    out += ';';
    AppendDecimal(out, Percent(rgb.blue));
  }
  for (int band_top = 0; band_top < height_px; band_top += kBandRows) {
    if (band_top > 0) out += '-';
    // The source row of each of the band's six rows, -1 below the image.
    int source_rows[kBandRows];
    for (int bit = 0; bit < kBandRows; ++bit) {
      const int row = band_top + bit;
      source_rows[bit] = row < height_px ? row / scale.y : -1;
    }
    bool band_started = false;
    for (int colour = 0; colour < 4; ++colour) {
      BandLine line(out, colour, band_started);
      for (int x = 0; x < image.width_px; ++x) {
        int bits = 0;
        for (int bit = 0; bit < kBandRows; ++bit) {
          if (source_rows[bit] >= 0 && image.At(x, source_rows[bit]) == colour) bits |= 1 << bit;
        }
        line.Add(static_cast<char>(kEmptySixel + bits), scale.x);
      }
      line.Finish();
    }
  }
  out += "\x1b\\";
  return true;
}

}  // namespace korv
