#include "hosts/window/beeper.h"

#include <algorithm>
#include <string>

// ALSA's headers come with SDL's on the systems that build the window; where
// they are missing, its messages cannot be kept quiet and are left alone.
#if __has_include(<alsa/asoundlib.h>)
#include <alsa/asoundlib.h>
#define KORV_QUIET_ALSA 1
#endif

namespace korv::window {

namespace {
constexpr int kRateHz = 48000;
constexpr std::int16_t kAmplitude = 6000;  // about a fifth of full scale
// Beeps queued beyond this much sound are dropped, so a burst of bells
// does not ring on for seconds.
constexpr int kMostQueuedBeeps = 2;
#ifdef KORV_QUIET_ALSA
// ALSA, which SDL's sound drivers use, writes every failure to standard
// error itself ("ALSA lib confmisc.c: cannot find card '0'", eight lines
// where there is no card). Its handler is replaced by one that drops them:
// SDL reports the failure that matters through SDL_GetError. The library is
// the one SDL loaded (the same name opens the same copy); where SDL plays
// through another sound system and ALSA is absent, nothing is done.
#define KORV_ALSA_FUNCTIONS(X) X(snd_lib_error_set_handler)
struct AlsaFunctions {
  static constexpr char kLibraryNames[] = "libasound.so.2";
  KORV_LATE_FUNCTIONS(KORV_ALSA_FUNCTIONS)
};

void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
  if (const Result<const AlsaFunctions*> alsa = LateFunctions<AlsaFunctions>())
    (*alsa)->snd_lib_error_set_handler(DropAlsaMessage);
}
#else
void QuietAlsa() {}
#endif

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
  QuietAlsa();
  if (sdl_.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Silent();
    return false;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kRateHz;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 1024;
  SDL_AudioSpec got{};
  device_ = sdl_.SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    Silent();
    // Silent from now on; the sound system's threads (ALSA's search for
    // new devices) are stopped, so the silence costs nothing.
    sdl_.SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  samples_ = BeepSamples(got.freq);
  sdl_.SDL_PauseAudioDevice(device_, 0);
  return true;
}

void Beeper::Silent() {
  if (!verbose_ || !reports_) return;
  const char* why = sdl_.SDL_GetError();
  std::string line = "korv: no sound device, the beep is silent";
  if (why && *why) line += std::string(" (") + why + ")";
  reports_->ReportLine(line);
}

void Beeper::Beep() {
  if (!Open()) return;
  const Uint32 bytes = static_cast<Uint32>(samples_.size() * sizeof(std::int16_t));
  if (sdl_.SDL_GetQueuedAudioSize(device_) >= kMostQueuedBeeps * bytes) return;
  sdl_.SDL_QueueAudio(device_, samples_.data(), bytes);
}

}  // namespace korv::window
