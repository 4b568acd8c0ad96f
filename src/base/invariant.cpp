/*
 * Prints a broken invariant's condition and place to stderr, then aborts; built only when
 * assertions are on.
 */
#include "base/invariant.h"

#include <cstdio>
#include <cstdlib>

namespace korv {

#if defined(KORV_ASSERTIONS) && KORV_ASSERTIONS
void AssertionFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "korv: internal invariant broken at %s:%d: %s\n", file, line, condition);
  std::abort();
}
#endif

}  // namespace korv
