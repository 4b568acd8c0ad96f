#pragma once
// Helpers for the picture tests: picture buffers built from header values
// and run-length data, picture files, and the offset of a pixel row in the
// interlaced video memory worked out from the screen's layout.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hosts/memory/memory_file_system.h"
#include "pictures/picture_encoder.h"
#include "pictures/picture_file.h"

namespace korv::testing {

struct TestHeader {
  int data_length = -1;  // -1: just after the runs, plus 8
  int background = 0;
  int palette = 1;
  int double_width = 0;
  int start_offset = 0;
  int bank_limit = 6400;
  int row_width = 80;
};

inline PictureBytes MakeBuffer(const TestHeader& h, const std::vector<std::uint8_t>& runs) {
  PictureBytes buffer{};
  const int data_length =
      h.data_length >= 0 ? h.data_length : static_cast<int>(kPictureHeaderBytes + runs.size()) + 8;
  SetBufferWord(buffer, 0, static_cast<std::uint16_t>(data_length));
  buffer[2] = static_cast<std::uint8_t>(h.background);
  buffer[4] = static_cast<std::uint8_t>(h.palette);
  SetBufferWord(buffer, 3, static_cast<std::uint16_t>(h.double_width));
  SetBufferWord(buffer, 4, static_cast<std::uint16_t>(h.start_offset));
  SetBufferWord(buffer, 5, static_cast<std::uint16_t>(h.bank_limit));
  SetBufferWord(buffer, 6, static_cast<std::uint16_t>(h.row_width));
  for (std::size_t i = 0; i < runs.size() && kPictureHeaderBytes + i < buffer.size(); ++i)
    buffer[kPictureHeaderBytes + i] = runs[i];
  return buffer;
}

// A memory-image file holding the first `length` bytes of the data.
inline std::string ImageFile(const std::vector<std::uint8_t>& data, int length) {
  std::string file = {static_cast<char>(0xFD),
                      0,
                      static_cast<char>(0xB8),
                      0,
                      0,
                      static_cast<char>(length & 0xFF),
                      static_cast<char>((length >> 8) & 0xFF)};
  file.append(data.begin(), data.end());
  return file;
}

// The video-memory offset of byte column `column` of scan line `line`.
inline std::size_t VideoOffset(int line, int column) {
  return static_cast<std::size_t>((line % 2) * 8192 + 80 * (line / 2) + column);
}

// A picture file of one colour: every pixel of the rectangle has `value`.
inline std::string SolidPictureFile(int value, int background = 0, int palette = 1,
                                    int start_offset = 0, int row_width_bytes = 80,
                                    int scan_lines = 160) {
  PictureLayout layout;
  layout.background = background;
  layout.palette = palette;
  layout.start_offset = start_offset;
  layout.row_width_bytes = row_width_bytes;
  layout.scan_lines = scan_lines;
  const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(4 * row_width_bytes * scan_lines),
                                         static_cast<std::uint8_t>(value));
  const auto file = EncodePicture(layout, pixels);
  return std::string(file.value().begin(), file.value().end());
}

// A file system that counts name lookups and opens, and the bytes read.
class CountingFileSystem : public FileSystem {
 public:
  MemoryFileSystem inner;
  int lookups = 0;
  int opens = 0;
  std::size_t bytes_read = 0;

  void ChangeDirectory(std::string_view path) override { inner.ChangeDirectory(path); }
  std::optional<std::string> FindByPattern(std::string_view pattern) override {
    return inner.FindByPattern(pattern);
  }
  std::optional<std::string> FindName(std::string_view name) override {
    ++lookups;
    return inner.FindName(name);
  }
  std::unique_ptr<InputFile> Open(std::string_view name) override {
    ++opens;
    std::unique_ptr<InputFile> file = inner.Open(name);
    if (!file) return file;
    return std::make_unique<CountingFile>(std::move(file), bytes_read);
  }
  WriteOutcome WriteWhole(std::string_view name, std::span<const std::uint8_t> bytes) override {
    return inner.WriteWhole(name, bytes);
  }

 private:
  class CountingFile : public InputFile {
   public:
    CountingFile(std::unique_ptr<InputFile> file, std::size_t& count)
        : file_(std::move(file)), count_(count) {}
    std::optional<std::size_t> Read(std::span<std::uint8_t> buffer) override {
      std::optional<std::size_t> got = file_->Read(buffer);
      if (got) count_ += *got;
      return got;
    }

   private:
    std::unique_ptr<InputFile> file_;
    std::size_t& count_;
  };
};

}  // namespace korv::testing
