#pragma once
// The game's arithmetic: every number of the game state and of the game's
// files is a 16-bit signed integer that wraps around on overflow. All game
// arithmetic goes through these helpers instead of scattered casts.

#include <cstdint>

namespace korv {

using Int16 = std::int16_t;

constexpr Int16 kTrue = -1;
constexpr Int16 kFalse = 0;

// Wraps any wider value into 16 bits, two's complement.
constexpr Int16 Wrap16(std::int64_t value) {
  return static_cast<Int16>(
      static_cast<std::uint16_t>(static_cast<std::uint64_t>(value) & 0xFFFFu));
}
constexpr Int16 Add16(Int16 a, Int16 b) {
  return Wrap16(std::int32_t{a} + b);
}
constexpr Int16 Sub16(Int16 a, Int16 b) {
  return Wrap16(std::int32_t{a} - b);
}
constexpr Int16 Mul16(Int16 a, Int16 b) {
  return Wrap16(std::int32_t{a} * b);
}
// The negation and absolute value of -32768 are -32768.
constexpr Int16 Neg16(Int16 a) {
  return Wrap16(-std::int32_t{a});
}
constexpr Int16 Abs16(Int16 a) {
  return a < 0 ? Neg16(a) : a;
}
constexpr Int16 Truth(bool value) {
  return value ? kTrue : kFalse;
}

// Clamps a parsed decimal number into the 16-bit range (file numbers outside
// it have no meaning; clamping keeps them predictable).
constexpr Int16 Clamp16(std::int64_t value) {
  if (value > 32767) return 32767;
  if (value < -32768) return -32768;
  return static_cast<Int16>(value);
}

}  // namespace korv
