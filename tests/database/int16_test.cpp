/*
 * Pins down that 16-bit arithmetic wraps round at the ends of its range, as 300 * 300 gives 24464,
 * while Clamp16 stops at 32767.
 */
#include "database/int16.h"

#include <gtest/gtest.h>

namespace korv {
namespace {

TEST(Int16, ArithmeticWrapsAround) {
  EXPECT_EQ(Add16(32767, 1), -32768);
  EXPECT_EQ(Sub16(-32768, 1), 32767);
  EXPECT_EQ(Mul16(300, 300), Wrap16(90000));
  EXPECT_EQ(Neg16(-32768), -32768);
  EXPECT_EQ(Abs16(-32768), -32768);
  EXPECT_EQ(Abs16(-5), 5);
  EXPECT_EQ(Clamp16(40000), 32767);
}

}  // namespace
}  // namespace korv
