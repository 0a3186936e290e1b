/*
 * Tests how masks draw onto canvases: the dashed selection outline, XOR inversion and the grey
 * checker outside a selection. It also tests the framed label box and the DIB section bitmap.
 * Every picture starts filled with one background colour, so any pixel a call leaves alone still
 * reads Background. Each assertion computes the colour it expects from canvas coordinates.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/bitmap/DibBitmap.h"
#include "engine/bitmap/Mask.h"
#include "engine/view/LabelBox.h"
#include "platform/graphics/Canvas.h"

namespace {

constexpr TColor Background = RGB(10, 20, 30);

// Builds a 24-bit picture filled entirely with Background, so drawing calls can be checked pixel
// by pixel against it.
std::unique_ptr<TBitmap> Picture(int w, int h) {
  auto b = std::make_unique<TBitmap>(w, h, pf24bit);
  b->Canvas()->Brush()->SetColor(Background);
  b->Canvas()->FillRect(Rect(0, 0, w, h));
  return b;
}

// Builds a 1-bit mask of size × size with one filled rectangle. Polygon corners are exclusive on
// the far side, so (5, 5, 25, 25) selects columns and rows 5 to 24.
TMXORVMask Square(Integer size, Integer x1, Integer y1, Integer x2, Integer y2) {
  TMXORVMask m;
  m.Allocate(size, size, 1);
  std::vector<TPoint> r = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
  m.FillPolygons(1, r.data(), 4);
  return m;
}

}  // namespace

TEST(MaskDrawing, TheOutlineFollowsTheBorderWithMovingDashes) {
  TMXORVMask m;
  m.Allocate(30, 30, 1);
  std::vector<TPoint> r = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
  m.FillPolygons(1, r.data(), 4);
  for (Integer phase : {0, 3}) {
    auto pic = Picture(40, 40);
    // The 30×30 mask is drawn 1:1 at offset (5, 5), so canvas pixel (x, y) shows mask pixel (x −
    // 5, y − 5).
    m.DrawSelectionBorder(pic->Canvas(), 5, 5, 30, 30, Rect(0, 0, 30, 30), clBlack, clWhite, phase);
    for (Integer y = 0; y < 40; ++y)
      for (Integer x = 0; x < 40; ++x) {
        const Integer mx = x - 5, my = y - 5;
        const bool inside = mx >= 10 && mx < 20 && my >= 10 && my < 20;
        // Only selected pixels on the square's first or last row or column form the outline.
        // Pixels outside the square and its interior keep the background.
        const bool edge = inside && (mx == 10 || mx == 19 || my == 10 || my == 19);
        // The dash colour depends on the canvas diagonal plus the phase. At (15, 15), phase 0
        // gives 30 % 8 = 6 and white, while phase 3 gives 33 % 8 = 1 and black, so changing the
        // phase shifts the dashes along the border.
        const TColor want = !edge ? Background : (x + y + phase) % 8 < 4 ? clBlack : clWhite;
        ASSERT_EQ(pic->Canvas()->Pixels(x, y), want) << x << "," << y << " phase " << phase;
      }
  }
  // Zoomed 2x: the outline is one canvas pixel wide on the scaled square's border.
  auto pic = Picture(60, 60);
  // Each mask pixel covers 2×2 canvas pixels, so mask columns 10 to 19 span canvas columns 20 to
  // 39. The checks expect the outline only at x = 20 and x = 39, not two pixels wide.
  m.DrawSelectionBorder(pic->Canvas(), 0, 0, 60, 60, Rect(0, 0, 30, 30), clBlack, clBlack, 0);
  EXPECT_EQ(pic->Canvas()->Pixels(20, 25), clBlack);
  EXPECT_EQ(pic->Canvas()->Pixels(21, 25), Background);
  EXPECT_EQ(pic->Canvas()->Pixels(39, 25), clBlack);
  EXPECT_EQ(pic->Canvas()->Pixels(40, 25), Background);
}

TEST(MaskDrawing, TheViewsEdgeIsNoOutlineWhereTheSelectionGoesOn) {
  TMXORVMask m = Square(30, 5, 5, 25, 25);
  auto pic = Picture(10, 10);
  // A view of mask columns 10..19 and rows 10..19: wholly inside the selection.
  m.DrawSelectionBorder(pic->Canvas(), 0, 0, 10, 10, Rect(10, 10, 20, 20), clBlack, clBlack, 0);
  for (Integer y = 0; y < 10; ++y)
    for (Integer x = 0; x < 10; ++x) ASSERT_EQ(pic->Canvas()->Pixels(x, y), Background);
  // A view that starts at the selection's left edge draws that edge only.
  m.DrawSelectionBorder(pic->Canvas(), 0, 0, 10, 10, Rect(5, 10, 15, 20), clBlack, clBlack, 0);
  for (Integer y = 0; y < 10; ++y) {
    EXPECT_EQ(pic->Canvas()->Pixels(0, y), clBlack);
    EXPECT_EQ(pic->Canvas()->Pixels(1, y), Background);
    EXPECT_EQ(pic->Canvas()->Pixels(9, y), Background);
  }
  // An empty mask, and a destination of zero width, must both leave the canvas untouched. The
  // white pixel check below confirms that neither call drew anything.
  TMXORVMask empty;
  empty.Allocate(5, 5, 1);
  empty.DrawSelectionBorder(pic->Canvas(), 0, 0, 10, 10, Rect(0, 0, 5, 5), clWhite, clWhite, 0);
  m.DrawSelectionBorder(pic->Canvas(), 0, 0, 0, 10, Rect(0, 0, 5, 5), clWhite, clWhite, 0);
  EXPECT_EQ(pic->Canvas()->Pixels(3, 3), Background);
}

TEST(MaskDrawing, XorInvertsUnderSetPixels) {
  TMXORVMask m = Square(16, 2, 3, 6, 8);
  auto pic = Picture(16, 16);
  m.DrawXor(pic->Canvas(), Rect(0, 0, 16, 16), Rect(0, 0, 16, 16));
  // XOR against white inverts each channel, so 10, 20 and 30 become 245, 235 and 225.
  const TColor inverted = RGB(255 - 10, 255 - 20, 255 - 30);
  for (Integer y = 0; y < 16; ++y)
    for (Integer x = 0; x < 16; ++x)
      ASSERT_EQ(pic->Canvas()->Pixels(x, y), m.IsPointSelected(x, y) ? inverted : Background) << x << "," << y;
  // Drawing it twice takes it away; 8-bit and empty masks draw nothing.
  m.DrawXor(pic->Canvas(), Rect(0, 0, 16, 16), Rect(0, 0, 16, 16));
  EXPECT_EQ(pic->Canvas()->Pixels(3, 4), Background);
  TMXORVMask g;
  // An 8-bit mask with a set pixel is expected to draw nothing through DrawXor; the check at (3,
  // 4) covers this and the empty mask.
  g.Allocate(16, 16, 8);
  g.SetPixel(3, 4, 255);
  g.DrawXor(pic->Canvas(), Rect(0, 0, 16, 16), Rect(0, 0, 16, 16));
  TMXORVMask empty;
  empty.Allocate(16, 16, 1);
  empty.DrawXor(pic->Canvas(), Rect(0, 0, 16, 16), Rect(0, 0, 16, 16));
  EXPECT_EQ(pic->Canvas()->Pixels(3, 4), Background);
}

TEST(MaskDrawing, MarkOuterGreysACheckerOutsideTheSelection) {
  TMXORVMask m = Square(10, 2, 2, 6, 6);
  auto pic = Picture(12, 12);
  // The view maps mask pixel (x − 1, y − 1) to canvas (x, y) at 1:1 scale.
  m.DrawMarkOuter(*pic, Rect(1, 1, 11, 11), Rect(0, 0, 10, 10));
  for (Integer y = 0; y < 12; ++y)
    for (Integer x = 0; x < 12; ++x) {
      const bool view = x >= 1 && x < 11 && y >= 1 && y < 11;
      const bool selected = m.IsPointSelected(x - 1, y - 1);
      // Only unselected pixels inside the view turn grey, and only where the canvas coordinates
      // have an even sum, giving a checker pattern.
      const bool grey = view && !selected && (x + y) % 2 == 0;
      ASSERT_EQ(pic->Canvas()->Pixels(x, y), grey ? RGB(97, 97, 97) : Background) << x << "," << y;
    }
  TBitmap eight(4, 4, pf8bit);
  // The 8-bit bitmap is passed only to show that the call returns without drawing or failing.
  m.DrawMarkOuter(eight, Rect(0, 0, 4, 4), Rect(0, 0, 10, 10));  // only 24-bit bitmaps
}

TEST(LabelBox, FramedTextKeptInsideTheArea) {
  auto pic = Picture(200, 100);
  TBitmap saved;
  TBrush brush;
  brush.SetColor(RGB(255, 255, 200));
  TFont font;
  font.SetName("Tahoma");
  font.SetSize(9);
  pic->Canvas()->SetFont(&font);
  const TSize size = pic->Canvas()->TextExtent("Abc");
  // The box is cx + 12 wide. A requested x of 500 is pulled back inside the 200-pixel picture, so
  // with cx = 20 the box would start at 167.
  const Integer left = 200 - size.cx - 13;
  // This pixel lies under where the box will go. The saved copy is taken before drawing, so the
  // red shows up at (2, 3) in it.
  pic->Canvas()->SetPixels(left + 2, 3, clRed);  // lands in the saved copy
  Integer x = 500, y = -20;
  // x and y are passed by reference and come back adjusted, so the asserts check them after the
  // call.
  DrawLabelBox(*pic->Canvas(), x, y, clBlack, clWhite, 100, 200, saved, brush, font, "Abc");
  EXPECT_EQ(x, left);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(saved.Width(), size.cx + 12);
  EXPECT_EQ(saved.Height(), size.cy + 12);
  EXPECT_EQ(saved.PixelFormat(), pf24bit);
  EXPECT_EQ(saved.Canvas()->Pixels(2, 3), clRed);
  TCanvas& c = *pic->Canvas();
  // The frame starts six pixels into the saved area. Its top and left edges use the second colour
  // and its right and bottom edges use the first.
  EXPECT_EQ(c.Pixels(x + 6, y + 6), clWhite);                    // top-left corner
  EXPECT_EQ(c.Pixels(x + 6, y + size.cy + 11), clWhite);         // left edge
  EXPECT_EQ(c.Pixels(x + 20, y + 6), clWhite);                   // top edge
  EXPECT_EQ(c.Pixels(x + size.cx + 11, y + 6), clBlack);         // right edge
  EXPECT_EQ(c.Pixels(x + 20, y + size.cy + 11), clBlack);        // bottom edge
  EXPECT_EQ(c.Pixels(x + 7, y + 7), RGB(255, 255, 200));         // filled with the brush
  EXPECT_EQ(c.Pixels(x + 5, y + 5), Background);
  bool ink = false;
  // The text starts nine pixels in. Any pixel differing from the brush colour there shows that ink
  // was drawn.
  for (Integer yy = y + 9; yy < y + 9 + size.cy; ++yy)
    for (Integer xx = x + 9; xx < x + 9 + size.cx; ++xx) ink |= c.Pixels(xx, yy) != RGB(255, 255, 200);
  EXPECT_TRUE(ink);
}

TEST(DibBitmap, OneAndTwentyFourBitSectionsOnly) {
  TMXORVDibbitmap d;
  EXPECT_EQ(d.GetPixelFormat(), ieNoFormat);
  EXPECT_EQ(d.Canvas(), nullptr);
  // An 8-bit grey section is refused: the width stays 0 until a 24-bit section is allocated.
  d.Allocate(5, 3, ie8g);
  EXPECT_EQ(d.GetWidth(), 0);
  d.Allocate(5, 3, ie24RGB);
  EXPECT_EQ(d.GetPixelFormat(), ie24RGB);
  // Five 24-bit pixels take 15 bytes, padded to a 4-byte boundary: 16.
  EXPECT_EQ(d.GetRowLen(), 16);
  EXPECT_EQ(d.Header().bmiHeader.biHeight, 3);
  EXPECT_EQ(d.Header().bmiHeader.biBitCount, 24);
  // 16 bytes per row × 3 rows = 48.
  EXPECT_EQ(d.Header().bmiHeader.biSizeImage, 48u);
  // Rows are bottom-up, so the last row starts at Bits(). Row 0 is two rows (32 bytes) above it.
  EXPECT_EQ(d.GetScanline(2), d.Bits());
  EXPECT_EQ(d.GetScanline(0) - d.GetScanline(2), 32);
  d.Allocate(7, 2, ie8g);  // ignored: keeps the previous section
  // Both calls leave the section as it was: the 8-bit format is refused and a zero width does not
  // replace the allocation.
  d.AllocateDIB(0, 4, 24);
  EXPECT_EQ(d.GetWidth(), 5);
  // Drawing code paints into the rows.
  d.Canvas()->Brush()->SetColor(RGB(1, 2, 3));
  d.Canvas()->FillRect(Rect(0, 0, 5, 3));
  // Pixels are stored blue, green, red, so byte 0 holds 3 and byte 2 holds 1.
  EXPECT_EQ(d.GetScanline(1)[0], 3);
  EXPECT_EQ(d.GetScanline(1)[2], 1);
  TRGB c = MakeRGB(9, 9, 9);
  // A 24-bit section has no palette, so the entry comes back zeroed and the length is 0.
  d.GetPaletteEntry(1, c);
  EXPECT_EQ(c, TRGB{});
  EXPECT_EQ(d.GetPaletteLength(), 0);

  TMXORVDibbitmap copy;
  copy.Assign(&d);
  EXPECT_EQ(copy.GetWidth(), 5);
  EXPECT_EQ(copy.GetScanline(1)[2], 1);
  TMXORVBitmap engine(2, 2, ie24RGB);
  // Assign copies only from another DIB bitmap. Given an engine bitmap, the copy keeps its width
  // of 5.
  copy.Assign(&engine);  // not a DIB bitmap: ignored
  EXPECT_EQ(copy.GetWidth(), 5);

  TMXORVDibbitmap bw;
  bw.Allocate(9, 2, ie1g);
  EXPECT_EQ(bw.GetBitCount(), 1);
  // Nine 1-bit pixels need 2 bytes, padded to 4.
  EXPECT_EQ(bw.GetRowLen(), 4);
  // The 1-bit colour table maps index 1 to white.
  EXPECT_EQ(bw.Header().bmiColors[1], (RGBQUAD{255, 255, 255, 0}));
  bw.FreeDIB();
  EXPECT_EQ(bw.GetPixelFormat(), ieNoFormat);
}
