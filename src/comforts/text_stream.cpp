/*
 * Makes a write-only stdio stream whose cookie is the caller's string: Append adds each flushed
 * chunk and reports it taken in full.
 */
#include "comforts/text_stream.h"

#include <sys/types.h>

namespace korv {

namespace {

ssize_t Append(void* cookie, const char* bytes, std::size_t size) {
  static_cast<std::string*>(cookie)->append(bytes, size);
  return static_cast<ssize_t>(size);
}

}  // namespace

std::FILE* OpenTextStream(std::string& text) {
  const cookie_io_functions_t functions{nullptr, Append, nullptr, nullptr};
  return fopencookie(&text, "w", functions);
}

}  // namespace korv
