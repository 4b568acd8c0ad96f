/*
 * Opens the window, settles once how it will be drawn, and from then on turns each composed screen
 * into window pixels. Open leaves either surface_ set with no renderer, or a renderer with
 * surface_ false, and Present, OutputSize, PathName and ReadPixels branch on that pair. Both ways
 * take their geometry from PlaceScreen and their scan lines from InGap, so they agree on where the
 * picture lies and which rows are dark. The surface way redraws only the changed part through
 * scaler_, while the texture way uploads and draws the whole image each time. Open has to succeed
 * before anything is presented or a point is looked up.
 */
#include "hosts/window/window_display.h"

#include <algorithm>
#include <string_view>

#include "hosts/window/drawing_hints.h"

namespace korv::window {

namespace {
// The window's own size: the largest whole multiple of the 4:3 screen (320
// by 240) that leaves this much of the desktop free around it.
constexpr int kBaseWidthPx = 320;
constexpr int kBaseHeightPx = 240;
// Taken off each axis once, as the sum of both sides: a 1920 by 1080 desktop gives min(1800 / 320,
// 960 / 240) = min(5, 4) = 4, a window of 1280 by 960.
constexpr int kDesktopMarginPx = 120;
constexpr int kLargestMultiple = 5;  // 1600 by 1200
constexpr int kDefaultMultiple = 3;  // when the desktop's size is unknown
}  // namespace

// Goes from the dependent objects to their owners: destroying a renderer frees its textures too,
// so destroying them afterwards would use dead handles. The window's surface belongs to the window
// and is not freed here. sdl_ is only a reference, so the function table must outlive this object.
WindowDisplay::~WindowDisplay() {
  if (multiple_) sdl_.SDL_DestroyTexture(multiple_);
  if (screen_) sdl_.SDL_DestroyTexture(screen_);
  if (renderer_) sdl_.SDL_DestroyRenderer(renderer_);
  if (window_) sdl_.SDL_DestroyWindow(window_);
}

// Expects an object that has not been opened yet, since a null window_ or renderer_ is what tells
// the later steps that an earlier attempt gave nothing. On failure whatever was made stays in the
// members for the destructor to release.
bool WindowDisplay::Open(const std::string& title, ScaleMode mode, bool scan_lines,
                         bool full_screen, int width, int height, DrawPath path, std::string& why) {
  mode_ = mode;
  scan_lines_ = scan_lines;
  // One missing dimension is enough to replace both, which keeps the window at 4:3.
  if (width <= 0 || height <= 0) {
    int multiple = kDefaultMultiple;
    SDL_DisplayMode desktop{};
    if (sdl_.SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
      multiple = std::min((desktop.w - kDesktopMarginPx) / kBaseWidthPx,
                          (desktop.h - kDesktopMarginPx) / kBaseHeightPx);
      // A desktop smaller than the margin plus one screen would give 0 or less; the lower bound
      // still yields a window of 320 by 240.
      multiple = std::clamp(multiple, 1, kLargestMultiple);
    }
    width = multiple * kBaseWidthPx;
    height = multiple * kBaseHeightPx;
  }
  // The way is chosen before the window is made. Where only the processor
  // can draw, the window is a plain one and OpenGL is never loaded. Where a
  // graphics device may draw, the window is made for OpenGL at once: the
  // renderer would otherwise make the window again for it (on X11 a new
  // window, which flashes). A display that cannot make such a window gets a
  // plain one, and the renderer decides.
  const bool processor = path == DrawPath::kSurface ||
                         (path == DrawPath::kChosen && OnlyProcessorDraws(ReadDrawingHints()));
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (full_screen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // Only the chosen path asks for an OpenGL window in advance; kTextures starts with a plain
  // window and leaves the matter to the renderer.
  const bool for_opengl = path == DrawPath::kChosen && !processor;
  if (for_opengl)
    window_ = sdl_.SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    width, height, flags | SDL_WINDOW_OPENGL);
  if (!window_)
    window_ = sdl_.SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    width, height, flags);
  if (!window_) {
    why = std::string("no window: ") + sdl_.SDL_GetError();
    return false;
  }
  sdl_.SDL_SetWindowMinimumSize(window_, kBaseWidthPx / 2, kBaseHeightPx / 2);
  // No SDL_RENDERER_PRESENTVSYNC: presenting would wait for the display.
  if (!processor) renderer_ = sdl_.SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer_ && path == DrawPath::kTextures)
    renderer_ = sdl_.SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  // SoftwareRenderer also answers true when no renderer could be made, so on the chosen path that
  // failure leads to the surface as well. The renderer has to go before UseSurface, because SDL
  // does not allow a window's surface and a renderer on the same window.
  if (processor || (path == DrawPath::kChosen && SoftwareRenderer())) {
    if (renderer_) sdl_.SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (UseSurface()) return true;
    // A surface of another layout: the software renderer converts; where
    // there is no surface at all, whatever renderer there is draws.
    renderer_ = sdl_.SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) renderer_ = sdl_.SDL_CreateRenderer(window_, -1, 0);
  }
  if (!renderer_) {
    why = std::string("no renderer: ") + sdl_.SDL_GetError();
    return false;
  }
  // If the query fails, targets_ stays false and the picture is scaled in one step straight from
  // screen_.
  SDL_RendererInfo info{};
  if (sdl_.SDL_GetRendererInfo(renderer_, &info) == 0)
    targets_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
  return true;
}

