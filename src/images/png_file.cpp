/*
 * Writes screen images as PNG files or PNG bytes in memory and reads PNG files back, all through
 * libpng's simplified interface. The read and write functions first fetch the late-loaded function
 * table, then set up a PngImage, which holds libpng's state and frees it on every return path.
 * File writers fill in the header fields and a byte buffer and end in WriteImage. Readers go
 * through OpenForReading, which checks the header before a pixel buffer is allocated, and then ask
 * libpng to convert into the format they set. Failures travel back as Result errors.
 */
#include "images/png_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "images/png_functions.h"

namespace korv {

namespace {

// libpng's simplified interface: no callbacks and no long jumps through
// this code; every failure comes back as a return value with a message.
struct PngImage {
  // libpng wants a zeroed png_image with its version set before the first call; the member
  // initializer does the zeroing. The function table is held by reference and has to outlive this
  // object.
  explicit PngImage(const PngFunctions& functions) : library(functions) {
    image.version = PNG_IMAGE_VERSION;
  }
  // Frees what a failed or abandoned read or write left behind; where libpng has already released
  // its state, this does nothing. A copy would hold the same internal pointer and free it twice,
  // hence the deleted copy operations.
  ~PngImage() { library.png_image_free(&image); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
  const PngFunctions& library;
  png_image image{};
};

// unique_ptr calls its deleter just for a non-null pointer, so a failed fopen never reaches
// fclose.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

Error FileError(const std::string& path, const char* reason) {
  return Error{path + ": " + reason};
}

// libpng's functions, loaded at the first PNG.
Result<const PngFunctions*> Functions(const std::string& path) {
  // LateFunctions is not told which image was wanted, so the path is put in front of its message
  // here. PngBytes has no path and passes "PNG" instead.
  const Result<const PngFunctions*> functions = LateFunctions<PngFunctions>();
  if (!functions) return FileError(path, functions.error().message.c_str());
  return functions;
}

// Writes through libpng to `path` and closes the file (a full disk may show
// only there). When anything fails, a half-written regular file is removed;
// anything else named by the path (a device, a pipe) is left alone.
// A new file only when `fresh`: created where nothing is, never through
// a link (both refused with the system's reason).
Result<void> WriteImage(const std::string& path, PngImage& png, const void* buffer,
                        const void* colormap, bool fresh = false) {
  std::FILE* raw = nullptr;
  if (fresh) {
    // The process's umask reduces the mode 0666. Once fdopen succeeds the stream owns the
    // descriptor and fclose closes both; when fdopen fails, the descriptor has to be closed by
    // hand.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0 && !(raw = ::fdopen(fd, "wb"))) ::close(fd);
  } else {
    raw = std::fopen(path.c_str(), "wb");
  }
  if (!raw) return FileError(path, std::strerror(errno));
  struct stat info {};
  // Asked of the open stream, not of the path, so the answer describes the file being written.
  // When fstat fails this is false and nothing is removed.
  const bool regular = ::fstat(::fileno(raw), &info) == 0 && S_ISREG(info.st_mode);
  const bool written =
      png.library.png_image_write_to_stdio(&png.image, raw, 0, buffer, 0, colormap) != 0;
  // errno is saved here because fclose may change it, and once more after fclose because remove
  // may. Without a stream error the failure is libpng's own, and its message is reported.
  const int write_errno = std::ferror(raw) ? errno : 0;
  const bool closed = std::fclose(raw) == 0;
  const int close_errno = errno;
  if (written && closed) return {};
  if (regular) std::remove(path.c_str());
  if (!written)
    return FileError(path, write_errno ? std::strerror(write_errno) : png.image.message);
  return FileError(path, std::strerror(close_errno));
}

// libpng goes on reading from this stream in the finish call, so the open file is handed to the
// caller, who must hold it until then.
Result<File> OpenForReading(const std::string& path, PngImage& png) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return FileError(path, std::strerror(errno));
  if (!png.library.png_image_begin_read_from_stdio(&png.image, file.get()))
    return FileError(path, png.image.message);
  // Checked before the caller sizes a buffer from the header: at the limit, RGB takes 8192 * 8192
  // * 3 = 201326592 bytes.
  if (png.image.width == 0 || png.image.height == 0 || png.image.width > kMaxPngSidePx ||
      png.image.height > kMaxPngSidePx)
    return FileError(path, "image size out of range");
  return file;
}

}  // namespace

int FourByThreeHeight(int width_px) {
  // Multiplying first loses less to integer division: 322 * 3 / 4 is 241, while 322 / 4 * 3 would
  // be 240.
  return width_px * 3 / 4;
}

int SourceRow(int row, int height_px) {
  // For 200 screen rows and 240 file rows, rows 0 to 5 give 200, 600, 1000, 1400, 1800 and 2200
  // over 480, cut down to 0, 1, 2, 2, 3, 4. The last row gives 95800 / 480 = 199, still inside the
  // screen.
  return (2 * row + 1) * kScreenImageHeightPx / (2 * height_px);
}

namespace {

// The image's rows as libpng takes them, the header of `png` set to match.
std::vector<std::uint8_t> RgbRows(const RgbImage& image, PngAspect aspect, PngImage& png) {
  const int height_px =
      aspect == PngAspect::kUnscaled ? image.height_px : FourByThreeHeight(image.width_px);
  // These three fields tell libpng how many bytes to take from the buffer, so they must agree with
  // its size below: width * height * 3, with no padding between rows.
  png.image.width = static_cast<png_uint_32>(image.width_px);
  png.image.height = static_cast<png_uint_32>(height_px);
  png.image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(image.width_px) *
                                static_cast<std::size_t>(height_px) * 3);
  std::uint8_t* out = rgb.data();
  for (int row = 0; row < height_px; ++row) {
    const int source = aspect == PngAspect::kUnscaled ? row : SourceRow(row, height_px);
    for (int x = 0; x < image.width_px; ++x) {
      const std::uint32_t pixel = image.Pixel(x, source);
      *out++ = static_cast<std::uint8_t>(pixel >> 16);
      *out++ = static_cast<std::uint8_t>(pixel >> 8);
      *out++ = static_cast<std::uint8_t>(pixel);
    }
  }
  return rgb;
}

}  // namespace

