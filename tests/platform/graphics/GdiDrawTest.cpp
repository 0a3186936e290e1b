#include <gtest/gtest.h>

#include "platform/graphics/Gdi.h"
#include "tests/support/GraphicsTestSupport.h"

namespace {
using Rows = std::vector<std::string>;
}

TEST(GradientFill, HorizontalAndVerticalRectangles) {
  TBitmap b(4, 4, pf24bit);
  TRIVERTEX v[2] = {{0, 0, 0, 0, 0, 0}, {4, 4, 0xFF00, 0x8000, 0, 0}};
  GRADIENT_RECT r{0, 1};
  EXPECT_TRUE(GradientFill(b.Canvas(), v, 2, &r, 1, GRADIENT_FILL_RECT_H));
  // Column x has x / 4 of the way to the second colour; the last stops a step short.
  EXPECT_EQ(PixelColor(b, 0, 3), RGB(0, 0, 0));
  EXPECT_EQ(PixelColor(b, 2, 0), RGB(0x7F, 0x40, 0));
  EXPECT_EQ(PixelColor(b, 3, 2), RGB(0xBF, 0x60, 0));
  // Swapped corners keep the colours with their vertices.
  TRIVERTEX w[2] = {{0, 4, 0, 0, 0, 0}, {4, 0, 0, 0, 0xFF00, 0}};
  EXPECT_TRUE(GradientFill(b.Canvas(), w, 2, &r, 1, GRADIENT_FILL_RECT_V));
  EXPECT_EQ(PixelColor(b, 1, 0), RGB(0, 0, 0xFF));
  EXPECT_EQ(PixelColor(b, 1, 3), RGB(0, 0, 0x3F));
  GRADIENT_RECT bad{0, 5};
  EXPECT_FALSE(GradientFill(b.Canvas(), v, 2, &bad, 1, GRADIENT_FILL_RECT_H));
}

TEST(DrawEdge, SunkenAndRaisedRings) {
  TBitmap b(6, 5, pf24bit);
  TRect r = Rect(0, 0, 6, 5);
  EXPECT_TRUE(DrawEdge(b.Canvas(), r, EDGE_SUNKEN, BF_RECT | BF_ADJUST));
  EXPECT_EQ(r, Rect(2, 2, 4, 3));
  const TColor shadow = ColorToRGB(clBtnShadow), highlight = ColorToRGB(clBtnHighlight);
  const TColor dark = ColorToRGB(cl3DDkShadow), light = ColorToRGB(cl3DLight);
  EXPECT_EQ(PixelColor(b, 0, 0), shadow);
  EXPECT_EQ(PixelColor(b, 4, 0), shadow);
  EXPECT_EQ(PixelColor(b, 5, 0), highlight);  // the top-right corner belongs to the right edge
  EXPECT_EQ(PixelColor(b, 0, 4), highlight);  // the bottom-left corner to the bottom edge
  EXPECT_EQ(PixelColor(b, 1, 1), dark);
  EXPECT_EQ(PixelColor(b, 4, 1), light);
  EXPECT_EQ(PixelColor(b, 1, 3), light);
  EXPECT_EQ(PixelColor(b, 2, 2), clWhite);
  TBitmap c(4, 4, pf24bit);
  TRect q = Rect(0, 0, 4, 4);
  DrawEdge(c.Canvas(), q, BDR_RAISEDINNER, BF_TOP | BF_MIDDLE);
  EXPECT_EQ(Mask(c, ColorToRGB(clBtnHighlight))[0], "####");
  EXPECT_EQ(Mask(c, ColorToRGB(clBtnFace))[1], "####");
  EXPECT_EQ(q, Rect(0, 0, 4, 4));
}

TEST(Frame3D, TopLeftAndBottomRightColours) {
  TBitmap b(5, 4, pf24bit);
  TRect r = Rect(0, 0, 5, 4);
  Frame3D(b.Canvas(), r, clRed, clBlue, 1);
  EXPECT_EQ(r, Rect(1, 1, 4, 3));
  EXPECT_EQ(Mask(b, clRed), (Rows{"####.", "#....", "#....", "....."}));
  EXPECT_EQ(Mask(b, clBlue), (Rows{"....#", "....#", "....#", "#####"}));
}

