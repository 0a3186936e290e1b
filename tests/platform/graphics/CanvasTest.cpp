/*
 * Tests pin down the canvas drawing rules on small bitmaps: which pixels each primitive covers,
 * pen and brush styles, mix modes, colour depths, clipping, events and alpha blending. Most checks
 * compare rows of a mask, where '#' marks pixels of one colour, against spelled-out strings, so
 * every expected pixel is visible in the source. Each test makes its own bitmaps through Blank, so
 * no drawing state carries from one test to the next. Loops over kFormats repeat a rule at every
 * pixel depth.
 */
#include <gtest/gtest.h>

#include "platform/graphics/Gdi.h"
#include "tests/support/GraphicsTestSupport.h"

namespace {

using Rows = std::vector<std::string>;

// A white bitmap of the format with a black pen and a clear brush.
std::unique_ptr<TBitmap> Blank(int w, int h, TPixelFormat f = pf24bit) {
  auto b = std::make_unique<TBitmap>(w, h, f);
  // A clear brush makes shapes draw only their outline; tests that check fills set bsSolid
  // themselves.
  b->Canvas()->Brush()->SetStyle(bsClear);
  return b;
}

// Covers palette depths (1, 4 and 8 bits) and direct-colour depths, so a rule looped over it is
// checked on both kinds of storage.
const TPixelFormat kFormats[] = {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit};

}  // namespace

TEST(Canvas, RectangleLeavesOutRightAndBottomEdges) {
  auto b = Blank(8, 6);
  // The box (1,1)-(6,5) covers columns 1..5 and rows 1..4, as the expected rows show.
  b->Canvas()->Rectangle(1, 1, 6, 5);
  EXPECT_EQ(Mask(*b, clBlack), (Rows{"........",
                                     ".#####..",
                                     ".#...#..",
                                     ".#...#..",
                                     ".#####..",
                                     "........"}));
  // Reversed corners give the same rectangle; FillRect covers exactly the rectangle.
  auto c = Blank(8, 6);
  c->Canvas()->Rectangle(6, 5, 1, 1);
  EXPECT_EQ(Mask(*c, clBlack), Mask(*b, clBlack));
  c->Canvas()->Brush()->SetStyle(bsSolid);
  c->Canvas()->Brush()->SetColor(clRed);
  // Right and bottom are exclusive here too: columns 2..4 and rows 2..3, a 3 by 2 block.
  c->Canvas()->FillRect(Rect(2, 2, 5, 4));
  EXPECT_EQ(Mask(*c, clRed), (Rows{"........", "........", "..###...", "..###...", "........", "........"}));
}

TEST(Canvas, RectangleWithoutPenFillsOnePixelLess) {
  auto b = Blank(6, 5);
  TCanvas* c = b->Canvas();
  c->Pen()->SetStyle(psClear);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clBlue);
  // The pen-drawn box would end at column 4 and row 3; without a pen the fill stops at column 3
  // and row 2.
  c->Rectangle(1, 1, 5, 4);
  EXPECT_EQ(Mask(*b, clBlue), (Rows{"......", ".###..", ".###..", "......", "......"}));
}

TEST(Canvas, LinesLeaveOutTheirEndPixel) {
  auto b = Blank(10, 6);
  TCanvas* c = b->Canvas();
  c->MoveTo(1, 1);
  c->LineTo(6, 1);  // horizontal: 1..5
  c->MoveTo(8, 5);
  c->LineTo(8, 1);  // upwards: rows 5..2
  c->MoveTo(1, 2);
  c->LineTo(4, 5);  // diagonal: (1,2) (2,3) (3,4)
  EXPECT_EQ(Mask(*b, clBlack), (Rows{"..........",
                                     ".#####....",
                                     ".#......#.",
                                     "..#.....#.",
                                     "...#....#.",
                                     "........#."}));
  // The pen position is the last LineTo target, even though that pixel was not drawn.
  EXPECT_EQ(c->PenPos(), (TPoint{4, 5}));
}

TEST(Canvas, PolylineAndClosedPolygonOutline) {
  auto b = Blank(7, 5);
  TCanvas* c = b->Canvas();
  // Polyline does not close the path, and its final point (4,3) stays undrawn, so column 4 ends at
  // row 2.
  c->Polyline({{0, 0}, {4, 0}, {4, 3}});
  EXPECT_EQ(Mask(*b, clBlack), (Rows{"#####..", "....#..", "....#..", ".......", "......."}));
  auto p = Blank(7, 5);
  // Polygon closes back to its first point, so each corner is covered, including (5,4).
  p->Canvas()->Polygon({{1, 1}, {5, 1}, {5, 4}, {1, 4}});
  EXPECT_EQ(Mask(*p, clBlack), (Rows{".......", ".#####.", ".#...#.", ".#...#.", ".#####."}));
}

