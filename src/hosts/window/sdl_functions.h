#pragma once
// SDL2, loaded when the window is opened rather than when the program
// starts. The shared library of the desktop pulls in some fifty others
// (X11, Wayland, PulseAudio, ALSA and their codecs); linked into the
// program, every start would load them, the headless runs' included, and
// that would be most of their start. Here the library is opened by
// its versioned name and the functions this front-end uses are looked up
// once, by the names and types of SDL's own headers. The library is never
// closed: SDL's own threads (audio, the display connection) may still run
// code of it until the process ends.

#include <SDL2/SDL.h>

#include "hosts/posix/late_library.h"

namespace korv::window {

// Every SDL function the window front-end calls.
#define KORV_SDL_FUNCTIONS(X)     \
  X(SDL_Init)                     \
  X(SDL_InitSubSystem)            \
  X(SDL_QuitSubSystem)            \
  X(SDL_Quit)                     \
  X(SDL_GetError)                 \
  X(SDL_SetHint)                  \
  X(SDL_GetTicks64)               \
  X(SDL_GetDesktopDisplayMode)    \
  X(SDL_CreateWindow)             \
  X(SDL_DestroyWindow)            \
  X(SDL_SetWindowTitle)           \
  X(SDL_SetWindowFullscreen)      \
  X(SDL_GetWindowFlags)           \
  X(SDL_SetWindowMinimumSize)     \
  X(SDL_GetWindowSize)            \
  X(SDL_CreateRenderer)           \
  X(SDL_DestroyRenderer)          \
  X(SDL_GetRendererInfo)          \
  X(SDL_GetRendererOutputSize)    \
  X(SDL_SetRenderDrawColor)       \
  X(SDL_SetRenderTarget)          \
  X(SDL_RenderClear)              \
  X(SDL_RenderFillRects)          \
  X(SDL_SetRenderDrawBlendMode)   \
  X(SDL_RenderCopy)               \
  X(SDL_RenderPresent)            \
  X(SDL_RenderReadPixels)         \
  X(SDL_CreateTexture)            \
  X(SDL_DestroyTexture)           \
  X(SDL_UpdateTexture)            \
  X(SDL_SetTextureScaleMode)      \
  X(SDL_PollEvent)                \
  X(SDL_WaitEventTimeout)         \
  X(SDL_PushEvent)                \
  X(SDL_PumpEvents)               \
  X(SDL_RegisterEvents)           \
  X(SDL_StartTextInput)           \
  X(SDL_StopTextInput)            \
  X(SDL_GetModState)              \
  X(SDL_OpenAudioDevice)          \
  X(SDL_CloseAudioDevice)         \
  X(SDL_PauseAudioDevice)         \
  X(SDL_QueueAudio)               \
  X(SDL_GetQueuedAudioSize)       \
  X(SDL_GetWindowSurface)         \
  X(SDL_UpdateWindowSurfaceRects) \
  X(SDL_GL_GetProcAddress)

struct SdlFunctions {
  // The name of the library's ABI, stable across SDL 2 releases. A library
  // without one of the functions is older than 2.0.18 and refused.
  static constexpr char kLibraryNames[] = "libSDL2-2.0.so.0";
  KORV_LATE_FUNCTIONS(KORV_SDL_FUNCTIONS)
};

}  // namespace korv::window
