#include "pictures/picture_file.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace korv {

namespace {

constexpr std::int64_t kVideoBytes = static_cast<std::int64_t>(kVideoMemoryBytes);
constexpr std::int64_t kOddBank = static_cast<std::int64_t>(kOddBankOffset);

// A data byte widened for DoubleWidth pictures: pixels q0 q1 q2 q3 become the
// two bytes q0 q0 q1 q1 (high byte) and q2 q2 q3 q3 (low byte).
constexpr std::array<std::uint16_t, 256> MakeDoubledBytes() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    unsigned doubled = 0;
    for (int pixel = 0; pixel < 4; ++pixel) {
      const unsigned value = (byte >> (6 - 2 * pixel)) & 3u;
      doubled |= ((value << 2) | value) << (12 - 4 * pixel);
    }
    table[byte] = static_cast<std::uint16_t>(doubled);
  }
  return table;
}
constexpr std::array<std::uint16_t, 256> kDoubledBytes = MakeDoubledBytes();

// Reads until the span is full; false on a read error or an early end.
bool ReadFully(InputFile& file, std::span<std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const std::optional<std::size_t> got = file.Read(bytes);
    if (!got || *got == 0) return false;
    bytes = bytes.subspan(std::min(*got, bytes.size()));
  }
  return true;
}

// Where the decoder writes: `out` is the offset of the last byte written and
// `left` the bytes still to write in the current row, as in the put step of
// the format. They are kept wide so that no header can make them wrap, and
// passed by value so that they stay in registers in the decoding loop.
// `row_start` is where the current row began: row starts never go back, so
// once one lies past video memory nothing more can be written.
struct Cursor {
  std::int64_t out = 0;
  std::int64_t left = 0;
  std::int64_t row_start = 0;
};

// The picture's rectangle as the header gives it.
struct Rectangle {
  bool double_width = false;
  std::int64_t start = 0;
  std::int64_t bank_limit = 0;
  std::int64_t row_width = 0;
};

void Store(VideoMemory& video, std::int64_t offset, std::uint8_t byte) {
  if (offset >= 0 && offset < kVideoBytes) video[static_cast<std::size_t>(offset)] = byte;
}

// The row is full: moves the cursor to just before the next row, two scan
// lines down, or to the first odd scan line after the last even one. False
// when the next row would lie past the rectangle in the odd bank: the byte
// being put is then dropped.
bool StartNextRow(const Rectangle& r, Cursor& c) {
  std::int64_t next = c.out + 1 + kBytesPerScanLine - r.row_width;
  c.left = r.row_width;
  const bool odd_bank = next > kOddBank;
  if (next >= (odd_bank ? r.bank_limit + kOddBank : r.bank_limit)) {
    if (odd_bank) {
      c.out = next;
      c.row_start = next + 1;
      return false;
    }
    next = r.start + kOddBank;
  }
  c.out = next - 1;
  c.row_start = next;
  return true;
}

// Writes `count` data bytes from out + 1 on, whatever is left of the row,
// dropping what falls outside video memory.
void Write(const Rectangle& r, VideoMemory& video, Cursor& c, const std::uint8_t* data,
           std::int64_t count, bool repeat) {
  const std::int64_t first = c.out + 1;
  const std::int64_t size = r.double_width ? 2 * count : count;
  c.out += size;
  c.left -= size;
  if (!r.double_width) {
    const std::int64_t from = std::max<std::int64_t>(0, -first);
    const std::int64_t to = std::min(count, kVideoBytes - first);
    if (from >= to) return;
    std::uint8_t* target = video.data() + first + from;
    const auto n = static_cast<std::size_t>(to - from);
    if (repeat) {
      std::memset(target, data[0], n);
    } else {
      std::memcpy(target, data + from, n);
    }
    return;
  }
  for (std::int64_t i = 0; i < count; ++i) {
    const std::uint16_t doubled = kDoubledBytes[data[repeat ? 0 : i]];
    Store(video, first + 2 * i, static_cast<std::uint8_t>(doubled >> 8));
    Store(video, first + 2 * i + 1, static_cast<std::uint8_t>(doubled & 0xFF));
  }
}

