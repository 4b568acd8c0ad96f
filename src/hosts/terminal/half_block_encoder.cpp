/*
 * Turns a four-colour picture into terminal text with two colours in each character cell, sending
 * little more than what differs from the last picture. HalfBlockEncoder::Append reduces the image
 * to one palette index a half cell, compares the resulting colours with shown_, and hands the
 * stretches to redraw to a CellWriter. The writer picks glyphs and emits SGR texts that
 * ColourParameters builds, through the nearest-colour searches for the two smaller palettes.
 * Append records its output in shown_ as displayed, so the caller must deliver that output or call
 * Invalidate before the next picture.
 */
#include "hosts/terminal/half_block_encoder.h"

#include <limits>
#include <string_view>

namespace korv {

namespace {

constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};
// The graphics screen's colour number of each of the terminal's 16 colours,
// whose bits are red, green, blue and intensity (the screen's are blue,
// green, red and intensity).
constexpr int kTerminalToScreen[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// The squared distance is enough because the searches only compare. With channels from 0 to 255 it
// is at most 3 * 255 * 255 = 195075, which fits an int.
int Distance(const RgbColour& a, int red, int green, int blue) {
  const int dr = a.red - red;
  const int dg = a.green - green;
  const int db = a.blue - blue;
  return dr * dr + dg * dg + db * db;
}

// The palette index most of the half cell's pixels have; ties go to the
// higher index.
int MajorityIndex(const IndexedImage& image, int left, int top, int width, int height) {
  int counts[4] = {0, 0, 0, 0};
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) ++counts[image.At(x, y)];
  }
  // Starting at 3 and replacing only on a strictly larger count settles the ties: 16 pixels of 0
  // and 16 of 3 in an 8 by 4 half cell give 3.
  int best = 3;
  for (int index = 2; index >= 0; --index) {
    if (counts[index] > counts[best]) best = index;
  }
  return best;
}

// The parameters of one colour's SGR sequence, without the introducer and
// the final "m".
struct SgrParameters {
  // The longest text, such as "48;2;255;255;255", takes 16 characters. Readers go by length, not
  // by a terminating zero.
  char text[24] = {};
  int length = 0;

  void Add(std::string_view part) {
    const std::size_t room = sizeof text - static_cast<std::size_t>(length);
    const std::size_t count = part.size() < room ? part.size() : room;
    part.copy(text + length, count);
    length += static_cast<int>(count);
  }
  void AddNumber(int value) {
    const auto end = std::to_chars(text + length, text + sizeof text, value).ptr;
    length = static_cast<int>(end - text);
  }
};

SgrParameters ColourParameters(ColourDepth depth, const RgbColour& colour, bool background) {
  SgrParameters sgr;
  switch (depth) {
    case ColourDepth::kTrueColour:
      sgr.Add(background ? "48;2;" : "38;2;");
      sgr.AddNumber(colour.red);
      sgr.Add(";");
      sgr.AddNumber(colour.green);
      sgr.Add(";");
      sgr.AddNumber(colour.blue);
      break;
    case ColourDepth::kPalette256:
      sgr.Add(background ? "48;5;" : "38;5;");
      sgr.AddNumber(NearestPalette256(colour));
      break;
    case ColourDepth::kPalette16: {
      const int entry = NearestPalette16(colour);
      // Entries 0-7 count from 30 and 8-15 from 90, which is 82 + 8. Entry 3 gives 33, or 43 as
      // background; entry 12 gives 94, or 104.
      sgr.AddNumber((entry < 8 ? 30 : 82) + (background ? 10 : 0) + entry);
      break;
    }
  }
  return sgr;
}

// Writes cells while remembering the colours the terminal has set, so a
// colour is sent only when it changes. Of the glyphs that show a cell's
// two halves (upper half, lower half, blank, full block) the one needing
// the fewest changes is chosen.
class CellWriter {
 public:
  // All eight texts are built up front, so the palette searches run once for each entry and not at
  // every colour change.
  CellWriter(ColourDepth depth, const PictureColours& colours, std::string& out) : out_(out) {
    for (std::size_t index = 0; index < 4; ++index) {
      foreground_[index] = ColourParameters(depth, colours[index], false);
      background_[index] = ColourParameters(depth, colours[index], true);
    }
  }

