/*
 * Checks the view helpers against hand-worked numbers: 45-degree snapping, point and segment
 * distances, angles, rectangle tests, aspect fitting, the scroll and wheel records' defaults, and
 * the DrawDib wrappers drawing bottom-up bits onto a canvas. It also covers the Gaussian kernel
 * and gray blur, and the crop and soft shadows, read back pixel by pixel. Each test builds its own
 * bitmaps, so no state passes between tests.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/bitmap/Bitmap.h"
#include "engine/pixels/GaussianBlur.h"
#include "engine/view/ViewGeometry.h"
#include "engine/view/ViewShadows.h"
#include "engine/view/ViewSupport.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GraphicsObjects.h"

// Snapping is from the origin (0, 0). The negative near-diagonal case lands on (-90, -90), not
// (-100, -100), so the snapped length is not always the larger coordinate.
TEST(ViewGeometry, SnapTo45DegreesTable) {
  struct {
    int x, y, ex, ey;
  } cases[] = {{100, 10, 100, 0}, {10, 100, 0, 100}, {100, 90, 100, 100}, {-100, -90, -90, -90}, {0, 0, 0, 0}};
  for (auto c : cases) {
    int x = c.x, y = c.y;
    // SnapTo45Degrees rewrites its last two arguments in place, hence the copies in x and y.
    SnapTo45Degrees(0, 0, x, y);
    EXPECT_EQ(x, c.ex) << c.x << "," << c.y;
    EXPECT_EQ(y, c.ey) << c.x << "," << c.y;
  }
}

TEST(ViewGeometry, DistancesAndAngles) {
  EXPECT_DOUBLE_EQ(DistanceToSegment(0, 0, 10, 0, 20, 0), 10);
  EXPECT_DOUBLE_EQ(DistanceToSegment(0, 0, 0, 5, 10, 5), 5);
  // A zero-length segment at (7, 7) measures plain point distance: 3-4-5 from (3, 4).
  EXPECT_DOUBLE_EQ(DistanceToSegment(3, 4, 7, 7, 7, 7), 5);
  // These two points would be 50000 from their segments, yet both come back as 1000000, the same
  // value a one-point polyline gives below.
  EXPECT_DOUBLE_EQ(DistanceToSegment(70000, 0, 0, 0, 20000, 0), 1000000);
  EXPECT_DOUBLE_EQ(DistanceToSegment(-50000, 0, 0, 0, 10, 0), 1000000);
  TPoint one[] = {Point(0, 0)};
  EXPECT_DOUBLE_EQ(DistanceToPolyline(5, 5, one, 1, 0, 0, 0, 0, 1, 1), 1000000);
  // Points taken to the screen: (10, 0) at scale 2 from origin 5 with offset 3 lies at x 13.
  TPoint line[] = {Point(10, 0), Point(10, 100)};
  // The mapped line runs at screen x 13, so the point at x 20 is 20 - 13 = 7 away; its y of 50
  // lies within the line's 0..100.
  EXPECT_DOUBLE_EQ(DistanceToPolyline(20, 50, line, 2, 5, 0, 3, 0, 2, 1), 7);
  // ArcCosine gives 0 at both -1 and 1, and π/2 at 0.
  EXPECT_DOUBLE_EQ(ArcCosine(-1), 0);
  EXPECT_DOUBLE_EQ(ArcCosine(1), 0);
  EXPECT_NEAR(ArcCosine(0), M_PI / 2, 1e-12);
  // A zero-length segment on either side gives an angle of 0.
  EXPECT_DOUBLE_EQ(AngleBetweenSegments(0, 0, 10, 0, 0, 0), 0);
  EXPECT_NEAR(AngleBetweenSegments(0, 0, 10, 0, 10, 10), M_PI / 2, 1e-12);
  EXPECT_DOUBLE_EQ(AngleBetweenSegments(0, 0, 0, 0, 10, 10), 0);
  EXPECT_NEAR(LineDistance(0, 5, -3, 0, 9, 0), 5, 1e-12);
}

TEST(ViewGeometry, RectanglesAndFits) {
  // Rectangles meeting only at the corner (10, 10) count as intersecting.
  EXPECT_TRUE(RectsIntersect(0, 0, 10, 10, 10, 10, 20, 20));
  EXPECT_FALSE(RectsIntersect(10, 10, 0, 0, 11, 0, 20, 20));
  // The right edge is inside: x 10 passes and x 11 does not.
  EXPECT_TRUE(PointInRect(10, 0, 0, 0, 10, 10));
  EXPECT_FALSE(PointInRect(11, 0, 0, 0, 10, 10));
  EXPECT_TRUE(PointInNormalizedRect(5, 5, 10, 10, 0, 0));
  TRect r = Rect(5, 5, 6, 6);
  // The rectangle grows to take in the point: left becomes -2 and bottom becomes 9, while top and
  // right stay.
  ExtendRect(r, -2, 9);
  EXPECT_EQ(r, Rect(-2, 5, 6, 9));
  int w = -1, h = -1;
  // 400 x 300 into 200 x 200 scales by min(0.5, 0.667) = 0.5, giving 200 x 150.
  FitSizeKeepAspect(400, 300, 200, 200, w, h);
  EXPECT_EQ(Point(w, h), Point(200, 150));
  // The height of 1000 x 1 scaled into 10 x 10 would be 0.01, but it comes out as 1.
  FitSizeKeepAspect(1000, 1, 10, 10, w, h);
  EXPECT_EQ(Point(w, h), Point(10, 1));
  w = h = -1;
  // A zero source width leaves both outputs at their -1.
  FitSizeKeepAspect(0, 5, 10, 10, w, h);
  EXPECT_EQ(Point(w, h), Point(-1, -1));
  LOGFONT f;
  f.lfWeight = 700;
  f.lfUnderline = 1;
  // Bold together with underline gives 5; a null font gives 0.
  EXPECT_EQ(LogFontStyleBits(&f), 5);
  EXPECT_EQ(LogFontStyleBits(nullptr), 0);
}

TEST(ViewSupport, RecordsAndEnvironment) {
  TMXORVScrollBarParams s;
  EXPECT_EQ(s.LineStep, -1);
  EXPECT_EQ(s.PageStep, -1);
  EXPECT_TRUE(s.Tracking);
  TMXORVMouseWheelParams w;
  EXPECT_EQ(w.Action, 2);
  EXPECT_EQ(w.Variation, 1);
  EXPECT_EQ(w.Value, 8);
  EXPECT_EQ(w.ZoomPosition, 0);
  EXPECT_FALSE(w.InvertDirection);
  EXPECT_FALSE(IsRemoteSession());
  HDRAWDIB h = CallDrawDibOpen();
  EXPECT_NE(h, 0u);
  EXPECT_TRUE(CallDrawDibClose(h));
  // A second close of the same handle fails.
  EXPECT_FALSE(CallDrawDibClose(h));
}

TEST(ViewSupport, DrawDibDrawsTheRectangleOfBottomUpBits) {
  // 2 x 2 bottom-up 24-bit bits: bottom row red, blue; top row green, white.
  Byte bits[16] = {0, 0, 255, 255, 0, 0, 0, 0, 0, 255, 0, 255, 255, 255, 255, 0};
  BITMAPINFOHEADER hd;
  hd.biWidth = 2;
  hd.biHeight = 2;
  hd.biBitCount = 24;
  TBitmap target(4, 4, pf24bit);
  HDRAWDIB h = CallDrawDibOpen();
  // Rows are BGR, padded to 8 bytes each; the first stored row lands on target row 2, so red and
  // blue end up at y 2.
  ASSERT_TRUE(CallDrawDibDraw(h, target.Canvas(), 1, 1, 2, 2, &hd, bits, 0, 0, 2, 2, 0));
  EXPECT_EQ(target.Canvas()->Pixels(1, 1), clLime);
  EXPECT_EQ(target.Canvas()->Pixels(2, 1), clWhite);
  EXPECT_EQ(target.Canvas()->Pixels(1, 2), clRed);
  EXPECT_EQ(target.Canvas()->Pixels(2, 2), clBlue);
  CallDrawDibClose(h);
}

TEST(GaussianBlur, KernelSumsToOneAndUniformAreasStay) {
  TGaussianKernel k;
  BuildGaussianKernel(k, 2.5);
  Int64 sum = 0;
  // The weights are fixed point with 65536 as 1.0; the tolerance of 101 allows for rounding in
  // each of up to 201 taps.
  for (int i = 0; i < 201; ++i) sum += k.Weights[i];
  EXPECT_NEAR(double(sum), 65536, 101);
  EXPECT_GT(k.Radius, 5);
  EXPECT_LT(k.Radius, 20);
  TMXORVBitmap b(20, 10, ie8g);
  b.Fill(200);
  // A uniform gray stays exactly 200 across the whole bitmap, edges included.
  GaussianBlurGray8(b, 0, 0, 19, 9, 2.5);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(b.GetScanline(y)[x], 200);
  // A step blurs symmetrically and only inside the rectangle.
  b.Fill(0);
  b.FillRect(10, 0, 19, 9, 255);
  // Blurring only x 2..17 leaves columns 0 and 19 at their 0 and 255.
  GaussianBlurGray8(b, 2, 0, 17, 9, 2.5);
  const Byte* row = b.GetScanline(5);
  EXPECT_EQ(row[0], 0);
  EXPECT_EQ(row[19], 255);
  EXPECT_GT(row[10], 128);
  EXPECT_LT(row[9], 128);
  EXPECT_EQ(row[9] + row[10], 255);
}

TEST(ViewShadows, CropShadowDarkensTheStripsWithTheGradedFactor) {
  TBitmap b(40, 40, pf24bit);
  b.Canvas()->Brush()->SetColor(clWhite);
  b.Canvas()->FillRect(Rect(0, 0, 40, 40));
  // The view's right strip of an image ending at x 20, rows 5 .. 25.
  PaintCropShadowRight(b.Canvas(), &b, 20, 5, 25, 28, 2, clWhite);
  const int w = 6;
  for (int f = 0; f < w; ++f) {
    // At f 0, q = 6 / 2 = 3 and 255 * exp(-1.6) truncates to 51; at f 5, q = 0.5 and the result is
    // 221.
    double q = (w - f) / (w / 3.0);
    Byte expect = Byte(std::trunc(255 * std::exp(-0.1 - q * q / 6)));
    EXPECT_EQ(b.ScanLine(15)[(20 + f) * 3], expect) << f;
  }
  EXPECT_EQ(b.ScanLine(5 + w - 1)[20 * 3], 255);  // the strip starts W rows down
  // x 26 lies just past the six-pixel strip.
  EXPECT_EQ(b.ScanLine(15)[26 * 3], 255);
  // Kind other than 2 draws nothing; with no bitmap the canvas is darkened.
  TBitmap c(40, 40, pf24bit);
  c.Canvas()->Brush()->SetColor(clWhite);
  c.Canvas()->FillRect(Rect(0, 0, 40, 40));
  PaintCropShadowBottom(c.Canvas(), nullptr, 5, 20, 25, 25, 1, clWhite);
  EXPECT_EQ(c.Canvas()->Pixels(15, 22), clWhite);
  PaintCropShadowBottom(c.Canvas(), nullptr, 5, 20, 25, 25, 2, clWhite);
  EXPECT_NE(c.Canvas()->Pixels(15, 20), clWhite);
  // The low byte is lighter at row 25 than at row 20, so the darkening fades downward.
  EXPECT_GT(c.Canvas()->Pixels(15, 25) & 0xFF, c.Canvas()->Pixels(15, 20) & 0xFF);
}

TEST(ViewShadows, SoftShadowStaysOutsideTheImageAndInsideTheBitmap) {
  TBitmap b(30, 30, pf24bit);
  b.Canvas()->Brush()->SetColor(clWhite);
  b.Canvas()->FillRect(Rect(0, 0, 30, 30));
  PaintSoftShadow(b, 2, 2, 20, 20, clBlack);
  // Every pixel inside the image rectangle keeps its white.
  for (int y = 2; y < 20; ++y)
    for (int x = 2; x < 20; ++x) ASSERT_EQ(b.ScanLine(y)[x * 3], 255);
  // Darkest just right of and below the image (the shadow is moved by 2), untouched far away.
  EXPECT_LT(b.ScanLine(15)[21 * 3], 128);
  EXPECT_LT(b.ScanLine(21)[15 * 3], 128);
  EXPECT_EQ(b.ScanLine(28)[28 * 3], 255);
  // Byte 0 of row 10 is x 0, left of the image, and is lighter than x 21 on the shifted side.
  EXPECT_GT(b.ScanLine(10)[0], b.ScanLine(10)[21 * 3]);
}
