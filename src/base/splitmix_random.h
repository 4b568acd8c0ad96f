#pragma once
// Random fractions from splitmix64: one 64-bit draw per fraction, of which
// the top 53 bits make the fraction (next() >> 11) * 2^-53.

#include <cstdint>

#include "platform/system.h"

namespace korv {

class SplitMixRandom : public Random {
 public:
  explicit SplitMixRandom(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  double NextFraction() override { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

 private:
  std::uint64_t state_;
};

}  // namespace korv
