// The images a playground's source names, as the page decoded them: the
// browser reads PNG files itself, so the module asks the page for an
// image's pixels by its path instead of carrying a PNG library.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "images/png_file.h"
#include "tools/picture_tool.h"

// clang-format off (the bodies are the page's JavaScript)
// The page's decoded image at the path: its width and height, or -1 when
// the page holds no image there.
EM_JS(int, korv_playground_image_width, (const char* path), {
  const image = Module.korvImages && Module.korvImages.get(UTF8ToString(path));
  return image ? image.width : -1;
});
EM_JS(int, korv_playground_image_height, (const char* path), {
  const image = Module.korvImages && Module.korvImages.get(UTF8ToString(path));
  return image ? image.height : -1;
});
// Copies the image's pixels, 4 bytes each (red, green, blue, alpha), rows
// from the top, to `pixels`.
EM_JS(void, korv_playground_image_pixels, (const char* path, std::uint8_t* pixels),
      { HEAPU8.set(Module.korvImages.get(UTF8ToString(path)).data, pixels); });

// A palette image's palette size (0 for any other image), its palette
// (0xRRGGBB each) and each pixel's index.
EM_JS(int, korv_playground_palette_size, (const char* path), {
  const image = Module.korvImages.get(UTF8ToString(path));
  return image.palette ? image.palette.length : 0;
});
EM_JS(void, korv_playground_palette,
      (const char* path, std::uint32_t* palette, std::uint8_t* indices), {
        const image = Module.korvImages.get(UTF8ToString(path));
        HEAPU32.set(image.palette, palette >> 2);
        HEAPU8.set(image.indices, indices);
      });

// clang-format on

namespace korv::authoring {

Result<SourceImage> ReadSourceImage(const std::string& path) {
  const int width_px = korv_playground_image_width(path.c_str());
  const int height_px = korv_playground_image_height(path.c_str());
  if (width_px <= 0 || height_px <= 0)
    return Error{path + ": the page holds no image of this name (add it beside the source)"};
  if (width_px > kMaxPngSidePx || height_px > kMaxPngSidePx)
    return Error{path + ": the image is larger than " + std::to_string(kMaxPngSidePx) +
                 " pixels a side"};
  const auto count = static_cast<std::size_t>(width_px) * static_cast<std::size_t>(height_px);
  std::vector<std::uint8_t> rgba(count * 4);
  korv_playground_image_pixels(path.c_str(), rgba.data());
  SourceImage image{width_px, height_px, {}, {}, {}};
  if (const int colours = korv_playground_palette_size(path.c_str()); colours > 0) {
    image.palette.resize(static_cast<std::size_t>(std::min(colours, 256)));
    image.indices.resize(count);
    korv_playground_palette(path.c_str(), image.palette.data(), image.indices.data());
  }
  image.pixels.reserve(count);
  for (std::size_t i = 0; i < count; ++i)
    image.pixels.push_back((std::uint32_t{rgba[4 * i]} << 16) |
                           (std::uint32_t{rgba[4 * i + 1]} << 8) | rgba[4 * i + 2]);
  return image;
}

}  // namespace korv::authoring