Result<void> WritePng(const std::string& path, const RgbImage& image, PngAspect aspect) {
  // Loaded before the file is opened for writing, so that a missing library does not cost the
  // caller an existing file.
  const Result<const PngFunctions*> functions = Functions(path);
  if (!functions) return functions.error();
  PngImage png(*functions.value());
  const std::vector<std::uint8_t> rgb = RgbRows(image, aspect, png);
  return WriteImage(path, png, rgb.data(), nullptr);
}

Result<void> WriteNewPng(const std::string& path, const RgbImage& image) {
  const Result<const PngFunctions*> functions = Functions(path);
  if (!functions) return functions.error();
  PngImage png(*functions.value());
  const std::vector<std::uint8_t> rgb = RgbRows(image, PngAspect::kUnscaled, png);
  return WriteImage(path, png, rgb.data(), nullptr, true);
}

Result<std::string> PngBytes(const RgbImage& image, PngAspect aspect) {
  const Result<const PngFunctions*> functions = Functions("PNG");
  if (!functions) return functions.error();
  PngImage png(*functions.value());
  const std::vector<std::uint8_t> rgb = RgbRows(image, aspect, png);
  png_alloc_size_t size = 0;
  // Called twice: without a buffer libpng only reports the size needed, and the second call fills
  // the string. The second call also updates the size, to which the string is then cut.
  if (!png.library.png_image_write_to_memory(&png.image, nullptr, &size, 0, rgb.data(), 0, nullptr))
    return Error{png.image.message};
  std::string bytes(size, '\0');
  if (!png.library.png_image_write_to_memory(&png.image, bytes.data(), &size, 0, rgb.data(), 0,
                                             nullptr))
    return Error{png.image.message};
  bytes.resize(size);
  return bytes;
}

