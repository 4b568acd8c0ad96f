/*
 * Times a plain byte loop over the video memory and gives the median, so that a few interrupted
 * copies do not shift the reference.
 */
#include "byte_baseline.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace korv::bench {

void CopyByteByByte(const VideoMemory& from, VideoMemory& to) {
  for (std::size_t i = 0; i < kVideoMemoryBytes; ++i) to[i] = from[i];
}

double ByteByByteMicroseconds(int copies) {
  VideoMemory from{};
  VideoMemory to{};
  for (std::size_t i = 0; i < kVideoMemoryBytes; ++i) from[i] = static_cast<std::uint8_t>(i * 37);
  std::vector<double> times;
  times.reserve(static_cast<std::size_t>(copies));
  for (int i = 0; i < copies; ++i) {
    const auto start = std::chrono::steady_clock::now();
    CopyByteByByte(from, to);
    // The copy must happen here, whatever the compiler sees of it.
    asm volatile("" : : "r"(to.data()) : "memory");
    times.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
  }
  // Only the middle time needs its sorted place: 51 copies give index 25. An even count gives the
  // upper of the two middle times; copies must be at least 1.
  std::nth_element(times.begin(), times.begin() + copies / 2, times.end());
  return times[static_cast<std::size_t>(copies / 2)];
}

}  // namespace korv::bench
