#pragma once
// The PC speaker's beep: an 800 Hz square wave for a quarter of a second,
// queued on SDL's audio device. The device is opened at the first beep, so
// a game that never beeps never waits for the sound server; without a
// device the beep is silent, never an error.

#include <cstdint>
#include <vector>

#include "hosts/window/sdl_functions.h"

namespace korv::window {

constexpr int kBeepFrequencyHz = 800;
constexpr int kBeepDurationMs = 250;
// Rise and fall of the wave's envelope, against clicks at its ends.
constexpr int kBeepFadeMs = 5;

// One beep's samples at the given rate: signed 16-bit, one channel.
std::vector<std::int16_t> BeepSamples(int rate_hz);

class Beeper {
 public:
  explicit Beeper(SdlFunctions& sdl) : sdl_(sdl) {}
  ~Beeper();
  Beeper(const Beeper&) = delete;
  Beeper& operator=(const Beeper&) = delete;

  void Beep();

 private:
  bool Open();

  SdlFunctions& sdl_;
  SDL_AudioDeviceID device_ = 0;
  bool tried_ = false;
  std::vector<std::int16_t> samples_;
};

}  // namespace korv::window
