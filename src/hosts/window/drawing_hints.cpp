#include "hosts/window/drawing_hints.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace korv::window {

namespace {

std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}

bool Openable(const std::string& path) {
  return ::access(path.c_str(), R_OK | W_OK) == 0;
}

// The direct rendering nodes (/dev/dri/card*, /dev/dri/renderD*) and the
// nodes of NVIDIA's own driver, which has none of those.
bool GraphicsDevice() {
  std::error_code error;
  for (std::filesystem::directory_iterator entry("/dev/dri", error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if ((name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) &&
        Openable(entry->path().string()))
      return true;
  }
  return Openable("/dev/nvidia0") || Openable("/dev/nvidiactl");
}

// A setting read as Mesa reads its switches: set and not one of the words
// for off.
bool SwitchedOn(std::string_view value) {
  if (value.empty()) return false;
  for (std::string_view off : {"0", "false", "FALSE", "False", "no", "NO", "No", "n", "N"})
    if (value == off) return false;
  return true;
}

}  // namespace

DrawingHints ReadDrawingHints() {
  DrawingHints hints;
  hints.always_software = Environment("LIBGL_ALWAYS_SOFTWARE");
  hints.render_driver = Environment("SDL_RENDER_DRIVER");
  hints.graphics_device = GraphicsDevice();
  return hints;
}

bool OnlyProcessorDraws(const DrawingHints& hints) {
  return !hints.graphics_device || SwitchedOn(hints.always_software) ||
         hints.render_driver == "software";
}

}  // namespace korv::window
