#pragma once
// Writes picture files: packs pixels into video-memory bytes in the order the
// decoder fills a rectangle (even scan lines, then odd ones), run-length
// encodes them and adds the picture header and the memory-image header. Used
// by the tools that make pictures and by the tests.

#include <cstdint>
#include <span>
#include <vector>

#include "base/result.h"

namespace korv {

// Where a picture goes and how it looks.
struct PictureLayout {
  int background = 0;         // colour number 0 to 15 of pixel value 0
  int palette = 1;            // 0: green, red, brown; 1: cyan, magenta, white
  int start_offset = 0;       // even-bank offset of the top-left byte
  int row_width_bytes = 80;   // bytes of video memory a scan line of the picture
  int scan_lines = 160;       // an even number
  bool double_width = false;  // each data byte is drawn twice as wide
};

// The shortest run-length data of the bytes over every split into repeat
// runs (control byte 128 + n - 1 and the byte, for n identical bytes) and
// literal runs (control byte n - 1 and the n bytes), at most 128 bytes a
// run.
std::vector<std::uint8_t> EncodeRuns(std::span<const std::uint8_t> bytes);

// The whole picture file for pixels (values 0 to 3, row by row from the top):
// 4 * row_width_bytes pixels a row, or half as many with double_width.
// Fails when the layout leaves the picture area's video memory or the data
// does not fit the decoder's 10,002-byte buffer.
Result<std::vector<std::uint8_t>> EncodePicture(const PictureLayout& layout,
                                                std::span<const std::uint8_t> pixels);

}  // namespace korv
