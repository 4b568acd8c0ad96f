#pragma once
// The functions of libpng's simplified interface that the PNG files use.
// The program loads them from its module korv-png.so the first time a PNG
// is read or written, so that starting a game loads neither libpng nor
// zlib. A program that links the module's entry itself (the tests, through
// korv_png_linked) uses that instead.

#include <png.h>

#include <string>

namespace korv {

struct PngFunctions {
  decltype(&png_image_free) image_free = nullptr;
  decltype(&png_image_write_to_stdio) image_write_to_stdio = nullptr;
  decltype(&png_image_begin_read_from_stdio) image_begin_read_from_stdio = nullptr;
  decltype(&png_image_finish_read) image_finish_read = nullptr;
  decltype(&png_image_write_to_memory) image_write_to_memory = nullptr;
};

// The functions, or nothing with the reason in why.
const PngFunctions* LoadPngFunctions(std::string& why);

}  // namespace korv

// The entry of the module korv-png.so: libpng's functions. Weak, so that a
// program without it linked in finds no entry here and loads the module.
extern "C" __attribute__((weak)) const korv::PngFunctions* korv_png_functions();
