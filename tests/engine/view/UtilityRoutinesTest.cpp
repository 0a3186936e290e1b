/*
 * Checks helpers used by the views: loose text-to-number parsing, a bell-shaped ramp of levels,
 * and the gradient bitmaps painted as dialog backgrounds.
 */
#include <gtest/gtest.h>

#include "engine/base/MathUtils.h"
#include "engine/view/GradientRamps.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Random.h"

TEST(UtilityRoutines, TextToRealLooseTriesBothSeparators) {
  EXPECT_EQ(TextToRealLoose("2.5", 0), 2.5);
  EXPECT_EQ(TextToRealLoose("2,5", 0), 2.5);
  // A string using both separators fits neither reading, so the fallback 7 comes back.
  EXPECT_EQ(TextToRealLoose("1,234.5", 7), 7);
  EXPECT_EQ(TextToRealLoose("abc", -1), -1);
  EXPECT_EQ(TextToRealLoose("", 3), 3);
}

TEST(UtilityRoutines, BellCurveRampAndTheDialogBackgrounds) {
  double values[5];
  BellCurveRamp(5, 10, 20, 3, values);
  // The middle of an odd-length ramp reaches the peak value, and the values fall toward both ends.
  EXPECT_DOUBLE_EQ(values[2], 20);
  EXPECT_LT(values[0], 12);
  EXPECT_LT(values[0], values[1]);

  TBitmap rows;
  PaintGradientRows(rows, 3, 6);
  EXPECT_EQ(rows.PixelFormat(), pf24bit);
  const Byte expected[6] = {240, 251, 255, 251, 240, 251};
  for (int y = 0; y < 6; ++y) {
    EXPECT_EQ(rows.ScanLine(y)[0], expected[y]) << y;
    EXPECT_EQ(rows.ScanLine(y)[8], expected[y]);
  }

  // A fixed seed makes any random variation in the column gradient repeatable.
  SetRandSeed(1234);
  TBitmap columns;
  PaintGradientColumns(columns, 300, 2);
  double levels[300];
  BellCurveRamp(300, 160, 208, 3, levels);
  for (int x = 0; x <= 100; ++x) EXPECT_EQ(columns.ScanLine(0)[x * 3], Byte(Integer(levels[x])));  // no offset yet
  EXPECT_EQ(columns.ScanLine(0)[0], 160);
  // At this column row 1 may exceed the ramp's peak of 208 by at most 10.
  EXPECT_LE(columns.ScanLine(1)[150 * 3], 208 + 10);
}
