/*
 * Checks the numeric helpers. Round sends exact halves to the even neighbour, while MulDiv sends
 * them away from zero. Trunc and Round raise EInvalidOp outside the 64-bit range, including for
 * NaN and the infinities. MulDiv returns -1 for a zero divisor or a result too large, and Div and
 * Mod follow the dividend's sign.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/rtl/Arith.h"
#include "platform/rtl/Exceptions.h"

TEST(Arith, RoundHalvesToEven) {
  struct Case {
    double x;
    long long want;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
               {110.5, 110}, {111.5, 112}, {2.4999, 2}, {2.5001, 3}, {-2.6, -3}};
  for (auto c : cases) EXPECT_EQ(Round(c.x), c.want) << c.x;
}

TEST(Arith, TruncGoesTowardZero) {
  struct Case {
    double x;
    long long want;
  } cases[] = {{2.7, 2}, {-2.7, -2}, {0.999, 0}, {-0.999, 0}, {1e15 + 0.5, 1000000000000000LL}, {-5, -5}};
  for (auto c : cases) EXPECT_EQ(Trunc(c.x), c.want) << c.x;
  EXPECT_DOUBLE_EQ(Frac(-2.75), -0.75);
}

TEST(Arith, ConversionsOutsideTheIntegerRangeRaise) {
  // 9223372036854775808.0 is 2^63, one past INT64_MAX, so it raises; its negative is exactly
  // INT64_MIN and converts.
  const double bad[] = {1e19, -1e19, 9223372036854775808.0, std::nan(""), INFINITY, -INFINITY};
  for (double x : bad) {
    EXPECT_THROW(Trunc(x), EInvalidOp) << x;
    EXPECT_THROW(Round(x), EInvalidOp) << x;
  }
  EXPECT_EQ(Trunc(-9223372036854775808.0), std::numeric_limits<std::int64_t>::min());
  // Only the message is checked here; nothing fails if Round returns.
  try {
    Round(1e300);
  } catch (const EInvalidOp& e) {
    EXPECT_EQ(e.Message(), "Invalid floating point operation");
  }
}

TEST(Arith, MulDivRoundsHalvesAwayFromZero) {
  struct Case {
    // The product is taken in 64 bits before dividing: 10*3/4 = 7.5 gives 8, and -7.5 gives -8.
    std::int32_t a, b, c, want;
  } cases[] = {
      {10, 3, 4, 8},     // 7.5
      {-10, 3, 4, -8},   // -7.5
      {10, -3, 4, -8},
      {-10, -3, -4, -8},
      {10, 3, -4, -8},
      {5, 1, 2, 3},      // 2.5
      {-5, 1, 2, -3},
      {7, 1, 3, 2},      // 2.33
      {8, 1, 3, 3},      // 2.67
      {-8, 1, 3, -3},
      {0, 5, 7, 0},
      {65536, 65536, 65536, 65536},  // the product needs 64 bits
      {2147483647, 2147483647, 2147483647, 2147483647},
      {-2147483647 - 1, 1, 1, -2147483647 - 1},
      {1, 1, 0, -1},     // division by zero
      {2147483647, 2, 1, -1},  // result too large
      {-2147483647 - 1, -1, 1, -1},
  };
  for (auto c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.a << "*" << c.b << "/" << c.c;
}

TEST(Arith, DivAndModTakeTheDividendsSign) {
  EXPECT_EQ(Div(-7, 2), -3);
  EXPECT_EQ(Mod(-7, 2), -1);
  EXPECT_EQ(Mod(7, -2), 1);
  // -7000000000 lies outside 32 bits, so this exercises the 64-bit path.
  EXPECT_EQ(Div64(-7000000000LL, 2), -3500000000LL);
}