  void Cell(int top, int bottom) {
    if (top == bottom) {
      if (background_now_ == top) {
        out_ += ' ';
      } else if (foreground_now_ == top) {
        out_ += "\u2588";
      } else {
        // A space shows no foreground, so -1 keeps the one already set for later cells.
        SetColours(-1, top);
        out_ += ' ';
      }
      return;
    }
    // Each cost counts the colours that would have to be sent. With foreground 1 and background 2
    // set, Cell(2, 1) costs 2 as an upper half and 0 as a lower half, so the lower half goes out
    // with no sequence. Ties take the upper half.
    const int upper_cost = (foreground_now_ != top) + (background_now_ != bottom);
    const int lower_cost = (foreground_now_ != bottom) + (background_now_ != top);
    if (lower_cost < upper_cost) {
      SetColours(bottom, top);
      out_ += "\u2584";
    } else {
      SetColours(top, bottom);
      out_ += "\u2580";
    }
  }

  void MoveTo(int row, int column) {
    out_ += "\x1b[";
    AppendDecimal(out_, row);
    out_ += ';';
    AppendDecimal(out_, column);
    out_ += 'H';
  }

 private:
  // Sets the foreground (unless -1) and the background in one sequence,
  // leaving out what is already set.
  void SetColours(int foreground, int background) {
    const bool set_foreground = foreground >= 0 && foreground != foreground_now_;
    const bool set_background = background != background_now_;
    // Going on with nothing to set would send a bare "\x1b[m", which resets all attributes.
    if (!set_foreground && !set_background) return;
    out_ += "\x1b[";
    if (set_foreground) Append(foreground_[static_cast<std::size_t>(foreground)]);
    if (set_foreground && set_background) out_ += ';';
    if (set_background) Append(background_[static_cast<std::size_t>(background)]);
    out_ += 'm';
    if (set_foreground) foreground_now_ = foreground;
    background_now_ = background;
  }
  void Append(const SgrParameters& sgr) {
    out_.append(sgr.text, static_cast<std::size_t>(sgr.length));
  }

  std::string& out_;
  SgrParameters foreground_[4];
  SgrParameters background_[4];
  // -1 matches no palette index, so a new writer sends the first colours it needs whatever the
  // terminal had before.
  int foreground_now_ = -1;
  int background_now_ = -1;
};

}  // namespace

void AppendColourParameters(ColourDepth depth, const RgbColour& colour, bool background,
                            std::string& out) {
  const SgrParameters sgr = ColourParameters(depth, colour, background);
  out.append(sgr.text, static_cast<std::size_t>(sgr.length));
}

int NearestPalette256(const RgbColour& colour) {
  int best_entry = 16;
  int best_distance = std::numeric_limits<int>::max();
  for (int entry = 16; entry < 256; ++entry) {
    int red, green, blue;
    if (entry < 232) {
      // The cube counts blue fastest and red slowest. Entry 130 is 114 steps in: 114 / 36 = 3, 19
      // % 6 = 1 and 114 % 6 = 0 give 175, 95, 0, the nearest to brown (170, 85, 0).
      red = kCubeLevels[(entry - 16) / 36];
      green = kCubeLevels[(entry - 16) / 6 % 6];
      blue = kCubeLevels[(entry - 16) % 6];
    } else {
      red = green = blue = 8 + 10 * (entry - 232);
    }
    const int distance = Distance(colour, red, green, blue);
    if (distance < best_distance) {
      best_distance = distance;
      best_entry = entry;
    }
  }
  return best_entry;
}

int NearestPalette16(const RgbColour& colour) {
  int best_entry = 0;
  int best_distance = std::numeric_limits<int>::max();
  for (int entry = 0; entry < 16; ++entry) {
    // The table turns the terminal's bit order into the screen's before the lookup: entry 1, the
    // terminal's red, reads screen colour 4.
    const RgbColour& value = kCgaColours[static_cast<std::size_t>(kTerminalToScreen[entry])];
    const int distance = Distance(colour, value.red, value.green, value.blue);
    if (distance < best_distance) {
      best_distance = distance;
      best_entry = entry;
    }
  }
  return best_entry;
}