// The hint must come before the first SDL_GetWindowSurface, which is when SDL decides how to back
// the surface. The masks are checked because the scaler writes 0xRRGGBB words into the surface
// unconverted; any other layout would swap or garble the colours.
bool WindowDisplay::UseSurface() {
  // The display server's own surface (X11's shared memory), not one that
  // SDL would draw through OpenGL again.
  sdl_.SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const SDL_Surface* surface = sdl_.SDL_GetWindowSurface(window_);
  surface_ = surface && surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0xFF0000 &&
             surface->format->Gmask == 0xFF00 && surface->format->Bmask == 0xFF;
  return surface_;
}

// Must run while the renderer just made still has its OpenGL context current, as glGetString
// answers only for a current context. The name is compared as a prefix, so "opengles2" is examined
// like "opengl". When the driver gives no name, the renderer is kept as a hardware one.
bool WindowDisplay::SoftwareRenderer() {
  SDL_RendererInfo info{};
  if (!renderer_ || sdl_.SDL_GetRendererInfo(renderer_, &info) != 0) return true;
  if (info.flags & SDL_RENDERER_SOFTWARE) return true;
  if (!info.name || std::string_view(info.name).rfind("opengl", 0) != 0) return false;
  // OpenGL drawn by the processor (Mesa's llvmpipe and softpipe, or a
  // driver that says it is software) counts as software.
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  const auto get_string = reinterpret_cast<GetString>(sdl_.SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = get_string ? get_string(kGlRenderer) : nullptr;
  if (!name) return false;
  const std::string_view renderer(reinterpret_cast<const char*>(name));
  for (std::string_view software : {"llvmpipe", "softpipe", "Software", "software", "swrast"})
    if (renderer.find(software) != std::string_view::npos) return true;
  return false;
}

std::string WindowDisplay::PathName() const {
  if (surface_) return "surface";
  SDL_RendererInfo info{};
  if (!renderer_ || sdl_.SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "";
  return info.name;
}

// Both stay 0 when there is nothing to draw into, which callers can test for, as CellAtPoint does.
void WindowDisplay::OutputSize(int& width, int& height) const {
  width = 0;
  height = 0;
  if (renderer_) {
    sdl_.SDL_GetRendererOutputSize(renderer_, &width, &height);
  } else if (surface_) {
    if (SDL_Surface* surface = sdl_.SDL_GetWindowSurface(window_)) {
      width = surface->w;
      height = surface->h;
    }
  }
}

// Repeats the placement used for drawing, so a point maps to the cell seen under it. With a window
// 640 points wide and 1280 pixels of output, x = 100 becomes pixel 200. The sizes are checked
// first because the window's are divisors, and the products are taken as long so that they do not
// overflow int where long is wider.
std::optional<CellPlace> WindowDisplay::CellAtPoint(int x, int y, int image_width) const {
  int output_width = 0;
  int output_height = 0;
  OutputSize(output_width, output_height);
  int width = 0;
  int height = 0;
  sdl_.SDL_GetWindowSize(window_, &width, &height);
  if (width <= 0 || height <= 0 || output_width <= 0 || output_height <= 0) return std::nullopt;
  // Points to pixels: a high-density display has more pixels than points.
  const int pixel_x = static_cast<int>(static_cast<long>(x) * output_width / width);
  const int pixel_y = static_cast<int>(static_cast<long>(y) * output_height / height);
  const ScreenPlacement placement =
      PlaceScreen(mode_, image_width, kScreenImageHeightPx, output_width, output_height);
  return CellAtPixel(placement.picture, image_width / kCellSizePx, pixel_x, pixel_y);
}

// Takes a row counted from the top of the picture, not of the window. For 200 screen rows in a
// picture 600 high, rows 0 to 3 give 200 / 600 = 0, 600 / 600 = 1, 1000 / 600 = 1 and 1400 / 600 =
// 2: one lit row, two dark ones, then the next screen row. Under two window rows per screen row,
// some screen rows would get no gap and the pattern would be uneven, so there are none at all.
bool WindowDisplay::InGap(const ScreenPlacement& placement, int image_height,
                          int picture_row) const {
  const int height = placement.picture.height;
  if (!scan_lines_ || image_height <= 0 || height < 2 * image_height) return false;
  // The window row's centre in half screen rows: odd is the lower half.
  return ((2L * picture_row + 1) * image_height) / height % 2 == 1;
}

// False only when the screen texture cannot be made. Failing to make the multiple is tolerated:
// its sizes go back to 0, PresentTextures draws in one step, and the next frame tries again.
bool WindowDisplay::MakeTextures(int image_width, const ScreenPlacement& placement) {
  if (!screen_ || screen_width_ != image_width) {
    if (screen_) sdl_.SDL_DestroyTexture(screen_);
    screen_ = sdl_.SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                     image_width, kScreenImageHeightPx);
    if (!screen_) return false;
    screen_width_ = image_width;
  }
  // The multiple is left in place when the placement no longer needs it, so a non-null multiple_
  // does not by itself mean two steps; PresentTextures repeats the test on the placement.
  const bool two_steps = targets_ && (placement.multiple_x > 1 || placement.multiple_y > 1);
  const int width = image_width * placement.multiple_x;
  const int height = kScreenImageHeightPx * placement.multiple_y;
  if (two_steps && (!multiple_ || multiple_width_ != width || multiple_height_ != height)) {
    if (multiple_) sdl_.SDL_DestroyTexture(multiple_);
    multiple_ = sdl_.SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                       width, height);
    multiple_width_ = multiple_ ? width : 0;
    multiple_height_ = multiple_ ? height : 0;
  }
  return true;
}

