#pragma once
// What tells, before any OpenGL library is loaded, that the window will be
// drawn by the processor whatever renderer is made: OpenGL told to draw in
// software, SDL's software renderer asked for, or no graphics device this
// program may open (a virtual display, a container, a machine without a
// graphics driver). Loading OpenGL only to learn that would hold up the
// window's start, so in those cases the window is drawn into its surface
// from the first frame on.

#include <string_view>

namespace korv::window {

struct DrawingHints {
  std::string_view always_software;  // LIBGL_ALWAYS_SOFTWARE, empty when unset
  std::string_view render_driver;    // SDL_RENDER_DRIVER, empty when unset
  bool graphics_device = false;      // a graphics device node that can be opened
};

// The hints of this process: its environment and the device nodes in /dev.
DrawingHints ReadDrawingHints();

// Whether the hints leave only the processor to draw.
bool OnlyProcessorDraws(const DrawingHints& hints);

}  // namespace korv::window
