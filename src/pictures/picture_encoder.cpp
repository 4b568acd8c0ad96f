#include "pictures/picture_encoder.h"

#include <algorithm>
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

}  // namespace

std::vector<std::uint8_t> EncodeRuns(std::span<const std::uint8_t> bytes) {
  // Shortest encoding by dynamic programming over the suffixes: step[i]
  // holds the cost of the best encoding of bytes i to the end and the run
  // that starts it. That cost never grows as the suffix shrinks (dropping
  // the first byte of an encoding's first run keeps it valid and no
  // longer), so of the repeat runs from i only the longest need be tried;
  // literal runs are tried at every length.
  struct Step {
    std::uint32_t cost = 0;
    std::uint8_t length = 0;  // bytes of the run starting here, 1 to 128
    bool repeat = false;
  };
  const std::size_t n = bytes.size();
  std::vector<Step> step(n + 1);
  std::size_t same = 0;  // identical bytes from i on, counted from the end
  for (std::size_t i = n; i-- > 0;) {
    same = (i + 1 < n && bytes[i + 1] == bytes[i]) ? same + 1 : 1;
    const std::size_t repeat = std::min(same, kLongestRun);
    Step best{static_cast<std::uint32_t>(2 + step[i + repeat].cost),
              static_cast<std::uint8_t>(repeat), true};
    const std::size_t longest = std::min(n - i, kLongestRun);
    for (std::size_t length = 1; length <= longest; ++length) {
      const auto cost = static_cast<std::uint32_t>(1 + length + step[i + length].cost);
      if (cost < best.cost) best = {cost, static_cast<std::uint8_t>(length), false};
    }
    step[i] = best;
  }

  std::vector<std::uint8_t> runs;
  runs.reserve(step[0].cost);
  for (std::size_t at = 0; at < n; at += step[at].length) {
    const Step& run = step[at];
    if (run.repeat) {
      runs.push_back(static_cast<std::uint8_t>(128 + run.length - 1));
      runs.push_back(bytes[at]);
    } else {
      runs.push_back(static_cast<std::uint8_t>(run.length - 1));
      runs.insert(runs.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                  bytes.begin() + static_cast<std::ptrdiff_t>(at + run.length));
    }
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
    return Error{"picture data of " + std::to_string(end) + " bytes (" +
                 std::to_string(runs.size()) +
                 " of them run-length data) is more than the 10,002 bytes a picture holds"};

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