void WindowDisplay::Present(const RgbImage& image, const PixelRect& changed, bool force) {
  if (surface_) {
    PresentSurface(image, changed, force);
  } else if (renderer_) {
    PresentTextures(image);
  }
}

// The surface keeps its pixels between calls, which is what lets a call draw only the changed
// part. Scan lines are laid on after Draw has rewritten those pixels at full brightness, so no
// pixel is darkened twice.
void WindowDisplay::PresentSurface(const RgbImage& image, const PixelRect& changed, bool force) {
  // The surface is made again when the window's size changes.
  SDL_Surface* surface = sdl_.SDL_GetWindowSurface(window_);
  if (!surface || !surface->pixels) return;
  const ScreenPlacement placement =
      PlaceScreen(mode_, image.width_px, image.height_px, surface->w, surface->h);
  // The remembered size starts at 0 by 0, so the first call draws the whole window. Only the
  // surface's size is compared: a picture that moves for another reason needs force from the
  // caller.
  if (surface->w != surface_width_ || surface->h != surface_height_) force = true;
  surface_width_ = surface->w;
  surface_height_ = surface->h;
  scaler_.Prepare(placement, image.width_px, image.height_px);
  // The pitch is in bytes and may include padding after the last pixel, so rows are stepped by it
  // and not by the width.
  const int stride_px = surface->pitch / 4;
  auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
  SDL_Rect rect{};
  if (force) {
    // Black around the picture; the picture itself is drawn over whole.
    const PixelRect& picture = placement.picture;
    // The second edge is clamped from the first, so the fills below get ordered ranges inside the
    // surface even if the picture reaches past it. A picture 800 wide at x = 100 in a surface 1000
    // wide blackens columns 0 to 99 and 900 to 999.
    const int top = std::clamp(picture.y, 0, surface->h);
    const int bottom = std::clamp(picture.y + picture.height, top, surface->h);
    const int left = std::clamp(picture.x, 0, surface->w);
    const int right = std::clamp(picture.x + picture.width, left, surface->w);
    for (int y = 0; y < surface->h; ++y) {
      std::uint32_t* row =
          pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_px);
      if (y < top || y >= bottom) {
        std::fill_n(row, surface->w, 0u);
      } else {
        std::fill(row, row + left, 0u);
        std::fill(row + right, row + surface->w, 0u);
      }
    }
    scaler_.Draw(image, {0, 0, image.width_px, image.height_px}, pixels, surface->w, surface->h,
                 stride_px);
    rect = {0, 0, surface->w, surface->h};
  } else {
    const PixelRect drawn = scaler_.Draw(image, changed, pixels, surface->w, surface->h, stride_px);
    if (drawn.width <= 0 || drawn.height <= 0) return;
    rect = {drawn.x, drawn.y, drawn.width, drawn.height};
  }
  // The scan lines over what was drawn, inside the picture and the window.
  const PixelRect& picture = placement.picture;
  // After a forced draw rect is the whole surface, borders included, so it is cut to the picture
  // before InGap is asked about its rows.
  const int left = std::max({rect.x, picture.x, 0});
  const int right = std::min({rect.x + rect.w, picture.x + picture.width, surface->w});
  const int bottom = std::min({rect.y + rect.h, picture.y + picture.height, surface->h});
  for (int y = std::max({rect.y, picture.y, 0}); y < bottom && left < right; ++y) {
    if (!InGap(placement, image.height_px, y - picture.y)) continue;
    std::uint32_t* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_px);
    // A half plus an eighth makes 5/8 of each channel: 0x80 becomes 64 + 16 = 80. The masks drop
    // the bits shifted in from the channel above, and the largest sum, 127 + 31 = 158, cannot
    // carry into the next one.
    for (int x = left; x < right; ++x) row[x] = (row[x] >> 1 & 0x7F7F7F) + (row[x] >> 3 & 0x1F1F1F);
  }
  sdl_.SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
}

