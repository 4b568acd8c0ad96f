#include "pictures/picture_encoder.h"

#include <string>

#include "pictures/picture_file.h"
#include "platform/graphics.h"

namespace korv {

namespace {

constexpr std::size_t kLongestRun = 128;

void AppendWord(std::vector<std::uint8_t>& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

std::size_t SameBytesFrom(std::span<const std::uint8_t> bytes, std::size_t at) {
  std::size_t n = 1;
  while (at + n < bytes.size() && n < kLongestRun && bytes[at + n] == bytes[at]) ++n;
  return n;
}

}  // namespace

std::vector<std::uint8_t> EncodeRuns(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> runs;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t same = SameBytesFrom(bytes, at);
    if (same >= 2) {
      runs.push_back(static_cast<std::uint8_t>(128 + same - 1));
      runs.push_back(bytes[at]);
      at += same;
      continue;
    }
    // A literal run goes on until two identical bytes follow, which a repeat
    // run holds more cheaply.
    std::size_t length = 1;
    while (at + length < bytes.size() && length < kLongestRun &&
           SameBytesFrom(bytes, at + length) < 2)
      ++length;
    runs.push_back(static_cast<std::uint8_t>(length - 1));
    runs.insert(runs.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  }
  return runs;
}

Result<std::vector<std::uint8_t>> EncodePicture(const PictureLayout& layout,
                                                std::span<const std::uint8_t> pixels) {
  const int width_bytes = layout.row_width_bytes;
  const int column = layout.start_offset % kBytesPerScanLine;
  const int lines_per_bank = layout.scan_lines / 2;
  if (layout.start_offset < 0 || width_bytes <= 0 || column + width_bytes > kBytesPerScanLine ||
      layout.scan_lines <= 0 || layout.scan_lines % 2 != 0 ||
      layout.start_offset + kBytesPerScanLine * lines_per_bank >
          kBytesPerScanLine * (kScreenHeightPx / 2) ||
      (layout.double_width && width_bytes % 2 != 0))
    return Error{"picture layout does not describe a rectangle of the screen"};
  if (layout.background < 0 || layout.background > 15 || layout.palette < 0 || layout.palette > 1)
    return Error{"background colour outside 0 to 15 or palette other than 0 and 1"};
  const int data_bytes_a_row = layout.double_width ? width_bytes / 2 : width_bytes;
  const std::size_t pixels_a_row = 4u * static_cast<std::size_t>(data_bytes_a_row);
  if (pixels.size() != pixels_a_row * static_cast<std::size_t>(layout.scan_lines))
    return Error{"pixel count " + std::to_string(pixels.size()) + " does not fill the picture"};

  // Packs the even scan lines, then the odd ones.
  std::vector<std::uint8_t> data;
  data.reserve(static_cast<std::size_t>(data_bytes_a_row * layout.scan_lines));
  for (int bank = 0; bank < 2; ++bank) {
    for (int line = bank; line < layout.scan_lines; line += 2) {
      const std::uint8_t* row = pixels.data() + pixels_a_row * static_cast<std::size_t>(line);
      for (std::size_t x = 0; x < pixels_a_row; x += 4) {
        data.push_back(static_cast<std::uint8_t>(((row[x] & 3) << 6) | ((row[x + 1] & 3) << 4) |
                                                 ((row[x + 2] & 3) << 2) | (row[x + 3] & 3)));
      }
    }
  }
  const std::vector<std::uint8_t> runs = EncodeRuns(data);
  const std::size_t end = kPictureHeaderBytes + runs.size();
  if (end > kPictureBufferBytes)
    return Error{"picture data of " + std::to_string(end) + " bytes exceeds 10002"};

  std::vector<std::uint8_t> file;
  file.reserve(kImageFileHeaderBytes + end);
  file.push_back(kMemoryImageMark);
  AppendWord(file, 0xB800);  // where such an image was taken: the video memory
  AppendWord(file, 0);
  AppendWord(file, static_cast<unsigned>(end));
  AppendWord(file, static_cast<unsigned>(end) + kDataLengthSlack);
  file.push_back(static_cast<std::uint8_t>(layout.background));
  file.push_back(0);
  file.push_back(static_cast<std::uint8_t>(layout.palette));
  file.push_back(0);
  AppendWord(file, layout.double_width ? 1 : 0);
  AppendWord(file, static_cast<unsigned>(layout.start_offset));
  AppendWord(file, static_cast<unsigned>(layout.start_offset + kBytesPerScanLine * lines_per_bank));
  AppendWord(file, static_cast<unsigned>(width_bytes));
  AppendWord(file, 0);
  file.insert(file.end(), runs.begin(), runs.end());
  return file;
}

}  // namespace korv
