// The window front-end as the registry knows it.
#include "hosts/front_end.h"
#include "hosts/window/window_front_end.h"

namespace korv::window {

namespace {

std::unique_ptr<FrontEnd> Start(const FrontEndOptions& options, std::string& why) {
  WindowOptions window;
  window.adventure = options.adventure;
  window.full_screen = options.full_screen;
  window.look = options.presentation;
  // A scaling mode named in the options wins over the smooth setting; with neither, window.mode
  // keeps its default, kSharp. An unknown name ends the start here, with the reason in why, before
  // SDL is loaded or a window opened.
  if (!options.scale.empty()) {
    const std::optional<ScaleMode> mode = ScaleModeNamed(options.scale);
    if (!mode) {
      why = "unknown scaling mode " + options.scale;
      return nullptr;
    }
    window.mode = *mode;
  } else if (options.presentation.smooth) {
    window.mode = ScaleMode::kSmooth;
  }
  return WindowFrontEnd::Open(window, why);
}

}  // namespace

FrontEndEntry Entry() {
  return {"window", "the screen in a window of its own (SDL2), with pictures", Start};
}

}  // namespace korv::window
