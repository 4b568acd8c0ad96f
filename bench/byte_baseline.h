#pragma once
// The baseline for the picture decoder: video memory written one byte at a
// time, as the simplest decoder would. Compiled without vectorisation and
// without turning the loop into a block copy, so that it stays byte by byte.

#include "platform/graphics.h"

namespace korv::bench {

void CopyByteByByte(const VideoMemory& from, VideoMemory& to);

}  // namespace korv::bench
