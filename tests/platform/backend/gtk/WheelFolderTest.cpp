/*
 * Tests TWheelFolder, which turns scroll amounts measured in notches into wheel deltas of 120 per
 * notch. Add sends out whole notches at once and carries fractions across calls. The carried rest
 * is dropped when the direction turns or on Reset. One call is capped at 273 notches with the
 * excess discarded, and NaN or infinity gives 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/backend/gtk/WheelFolder.h"

TEST(GtkWheelFolder, WholeNotchesGoOutAtOnce) {
  TWheelFolder f;
  EXPECT_EQ(f.Add(1.0), 120);
  EXPECT_EQ(f.Add(-1.0), -120);
  EXPECT_EQ(f.Add(3.0), 360);
}

TEST(GtkWheelFolder, FractionsGatherIntoNotchesAndTheRestIsKept) {
  TWheelFolder f;
  int total = 0;
  for (int i = 0; i < 9; ++i) total += f.Add(0.1);
  EXPECT_EQ(total, 0);
  EXPECT_EQ(f.Add(0.1), 120);  // ten tenths make exactly one notch
  EXPECT_EQ(f.Add(0.9), 0);
  EXPECT_EQ(f.Add(0.1), 120);

  TWheelFolder g;
  // 2.5 sends two notches, 240, and keeps 0.5, so the next 0.5 completes a third.
  EXPECT_EQ(g.Add(2.5), 240);
  EXPECT_EQ(g.Add(0.5), 120);
}

TEST(GtkWheelFolder, TurningBackOrResettingDropsTheRest) {
  TWheelFolder f;
  EXPECT_EQ(f.Add(0.8), 0);
  EXPECT_EQ(f.Add(-0.5), 0);  // the 0.8 is gone, not cancelled against
  EXPECT_EQ(f.Add(-0.5), -120);
  // This 0.7 starts a fresh rest after the turn. Reset then throws it away, so two halves are
  // needed for the next notch.
  EXPECT_EQ(f.Add(0.7), 0);
  f.Reset();
  EXPECT_EQ(f.Add(0.5), 0);
  EXPECT_EQ(f.Add(0.5), 120);
}

TEST(GtkWheelFolder, AbsurdInputStaysWithinTheMessagesField) {
  TWheelFolder f;
  // 273 × 120 = 32760, the largest multiple of 120 not above 32767.
  EXPECT_EQ(f.Add(1e12), 273 * 120);
  EXPECT_EQ(f.Add(0.5), 0);  // the excess was cut, not kept
  EXPECT_EQ(f.Add(-1e12), -273 * 120);
  EXPECT_EQ(f.Add(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(f.Add(std::numeric_limits<double>::infinity()), 0);
  EXPECT_EQ(f.Add(1.0), 120);
}
