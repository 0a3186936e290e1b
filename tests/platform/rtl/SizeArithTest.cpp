/*
 * Checks that SizeMul and SizeAdd give the exact product or sum of two sizes, and -1 whenever an
 * operand is negative or the result would pass INT64_MAX, with -1 carrying through later steps.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/rtl/SizeArith.h"

// 0x7FFFFFFF squared still fits in 64 bits, but 2^32 times 2^31 is 2^63, one past INT64_MAX, so
// that product is refused.
TEST(SizeArith, ExactOrRefusedNeverWrapped) {
  constexpr std::int64_t max = INT64_MAX;
  struct Case {
    std::int64_t a, b, product, sum;
  } cases[] = {
      {0, 0, 0, 0},
      {3, 5, 15, 8},
      {0, max, 0, max},
      {1, max, max, -1},
      {2, max / 2, max - 1, max / 2 + 2},
      {2, max / 2 + 1, -1, max / 2 + 3},
      {0x7FFFFFFF, 0x7FFFFFFF, 0x3FFFFFFF00000001, 0xFFFFFFFE},
      {INT64_C(1) << 32, INT64_C(1) << 31, -1, (INT64_C(1) << 32) + (INT64_C(1) << 31)},
      {-1, 5, -1, -1},
      {5, -1, -1, -1},
      {-1, 0, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SizeMul(c.a, c.b), c.product) << c.a << " * " << c.b;
    EXPECT_EQ(SizeAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
  }
  // A refusal anywhere in a chain refuses the whole size.
  EXPECT_EQ(SizeAdd(SizeMul(INT64_C(1) << 40, INT64_C(1) << 40), 1), -1);
  EXPECT_EQ(SizeMul(SizeAdd(max, 1), 0), -1);
}