TEST(Canvas, PenStylesAndOpaqueGaps) {
  struct Case {
    TPenStyle style;
    const char* row;
  } cases[] = {
      {psSolid, "########################"},
      {psDot, "###...###...###...###..."},
      {psDash, "##################......"},
      {psDashDot, "#########......###......"},
      {psDashDotDot, "#########...###...###..."},
      {psAlternate, "#.#.#.#.#.#.#.#.#.#.#.#."},
      {psClear, "........................"},
  };
  for (const Case& k : cases) {
    auto b = Blank(24, 1);
    b->Canvas()->Pen()->SetStyle(k.style);
    b->Canvas()->MoveTo(0, 0);
    // The line ends at x = 24, just past the bitmap, so the undrawn end pixel does not trim the
    // pattern's last dash.
    b->Canvas()->LineTo(24, 0);
    EXPECT_EQ(Mask(*b, clBlack)[0], k.row) << int(k.style);
  }
  // With an opaque background the gaps take the background colour.
  auto b = Blank(12, 1);
  TCanvas* c = b->Canvas();
  c->Pen()->SetStyle(psDot);
  SetBkMode(c, OPAQUE);
  SetBkColor(c, clLime);
  c->MoveTo(0, 0);
  c->LineTo(12, 0);
  // Only the gaps of the dot pattern (offsets 3..5 and 9..11) take the lime background; the dots
  // stay black.
  EXPECT_EQ(Mask(*b, clLime)[0], "...###...###");
}

TEST(Canvas, PenModesMixWithThePixels) {
  for (TPixelFormat f : kFormats) {
    auto b = Blank(6, 1, f);
    TCanvas* c = b->Canvas();
    c->Pen()->SetColor(clWhite);
    c->Pen()->SetMode(pmXor);
    c->MoveTo(0, 0);
    c->LineTo(4, 0);
    // XOR of white with white gives black on columns 0..3; column 4, the end, is untouched.
    EXPECT_EQ(Mask(*b, clBlack)[0], "####..") << f;
    c->MoveTo(0, 0);
    c->LineTo(4, 0);  // the same line again restores the pixels
    EXPECT_EQ(Mask(*b, clWhite)[0], "######") << f;
    if (f == pf8bit) continue;  // mixing works on colour indexes; this table's inverse of white is no black
    // pmNot inverts the destination whatever the pen colour, so columns 2..5, white again after
    // the second XOR, turn black.
    c->Pen()->SetMode(pmNot);
    c->MoveTo(2, 0);
    c->LineTo(6, 0);
    EXPECT_EQ(Mask(*b, clBlack)[0], "..####") << f;
  }
  auto b = Blank(3, 1);
  TCanvas* c = b->Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(RGB(0, 0, 0x80));
  c->FillRect(Rect(0, 0, 3, 1));
  c->Pen()->SetColor(RGB(0x40, 0, 0));
  // Merge ORs pen and pixel: red 0x40 with blue 0x80 gives RGB(0x40, 0, 0x80); pixel 2 is the
  // undrawn end and stays plain blue.
  c->Pen()->SetMode(pmMerge);
  c->MoveTo(0, 0);
  c->LineTo(2, 0);
  EXPECT_EQ(b->Canvas()->Pixels(0, 0), RGB(0x40, 0, 0x80));
  EXPECT_EQ(b->Canvas()->Pixels(2, 0), RGB(0, 0, 0x80));
}

TEST(Canvas, FillsIgnoreThePenMode) {
  auto b = Blank(4, 4);
  TCanvas* c = b->Canvas();
  c->Pen()->SetMode(pmXor);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clRed);
  c->FillRect(Rect(0, 0, 4, 4));
  // Two fills in XOR mode would cancel each other; red remaining shows fills copy the brush.
  c->FillRect(Rect(0, 0, 4, 4));
  EXPECT_EQ(c->Pixels(1, 1), clRed);
  c->Brush()->SetColor(clBlue);
  // FrameRect draws a one-pixel border in the brush colour, leaving the red interior.
  c->FrameRect(Rect(0, 0, 4, 4));
  EXPECT_EQ(Mask(*b, clBlue), (Rows{"####", "#..#", "#..#", "####"}));
}

