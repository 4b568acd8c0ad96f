#include "hosts/window/beeper.h"

#include <algorithm>

namespace korv::window {

namespace {
constexpr int kRateHz = 48000;
constexpr std::int16_t kAmplitude = 6000;  // about a fifth of full scale
// Beeps queued beyond this much sound are dropped, so a burst of bells
// does not ring on for seconds.
constexpr int kMostQueuedBeeps = 2;
}  // namespace

std::vector<std::int16_t> BeepSamples(int rate_hz) {
  const int count = rate_hz * kBeepDurationMs / 1000;
  const int fade = std::max(1, rate_hz * kBeepFadeMs / 1000);
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    // The first half of each period high, the second low.
    const bool high = (static_cast<long>(i) * kBeepFrequencyHz * 2 / rate_hz) % 2 == 0;
    const int envelope = std::min({fade, i + 1, count - i});
    samples[static_cast<std::size_t>(i)] =
        static_cast<std::int16_t>((high ? kAmplitude : -kAmplitude) * envelope / fade);
  }
  return samples;
}

Beeper::~Beeper() {
  if (device_ != 0) sdl_.SDL_CloseAudioDevice(device_);
}

bool Beeper::Open() {
  if (tried_) return device_ != 0;
  tried_ = true;
  if (sdl_.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec wanted{};
  wanted.freq = kRateHz;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 1024;
  SDL_AudioSpec got{};
  device_ = sdl_.SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    // Silent from now on; the sound system's threads (ALSA's search for
    // new devices) are stopped, so the silence costs nothing.
    sdl_.SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  samples_ = BeepSamples(got.freq);
  sdl_.SDL_PauseAudioDevice(device_, 0);
  return true;
}

void Beeper::Beep() {
  if (!Open()) return;
  const Uint32 bytes = static_cast<Uint32>(samples_.size() * sizeof(std::int16_t));
  if (sdl_.SDL_GetQueuedAudioSize(device_) >= kMostQueuedBeeps * bytes) return;
  sdl_.SDL_QueueAudio(device_, samples_.data(), bytes);
}

}  // namespace korv::window
