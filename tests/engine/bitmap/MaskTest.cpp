/*
 * Tests the selection mask with 1- and 8-bit pixels: pixel access, bounding box, the full flag,
 * row spans, polygon filling, translation, resizing, and copying pixels or alpha through the mask.
 * The box (X1, Y1, X2, Y2) is updated by some calls but not others, so several tests check it
 * separately from the pixel count. Rows are stored bottom-up.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/bitmap/Mask.h"
#include "tests/engine/support/EngineTestSupport.h"

namespace {

// Counts selected pixels by testing every position, independent of the bounding box.
Integer CountSet(const TMXORVMask& m) {
  Integer n = 0;
  for (Integer y = 0; y < m.Height(); ++y)
    for (Integer x = 0; x < m.Width(); ++x) n += m.IsPointSelected(x, y);
  return n;
}

// Compares bounding boxes as a whole in expectations.
struct TBox {
  Integer x1, y1, x2, y2;
  bool operator==(const TBox&) const = default;
};

TBox Box(const TMXORVMask& m) { return {m.X1(), m.Y1(), m.X2(), m.Y2()}; }

// Corner list of a rectangle. Filling it selects x1..x2−1 by y1..y2−1.
std::vector<TPoint> Rectangle(Integer x1, Integer y1, Integer x2, Integer y2) {
  return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
}

}  // namespace

TEST(Mask, PixelsBoxAndStorage) {
  TMXORVMask m;
  EXPECT_TRUE(m.IsEmpty());
  m.Allocate(20, 10, 1);
  // 20 pixels at 1 bit take 3 bytes, padded to 4.
  EXPECT_EQ(m.RowLen(), 4);
  EXPECT_TRUE(m.IsEmpty());
  // Writing 0 selects nothing, so the box stays empty.
  m.SetPixel(5, 5, 0);
  EXPECT_TRUE(m.IsEmpty());
  m.SetPixel(3, 4, 1);
  EXPECT_EQ(Box(m), (TBox{3, 4, 3, 4}));
  m.SetPixel(7, 2, 200);  // any non-zero value sets a 1-bit pixel
  EXPECT_EQ(Box(m), (TBox{3, 2, 7, 4}));
  EXPECT_EQ(m.GetPixel(7, 2), 1);
  // Writes outside the width are ignored, and reads there return 0.
  m.SetPixel(-1, 0, 1);
  m.SetPixel(20, 0, 1);
  EXPECT_EQ(m.GetPixel(-1, 0), 0);
  EXPECT_EQ(Box(m), (TBox{3, 2, 7, 4}));
  // Rows are bottom-up with the leftmost pixel in the most significant bit.
  EXPECT_EQ(m.GetScanline(4)[0], 0x10);
  // Row 4 sits five rows above row 9 in memory: 5 × 4 = 20 bytes.
  EXPECT_EQ(m.GetScanline(4) - m.GetScanline(9), 5 * 4);

  TMXORVMask g;
  g.Allocate(3, 2, 8);
  EXPECT_EQ(g.RowLen(), 4);
  g.SetPixel(2, 1, 130);
  EXPECT_EQ(g.GetPixel(2, 1), 130);
  // SyncBoundingBox recomputes the box from the pixels: the single pixel at (2, 1).
  g.SyncBoundingBox();
  EXPECT_EQ(Box(g), (TBox{2, 1, 2, 1}));
  g.Clear();
  EXPECT_TRUE(g.IsEmpty());
  EXPECT_EQ(g.GetPixel(2, 1), 0);
}

TEST(Mask, FullOnlyWhenEveryPixelIsSet) {
  for (Integer bits : {1, 8}) {
    TMXORVMask m;
    m.Allocate(10, 3, bits);
    EXPECT_FALSE(m.Full());
    m.Fill(255);
    EXPECT_TRUE(m.Full()) << bits;
    // Clearing any one pixel must drop the full flag, whether the mask is 1-bit or 8-bit.
    m.SetPixel(4, 1, 0);  // clearing one pixel
    EXPECT_FALSE(m.Full()) << bits;
    m.Fill(255);
    m.Fill(0);
    EXPECT_FALSE(m.Full()) << bits;
    m.Fill(255);
    m.Clear();
    EXPECT_FALSE(m.Full()) << bits;
    m.Fill(255);
    // SetRowSpan takes (value, x1, y, x2) with x2 inclusive. Clearing columns 2 to 3 of row 1
    // leaves the mask not full.
    m.SetRowSpan(0, 2, 1, 3);
    EXPECT_FALSE(m.Full()) << bits;
    m.Fill(255);
    m.UpdateFullFlag();
    EXPECT_TRUE(m.Full());
    // Writing the "set" value over a full row keeps the mask full.
    m.SetRowSpan(bits == 1 ? 1 : 255, 0, 0, 9);
    EXPECT_TRUE(m.Full());
    // Clears column 9 in every row, then recomputes the flag.
    for (Integer y = 0; y < 3; ++y) m.SetRowSpan(0, 9, y, 9);
    m.UpdateFullFlag();
    EXPECT_FALSE(m.Full());
  }
  TMXORVMask g;
  g.Allocate(2, 2, 8);
  g.Fill(255);
  // An 8-bit mask is full only at 255, so 254 in one pixel is not full.
  g.SetPixel(0, 0, 254);
  EXPECT_FALSE(g.Full());
}

TEST(Mask, RowSpansAreClippedAndRowsOutsideIgnored) {
  TMXORVMask m;
  m.Allocate(12, 4, 1);
  // −5..3 is clipped to 0..3, which is 4 pixels. The return value is the count actually written.
  EXPECT_EQ(m.SetRowSpan(1, -5, 2, 3), 4);
  // 10..50 is clipped to the last two columns, 10 and 11.
  EXPECT_EQ(m.SetRowSpan(1, 10, 1, 50), 2);
  // A span whose start is past its end writes nothing.
  EXPECT_EQ(m.SetRowSpan(1, 5, 2, 4), 0);
  EXPECT_EQ(m.SetRowSpan(1, 0, -1, 11), 0);  // outside: the edge rows stay clear
  EXPECT_EQ(m.SetRowSpan(1, 0, 4, 11), 0);
  // 4 + 2 = 6 pixels, all from the two clipped spans.
  EXPECT_EQ(CountSet(m), 6);
  EXPECT_TRUE(m.IsEmpty());  // the box is not changed by spans
  // In row 2, columns 0 to 1 are cleared. Column 2 keeps the bit set by the first span.
  EXPECT_EQ(m.SetRowSpan(2, 0, 2, 1), 2);  // a 1-bit span with a value other than 1 clears
  EXPECT_EQ(m.GetPixel(1, 2), 0);
  EXPECT_EQ(m.GetPixel(2, 2), 1);
  TMXORVMask g;
  g.Allocate(5, 2, 8);
  g.SetRowSpan(77, 1, 0, 3);
  EXPECT_EQ(g.GetPixel(0, 0), 0);
  EXPECT_EQ(g.GetPixel(3, 0), 77);
}

TEST(Mask, PolygonFill) {
  TMXORVMask m;
  m.Allocate(40, 40, 1);
  auto square = Rectangle(10, 10, 20, 20);
  m.FillPolygons(1, square.data(), Integer(square.size()));
  // 10 × 10 pixels.
  EXPECT_EQ(CountSet(m), 100);
  for (Integer y = 0; y < 40; ++y)
    for (Integer x = 0; x < 40; ++x) ASSERT_EQ(m.IsPointSelected(x, y), x >= 10 && x < 20 && y >= 10 && y < 20);
  EXPECT_EQ(Box(m), (TBox{10, 10, 19, 19}));

  // Two polygons separated by a separator point fill independently; overlaps are filled once.
  m.Clear();
  std::vector<TPoint> two = Rectangle(0, 0, 10, 10);
  two.push_back({MaskPolygonSeparator, 0});
  for (TPoint p : Rectangle(5, 5, 15, 15)) two.push_back(p);
  m.FillPolygons(1, two.data(), Integer(two.size()));
  // The squares overlap in 5..9 by 5..9, which is 25 pixels, so they are counted once.
  EXPECT_EQ(CountSet(m), 100 + 100 - 25);
  EXPECT_EQ(Box(m), (TBox{0, 0, 14, 14}));

  // A triangle: the column at each row is the exact edge position truncated.
  m.Clear();
  // The edge runs x = y. Row y selects columns 0 to y − 1, so rows 0 to 9 hold 0 + 1 + … + 9 = 45
  // pixels.
  std::vector<TPoint> triangle = {{0, 0}, {10, 10}, {0, 10}};
  m.FillPolygons(1, triangle.data(), 3);
  for (Integer y = 0; y < 10; ++y)
    for (Integer x = 0; x < 12; ++x) ASSERT_EQ(m.IsPointSelected(x, y), x < y) << x << "," << y;
  EXPECT_EQ(CountSet(m), 45);

  // Clipped at the mask's borders, also far outside.
  m.Clear();
  // Coordinates far beyond the mask are clipped without overflow. Rows 30 to 39 × 40 columns = 400
  // pixels.
  auto huge = Rectangle(-1000000, 30, 1000000, 2000000000);
  m.FillPolygons(1, huge.data(), 4);
  EXPECT_EQ(CountSet(m), 40 * 10);
  EXPECT_EQ(Box(m), (TBox{0, 30, 39, 39}));
  EXPECT_FALSE(m.Full());
  auto all = Rectangle(0, 0, 40, 40);
  // Covering every pixel through a polygon fill sets the full flag.
  m.FillPolygons(1, all.data(), 4);
  EXPECT_TRUE(m.Full());
}

TEST(Mask, AnEmptyPolygonDoesNotResetTheBoxOfTheOthers) {
  TMXORVMask m;
  m.Allocate(30, 30, 1);
  std::vector<TPoint> points = Rectangle(2, 2, 6, 6);
  points.push_back({MaskPolygonSeparator, 0});
  // Three collinear points enclose no area.
  for (TPoint p : std::vector<TPoint>{{10, 10}, {20, 10}, {15, 10}}) points.push_back(p);  // flat: no pixels
  points.push_back({MaskPolygonSeparator, 0});
  for (TPoint p : Rectangle(100, 100, 120, 120)) points.push_back(p);  // outside: no pixels
  m.FillPolygons(1, points.data(), Integer(points.size()));
  EXPECT_FALSE(m.IsEmpty());
  // The box comes from the only polygon that set pixels.
  EXPECT_EQ(Box(m), (TBox{2, 2, 5, 5}));
  EXPECT_EQ(CountSet(m), 16);
  // Alone, a polygon that covers nothing leaves an empty mask empty.
  TMXORVMask e;
  e.Allocate(30, 30, 1);
  auto outside = Rectangle(100, 100, 120, 120);
  e.FillPolygons(1, outside.data(), 4);
  EXPECT_TRUE(e.IsEmpty());
}

TEST(Mask, Translate) {
  for (Integer bits : {1, 8}) {
    TMXORVMask m;
    m.Allocate(20, 10, bits);
    // Rows 3 to 4, columns 2 to 5: 8 pixels.
    for (Integer y = 3; y <= 4; ++y) m.SetRowSpan(bits == 1 ? 1 : 200, 2, y, 5);
    m.SyncBoundingBox();
    // With clipping off, the move is limited so the box stays inside: x1 = 2 can move only 2 to
    // the left.
    m.Translate(-5, 0, false);  // stays inside: moves by 2 only
    EXPECT_EQ(Box(m), (TBox{0, 3, 3, 4})) << bits;
    EXPECT_EQ(CountSet(m), 8);
    EXPECT_TRUE(m.IsPointSelected(0, 3));
    EXPECT_FALSE(m.IsPointSelected(4, 3));
    // The box 0..3 moves to 17..20 and rows to 7..8. Column 20 is past the width, leaving 3 × 2 =
    // 6 pixels.
    m.Translate(17, 4, true);  // cut at the border: half leaves
    EXPECT_EQ(Box(m), (TBox{17, 7, 19, 8}));
    EXPECT_EQ(CountSet(m), 6);
    EXPECT_EQ(m.GetPixel(19, 8), bits == 1 ? 1 : 200);
    m.Translate(0, 0, true);
    EXPECT_EQ(CountSet(m), 6);
    // Moving everything outside empties both the pixels and the box.
    m.Translate(30, 0, true);  // all of it leaves
    EXPECT_TRUE(m.IsEmpty());
    EXPECT_EQ(CountSet(m), 0);
  }
  TMXORVMask stale;
  stale.Allocate(8, 8, 1);
  stale.SetRowSpan(1, 1, 1, 1);  // box not updated: Translate recomputes it
  stale.Translate(2, 2, false);
  EXPECT_TRUE(stale.IsPointSelected(3, 3));
  EXPECT_FALSE(stale.IsPointSelected(1, 1));
}

TEST(Mask, ResizeKeepsTheTopLeft) {
  TMXORVMask m;
  m.Allocate(10, 10, 8);
  m.SetPixel(2, 1, 9);
  m.SetPixel(8, 8, 7);
  // Pixel (8, 8) lies outside 5×4 and is dropped. The box is cut to 4, 3.
  m.Resize(5, 4);
  EXPECT_EQ(m.GetPixel(2, 1), 9);
  EXPECT_EQ(Box(m), (TBox{2, 1, 4, 3}));
  m.Resize(12, 12);
  EXPECT_EQ(m.GetPixel(2, 1), 9);
  EXPECT_EQ(m.GetPixel(8, 8), 0);
  m.Fill(255);
  m.Resize(20, 20);
  EXPECT_FALSE(m.Full());  // the new area is clear
  TMXORVMask far;
  far.Allocate(10, 10, 1);
  far.SetPixel(9, 9, 1);
  far.Resize(4, 4);
  // The only set pixel lies outside the new size, so the mask becomes empty.
  EXPECT_TRUE(far.IsEmpty());
}

class MaskCopy : public StorageTest {};
// The copy tests run once for each storage kind the fixture supplies.
INSTANTIATE_STORAGE_TEST(MaskCopy);

TEST_P(MaskCopy, PixelsThroughTheMask) {
  TMXORVMask m;
  m.Allocate(6, 4, 1);
  m.SetPixel(1, 1, 1);
  m.SetPixel(3, 2, 1);
  TMXORVBitmap src(6, 4, ie24RGB), dst(6, 4, ie24RGB);
  src.Fill(RGB(1, 2, 3));
  dst.Fill(RGB(9, 9, 9));
  // Only pixels where the mask is set take the source's colour.
  m.CopyThroughMask(dst, src, false, false);
  EXPECT_EQ(dst.GetPixelRGB(1, 1), MakeRGB(1, 2, 3));
  EXPECT_EQ(dst.GetPixelRGB(3, 2), MakeRGB(1, 2, 3));
  EXPECT_EQ(dst.GetPixelRGB(2, 1), MakeRGB(9, 9, 9));
  // A cropped source has the box's size and is read from (X1, Y1).
  TMXORVBitmap crop(3, 2, ie24RGB);
  crop.Fill(RGB(5, 5, 5));
  crop.SetPixelRGB(2, 1, MakeRGB(6, 6, 6));
  // The box spans (1, 1) to (3, 2), so it is 3×2. Crop pixel (2, 1) lands on mask (3, 2).
  m.CopyThroughMask(dst, crop, true, false);
  EXPECT_EQ(dst.GetPixelRGB(1, 1), MakeRGB(5, 5, 5));
  EXPECT_EQ(dst.GetPixelRGB(3, 2), MakeRGB(6, 6, 6));
  // Bitmaps smaller than the box are not read or written outside.
  TMXORVBitmap tiny(1, 1, ie24RGB);
  // Neither call may read or write outside the 1×1 bitmap. The test only checks that they return.
  m.CopyThroughMask(tiny, src, true, true);
  m.CopyThroughMask(dst, tiny, true, false);

  TMXORVBitmap b1(8, 2, ie1g), b2(8, 2, ie1g);
  b1.Fill(1);
  b2.Fill(0);
  m.CopyThroughMask(b2, b1, false, false);
  EXPECT_TRUE(GetBit(b2.GetScanline(1), 1));
  EXPECT_FALSE(GetBit(b2.GetScanline(1), 2));
  TMXORVBitmap w1(6, 4, ie16g), w2(6, 4, ie16g);
  w1.Fill(0x1234);
  w2.Fill(0);
  m.CopyThroughMask(w2, w1, false, false);
  EXPECT_EQ(w2.GetPixelWord(3, 2), 0x1234);
  EXPECT_EQ(w2.GetPixelWord(2, 2), 0);
  // Different formats copy nothing.
  TMXORVBitmap g(6, 4, ie8g);
  g.Fill(0);
  // The 8-bit target and 24-bit source differ in format, so the target stays zero.
  m.CopyThroughMask(g, src, false, false);
  EXPECT_TRUE(g.IsAllZero());
}

TEST_P(MaskCopy, AlphaThroughTheMask) {
  TMXORVMask m;
  m.Allocate(4, 2, 1);
  m.SetPixel(1, 0, 1);
  m.SetPixel(2, 1, 1);
  TMXORVBitmap src(4, 2, ie24RGB), dst(4, 2, ie24RGB);
  src.GetAlphaChannel()->Fill(90);
  m.CopyAlphaThroughMask(dst, src, false, false);
  EXPECT_EQ(dst.GetAlpha(1, 0), 90);
  // Inside the box but unselected gets 0. Outside the box the alpha stays opaque.
  EXPECT_EQ(dst.GetAlpha(2, 0), 0);  // inside the box, mask clear
  EXPECT_EQ(dst.GetAlpha(0, 0), 255);  // outside the box
  EXPECT_FALSE(dst.AlphaChannel()->AlphaFull());
  TMXORVBitmap opaque(4, 2, ie24RGB);
  // A source without alpha copies as 255 and does not gain an alpha channel.
  m.CopyAlphaThroughMask(dst, opaque, false, false);
  EXPECT_EQ(dst.GetAlpha(2, 1), 255);
  EXPECT_FALSE(opaque.HasAlphaChannel());

  TMXORVMask g;
  g.Allocate(4, 2, 8);
  g.SetPixel(1, 0, 50);
  g.SetPixel(2, 0, 200);
  m.CopyAlphaThroughMask(dst, src, false, false);
  // The 8-bit mask's value limits the copied alpha: 50 at (1, 0) gives 50, while 200 at (2, 0)
  // leaves the source's 90.
  g.CopyAlphaThroughMask(dst, src, false, false);
  EXPECT_EQ(dst.GetAlpha(1, 0), 50);
  EXPECT_EQ(dst.GetAlpha(2, 0), 90);
}
