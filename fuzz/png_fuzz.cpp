// Fuzzes PNG import: the input is a PNG file, read as the picture tool
// reads one (a palette image with its indices, any other as RGB) and made
// into a picture file under a few choices of mapping, rectangle and width.
// A picture file that is made must draw, through the interpreter's own
// reader, the image's pixel values where the image lies and pixel value 0
// elsewhere.
//
// The PNG reader takes a path: the input is written to a memory file of
// this process, named through /proc, so that nothing is left on the disk.
// The chunks' CRCs are made right first: the reader refuses a chunk whose
// CRC is wrong, and nearly every mutation would stop there.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/picture_tool.h"

namespace {

using namespace korv::authoring;

void Check(bool condition) {
  if (!condition) std::abort();
}

// The CRC-32 of PNG chunks (that of zlib), bit by bit.
std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Rewrites the CRC of every whole chunk after the eight-byte signature:
// four bytes of length, four of type, the data, four of CRC over type and
// data.
void MendChunkCrcs(std::vector<std::uint8_t>& file) {
  std::size_t at = 8;
  while (at + 12 <= file.size()) {
    const std::size_t length = std::size_t{file[at]} << 24 | std::size_t{file[at + 1]} << 16 |
                               std::size_t{file[at + 2]} << 8 | std::size_t{file[at + 3]};
    if (length > file.size() - at - 12) return;
    const std::uint32_t crc = Crc32(file.data() + at + 4, length + 4);
    std::uint8_t* out = file.data() + at + 8 + length;
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    at += 12 + length;
  }
}

// The memory file the input is written to, and its path.
struct InputFile {
  InputFile() : fd(::memfd_create("png_fuzz", MFD_CLOEXEC)) {
    Check(fd >= 0);
    path = "/proc/self/fd/" + std::to_string(fd);
  }
  void Hold(const std::uint8_t* data, std::size_t size) {
    Check(::ftruncate(fd, 0) == 0);
    std::size_t done = 0;
    while (done < size) {
      const ssize_t wrote = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
      Check(wrote > 0);
      done += static_cast<std::size_t>(wrote);
    }
  }
  int fd = -1;
  std::string path;
};

// Where `file` draws on a cleared screen: the pixel values of `image` laid
// at the options' place, and 0 elsewhere.
void CheckDrawn(const PixelImage& image, const PictureOptions& options, const PictureFile& file) {
  PictureScreen screen;
  Check(DrawPictureFile("P.PAK", file.bytes, screen).ok());
  const korv::Result<korv::PngIndexed> drawn = ScreenImage(screen, {0, 0, 320, 200});
  Check(drawn.ok());
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int ix = x - options.at_x_px, iy = y - options.at_y_px;
      const bool inside = ix >= 0 && iy >= 0 && ix < image.width_px && iy < image.height_px;
      const int expected =
          inside ? image.values[static_cast<std::size_t>(iy * image.width_px + ix)] : 0;
      Check(drawn.value().indices[static_cast<std::size_t>(y * 320 + x)] == expected);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static InputFile input;
  static std::vector<std::uint8_t> file;
  file.assign(data, data + size);
  MendChunkCrcs(file);
  input.Hold(file.data(), file.size());
  const korv::Result<SourceImage> image = ReadSourceImage(input.path);
  if (!image) return 0;
  const PictureOptions choices[] = {
      {},
      {.at_x_px = 8, .at_y_px = 2, .double_width = DoubleWidthChoice::kNever},
      {.mapping = ColourMapping::kNearest,
       .palette = 1,
       .background = 0,
       .rectangle_choice = RectangleChoice::kFound},
      {.mapping = ColourMapping::kNearest,
       .palette = 0,
       .background = 9,
       .at_x_px = 4,
       .double_width = DoubleWidthChoice::kAlways},
  };
  for (const PictureOptions& options : choices) {
    const korv::Result<PixelImage> pixels = MapColours(image.value(), options);
    if (!pixels) continue;
    const korv::Result<PictureFile> file = MakePictureFile(pixels.value(), options);
    if (!file) continue;
    CheckDrawn(pixels.value(), options, file.value());
  }
  return 0;
}
