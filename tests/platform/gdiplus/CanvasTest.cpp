// The GDI+ layer drawing on the platform canvas, through its origin and clip,
// onto bitmaps of other depths.
#include <gtest/gtest.h>

#include "platform/gdiplus/GdiPlus.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Gdi.h"

TEST(GdiPlusOnCanvas, DrawsThroughTheWindowOriginAndClip) {
  TBitmap bmp(40, 30, pf24bit);
  TCanvas* canvas = bmp.Canvas();
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect({0, 0, 40, 30});
  SetWindowOrgEx(canvas, 20, 10, nullptr);  // logical (20, 10) is the bitmap's corner
  IntersectClipRect(canvas, 20, 10, 50, 30);
  TGPGraphics g(canvas);
  TGPSolidBrush red(MakeColor(255, 0, 0));
  EXPECT_EQ(g.FillRectangle(&red, 15, 5, 15, 15), Ok);
  EXPECT_EQ(canvas->Pixels(25, 15), clRed);
  EXPECT_EQ(canvas->Pixels(29, 19), clRed);
  EXPECT_EQ(canvas->Pixels(30, 19), clWhite);
  SetWindowOrgEx(canvas, 0, 0, nullptr);
  EXPECT_EQ(canvas->Pixels(0, 0), clRed);
  EXPECT_EQ(canvas->Pixels(9, 9), clRed);
  EXPECT_EQ(canvas->Pixels(10, 10), clWhite);
  // A translucent fill blends with what the canvas holds.
  TGPSolidBrush half(MakeColor(128, 0, 0, 255));
  g.FillRectangle(&half, 0, 0, 40, 30);
  TColor mixed = canvas->Pixels(5, 5);
  EXPECT_NEAR(GetRValue(std::uint32_t(mixed)), 127, 2);
  EXPECT_NEAR(GetBValue(std::uint32_t(mixed)), 128, 2);
  SelectClipRgn(canvas, nullptr);
  EXPECT_EQ(canvas->Pixels(35, 25), clWhite);  // the clip set through the origin held
}
