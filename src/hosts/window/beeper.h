#pragma once
// The PC speaker's beep: an 800 Hz square wave for a quarter of a second,
// queued on SDL's audio device. The device is opened at the first beep, so
// a game that never beeps never waits for the sound server, and the first
// frame never waits for it either; without a device the beep is silent,
// never an error. The sound library's own complaints (ALSA's lines about a
// missing card or configuration) are kept off standard error; with
// `verbose` the silence is said once, through the reporter.

#include <cstdint>
#include <vector>

#include "hosts/window/sdl_functions.h"
#include "platform/system.h"

namespace korv::window {

constexpr int kBeepFrequencyHz = 800;
constexpr int kBeepDurationMs = 250;
// Rise and fall of the wave's envelope, against clicks at its ends.
constexpr int kBeepFadeMs = 5;

// One beep's samples at the given rate: signed 16-bit, one channel.
std::vector<std::int16_t> BeepSamples(int rate_hz);

class Beeper {
 public:
  // reports: where the silent beep is said when verbose (may be null).
  Beeper(SdlFunctions& sdl, System* reports, bool verbose)
      : sdl_(sdl), reports_(reports), verbose_(verbose) {}
  ~Beeper();
  Beeper(const Beeper&) = delete;
  Beeper& operator=(const Beeper&) = delete;

  void Beep();

 private:
  bool Open();
  // Says, when verbose, that the beep is silent and why (once: Open tries
  // once).
  void Silent();

  SdlFunctions& sdl_;
  System* reports_ = nullptr;
  bool verbose_ = false;
  SDL_AudioDeviceID device_ = 0;
  bool tried_ = false;
  std::vector<std::int16_t> samples_;
};

}  // namespace korv::window