Result<PngRgb> ReadPngRgb(const std::string& path) {
  const Result<const PngFunctions*> functions = Functions(path);
  if (!functions) return functions.error();
  PngImage png(*functions.value());
  auto file = OpenForReading(path, png);
  if (!file) return file.error();
  png.image.format = PNG_FORMAT_RGB;
  // PNG_IMAGE_SIZE depends on the format, so the format is set first. 320 by 200 in RGB gives
  // 192000 bytes.
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(png.image));
  if (!png.library.png_image_finish_read(&png.image, nullptr, rgb.data(), 0, nullptr))
    return FileError(path, png.image.message);
  PngRgb result;
  result.width_px = static_cast<int>(png.image.width);
  result.height_px = static_cast<int>(png.image.height);
  result.pixels.reserve(rgb.size() / 3);
  // Three bytes make one pixel: 0x12, 0x34, 0x56 become 0x123456.
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
    result.pixels.push_back(
        static_cast<std::uint32_t>(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]));
  return result;
}

Result<PngIndexed> ReadPngIndexed(const std::string& path) {
  const Result<const PngFunctions*> functions = Functions(path);
  if (!functions) return functions.error();
  PngImage png(*functions.value());
  auto file = OpenForReading(path, png);
  if (!file) return file.error();
  // Must be tested before the next line, which replaces the format read from the file with one
  // that has this flag set.
  if (!(png.image.format & PNG_FORMAT_FLAG_COLORMAP)) return FileError(path, "not a palette image");
  png.image.format = PNG_FORMAT_RGB_COLORMAP;
  std::vector<std::uint8_t> indices(PNG_IMAGE_SIZE(png.image));
  std::vector<std::uint8_t> colormap(PNG_IMAGE_COLORMAP_SIZE(png.image));
  if (!png.library.png_image_finish_read(&png.image, nullptr, indices.data(), 0, colormap.data()))
    return FileError(path, png.image.message);
  PngIndexed result;
  result.width_px = static_cast<int>(png.image.width);
  result.height_px = static_cast<int>(png.image.height);
  result.indices = std::move(indices);
  // Palette entry i occupies three bytes from 3 * i, so entry 2 is read from bytes 6, 7 and 8.
  for (std::size_t i = 0; i < png.image.colormap_entries; ++i)
    result.palette.push_back(static_cast<std::uint32_t>(
        colormap[3 * i] << 16 | colormap[3 * i + 1] << 8 | colormap[3 * i + 2]));
  return result;
}

Result<void> WritePngIndexed(const std::string& path, const PngIndexed& image) {
  // The image is checked in full before WriteImage opens the path, since opening truncates what is
  // there. The product is taken in size_t so that large sides do not overflow int.
  if (image.palette.empty() || image.palette.size() > 256 ||
      image.indices.size() !=
          static_cast<std::size_t>(image.width_px) * static_cast<std::size_t>(image.height_px))
    return FileError(path, "palette or pixel count out of range");
  for (const std::uint8_t index : image.indices)
    if (index >= image.palette.size()) return FileError(path, "pixel index beyond the palette");
  const Result<const PngFunctions*> functions = Functions(path);
  if (!functions) return functions.error();
  PngImage png(*functions.value());
  png.image.width = static_cast<png_uint_32>(image.width_px);
  png.image.height = static_cast<png_uint_32>(image.height_px);
  png.image.format = PNG_FORMAT_RGB_COLORMAP;
  png.image.colormap_entries = static_cast<png_uint_32>(image.palette.size());
  std::vector<std::uint8_t> colormap;
  for (const std::uint32_t colour : image.palette) {
    colormap.push_back(static_cast<std::uint8_t>(colour >> 16));
    colormap.push_back(static_cast<std::uint8_t>(colour >> 8));
    colormap.push_back(static_cast<std::uint8_t>(colour));
  }
  return WriteImage(path, png, image.indices.data(), colormap.data());
}

}  // namespace korv