TEST(Canvas, HatchPatternsFollowTheBrushOrigin) {
  struct Case {
    TBrushStyle style;
    Rows rows;
  } cases[] = {
      {bsHorizontal, {"........", "........", "........", "########", "........", "........", "........", "........"}},
      {bsVertical, {"....#...", "....#...", "....#...", "....#...", "....#...", "....#...", "....#...", "....#..."}},
      {bsFDiagonal, {"#.......", ".#......", "..#.....", "...#....", "....#...", ".....#..", "......#.", ".......#"}},
      {bsBDiagonal, {".......#", "......#.", ".....#..", "....#...", "...#....", "..#.....", ".#......", "#......."}},
      {bsCross, {"....#...", "....#...", "....#...", "########", "....#...", "....#...", "....#...", "....#..."}},
      {bsDiagCross, {"#......#", ".#....#.", "..#..#..", "...##...", "...##...", "..#..#..", ".#....#.", "#......#"}},
  };
  for (const Case& k : cases) {
    auto b = Blank(8, 8);
    TCanvas* c = b->Canvas();
    c->Brush()->SetColor(clNavy);
    c->Brush()->SetStyle(k.style);
    c->FillRect(Rect(0, 0, 8, 8));
    EXPECT_EQ(Mask(*b, clNavy), k.rows) << int(k.style);
    // Hatches leave the background alone.
    Rows background = Mask(*b, clWhite);
    // Inverting the white mask must give the navy mask: every pixel is either hatch colour or
    // untouched white.
    for (std::string& row : background)
      for (char& ch : row) ch = ch == '#' ? '.' : '#';
    EXPECT_EQ(background, k.rows);
  }
  auto b = Blank(8, 8);
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(clNavy);
  c->Brush()->SetStyle(bsVertical);
  // Moving the brush origin two pixels right moves the vertical hatch line from column 4 to column
  // 6.
  SetBrushOrgEx(c, 2, 0, nullptr);
  c->FillRect(Rect(0, 0, 8, 8));
  EXPECT_EQ(Mask(*b, clNavy)[0], "......#.");
}

TEST(Canvas, EllipseIsSymmetricAndTouchesItsBox) {
  auto b = Blank(12, 9);
  TCanvas* c = b->Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clRed);
  c->Ellipse(1, 1, 11, 8);
  Rows outline = Mask(*b, clBlack);
  Rows inside = Mask(*b, clRed);
  for (int y = 0; y < 9; ++y) {
    // Each row reversed, for the left-right check on columns 1..10.
    std::string mirrored(outline[std::size_t(y)].rbegin(), outline[std::size_t(y)].rend());
    // Columns 1..10 mirror about 5.5; rows 1..7 about 4.
    EXPECT_EQ(outline[std::size_t(y)].substr(1, 10), mirrored.substr(1, 10)) << y;
    // Row y is compared with row 8 - y for rows 1..7, e.g. row 2 with row 6; rows 0 and 8 compare
    // with themselves.
    EXPECT_EQ(outline[std::size_t(y)], outline[std::size_t(y >= 1 && y <= 7 ? 8 - y : y)]) << y;
  }
  EXPECT_NE(outline[1].find('#'), std::string::npos);
  EXPECT_NE(outline[7].find('#'), std::string::npos);
  EXPECT_EQ(outline[4][1], '#');
  EXPECT_EQ(outline[4][10], '#');
  EXPECT_EQ(outline[0], "............");
  EXPECT_EQ(outline[8], "............");
  // The fill on the middle row covers columns 2..9, inside the outline pixels at columns 1 and 10.
  EXPECT_EQ(inside[4], "..########..");
}

TEST(Canvas, RoundRectCornersAndRegionAgree) {
  auto b = Blank(12, 10);
  TCanvas* c = b->Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clBlack);
  c->RoundRect(0, 0, 12, 10, 6, 6);
  TRegion rgn = CreateRoundRectRgn(0, 0, 12, 10, 6, 6);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 12; ++x) EXPECT_EQ(c->Pixels(x, y) == clBlack, PtInRegion(rgn, x, y)) << x << "," << y;
  // The cut corner stays white, while the midpoints of the left and top edges are painted.
  EXPECT_EQ(c->Pixels(0, 0), clWhite);
  EXPECT_EQ(c->Pixels(0, 5), clBlack);
  EXPECT_EQ(c->Pixels(6, 0), clBlack);
}