// Neither the changed part nor force matters here, as a renderer's back buffer cannot be relied on
// after presenting and the frame is built anew. The upload fills the whole texture, so the image
// must hold kScreenImageHeightPx rows.
void WindowDisplay::PresentTextures(const RgbImage& image) {
  int output_width = 0;
  int output_height = 0;
  OutputSize(output_width, output_height);
  const ScreenPlacement placement =
      PlaceScreen(mode_, image.width_px, image.height_px, output_width, output_height);
  if (!MakeTextures(image.width_px, placement)) return;
  sdl_.SDL_UpdateTexture(screen_, nullptr, image.pixels.data(),
                         image.width_px * static_cast<int>(sizeof(std::uint32_t)));
  const SDL_Rect picture{placement.picture.x, placement.picture.y, placement.picture.width,
                         placement.picture.height};
  const bool two_steps =
      multiple_ && targets_ && (placement.multiple_x > 1 || placement.multiple_y > 1);
  SDL_Texture* last = screen_;
  if (two_steps) {
    // Whole multiples, every screen pixel a block of equal window pixels.
    sdl_.SDL_SetTextureScaleMode(screen_, SDL_ScaleModeNearest);
    sdl_.SDL_SetRenderTarget(renderer_, multiple_);
    sdl_.SDL_RenderCopy(renderer_, screen_, nullptr, nullptr);
    sdl_.SDL_SetRenderTarget(renderer_, nullptr);
    last = multiple_;
  }
  // Set for each frame because last may be either texture, and screen_ may still carry the mode of
  // an earlier frame. After two steps, linear filtering blends only at the edges of the equal
  // blocks, which keeps their insides sharp.
  sdl_.SDL_SetTextureScaleMode(last, placement.linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  sdl_.SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  sdl_.SDL_RenderClear(renderer_);
  sdl_.SDL_RenderCopy(renderer_, last, nullptr, &picture);
  // The scan lines: black at 3/8 over the gaps, as the surface way's 5/8.
  gaps_.clear();
  for (int y = 0; y < picture.h; ++y) {
    if (!InGap(placement, image.height_px, y)) continue;
    // Neighbouring dark rows grow one rectangle: in a picture 600 high for 200 screen rows, rows 1
    // and 2 become a single one of height 2.
    if (!gaps_.empty() && gaps_.back().y + gaps_.back().h == picture.y + y) {
      ++gaps_.back().h;
    } else {
      gaps_.push_back({picture.x, picture.y + y, picture.w, 1});
    }
  }
  if (!gaps_.empty()) {
    sdl_.SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // 96 / 255 is about 3/8 of black, leaving about 5/8 of the picture's brightness.
    sdl_.SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 96);
    sdl_.SDL_RenderFillRects(renderer_, gaps_.data(), static_cast<int>(gaps_.size()));
    sdl_.SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  }
  sdl_.SDL_RenderPresent(renderer_);
}

