#pragma once
// KORV_ASSERT checks an invariant of the interpreter itself (never the
// contents of a file: those are checked and reported where they are read).
// Active in debug, sanitizer and fuzzing builds, where the build defines
// KORV_ASSERTIONS; a broken invariant there stops the program at once with
// the condition and its place. Elsewhere it costs nothing.

#if defined(KORV_ASSERTIONS) && KORV_ASSERTIONS

namespace korv {
[[noreturn]] void AssertionFailed(const char* condition, const char* file, int line);
}  // namespace korv

#define KORV_ASSERT(condition)                                                 \
  do {                                                                         \
    if (!(condition)) ::korv::AssertionFailed(#condition, __FILE__, __LINE__); \
  } while (false)

#else

// The condition is still compiled (so it cannot rot), never evaluated.
#define KORV_ASSERT(condition)  \
  do {                          \
    if (false && (condition)) { \
    }                           \
  } while (false)

#endif