TEST(Canvas, PolygonFillModes) {
  // A pentagram: its centre is outside by the alternate rule, inside by winding.
  const TPoint star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
  for (int mode : {ALTERNATE, WINDING}) {
    auto b = Blank(21, 20);
    TCanvas* c = b->Canvas();
    SetPolyFillMode(c, mode);
    c->Pen()->SetStyle(psClear);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clRed);
    c->Polygon(star);
    // The centre pentagon is painted only under WINDING; the star's points are painted under both
    // modes.
    EXPECT_EQ(c->Pixels(10, 10) == clRed, mode == WINDING);
    EXPECT_EQ(c->Pixels(10, 3), clRed);
    EXPECT_EQ(c->Pixels(2, 8), clRed);
  }
  // Left and top edges are inside, right and bottom edges outside.
  auto b = Blank(6, 6);
  TCanvas* c = b->Canvas();
  c->Pen()->SetStyle(psClear);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clRed);
  // The square with corners (1,1) and (4,4) fills columns 1..3 and rows 1..3.
  c->Polygon({{1, 1}, {4, 1}, {4, 4}, {1, 4}});
  EXPECT_EQ(Mask(*b, clRed), (Rows{"......", ".###..", ".###..", ".###..", "......", "......"}));
}

TEST(Canvas, WidePensAndInsideFrame) {
  auto b = Blank(9, 9);
  TCanvas* c = b->Canvas();
  c->Pen()->SetWidth(3);
  c->MoveTo(1, 4);
  c->LineTo(7, 4);
  Rows m = Mask(*b, clBlack);
  // A width-3 line spans columns 1..7 on its own row, reaching the end pixel a width-1 line leaves
  // out; the rows above and below are one pixel shorter at each end.
  EXPECT_EQ(m[3].substr(2, 5), "#####");
  EXPECT_EQ(m[4].substr(1, 7), "#######");
  EXPECT_EQ(m[5].substr(2, 5), "#####");
  EXPECT_EQ(m[1], ".........");
  auto f = Blank(8, 8);
  f->Canvas()->Pen()->SetWidth(2);
  f->Canvas()->Pen()->SetStyle(psInsideFrame);
  // psInsideFrame keeps the 2-pixel border inside the box: columns and rows 1..6, nothing at 7.
  f->Canvas()->Rectangle(1, 1, 7, 7);
  EXPECT_EQ(Mask(*f, clBlack), (Rows{"........", ".######.", ".######.", ".##..##.", ".##..##.", ".######.",
                                     ".######.", "........"}));
}

TEST(Canvas, PixelsRespectClipAndEveryDepth) {
  for (TPixelFormat f : kFormats) {
    auto b = Blank(4, 4, f);
    TCanvas* c = b->Canvas();
    c->SetPixels(1, 2, clBlack);
    EXPECT_EQ(c->Pixels(1, 2), clBlack) << f;
    EXPECT_EQ(c->Pixels(2, 2), clWhite) << f;
    // Reads past the right edge or at a negative coordinate give CLR_INVALID rather than a colour.
    EXPECT_EQ(c->Pixels(4, 0), TColor(CLR_INVALID)) << f;
    EXPECT_EQ(c->Pixels(-1, 0), TColor(CLR_INVALID)) << f;
  }
  // Colours come out as each depth holds them.
  struct Case {
    TPixelFormat f;
    TColor in, out;
  } cases[] = {{pf24bit, RGB(1, 2, 3), RGB(1, 2, 3)},       {pf32bit, RGB(1, 2, 3), RGB(1, 2, 3)},
               {pf15bit, RGB(255, 8, 7), RGB(255, 8, 0)},   {pf16bit, RGB(255, 4, 7), RGB(255, 4, 0)},
               {pf8bit, RGB(250, 5, 0), RGB(255, 0, 0)},    {pf4bit, RGB(120, 120, 130), RGB(128, 128, 128)},
               {pf1bit, RGB(200, 200, 200), clWhite},       {pf1bit, RGB(50, 60, 50), clBlack}};
  for (const Case& k : cases) {
    auto b = Blank(1, 1, k.f);
    b->Canvas()->SetPixels(0, 0, k.in);
    EXPECT_EQ(b->Canvas()->Pixels(0, 0), k.out) << k.f;
  }
}

TEST(Canvas, SystemColoursAndDrawingWritesNoAlpha) {
  auto b = Blank(2, 1, pf32bit);
  // With 4 bytes per pixel, bytes 3 and 7 are the alpha bytes of pixels 0 and 1.
  b->ScanLine(0)[3] = 0x77;
  b->ScanLine(0)[7] = 0x77;
  b->Canvas()->SetPixels(0, 0, clBtnFace);
  EXPECT_EQ(b->Canvas()->Pixels(0, 0), ColorToRGB(clBtnFace));
  // Writing pixel 0 sets its alpha byte to 0, while pixel 1's alpha is left at 0x77.
  EXPECT_EQ(b->ScanLine(0)[3], 0);
  EXPECT_EQ(b->ScanLine(0)[7], 0x77);
}

