#pragma once
// Picture files and their decoding into video memory.
//
// A picture file is a memory-image file: the mark 0xFD, two ignored words
// (the segment and offset the image was taken at) and the word L, then L
// bytes of picture data. The picture data starts with a 16-byte header
// (little-endian words: DataLength, Background and Palette bytes,
// DoubleWidth, StartOffset, BankLimit, RowWidth, one unused word) followed by
// run-length data that fills one rectangle of the interlaced video memory:
// every even scan line of the rectangle from top to bottom, then every odd
// one.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/result.h"
#include "platform/file_system.h"
#include "platform/graphics.h"

namespace korv {

constexpr std::size_t kPictureBufferBytes = 10002;
constexpr std::size_t kPictureBufferWords = kPictureBufferBytes / 2;
constexpr std::uint8_t kMemoryImageMark = 0xFD;
constexpr std::size_t kImageFileHeaderBytes = 7;
constexpr std::size_t kPictureHeaderBytes = 16;
// DataLength is the position just after the run-length data plus this.
constexpr int kDataLengthSlack = 8;
// The picture area: scan lines 0 to 159, the top 20 text rows.
constexpr std::size_t kPictureAreaBankBytes = 6400;

using PictureBytes = std::array<std::uint8_t, kPictureBufferBytes>;

// The header fields, as stored (only RowWidth is a signed number).
struct PictureHeader {
  std::uint16_t DataLength = 0;
  std::uint8_t Background = 0;
  std::uint8_t Palette = 0;
  std::uint16_t DoubleWidth = 0;
  std::uint16_t StartOffset = 0;
  std::uint16_t BankLimit = 0;
  std::int16_t RowWidth = 0;
};

// Word `index` (little-endian) of the buffer.
inline std::uint16_t BufferWord(const PictureBytes& buffer, std::size_t index) {
  return static_cast<std::uint16_t>(buffer[2 * index] | (buffer[2 * index + 1] << 8));
}
inline void SetBufferWord(PictureBytes& buffer, std::size_t index, std::uint16_t value) {
  buffer[2 * index] = static_cast<std::uint8_t>(value & 0xFF);
  buffer[2 * index + 1] = static_cast<std::uint8_t>(value >> 8);
}

PictureHeader ReadPictureHeader(const PictureBytes& buffer);

// Reads the picture file of that name (looked up exactly, then without
// regard to case) into the buffer. Fails on a missing file, a first byte
// other than 0xFD, an L of 0 or above the buffer's 10,002 bytes, a file
// shorter than 7 + L bytes and a read error; the buffer may then hold part
// of the new data. Reads at most 7 + L bytes, whatever the file's size.
Result<void> ReadPictureFile(FileSystem& files, std::string_view name, PictureBytes& buffer);

// Draws the run-length data of the buffer into video memory. The header is
// trusted, with two bounds: decoding stops where it would read past the
// buffer, and writes outside the 16,384 bytes are dropped.
void DrawPictureData(const PictureBytes& buffer, VideoMemory& video);

// Sets the background colour and the palette from the header, draws the
// picture and tells the front-end.
void DecodePicture(const PictureBytes& buffer, Graphics& graphics);

}  // namespace korv