TEST(LineDDA, PointsOfTheLineWithoutItsEnd) {
  std::vector<TPoint> pts;
  LineDDA(0, 0, 4, 2, [&](int x, int y) { pts.push_back({x, y}); });
  EXPECT_EQ(pts, (std::vector<TPoint>{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
  pts.clear();
  LineDDA(3, 3, 3, 3, [&](int x, int y) { pts.push_back({x, y}); });
  EXPECT_TRUE(pts.empty());
  // The canvas draws the same pixels.
  TBitmap b(5, 3, pf24bit);
  b.Canvas()->MoveTo(0, 0);
  b.Canvas()->LineTo(4, 2);
  EXPECT_EQ(Mask(b, clBlack), (Rows{"##...", "..##.", "....."}));
}

TEST(CanvasText, DrawsInTheFontColourWithinTheCell) {
  TBitmap b(80, 20, pf24bit);
  TCanvas* c = b.Canvas();
  c->Font()->SetColor(clRed);
  c->Brush()->SetStyle(bsClear);
  TSize ext = c->TextExtent("Hello");
  EXPECT_GT(ext.cx, 10);
  EXPECT_EQ(ext.cy, c->TextHeight("Hello"));
  c->TextOut(5, 3, "Hello");
  int reddish = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 80; ++x) {
      TColor p = PixelColor(b, x, y);
      if (p == clWhite) continue;
      EXPECT_TRUE(x >= 5 && x < 5 + ext.cx + 1 && y >= 3 && y < 3 + ext.cy) << x << "," << y;
      EXPECT_EQ(GetRValue(std::uint32_t(p)), 255);  // only white blended towards red
      ++reddish;
    }
  EXPECT_GT(reddish, 20);
  // A solid brush paints the cell first; TextRect clips to its rectangle.
  TBitmap o(80, 20, pf24bit);
  o.Canvas()->Brush()->SetColor(clYellow);
  o.Canvas()->TextOut(0, 0, "Hi");
  TSize hi = o.Canvas()->TextExtent("Hi");
  EXPECT_EQ(PixelColor(o, hi.cx - 1, hi.cy - 1), clYellow);
  EXPECT_EQ(PixelColor(o, hi.cx + 1, 0), clWhite);
  TBitmap t(80, 20, pf24bit);
  t.Canvas()->Brush()->SetColor(clAqua);
  t.Canvas()->TextRect(Rect(10, 0, 20, 20), 0, 0, "Hello world");
  EXPECT_EQ(PixelColor(t, 5, 5), clWhite);
  EXPECT_EQ(PixelColor(t, 10, 19), clAqua);
  EXPECT_EQ(PixelColor(t, 20, 5), clWhite);
}

TEST(CanvasText, AlignmentAndDrawTextMeasure) {
  TBitmap b(100, 40, pf32bit);
  TCanvas* c = b.Canvas();
  TSize ext = c->TextExtent("Right");
  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(c, tm));
  EXPECT_EQ(tm.tmHeight, ext.cy);
  EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_TRUETYPE);
  SetTextAlign(c, TA_RIGHT | TA_BASELINE);
  c->Brush()->SetColor(clLime);
  c->TextOut(90, 30, "Right");
  // The cell's background ends at the reference point and reaches the ascent above the baseline.
  EXPECT_EQ(PixelColor(b, 89, 30 - tm.tmAscent), clLime);
  EXPECT_EQ(PixelColor(b, 90, 29), clWhite);
  EXPECT_EQ(PixelColor(b, 90 - ext.cx - 1, 29), clWhite);
  TRect r = Rect(0, 0, 100, 40);
  int h = DrawText(c, "Line one\nLine two", r, DT_CALCRECT);
  EXPECT_EQ(h, 2 * tm.tmHeight);
  EXPECT_EQ(r.Bottom, 2 * tm.tmHeight);
  // A rotated font turns the text: a vertical run is taller than wide.
  TBitmap v(40, 100, pf24bit);
  v.Canvas()->Brush()->SetStyle(bsClear);
  v.Canvas()->Font()->SetOrientation(900);
  v.Canvas()->TextOut(5, 90, "Vertical");
  int top = 100, bottom = -1, left = 40, right = -1;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 40; ++x)
      if (PixelColor(v, x, y) != clWhite) {
        top = std::min(top, y), bottom = std::max(bottom, y);
        left = std::min(left, x), right = std::max(right, x);
      }
  EXPECT_GT(bottom - top, 2 * (right - left));
  EXPECT_LE(bottom, 90);
  WritePng(v, ArtifactPath("canvas-vertical-text.png"));
}

