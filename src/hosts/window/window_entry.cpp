// The window front-end as the registry knows it.
#include "hosts/front_end.h"
#include "hosts/window/window_front_end.h"

namespace korv::window {

namespace {

std::unique_ptr<FrontEnd> Start(const FrontEndOptions& options, std::string& why) {
  WindowOptions window;
  window.adventure = options.adventure;
  window.full_screen = options.settings.Get("fullscreen").has_value();
  window.look = options.presentation;
  window.help = options.help;
  window.verbose = options.verbose;
  if (const auto scale = options.settings.Get("scale")) {
    const std::optional<ScaleMode> mode = ScaleModeNamed(*scale);
    if (!mode) {
      why = "unknown scaling mode " + std::string(*scale);
      return nullptr;
    }
    window.mode = *mode;
  } else if (options.presentation.smooth) {
    window.mode = ScaleMode::kSmooth;
  }
  return WindowFrontEnd::Open(window, why);
}

// A window only where the player sits at a terminal on a display: a run
// from a script, a pipe or a file stays headless even on a desktop.
int Rank(const Surroundings& surroundings) {
  return surroundings.Terminals() && surroundings.display ? 3 : 0;
}

// Smooth scaling blends the presented pixels too.
void ScaleLook(std::string_view mode, PresentationOptions& look) {
  look.smooth = mode == "smooth";
}

constexpr std::string_view kScaleModes[] = {"sharp", "smooth", "exact", "nearest", "square"};
constexpr FrontEndOption kOptions[] = {
    // --scaling is how smooth scaling was first asked for (sharp or
    // smooth), in configuration files too; both spellings are one option.
    {.name = "scale",
     .older_name = "scaling",
     .value_name = "MODE",
     .allowed = kScaleModes,
     .help = "the window's scaling: sharp (default), smooth, exact, nearest,\n"
             "square (--scaling is the older spelling)",
     .look = ScaleLook},
    {.name = "fullscreen", .help = "the window starts on the full screen"},
};

}  // namespace

FrontEndEntry Entry() {
  return {.name = "window",
          .summary = "the screen in a window of its own (SDL2), with pictures",
          .start = Start,
          .rank = Rank,
          .interactive = true,
          .options = kOptions};
}

}  // namespace korv::window
