#pragma once
// Pictures for the terminal tests: a picture of the sample adventure drawn
// into video memory, a made-up picture whose half cells have known
// majorities, and a small reader of the cells that escape sequences paint.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/posix/host_file_system.h"
#include "hosts/terminal/picture_image.h"
#include "pictures/picture_file.h"

namespace korv::testing {

struct ScreenPicture {
  VideoMemory video{};
  PictureColours colours{};
  PictureAreaPixels pixels{};
  IndexedImage Image() const { return PictureAreaImage(pixels); }
};

// Picture `name` ("R001.PAK") of the sample adventure, as the game draws it.
inline ScreenPicture ExamplePicture(const std::string& name) {
  ScreenPicture picture;
  HostFileSystem files(KORV_SOURCE_DIR "/examples/lighthouse");
  PictureBytes buffer{};
  if (!ReadPictureFile(files, name, buffer)) {
    ADD_FAILURE() << "cannot read " << name;
    return picture;
  }
  const PictureHeader header = ReadPictureHeader(buffer);
  DrawPictureData(buffer, picture.video);
  picture.colours = PixelColours(header.Background, header.Palette);
  UnpackPictureArea(picture.video, picture.pixels);
  return picture;
}

inline std::uint32_t Packed(const RgbColour& colour) {
  return static_cast<std::uint32_t>(colour.red << 16 | colour.green << 8 | colour.blue);
}

// The palette index that fills most of half cell (column, half row) of the
// made-up picture: a pattern that gives every pairing of top and bottom
// colours.
inline int MadeUpHalfIndex(int column, int half_row) {
  return (column + half_row * (half_row / 2 + 1)) % 4;
}

// A 320 by 160 picture of 8 by 4 pixel half cells, each filled with
// MadeUpHalfIndex but for a few pixels of other values (fewer than the
// filling). Half cell (0, 0) is a tie of 16 pixels of 0 and 16 of 2.
inline ScreenPicture MadeUpPicture() {
  ScreenPicture picture;
  picture.colours = PixelColours(1, 0);  // blue; green, red, brown
  for (int y = 0; y < kPictureAreaHeightPx; ++y) {
    for (int x = 0; x < kPictureAreaWidthPx; ++x) {
      const int column = x / 8;
      const int half_row = y / 4;
      int value = MadeUpHalfIndex(column, half_row);
      // Two stray pixels of each other value in every half cell.
      const int inside = (y % 4) * 8 + x % 8;
      if (inside == 9 || inside == 18) value = (value + 1) % 4;
      if (inside == 13 || inside == 30) value = (value + 2) % 4;
      if (inside == 3 || inside == 20) value = (value + 3) % 4;
      if (column == 0 && half_row == 0) value = inside < 16 ? 0 : 2;
      picture.pixels[static_cast<std::size_t>(y * kPictureAreaWidthPx + x)] =
          static_cast<std::uint8_t>(value);
    }
  }
  return picture;
}

// The bytes of base64 text (the kitty graphics protocol's payloads).
inline std::vector<std::uint8_t> DecodeBase64(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  unsigned group = 0;
  int bits = 0;
  for (char c : text) {
    int value;
    if (c >= 'A' && c <= 'Z')
      value = c - 'A';
    else if (c >= 'a' && c <= 'z')
      value = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      value = c - '0' + 52;
    else if (c == '+')
      value = 62;
    else if (c == '/')
      value = 63;
    else if (c == '=')
      continue;
    else {
      ADD_FAILURE() << "not base64: " << c;
      return {};
    }
    group = (group << 6) | static_cast<unsigned>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<std::uint8_t>(group >> bits));
    }
  }
  return bytes;
}

// Applies cursor moves, colour changes and the four half-block glyphs to a
// grid of half-cell colours (0xRRGGBB, or the palette entry for the 256- and
// 16-colour forms: kIndexed marks those). Anything else fails the read.
class HalfCellReader {
 public:
  static constexpr std::uint32_t kIndexed = 1u << 31;
  static constexpr std::uint32_t kUnset = 0xFFFFFFFF;