// Puts `count` data bytes (those from `data` on, or `data[0]` again and
// again for a repeat run) with every rule of the put step: row ends, the
// change of bank, the end of the rectangle, double width and writes outside
// video memory.
[[gnu::noinline]] Cursor PutAnyRun(const Rectangle& r, VideoMemory& video, Cursor c,
                                   const std::uint8_t* data, std::int64_t count, bool repeat) {
  while (count > 0 && c.row_start < kVideoBytes) {
    std::int64_t chunk = 1;
    if (c.left <= 0) {
      if (!StartNextRow(r, c)) {
        --count;
        if (!repeat) ++data;
        continue;
      }
    } else {
      chunk = std::min(count, r.double_width ? (c.left + 1) / 2 : c.left);
    }
    Write(r, video, c, data, chunk, repeat);
    count -= chunk;
    if (!repeat) data += chunk;
  }
  return c;
}

// True when a plain run of `count` bytes fits in the current row and inside
// video memory: the common case, copied directly.
bool FitsInRow(const Rectangle& r, const Cursor& c, std::int64_t count) {
  return !r.double_width && count <= c.left && c.out >= -1 && c.out + count < kVideoBytes;
}

}  // namespace

PictureHeader ReadPictureHeader(const PictureBytes& buffer) {
  PictureHeader header;
  header.DataLength = BufferWord(buffer, 0);
  header.Background = buffer[2];
  header.Palette = buffer[4];
  header.DoubleWidth = BufferWord(buffer, 3);
  header.StartOffset = BufferWord(buffer, 4);
  header.BankLimit = BufferWord(buffer, 5);
  header.RowWidth = static_cast<std::int16_t>(BufferWord(buffer, 6));
  return header;
}

Result<void> ReadPictureFile(FileSystem& files, std::string_view name, PictureBytes& buffer) {
  const std::optional<std::string> found = files.FindName(name);
  if (!found) return Error{"picture file " + std::string(name) + " not found"};
  std::unique_ptr<InputFile> file = files.Open(*found);
  if (!file) return Error{"picture file " + *found + ": " + files.OpenProblem()};
  std::array<std::uint8_t, kImageFileHeaderBytes> image_header{};
  if (!ReadFully(*file, image_header))
    return Error{"picture file " + *found + ": shorter than its 7-byte header"};
  if (image_header[0] != kMemoryImageMark)
    return Error{"picture file " + *found + ": first byte is not 0xFD"};
  const std::size_t length = static_cast<std::size_t>(image_header[5] | (image_header[6] << 8));
  if (length == 0 || length > kPictureBufferBytes)
    return Error{"picture file " + *found + ": data length " + std::to_string(length) +
                 " outside 1 to 10002"};
  if (!ReadFully(*file, std::span<std::uint8_t>(buffer.data(), length)))
    return Error{"picture file " + *found + ": shorter than its data length " +
                 std::to_string(length)};
  return {};
}

void DrawPictureData(const PictureBytes& buffer, VideoMemory& video) {
  const PictureHeader header = ReadPictureHeader(buffer);
  // The last control byte used is the one before DataLength - 8, compared as
  // unsigned 16-bit numbers (so a DataLength below 8 sets no end of its own).
  const std::size_t end =
      static_cast<std::uint16_t>(header.DataLength - static_cast<unsigned>(kDataLengthSlack));
  const Rectangle r{header.DoubleWidth != 0, header.StartOffset, header.BankLimit, header.RowWidth};
  Cursor c{r.start - 1, r.row_width, r.start};
  std::uint8_t* const screen = video.data();
  std::size_t p = kPictureHeaderBytes;
  while (p < buffer.size()) {
    const std::uint8_t control = buffer[p++];
    if (p > end) break;
    if (control < 128) {
      const std::size_t count = control + 1u;
      const auto available = static_cast<std::int64_t>(std::min(count, buffer.size() - p));
      if (FitsInRow(r, c, available)) {
        std::memcpy(screen + c.out + 1, &buffer[p], static_cast<std::size_t>(available));
        c.out += available;
        c.left -= available;
      } else {
        c = PutAnyRun(r, video, c, &buffer[p], available, false);
      }
      p += count;
    } else {
      if (p >= buffer.size()) break;
      const std::int64_t count = control - 127;
      if (FitsInRow(r, c, count)) {
        std::memset(screen + c.out + 1, buffer[p], static_cast<std::size_t>(count));
        c.out += count;
        c.left -= count;
      } else {
        c = PutAnyRun(r, video, c, &buffer[p], count, true);
      }
      ++p;
    }
  }
}

void DecodePicture(const PictureBytes& buffer, Graphics& graphics) {
  const PictureHeader header = ReadPictureHeader(buffer);
  graphics.SetBackground(header.Background);
  graphics.SetPalette(header.Palette);
  DrawPictureData(buffer, graphics.Video());
  graphics.PictureChanged();
}

}  // namespace korv