// The state is asked of SDL, not remembered here. SDL_WINDOW_FULLSCREEN_DESKTOP contains the
// SDL_WINDOW_FULLSCREEN bit, so the test recognises the mode set below. Nothing is redrawn; the
// next Present picks up the new size.
void WindowDisplay::ToggleFullScreen() {
  if (!window_) return;
  const bool full = (sdl_.SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  sdl_.SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void WindowDisplay::SetTitle(const std::string& title) {
  if (window_) sdl_.SDL_SetWindowTitle(window_, title.c_str());
}

// The caller provides room for width * height pixels, packed without padding. A surface smaller
// than the request is refused before anything is written.
bool WindowDisplay::ReadPixels(std::uint32_t* pixels, int width, int height) {
  if (surface_) {
    SDL_Surface* surface = sdl_.SDL_GetWindowSurface(window_);
    if (!surface || surface->w < width || surface->h < height) return false;
    for (int y = 0; y < height; ++y)
      std::copy_n(static_cast<const std::uint32_t*>(surface->pixels) +
                      static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->pitch / 4),
                  width, pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width));
    // The surface's top byte is not part of the colour and may hold anything, so it is cleared to
    // give plain 0xRRGGBB values.
    for (int i = 0; i < width * height; ++i) pixels[i] &= 0xFFFFFF;
    return true;
  }
  if (!renderer_) return false;
  const SDL_Rect all{0, 0, width, height};
  return sdl_.SDL_RenderReadPixels(renderer_, &all, SDL_PIXELFORMAT_RGB888, pixels,
                                   width * static_cast<int>(sizeof(std::uint32_t))) == 0;
}

}  // namespace korv::window