  // The half cells of terminal row `row` (1-based), top halves then bottom
  // halves, from column 1 to `columns`.
  std::map<int, std::vector<std::uint32_t>> rows;
  int columns = 40;
  std::vector<std::string> errors;
  int moves = 0;

  void Read(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
      if (bytes.substr(at, 2) == "\x1b[") {
        std::size_t end = at + 2;
        while (end < bytes.size() &&
               (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';'))
          ++end;
        if (end == bytes.size()) return Fail("unfinished sequence");
        Sequence(Numbers(bytes.substr(at + 2, end - at - 2)), bytes[end]);
        at = end + 1;
      } else if (bytes.substr(at, 3) == "\u2580") {
        Put(foreground_, background_);
        at += 3;
      } else if (bytes.substr(at, 3) == "\u2584") {
        Put(background_, foreground_);
        at += 3;
      } else if (bytes.substr(at, 3) == "\u2588") {
        Put(foreground_, foreground_);
        at += 3;
      } else if (bytes[at] == ' ') {
        Put(background_, background_);
        at += 1;
      } else {
        return Fail("unexpected byte " + std::to_string(static_cast<unsigned char>(bytes[at])));
      }
    }
  }

  std::uint32_t Half(int row, int column, int half) const {
    const auto found = rows.find(row);
    if (found == rows.end()) return kUnset;
    return found->second[static_cast<std::size_t>(half * columns + column - 1)];
  }

 private:
  static std::vector<int> Numbers(std::string_view text) {
    std::vector<int> numbers(1, 0);
    for (char c : text) {
      if (c == ';')
        numbers.push_back(0);
      else
        numbers.back() = numbers.back() * 10 + (c - '0');
    }
    return numbers;
  }

  void Sequence(const std::vector<int>& numbers, char final) {
    if (final == 'H') {
      if (numbers.size() != 2) return Fail("cursor move without two numbers");
      row_ = numbers[0];
      column_ = numbers[1];
      ++moves;
      return;
    }
    if (final != 'm') return Fail(std::string("unexpected sequence ") + final);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      const int n = numbers[i];
      std::uint32_t* target = nullptr;
      if (n == 38 || n == 48) {
        target = n == 38 ? &foreground_ : &background_;
        if (i + 1 < numbers.size() && numbers[i + 1] == 2 && i + 4 < numbers.size()) {
          *target = static_cast<std::uint32_t>(numbers[i + 2] << 16 | numbers[i + 3] << 8 |
                                               numbers[i + 4]);
          i += 4;
        } else if (i + 2 < numbers.size() && numbers[i + 1] == 5) {
          *target = kIndexed | static_cast<std::uint32_t>(numbers[i + 2]);
          i += 2;
        } else {
          return Fail("malformed colour");
        }
      } else if (n >= 30 && n <= 37) {
        foreground_ = kIndexed | static_cast<std::uint32_t>(n - 30);
      } else if (n >= 90 && n <= 97) {
        foreground_ = kIndexed | static_cast<std::uint32_t>(n - 82);
      } else if (n >= 40 && n <= 47) {
        background_ = kIndexed | static_cast<std::uint32_t>(n - 40);
      } else if (n >= 100 && n <= 107) {
        background_ = kIndexed | static_cast<std::uint32_t>(n - 92);
      } else if (n == 0) {
        foreground_ = background_ = kUnset;
      } else {
        return Fail("unexpected attribute " + std::to_string(n));
      }
    }
  }

  void Put(std::uint32_t top, std::uint32_t bottom) {
    if (row_ < 1 || column_ < 1 || column_ > columns) return Fail("cell outside the grid");
    if (top == kUnset || bottom == kUnset) return Fail("cell drawn without a colour");
    auto& cells = rows[row_];
    cells.resize(static_cast<std::size_t>(2 * columns), kUnset);
    cells[static_cast<std::size_t>(column_ - 1)] = top;
    cells[static_cast<std::size_t>(columns + column_ - 1)] = bottom;
    ++column_;
  }

  void Fail(const std::string& error) { errors.push_back(error); }

  int row_ = 0;
  int column_ = 0;
  std::uint32_t foreground_ = kUnset;
  std::uint32_t background_ = kUnset;
};

}  // namespace korv::testing
