#pragma once
// The baseline for the picture decoder: video memory written one byte at a
// time, as the simplest decoder would. Compiled without vectorisation and
// without turning the loop into a block copy, so that it stays byte by byte.

#include "platform/graphics.h"

namespace korv::bench {

void CopyByteByByte(const VideoMemory& from, VideoMemory& to);

// The median time of that copy over the given number of copies, in
// microseconds: the reference of the processor's speed, measured beside
// the figures it is a reference for.
double ByteByByteMicroseconds(int copies);

}  // namespace korv::bench
