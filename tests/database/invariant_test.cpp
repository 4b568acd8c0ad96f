// KORV_ASSERT stops the program in the builds that check invariants and
// costs nothing (never evaluating its condition) in the others.
#include "base/invariant.h"

#include <gtest/gtest.h>

namespace korv {
namespace {

TEST(Invariant, ChecksOnlyInTheBuildsThatAskForIt) {
  int evaluated = 0;
  KORV_ASSERT(++evaluated > 0);
#if defined(KORV_ASSERTIONS) && KORV_ASSERTIONS
  EXPECT_EQ(evaluated, 1);
  EXPECT_DEATH(KORV_ASSERT(evaluated == 2), "internal invariant broken at .*: evaluated == 2");
#else
  EXPECT_EQ(evaluated, 0);
#endif
}

}  // namespace
}  // namespace korv
