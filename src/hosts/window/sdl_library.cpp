/*
 * Opens SDL2 at run time and fills the class's function pointers, stopping with a reason at the
 * first failure.
 */
#include "hosts/window/sdl_library.h"

#include <dlfcn.h>

namespace korv::window {

namespace {
// The name of the library's ABI, stable across SDL 2 releases.
constexpr const char* kLibraryName = "libSDL2-2.0.so.0";
}  // namespace

bool SdlLibrary::Load(std::string& why) {
  handle_ = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* error = ::dlerror();
    why = std::string("SDL2 cannot be loaded: ") + (error ? error : kLibraryName);
    return false;
  }
// Each member hides the SDL function of the same name, so &::name reaches the header's declaration
// for the type; the pointers after a missing symbol are not looked up.
#define KORV_SDL_LOOK_UP(name)                                         \
  name = reinterpret_cast<decltype(&::name)>(::dlsym(handle_, #name)); \
  if (!name) {                                                         \
    why = std::string(kLibraryName) + " has no " #name;                \
    return false;                                                      \
  }
  KORV_SDL_FUNCTIONS(KORV_SDL_LOOK_UP)
#undef KORV_SDL_LOOK_UP
  return true;
}

}  // namespace korv::window
