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

// The output side of the decoder: places data bytes in the picture's
// rectangle row by row, moving two scan lines down at each row end and from
// the even bank to the odd one after the last even row. `out` is the offset
// of the last byte written and `left` the bytes still to write in the row,
// as in the put step of the format. Offsets are kept wide so that no header
// can make them wrap; only writes inside video memory take place.
class RectangleWriter {
 public:
  RectangleWriter(const PictureHeader& header, VideoMemory& video)
      : video_(video),
        double_width_(header.DoubleWidth != 0),
        start_(header.StartOffset),
        bank_limit_(header.BankLimit),
        row_width_(header.RowWidth),
        out_(start_ - 1),
        left_(row_width_) {}

  // Puts `count` data bytes: the bytes from `data` on, or `data[0]` again
  // and again for a repeat run.
  void Put(const std::uint8_t* data, std::int64_t count, bool repeat) {
    while (count > 0) {
      std::int64_t chunk = 1;
      if (left_ <= 0) {
        if (!StartNextRow()) {
          // Past the odd bank's limit: this byte is dropped.
          --count;
          if (!repeat) ++data;
          continue;
        }
      } else {
        chunk = std::min(count, double_width_ ? (left_ + 1) / 2 : left_);
      }
      Write(data, chunk, repeat);
      count -= chunk;
      if (!repeat) data += chunk;
    }
  }

 private:
  // The row is full: moves `out` to just before the next row. False when the
  // next row would lie past the rectangle in the odd bank.
  bool StartNextRow() {
    std::int64_t next = out_ + 1 + kBytesPerScanLine - row_width_;
    left_ = row_width_;
    const bool odd_bank = next > kOddBank;
    if (next >= (odd_bank ? bank_limit_ + kOddBank : bank_limit_)) {
      if (odd_bank) {
        out_ = next;
        return false;
      }
      next = start_ + kOddBank;
    }
    out_ = next - 1;
    return true;
  }

  // Writes `count` data bytes from out + 1 on; the row end is not looked at.
  void Write(const std::uint8_t* data, std::int64_t count, bool repeat) {
    const std::int64_t first = out_ + 1;
    const std::int64_t size = double_width_ ? 2 * count : count;
    out_ += size;
    left_ -= size;
    const bool inside = first >= 0 && first + size <= kVideoBytes;
    std::uint8_t* video = video_.data();
    if (!double_width_ && inside) {
      if (repeat) {
        std::memset(video + first, data[0], static_cast<std::size_t>(count));
      } else {
        std::memcpy(video + first, data, static_cast<std::size_t>(count));
      }
      return;
    }
    for (std::int64_t i = 0; i < count; ++i) {
      const std::uint8_t byte = data[repeat ? 0 : i];
      if (!double_width_) {
        Store(first + i, byte);
      } else {
        const std::uint16_t doubled = kDoubledBytes[byte];
        Store(first + 2 * i, static_cast<std::uint8_t>(doubled >> 8));
        Store(first + 2 * i + 1, static_cast<std::uint8_t>(doubled & 0xFF));
      }
    }
  }

  void Store(std::int64_t offset, std::uint8_t byte) {
    if (offset >= 0 && offset < kVideoBytes) video_[static_cast<std::size_t>(offset)] = byte;
  }

  VideoMemory& video_;
  const bool double_width_;
  const std::int64_t start_;
  const std::int64_t bank_limit_;
  const std::int64_t row_width_;
  std::int64_t out_;
  std::int64_t left_;
};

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
  std::unique_ptr<InputFile> file = found ? files.Open(*found) : nullptr;
  if (!file) return Error{"picture file " + std::string(name) + " not found"};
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
  RectangleWriter writer(header, video);
  std::size_t p = kPictureHeaderBytes;
  while (p < buffer.size()) {
    const std::uint8_t control = buffer[p++];
    if (p > end) break;
    if (control < 128) {
      const std::size_t count = control + 1u;
      const std::size_t available = std::min(count, buffer.size() - p);
      writer.Put(&buffer[p], static_cast<std::int64_t>(available), false);
      p += count;
    } else {
      if (p >= buffer.size()) break;
      writer.Put(&buffer[p], control - 127, true);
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
