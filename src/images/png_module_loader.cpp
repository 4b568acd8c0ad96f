// libpng for the program: the module korv-png.so, loaded at the first PNG
// (snapshots, the picture tool), never at the start of a game.
#include "hosts/posix/module_loader.h"
#include "images/png_functions.h"

namespace korv {

const PngFunctions* LoadPngFunctions(std::string& why) {
  if (korv_png_functions) return korv_png_functions();  // linked into this program
  static const Result<void*> entry = LoadModuleEntry("korv-png.so", "korv_png_functions");
  if (!entry) {
    why = entry.error().message;
    return nullptr;
  }
  return reinterpret_cast<const PngFunctions* (*)()>(entry.value())();
}

}  // namespace korv
