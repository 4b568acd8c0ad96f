/*
 * Copies video memory in ascending order, a byte each pass.
 */
#include "byte_baseline.h"

namespace korv::bench {

void CopyByteByByte(const VideoMemory& from, VideoMemory& to) {
  for (std::size_t i = 0; i < kVideoMemoryBytes; ++i) to[i] = from[i];
}

}  // namespace korv::bench
