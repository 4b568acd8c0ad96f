#pragma once
// The functions of libpng's simplified interface that the PNG files use,
// opened the first time a PNG is read or written, so that starting a game
// loads neither libpng nor the zlib it needs. The simplified interface
// takes no callbacks: libpng's long jumps on an error stay inside the
// library, and every failure comes back as a return value with a message.

#include <png.h>

#include "hosts/posix/late_library.h"

namespace korv {

#define KORV_PNG_FUNCTIONS(X)        \
  X(png_image_free)                  \
  X(png_image_write_to_stdio)        \
  X(png_image_begin_read_from_stdio) \
  X(png_image_finish_read)           \
  X(png_image_write_to_memory)

struct PngFunctions {
  // The name of the library's ABI, that of every libpng 1.6.
  static constexpr char kLibraryNames[] = "libpng16.so.16";
  KORV_LATE_FUNCTIONS(KORV_PNG_FUNCTIONS)
};

}  // namespace korv
