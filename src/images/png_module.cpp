// The module korv-png.so: the only code linked against libpng. Built as
// the module the program loads, and into korv_png_linked for the tests.
#include "images/png_functions.h"

extern "C" const korv::PngFunctions* korv_png_functions() {
  static constexpr korv::PngFunctions kFunctions{
      &png_image_free, &png_image_write_to_stdio, &png_image_begin_read_from_stdio,
      &png_image_finish_read, &png_image_write_to_memory};
  return &kFunctions;
}
