#pragma once
// The window and what is drawn in it: the composed screen scaled to the
// window by the chosen mode and letterboxed in black. Presenting never
// waits for the display's refresh: the program draws only when something
// has changed.
//
// Two ways to draw, one chosen when the window opens:
// - textures, with a graphics processor: the screen is uploaded into a
//   texture of its own size and scaled by the renderer; each texture
//   carries its own scale mode, so no global hint is touched;
// - the window's surface, when only the processor can draw (drawing_hints.h:
//   then no renderer is made and OpenGL is never loaded) or the only
//   renderer draws with the processor itself (SDL's software renderer, a
//   software OpenGL): there the software scaler draws only what has
//   changed, and only that part of the window is sent to the display.

// Which way to draw.
enum class DrawPath {
  kChosen,    // textures unless only the processor draws
  kTextures,  // textures whatever the renderer (for the tests)
  kSurface,   // the window surface
};

#include <optional>
#include <string>
#include <vector>

#include "hosts/window/scaling.h"
#include "hosts/window/sdl_functions.h"
#include "hosts/window/software_scaler.h"
#include "screen/composed_screen.h"

namespace korv::window {

class WindowDisplay {
 public:
  explicit WindowDisplay(SdlFunctions& sdl) : sdl_(sdl) {}
  ~WindowDisplay();
  WindowDisplay(const WindowDisplay&) = delete;
  WindowDisplay& operator=(const WindowDisplay&) = delete;

  // Opens a resizable window with the title; false, with the reason in why,
  // when there is no display or no renderer. width and height 0: a size
  // of its own, a whole multiple of 320 by 240 that the desktop holds.
  // scan_lines:
  // the lower part of every screen row darkened, where the window gives a
  // screen row two window rows or more.
  bool Open(const std::string& title, ScaleMode mode, bool scan_lines, bool full_screen, int width,
            int height, DrawPath path, std::string& why);
  // Shows the image (320 or 640 by 200) scaled into the window; changed is
  // the part that differs from the image presented before, which is all
  // that is drawn again where only that can be (force: the whole window).
  void Present(const RgbImage& image, const PixelRect& changed, bool force);
  void ToggleFullScreen();
  void SetTitle(const std::string& title);
  // The window's drawing area in pixels (larger than its size in points on
  // a high-density display).
  void OutputSize(int& width, int& height) const;
  // The text cell under a point of the window (a mouse event's, in points)
  // for an image of image_width pixels (40 or 80 columns); nothing off the
  // picture.
  std::optional<CellPlace> CellAtPoint(int x, int y, int image_width) const;
  // The window's pixels as last presented, 0xRRGGBB, rows from the top
  // (for the tests). False when they cannot be read.
  bool ReadPixels(std::uint32_t* pixels, int width, int height);
  // How the window is drawn: "surface", or the renderer's name ("opengl",
  // "software", ...).
  std::string PathName() const;

 private:
  bool SoftwareRenderer();
  // Draws into the window's surface from now on, if it has the layout of
  // the composed screen.
  bool UseSurface();
  bool MakeTextures(int image_width, const ScreenPlacement& placement);
  void PresentTextures(const RgbImage& image);
  void PresentSurface(const RgbImage& image, const PixelRect& changed, bool force);

  SdlFunctions& sdl_;
  ScaleMode mode_ = ScaleMode::kSharp;
  bool scan_lines_ = false;
  // The window rows of the picture, from its top, that are the gaps
  // between the beam's lines (none when the picture is too low for them).
  bool InGap(const ScreenPlacement& placement, int image_height, int picture_row) const;
  std::vector<SDL_Rect> gaps_;  // the texture way's dark rows, kept between frames
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool targets_ = false;  // the renderer can draw into textures
  // The screen at its own size, and the whole multiple of it for the
  // two-step modes, made again when their sizes change.
  SDL_Texture* screen_ = nullptr;
  int screen_width_ = 0;
  SDL_Texture* multiple_ = nullptr;
  int multiple_width_ = 0;
  int multiple_height_ = 0;
  // The surface way.
  bool surface_ = false;
  SoftwareScaler scaler_;
  int surface_width_ = 0;
  int surface_height_ = 0;
};

}  // namespace korv::window
