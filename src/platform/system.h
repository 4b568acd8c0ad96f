#pragma once
// What else the core needs of the host: random fractions, sleeping, a cheap
// check for an interrupt, and a place for reports to the adventure's author.

#include <string_view>

namespace korv {

class Random {
 public:
  virtual ~Random() = default;
  // A uniform fraction in [0, 1).
  virtual double NextFraction() = 0;
};

class System {
 public:
  virtual ~System() = default;
  // Blocks for the given time without using the processor.
  virtual void Sleep(int duration_ms) = 0;
  // True once the player has asked to leave (Ctrl+C, a closed window).
  virtual bool InterruptRequested() = 0;
  // One line for the adventure's author (standard error on the console hosts).
  virtual void ReportLine(std::string_view line) = 0;
};

}  // namespace korv