bool HalfBlockEncoder::Append(const IndexedImage& image, const PictureColours& colours, int top_row,
                              int left_column, std::string& out, const PictureCellMask& covered) {
  // This check comes before any output, and makes the divisions below exact so that the half cells
  // cover the whole image.
  if (!image.Valid() || image.width_px % kPictureAreaColumns != 0 ||
      image.height_px % (2 * kPictureAreaRows) != 0)
    return false;
  const int half_width_px = image.width_px / kPictureAreaColumns;
  const int half_height_px = image.height_px / (2 * kPictureAreaRows);

  // The colour of each half cell, in the order of shown_.
  std::array<std::uint8_t, kHalfCells> halves;
  std::size_t at = 0;
  for (int row = 0; row < kPictureAreaRows; ++row) {
    for (int half = 0; half < 2; ++half) {
      // Half rows count down the picture two to a cell row: with 4 pixel half cells, row 3's
      // bottom half starts at (2 * 3 + 1) * 4 = 28.
      const int top_px = (2 * row + half) * half_height_px;
      for (int column = 0; column < kPictureAreaColumns; ++column) {
        halves[at++] = static_cast<std::uint8_t>(
            MajorityIndex(image, column * half_width_px, top_px, half_width_px, half_height_px));
      }
    }
  }

  // One writer serves the whole picture, because moving the cursor leaves the colours set and they
  // carry over from run to run.
  CellWriter writer(depth_, colours, out);
  bool wrote = false;
  for (int row = 0; row < kPictureAreaRows; ++row) {
    const std::size_t top_at = static_cast<std::size_t>(row) * 2 * kPictureAreaColumns;
    const std::size_t bottom_at = top_at + kPictureAreaColumns;
    auto is_covered = [&](int column) {
      return covered[static_cast<std::size_t>(row * kPictureAreaColumns + column)];
    };
    // Colours are compared, not indices, so a palette change alone redraws the cells that use the
    // changed entry.
    auto changed = [&](int column) {
      const std::size_t c = static_cast<std::size_t>(column);
      return !shown_valid_ || shown_[top_at + c] != colours[halves[top_at + c]].Packed() ||
             shown_[bottom_at + c] != colours[halves[bottom_at + c]].Packed();
    };
    // Each run of uncovered cells is sent from its first changed cell to
    // its last.
    for (int start = 0; start < kPictureAreaColumns;) {
      if (is_covered(start)) {
        ++start;
        continue;
      }
      int end = start;
      while (end < kPictureAreaColumns && !is_covered(end)) ++end;
      int first = start;
      while (first < end && !changed(first)) ++first;
      if (first < end) {
        // This search needs no lower bound, since the cell at first is known to have changed.
        int last = end - 1;
        while (!changed(last)) --last;
        writer.MoveTo(top_row + row, left_column + first);
        // Unchanged cells in between are sent again, so one cursor move serves the run: changes at
        // columns 2 and 7 send 2 to 7.
        for (int column = first; column <= last; ++column) {
          const std::size_t c = static_cast<std::size_t>(column);
          writer.Cell(halves[top_at + c], halves[bottom_at + c]);
        }
        wrote = true;
      }
      start = end;
    }
  }
  if (wrote) out += "\x1b[0m";
  for (std::size_t half = 0; half < kHalfCells; ++half) {
    // Folds both halves onto their cell's bit in the mask. With 40 columns, half 130 is in row 1's
    // bottom half: 130 / 80 * 40 + 130 % 40 = 50, which is row 1, column 10.
    const std::size_t cell =
        half / (2 * kPictureAreaColumns) * kPictureAreaColumns + half % kPictureAreaColumns;
    // kNotShown has bits above the 24 of a colour, so a covered cell compares as changed once it
    // is uncovered.
    shown_[half] = covered[cell] ? kNotShown : colours[halves[half]].Packed();
  }
  shown_valid_ = true;
  return true;
}

}  // namespace korv
