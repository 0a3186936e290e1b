#include <gtest/gtest.h>

#include "platform/rtl/Arith.h"

TEST(Arith, RoundHalvesToEven) {
  struct Case {
    double x;
    long long want;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
               {110.5, 110}, {111.5, 112}, {2.4999, 2}, {2.5001, 3}, {-2.6, -3}};
  for (auto c : cases) EXPECT_EQ(Round(c.x), c.want) << c.x;
}
