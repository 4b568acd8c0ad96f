#pragma once
// What else the core needs of the host: random fractions, sleeping, a cheap
// check for an interrupt, a clock, and a place for reports to the
// adventure's author. Sleep and InterruptRequested are waits in the sense of
// console.h: the only calls here in which a front-end may block, pump its
// events or redraw. Nothing here throws.

#include <cstdint>
#include <string_view>

namespace korv {

class Random {
 public:
  virtual ~Random() = default;
  // A uniform fraction in [0, 1).
  virtual double NextFraction() = 0;
};

// How a sleep ended.
enum class SleepOutcome { kSlept, kInterrupted };

class System {
 public:
  virtual ~System() = default;
  // Blocks for the given time without using the processor, unless the
  // player interrupts it.
  virtual SleepOutcome Sleep(int duration_ms) = 0;
  // True once the player has asked to leave (Ctrl+C, a closed window).
  // Asked often (about every thousand action entries), so it must be cheap.
  virtual bool InterruptRequested() = 0;
  // Milliseconds on a clock that only moves forward (for the cursor's
  // blink and for pauses); its start is of no meaning.
  virtual std::int64_t NowMs() = 0;
  // One line for the adventure's author (standard error on the console hosts).
  virtual void ReportLine(std::string_view line) = 0;
};

}  // namespace korv