// A line far wider than any surface (the caption of a picture deep in folders)
// shows the part the bitmap lets through, with the pixels a short line with the
// same end has there; straight, turned, and too long for one mask.
TEST(CanvasText, LinesOfAnyLengthShowTheirVisiblePart) {
  struct Case {
    int Letters, Escapement;
  } cases[] = {{4000, 0}, {4000, 900}, {170000, 0}};
  for (const Case& c : cases) {
    const std::string prefix(std::size_t(c.Letters), 'W'), end = "  Tail end";
    const bool up = c.Escapement == 900;
    TBitmap longer(up ? 20 : 120, up ? 120 : 20, pf24bit), shorter(up ? 20 : 120, up ? 120 : 20, pf24bit);
    for (TBitmap* b : {&longer, &shorter}) {
      b->Canvas()->Brush()->SetStyle(bsClear);
      b->Canvas()->Font()->SetOrientation(c.Escapement);
    }
    // The end starts 10 pixels in: from the left, or up from the bottom.
    const int shift = longer.Canvas()->TextExtent(prefix).cx;
    if (up) {
      longer.Canvas()->TextOut(3, 110 + shift, prefix + end);
      shorter.Canvas()->TextOut(3, 110, end);
    } else {
      longer.Canvas()->TextOut(10 - shift, 3, prefix + end);
      shorter.Canvas()->TextOut(10, 3, end);
    }
    int inkedBefore = 0, inkedAfter = 0;
    for (int y = 0; y < longer.Height(); ++y)
      for (int x = 0; x < longer.Width(); ++x) {
        const int along = up ? 119 - y : x;
        if (along < 8) inkedBefore += PixelColor(longer, x, y) != clWhite;
        if (along < 12) continue;
        inkedAfter += PixelColor(longer, x, y) != clWhite;
        ASSERT_EQ(PixelColor(longer, x, y), PixelColor(shorter, x, y)) << c.Letters << " at " << x << ", " << y;
      }
    EXPECT_GT(inkedBefore, 10) << c.Letters << " letters: the last W shows";
    EXPECT_GT(inkedAfter, 30) << c.Letters << " letters: the end shows";
  }
}

TEST(CanvasText, DrawTextClipsAndUnderlinesPrefixes) {
  TBitmap b(60, 20, pf24bit);
  TCanvas* c = b.Canvas();
  c->Font()->SetColor(clRed);
  c->Brush()->SetStyle(bsClear);
  TRect r = Rect(2, 2, 40, 18);
  const TDrawTextLayout layout = LayoutDrawText(c->Font()->Desc(), "&File menu", r, DT_SINGLELINE);
  ASSERT_FALSE(layout.Lines.empty());
  const TRect u = layout.Lines[0].Underline;
  ASSERT_FALSE(IsRectEmpty(u));
  EXPECT_EQ(DrawText(c, "&File menu", r, DT_SINGLELINE), layout.Height);
  EXPECT_EQ(PixelColor(b, u.Left, u.Top), clRed);
  // Nothing lands outside the rectangle.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) {
      if (!PtInRect(r, {x, y})) {
        EXPECT_EQ(PixelColor(b, x, y), clWhite) << x << "," << y;
      }
    }
}
