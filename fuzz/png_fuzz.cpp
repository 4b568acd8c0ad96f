// Fuzzes PNG import: the input is a PNG file, read as the picture tool
// reads one (a palette image with its indices, any other as RGB) and made
// into a picture file under a few choices of mapping, rectangle and width.
// A picture file that is made must draw, through the interpreter's own
// reader, the image's pixel values where the image lies and pixel value 0
// elsewhere.
//
// The PNG reader takes a path: the input is written to a memory file of
// this process, named through /proc, so that nothing is left on the disk.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/picture_tool.h"

namespace {

using namespace korv::authoring;

void Check(bool condition) {
  if (!condition) std::abort();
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
  input.Hold(data, size);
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