TEST(Canvas, FocusRectDrawnTwiceDisappears) {
  auto b = Blank(6, 5);
  TCanvas* c = b->Canvas();
  c->DrawFocusRect(Rect(0, 0, 6, 5));
  EXPECT_EQ(Mask(*b, clBlack), (Rows{"#.#.#.", ".....#", "#.....", ".....#", "#.#.#."}));
  // The focus rectangle mixes its dots with the pixels, so drawing it again restores white.
  c->DrawFocusRect(Rect(0, 0, 6, 5));
  EXPECT_EQ(Mask(*b, clBlack), (Rows(5, "......")));
}

TEST(Canvas, ChangeEventsAndLocking) {
  auto b = Blank(2, 2);
  TCanvas* c = b->Canvas();
  int changing = 0, changed = 0, bitmapChanged = 0;
  c->OnChanging = [&](TObject*) { ++changing; };
  auto old = c->OnChange;
  c->OnChange = [&](TObject* s) {
    ++changed;
    // Calling the earlier handler keeps what it did in place after OnChange is replaced.
    old(s);
  };
  b->OnChange = [&](TObject*) { ++bitmapChanged; };
  c->FillRect(Rect(0, 0, 1, 1));
  EXPECT_EQ(changing, 1);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(bitmapChanged, 1);
  c->Lock();
  c->Lock();
  EXPECT_EQ(c->LockCount(), 2);
  // TryLock succeeds even while the count is 2.
  EXPECT_TRUE(c->TryLock());
  c->Unlock();
  c->Unlock();
  // The third Unlock leaves the count at 0, not negative.
  c->Unlock();
  EXPECT_EQ(c->LockCount(), 0);
}

TEST(Canvas, SampleDrawingAsPng) {
  // A picture of the primitives for looking at.
  TBitmap b(160, 100, pf24bit);
  TCanvas* c = b.Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(Rect(0, 0, 160, 100));
  c->Brush()->SetColor(clYellow);
  c->Ellipse(5, 5, 55, 45);
  c->Brush()->SetStyle(bsDiagCross);
  c->Brush()->SetColor(clBlue);
  c->RoundRect(60, 5, 110, 45, 16, 16);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clLime);
  c->Pen()->SetWidth(3);
  c->Polygon({{115, 45}, {135, 5}, {155, 45}});
  c->Pen()->SetWidth(1);
  c->Pen()->SetStyle(psDot);
  c->Brush()->SetStyle(bsClear);
  c->Rectangle(5, 55, 75, 95);
  TRect r = Rect(85, 55, 155, 95);
  DrawEdge(c, r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  std::string path = ArtifactPath("canvas-primitives.png");
  WritePng(b, path);
  // Nothing here is checked; the test only writes the picture and reports its path.
  SUCCEED() << path;
}

TEST(Canvas, BlendsPremultipliedPicturesThroughClipAndOrigin) {
  // Opaque red, half-transparent blue (premultiplied: 128), fully transparent.
  const std::uint8_t picture[12] = {0, 0, 255, 255, 128, 0, 0, 128, 9, 9, 9, 0};
  for (TPixelFormat f : {pf24bit, pf32bit, pf16bit}) {
    auto b = Blank(5, 1, f);
    TCanvas* c = b->Canvas();
    // With the viewport origin at 1, Pixels reads logical coordinates while PixelColor reads the
    // bitmap itself, so bitmap column 0 stays white.
    SetViewportOrgEx(c, 1, 0, nullptr);
    c->BlendPremultiplied(0, 0, 3, 1, picture, 12);
    EXPECT_EQ(c->Pixels(0, 0), clRed) << f;
    TColor mixed = c->Pixels(1, 0);
    // Blue at half alpha over white: red is about 255 * (255 - 128) / 255 = 127, blue about 128 +
    // 127 = 255.
    EXPECT_NEAR(GetRValue(std::uint32_t(mixed)), 127, 8) << f;
    EXPECT_NEAR(GetBValue(std::uint32_t(mixed)), 255, 8) << f;
    // Alpha 0 leaves white in place despite the pixel's non-zero colour bytes.
    EXPECT_EQ(c->Pixels(2, 0), clWhite) << f;
    EXPECT_EQ(PixelColor(*b, 0, 0), clWhite) << f;
  }
  auto b = Blank(3, 1);
  // Column 0, where the only red pixel lands, is clipped out, so no red appears anywhere.
  IntersectClipRect(b->Canvas(), 1, 0, 3, 1);
  b->Canvas()->BlendPremultiplied(0, 0, 3, 1, picture, 12);
  EXPECT_EQ(Mask(*b, clRed)[0], "...");
}
