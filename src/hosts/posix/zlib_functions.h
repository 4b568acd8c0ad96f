#pragma once
// zlib, opened at its first use (a resume file written or read, a kitty
// picture) rather than at every start, which most runs, the headless ones
// among them, would pay for nothing. Without the library its users fail as
// they do when zlib itself fails: the resume file is not written or not
// read, the picture is not sent.

#include <zlib.h>

#include "hosts/posix/late_library.h"

namespace korv {

// Every zlib function the program calls.
#define KORV_ZLIB_FUNCTIONS(X) \
  X(deflateInit_)              \
  X(deflate)                   \
  X(deflateReset)              \
  X(deflateBound)              \
  X(deflateEnd)                \
  X(uncompress)

struct ZlibFunctions {
  // The name of the library's ABI, stable since zlib 1.0.
  static constexpr char kLibraryNames[] = "libz.so.1";
  KORV_LATE_FUNCTIONS(KORV_ZLIB_FUNCTIONS)

  // zlib's deflateInit, a macro over deflateInit_ that passes the version
  // and structure size of the header built against.
  int DeflateInit(z_stream& stream, int level) const {
    return deflateInit_(&stream, level, ZLIB_VERSION, static_cast<int>(sizeof(z_stream)));
  }
};

}  // namespace korv
