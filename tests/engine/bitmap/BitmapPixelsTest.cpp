/*
 * Tests of TMXORVBitmap's pixel access and whole-bitmap operations, each run once for every
 * parameter of StorageTest. They cover getting and setting pixels of each format, ignoring
 * coordinates outside the bitmap, and converting any format to a colour. They also cover Fill and
 * FillRect with row padding and clipping, and CopyRectTo and MoveRect with overlapping or far-out
 * rectangles checked against a pixel-by-pixel reference. Alpha merging, canvas resizing and
 * whole-bitmap scans come last. Many checks follow the AlphaFull flag: most setters keep it on the
 * format's maximum value and clear it on any other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "tests/engine/support/EngineTestSupport.h"

class BitmapPixels : public StorageTest {};
INSTANTIATE_STORAGE_TEST(BitmapPixels);

TEST_P(BitmapPixels, SinglePixelsOfEveryFormat) {
  TMXORVBitmap g(3, 2, ie8g);
  // The flag is set by hand so that each write shows whether it keeps or clears it: 255 keeps it
  // and 0 clears it.
  g.SetAlphaFull(true);
  g.SetPixelByte(2, 1, 255);
  EXPECT_TRUE(g.AlphaFull());
  g.SetPixelByte(2, 1, 0);
  EXPECT_FALSE(g.AlphaFull());
  g.SetPixelByte(1, 0, 42);
  EXPECT_EQ(g.GetPixelByte(1, 0), 42);
  // GetScanline gives the raw row, so pixel 1 of an 8-bit row is byte 1.
  EXPECT_EQ(g.GetScanline(0)[1], 42);

  TMXORVBitmap w(2, 2, ie16g);
  w.SetAlphaFull(true);
  w.SetPixelWord(1, 1, 65535);
  EXPECT_TRUE(w.AlphaFull());
  w.SetPixelWord(1, 1, 0x1234);
  EXPECT_FALSE(w.AlphaFull());
  EXPECT_EQ(w.GetPixelWord(1, 1), 0x1234);
  // 16-bit grey becomes a colour through its high byte, so 0x1234 gives 0x12.
  EXPECT_EQ(w.GetPixelAsRGB(1, 1), MakeRGB(0x12, 0x12, 0x12));

  TMXORVBitmap f(2, 1, ie32f);
  f.SetAlphaFull(true);
  f.SetPixelSingle(0, 0, 1.0f);
  EXPECT_TRUE(f.AlphaFull());
  f.SetPixelSingle(0, 0, 0.5f);
  EXPECT_FALSE(f.AlphaFull());
  EXPECT_EQ(f.GetPixelSingle(0, 0), 0.5f);

  TMXORVBitmap k(2, 1, ieCMYK);
  k.SetAlphaFull(true);
  k.SetPixelCMYK(1, 0, TCMYK{1, 2, 3, 4});
  EXPECT_TRUE(k.AlphaFull());  // untouched
  EXPECT_EQ(k.GetPixelCMYK(1, 0), (TCMYK{1, 2, 3, 4}));

  TMXORVBitmap c(2, 1, ie24RGB);
  c.SetPixelRGB(1, 0, MakeRGB(7, 8, 9));
  EXPECT_EQ(c.GetPixelRGB(1, 0), MakeRGB(7, 8, 9));
  // The address points into the row, so reading through it gives what SetPixelRGB stored.
  TRGB* p = c.GetRGBPixelAddress(1, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(*p, MakeRGB(7, 8, 9));
  EXPECT_EQ(c.GetScanline(0)[3], 9);  // blue first

  TMXORVBitmap h(1, 1, ieRGB48);
  h.SetAlphaFull(true);
  h.SetPixelRGB48(0, 0, TRGB48{65535, 65535, 65535});
  EXPECT_TRUE(h.AlphaFull());
  // A value below 65535 in any channel clears AlphaFull, as in the other formats.
  h.SetPixelRGB48(0, 0, TRGB48{0x1000, 0x2000, 0x3000});
  EXPECT_FALSE(h.AlphaFull());
  EXPECT_EQ(h.GetPixelRGB48(0, 0), (TRGB48{0x1000, 0x2000, 0x3000}));
  Word first;
  std::memcpy(&first, h.GetScanline(0), 2);
  EXPECT_EQ(first, 0x1000);  // red first
}

TEST_P(BitmapPixels, CoordinatesOutsideAreCheckedOnce) {
  TMXORVBitmap c(3, 2, ie24RGB);
  c.Fill(RGB(1, 2, 3));
  // Each pair lies just past one edge or far out at MaxInt. Reads give the zero colour, writes
  // change nothing, and no address is returned.
  for (auto [x, y] : std::vector<std::pair<Integer, Integer>>{{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {MaxInt, MaxInt}}) {
    c.SetPixelRGB(x, y, MakeRGB(9, 9, 9));
    EXPECT_EQ(c.GetPixelRGB(x, y), TRGB{});
    EXPECT_EQ(c.GetPixelAsRGB(x, y), TRGB{});
    EXPECT_EQ(c.GetRGBPixelAddress(x, y), nullptr);
  }
  // None of the writes outside may have reached a pixel inside.
  for (Integer y = 0; y < 2; ++y)
    for (Integer x = 0; x < 3; ++x) EXPECT_EQ(c.GetPixelRGB(x, y), MakeRGB(1, 2, 3));
  // A byte accessor on a 1-bit bitmap stays inside the row.
  TMXORVBitmap bw(64, 1, ie1g);
  bw.Fill(0);
  bw.SetPixelByte(40, 0, 1);
  // 64 one-bit pixels fill eight bytes, so x = 40 lies past the row and reads 0.
  EXPECT_EQ(bw.GetPixelByte(40, 0), 0);
  EXPECT_EQ(bw.GetPixelByte(7, 0), 0);
  TMXORVBitmap empty;
  // A bitmap with no pixels reads as 0.
  EXPECT_EQ(empty.GetPixelWord(0, 0), 0);
}

TEST_P(BitmapPixels, AnyPixelAsAColour) {
  TMXORVBitmap bw(9, 1, ie1g);
  // The top bit of byte 1 is pixel 8, so it shows white, while pixel 7 in byte 0 stays black.
  bw.GetScanline(0)[1] = 0x80;
  EXPECT_EQ(bw.GetPixelAsRGB(8, 0), MakeRGB(255, 255, 255));
  EXPECT_EQ(bw.GetPixelAsRGB(7, 0), MakeRGB(0, 0, 0));

  TMXORVBitmap pal(1, 1, ie8p);
  pal.SetPaletteEntry(6, MakeRGB(10, 20, 30));
  pal.SetPixelByte(0, 0, 6);
  // The byte of a palette bitmap is an index, so entry 6 gives its colour.
  EXPECT_EQ(pal.GetPixelAsRGB(0, 0), MakeRGB(10, 20, 30));

  TMXORVBitmap g(1, 1, ie8g);
  g.SetPixelByte(0, 0, 77);
  EXPECT_EQ(g.GetPixelAsRGB(0, 0), MakeRGB(77, 77, 77));

  // ie32f values outside 0..1 and NaN are clamped before they become bytes.
  TMXORVBitmap f(5, 1, ie32f);
  const float values[5] = {0.5f, 1.5f, -0.25f, std::numeric_limits<float>::quiet_NaN(), 1.0f};
  // 0.5 maps to 127, not 128, and NaN becomes 0 like values below zero.
  const Byte expected[5] = {127, 255, 0, 0, 255};
  for (Integer x = 0; x < 5; ++x) f.SetPixelSingle(x, 0, values[x]);
  for (Integer x = 0; x < 5; ++x) EXPECT_EQ(f.GetPixelAsRGB(x, 0), MakeRGB(expected[x], expected[x], expected[x])) << x;

  TMXORVBitmap k(1, 1, ieCMYK);
  k.SetPixelCMYK(0, 0, TCMYK{255, 128, 0, 200});
  EXPECT_EQ(k.GetPixelAsRGB(0, 0), MakeRGB(200, 100, 0));

  TMXORVBitmap h(1, 1, ieRGB48);
  h.SetPixelRGB48(0, 0, TRGB48{0xABCD, 0x1234, 0xFF00});
  // A 48-bit pixel becomes a colour through the high byte of each channel.
  EXPECT_EQ(h.GetPixelAsRGB(0, 0), MakeRGB(0xAB, 0x12, 0xFF));

  TMXORVBitmap lab(1, 1, ieCIELab);
  const TCIELab gray{133, 0, 0};
  std::memcpy(lab.GetScanline(0), &gray, 3);
  EXPECT_EQ(lab.GetPixelAsRGB(0, 0), MakeRGB(124, 124, 124));
  TMXORVBitmap none;
  // A bitmap with no pixels gives the zero colour.
  EXPECT_EQ(none.GetPixelAsRGB(0, 0), TRGB{});
}

namespace {

// Turns a list of int literals into bytes, so the cases below need no casts.
std::vector<Byte> Bytes(std::initializer_list<int> v) { return std::vector<Byte>(v.begin(), v.end()); }

}  // namespace

TEST_P(BitmapPixels, FillSetsEveryPixelAndThePadding) {
  struct Case {
    TMXORVPixelFormat format;
    double value;
    std::vector<Byte> pixel;
    bool full;
  };
  const TRGB clayRgb = ColorToTRGB(clBtnFace);
  // The double is read according to the format. It can be an index or grey level cut to an integer
  // (3.9 gives 3), or a 16-bit value cut to its low word (0x10203 gives 0x0203, low byte first).
  // It can also be a float, or a TColor converted to the format, with system colours such as
  // clBtnFace resolved first.
  const std::vector<Case> cases = {
      {ie1g, 1, Bytes({255}), true},
      {ie1g, 0, Bytes({0}), false},
      {ie8g, 255, Bytes({255}), true},
      {ie8g, 254, Bytes({254}), false},
      {ie8p, 3.9, Bytes({3}), false},
      {ie16g, 65535, Bytes({255, 255}), true},
      {ie16g, 0x10203, Bytes({3, 2}), false},
      {ie24RGB, double(RGB(255, 255, 255)), Bytes({255, 255, 255}), true},
      {ie24RGB, double(RGB(1, 2, 3)), Bytes({3, 2, 1}), false},
      {ie24RGB, double(clBtnFace), Bytes({clayRgb.b, clayRgb.g, clayRgb.r}), false},
      {ie32f, 1.0, Bytes({0, 0, 0x80, 0x3F}), true},
      {ie32f, 0.5, Bytes({0, 0, 0, 0x3F}), false},
      {ieCMYK, double(RGB(255, 255, 255)), Bytes({255, 255, 255, 255}), true},
      {ieCMYK, double(RGB(200, 100, 0)), Bytes({255, 127, 0, 200}), false},
      {ieRGB48, double(RGB(1, 2, 255)), Bytes({1, 1, 2, 2, 255, 255}), false},
      {ieCIELab, double(RGB(128, 128, 128)), Bytes({133, 0, 0}), false},
      {ieCIELab, double(RGB(255, 255, 255)), Bytes({250, 0, 0}), true},
  };
  for (const Case& c : cases) {
    TMXORVBitmap b(5, 3, c.format);
    // The flag starts opposite to the expected result, so Fill must be able both to set it and to
    // clear it.
    b.SetAlphaFull(!c.full);
    b.Fill(c.value);
    EXPECT_EQ(b.AlphaFull(), c.full) << PixelFormatName(c.format) << " " << c.value;
    for (Integer y = 0; y < 3; ++y) {
      // Each byte, padding included, is compared with the pattern at its index modulo the pixel
      // size.
      std::vector<Byte> row = RowBytes(b, y);
      for (std::size_t i = 0; i < row.size(); ++i)
        ASSERT_EQ(row[i], c.pixel[i % c.pixel.size()]) << PixelFormatName(c.format) << " byte " << i;
    }
  }
  TMXORVBitmap nothing;
  // Filling a bitmap with no pixels leaves AlphaFull false.
  nothing.Fill(1);
  EXPECT_FALSE(nothing.AlphaFull());
}

TEST_P(BitmapPixels, FillRectIsClippedToTheBitmap) {
  TMXORVBitmap g(6, 5, ie8g);
  g.Fill(0);
  // Corners are inclusive and clipped, so the part of (-5,-5)-(2,2) inside the bitmap fills x and
  // y from 0 to 2.
  g.FillRect(-5, -5, 2, 2, 9);
  for (Integer y = 0; y < 5; ++y)
    for (Integer x = 0; x < 6; ++x) EXPECT_EQ(g.GetPixelByte(x, y), x <= 2 && y <= 2 ? 9 : 0) << x << "," << y;
  // The rectangle is clipped to the corner pixels (4,3)-(5,4).
  g.FillRect(4, 3, 100, 100, 1);
  EXPECT_EQ(g.GetPixelByte(5, 4), 1);
  EXPECT_EQ(g.GetPixelByte(3, 4), 0);
  g.FillRect(3, 3, 1, 1, 7);  // inverted: nothing
  g.FillRect(10, 10, 20, 20, 7);
  // Corners near the Integer limits must neither overflow nor write anything.
  g.FillRect(-MaxInt - 1, -MaxInt - 1, MaxInt, -1, 7);
  EXPECT_EQ(g.GetPixelByte(0, 0), 9);
  EXPECT_EQ(g.GetPixelByte(3, 3), 0);

  TMXORVBitmap bw(20, 2, ie1g);
  bw.Fill(0);
  // On one-bit rows the run 3 to 13 includes both ends.
  bw.FillRect(3, 1, 13, 1, 1);
  for (Integer x = 0; x < 20; ++x) EXPECT_EQ(GetBit(bw.GetScanline(1), Cardinal(x)), x >= 3 && x <= 13) << x;
  bw.FillRect(5, 1, 6, 1, 0);
  EXPECT_FALSE(GetBit(bw.GetScanline(1), 5));
  EXPECT_TRUE(GetBit(bw.GetScanline(1), 7));
  EXPECT_EQ(bw.GetScanline(0)[0], 0);

  // FillRect writes the truncated value into ie32f, unlike Fill.
  TMXORVBitmap f(2, 1, ie32f);
  // Both pixels 0 and 1 take 0.75 cut to 0, so pixel 1 reads 0; 2.5 then writes 2.
  f.FillRect(0, 0, 1, 0, 0.75);
  EXPECT_EQ(f.GetPixelSingle(1, 0), 0.0f);
  f.FillRect(0, 0, 0, 0, 2.5);
  EXPECT_EQ(f.GetPixelSingle(0, 0), 2.0f);
  TMXORVBitmap c(3, 1, ie24RGB);
  c.SetAlphaFull(true);
  // FillRect leaves AlphaFull set even for a colour that is not white.
  c.FillRect(1, 0, 1, 0, RGB(4, 5, 6));
  EXPECT_EQ(c.GetPixelRGB(1, 0), MakeRGB(4, 5, 6));
  EXPECT_TRUE(c.AlphaFull());
}

namespace {

// What CopyRectTo must leave in a destination: each destination pixel whose source lies
// inside the source rectangle and both bitmaps gets that pixel, the rest keep theirs.
std::vector<Byte> ExpectedCopy(TMXORVBitmap& src, TMXORVBitmap& dst, Integer sx, Integer sy, Integer dx, Integer dy,
                               Integer w, Integer h) {
  std::vector<Byte> out;
  for (Integer y = 0; y < dst.Height(); ++y)
    for (Integer x = 0; x < dst.Width(); ++x) {
      // u and v map a destination pixel back to its source, and 64-bit sums keep the MaxInt cases
      // from overflowing.
      Int64 u = Int64(x) - dx + sx, v = Int64(y) - dy + sy;
      bool inside = x >= dx && y >= dy && x < Int64(dx) + w && y < Int64(dy) + h && u >= 0 && v >= 0 &&
                    u < src.Width() && v < src.Height();
      out.push_back(inside ? src.GetPixelByte(Integer(u), Integer(v)) : dst.GetPixelByte(x, y));
    }
  return out;
}

std::vector<Byte> AllBytes(TMXORVBitmap& b) {
  std::vector<Byte> out;
  for (Integer y = 0; y < b.Height(); ++y)
    for (Integer x = 0; x < b.Width(); ++x) out.push_back(b.GetPixelByte(x, y));
  return out;
}

}  // namespace

TEST_P(BitmapPixels, CopyRectToClipsToBothBitmaps) {
  struct Case {
    Integer sx, sy, dx, dy, w, h;
  };
  // The cases push the rectangle past every edge of either bitmap, use zero width, and put corners
  // near the Integer limits.
  const std::vector<Case> cases = {
      {0, 0, 0, 0, 5, 4},     {1, 1, 2, 0, 3, 3},    {0, 0, -3, 0, 4, 2},   {0, 0, 0, -2, 5, 5},
      {-2, -1, 0, 0, 4, 4},   {3, 2, 4, 3, 10, 10},  {0, 0, 6, 0, 2, 2},    {0, 0, 0, 5, 2, 2},
      {9, 0, 0, 0, 3, 3},     {0, 0, -10, 0, 5, 5},  {1, 1, 1, 1, 0, 3},    {0, 0, MaxInt, 0, 5, 5},
      {0, 0, -MaxInt, 0, MaxInt, 5}, {-MaxInt - 1, 0, 0, 0, MaxInt, 2}};
  for (const Case& c : cases) {
    TMXORVBitmap src(7, 5, ie8g), dst(6, 5, ie8g);
    for (Integer y = 0; y < 5; ++y)
      for (Integer x = 0; x < 7; ++x) src.SetPixelByte(x, y, Byte(10 * y + x));
    // Source pixels are 10·y + x, at most 46, so the fill of 200 shows any pixel written by
    // mistake.
    dst.Fill(200);
    std::vector<Byte> want = ExpectedCopy(src, dst, c.sx, c.sy, c.dx, c.dy, c.w, c.h);
    src.CopyRectTo(dst, c.sx, c.sy, c.dx, c.dy, c.w, c.h);
    EXPECT_EQ(AllBytes(dst), want) << c.sx << "," << c.sy << " -> " << c.dx << "," << c.dy << " " << c.w << "x" << c.h;
  }
  // DstX = -3 takes the rectangle from three columns further right.
  TMXORVBitmap src(7, 1, ie8g), dst(4, 1, ie8g);
  for (Integer x = 0; x < 7; ++x) src.SetPixelByte(x, 0, Byte(x));
  dst.Fill(0);
  src.CopyRectTo(dst, 0, 0, -3, 0, 7, 1);
  EXPECT_EQ(AllBytes(dst), (std::vector<Byte>{3, 4, 5, 6}));
}

TEST_P(BitmapPixels, CopyRectToConvertsOnlyOneBitIntoColour) {
  TMXORVBitmap bw(10, 2, ie1g);
  bw.Fill(0);
  // Row 1 gets bits 1, 4, 8 and 9 set.
  for (Integer x : {1, 4, 8, 9}) SetBit(bw.GetScanline(1), Cardinal(x), true);
  TMXORVBitmap c(6, 2, ie24RGB);
  c.Fill(RGB(9, 9, 9));
  // Source x 3 to 7 of row 1 lands on x 1 to 5 of row 0, since x 6 is past the 6-wide destination.
  // Only bit 4 is set, so x 2 gets 255 and the others 0, while x 0 keeps 9.
  bw.CopyRectTo(c, 3, 1, 1, 0, 6, 1);
  const std::vector<Byte> expect = {9, 0, 255, 0, 0, 0};
  for (Integer x = 0; x < 6; ++x) EXPECT_EQ(c.GetPixelAsRGB(x, 0).g, expect[std::size_t(x)]) << x;
  EXPECT_EQ(c.GetPixelRGB(1, 1), MakeRGB(9, 9, 9));

  TMXORVBitmap bw2(12, 2, ie1g);
  bw2.Fill(1);
  // Between one-bit bitmaps, destination x from 5 up takes source bit x − 4, and columns 0 to 4
  // keep the fill of 1.
  bw.CopyRectTo(bw2, 1, 1, 5, 0, 9, 1);
  for (Integer x = 0; x < 12; ++x) {
    bool want = x < 5 || x >= 14 ? true : GetBit(bw.GetScanline(1), Cardinal(x - 4));
    EXPECT_EQ(GetBit(bw2.GetScanline(0), Cardinal(x)), want) << x;
  }
  // Other pairs of formats copy nothing.
  TMXORVBitmap g(4, 2, ie8g);
  g.Fill(5);
  c.CopyRectTo(g, 0, 0, 0, 0, 4, 2);
  EXPECT_EQ(g.GetPixelByte(0, 0), 5);
}

TEST_P(BitmapPixels, CopyRectWithinOneBitmapAndMoveRect) {
  TMXORVBitmap b(6, 6, ie8g);
  auto reset = [&] {
    for (Integer y = 0; y < 6; ++y)
      for (Integer x = 0; x < 6; ++x) b.SetPixelByte(x, y, Byte(10 * y + x));
  };
  reset();
  TMXORVBitmap copy(6, 6, ie8g);
  // The unchanged copy serves as the reference source, because the overlapping copy changes b
  // while reading it.
  copy.AssignImage(b);
  std::vector<Byte> want = ExpectedCopy(copy, b, 0, 0, 1, 1, 4, 4);
  b.CopyRectTo(b, 0, 0, 1, 1, 4, 4);  // overlapping
  EXPECT_EQ(AllBytes(b), want);

  reset();
  // The arguments are the corners (1,1)-(3,2), the destination's top-left (2,2) and the fill. The
  // vacated pixels become 99, and then the moved block covers (2,2)-(4,3).
  b.MoveRect(1, 1, 3, 2, 2, 2, 99);  // overlapping source and destination
  for (Integer y = 0; y < 6; ++y)
    for (Integer x = 0; x < 6; ++x) {
      Byte expected = Byte(10 * y + x);
      if (x >= 1 && x <= 3 && y >= 1 && y <= 2) expected = 99;
      if (x >= 2 && x <= 4 && y >= 2 && y <= 3) expected = Byte(10 * (y - 1) + (x - 1));
      ASSERT_EQ(b.GetPixelByte(x, y), expected) << x << "," << y;
    }
  // Coordinates from outside are clipped, the part inside moving as it would have.
  reset();
  // Columns -2 to 1 of row 0 go to (10,5), off the bitmap, so x 0 and 1 only take the fill and x 2
  // keeps its value.
  b.MoveRect(-2, 0, 1, 0, 10, 5, 0);
  EXPECT_EQ(b.GetPixelByte(0, 0), 0);
  EXPECT_EQ(b.GetPixelByte(1, 0), 0);
  EXPECT_EQ(b.GetPixelByte(2, 0), 2);
  reset();
  b.MoveRect(9, 9, 20, 20, 0, 0, 1);  // wholly outside: nothing
  EXPECT_EQ(b.GetPixelByte(5, 5), 55);
  // Seen from the huge rectangle, the pixels inside land far outside: all that stays is the fill.
  b.MoveRect(-MaxInt - 1, -MaxInt - 1, MaxInt, MaxInt, 1, 0, 7);
  EXPECT_EQ(AllBytes(b), std::vector<Byte>(36, 7));
}

TEST_P(BitmapPixels, MergeAlphaKeepsTheLargerValue) {
  TMXORVBitmap a(3, 2, ie24RGB), b(3, 2, ie24RGB);
  a.GetAlphaChannel()->Fill(100);
  a.SetAlpha(0, 0, 200);
  b.GetAlphaChannel()->Fill(150);
  // Source (0,0)-(2,1) of a goes onto b from (1,0). So b(1,0) gets max(150, 200) and b(2,0) gets
  // max(150, 100), while column 0 of b lies outside the destination.
  a.MergeAlphaRectMax(b, 0, 0, 1, 0, 3, 2);
  EXPECT_EQ(b.GetAlpha(0, 0), 150);
  EXPECT_EQ(b.GetAlpha(1, 0), 200);
  EXPECT_EQ(b.GetAlpha(2, 0), 150);
  TMXORVBitmap c(2, 1, ie8g);  // no alpha yet: created all 255
  // c had no alpha, so its channel is made at 255, which stays the larger value.
  a.MergeAlphaRectMax(c, 0, 0, 0, 0, 2, 1);
  EXPECT_EQ(c.GetAlpha(1, 0), 255);
  // Within one bitmap, a(1,1) takes max(100, a(0,0) = 200).
  a.MergeAlphaRectMax(a, 0, 0, 1, 1, 2, 1);
  EXPECT_EQ(a.GetAlpha(1, 1), 200);
}

TEST_P(BitmapPixels, ResizeCanvasAlignsTheOldPicture) {
  TMXORVBitmap b(4, 4, ie8g);
  for (Integer y = 0; y < 4; ++y)
    for (Integer x = 0; x < 4; ++x) b.SetPixelByte(x, y, Byte(x + 1));
  b.SetAlpha(0, 0, 33);
  // The arguments are the new width and height, the fill, the alpha fill, and then the horizontal
  // and vertical alignment. Alignment 1 centres the 4 old columns in 8, at x 2 to 5. The new
  // columns get fill 0 and alpha 7, and the old alpha moves with its pixels: 33 goes to (2,0), and
  // old column 1 keeps 255.
  b.ResizeCanvas(8, 4, 0, 7, 1, 0);
  EXPECT_EQ(b.Width(), 8);
  const std::vector<Byte> row = {0, 0, 1, 2, 3, 4, 0, 0};
  for (Integer y = 0; y < 4; ++y)
    for (Integer x = 0; x < 8; ++x) EXPECT_EQ(b.GetPixelByte(x, y), row[std::size_t(x)]) << x << "," << y;
  EXPECT_EQ(b.GetAlpha(2, 0), 33);
  EXPECT_EQ(b.GetAlpha(0, 0), 7);
  EXPECT_EQ(b.GetAlpha(3, 0), 255);

  TMXORVBitmap n(8, 4, ie8g);
  for (Integer y = 0; y < 4; ++y)
    for (Integer x = 0; x < 8; ++x) n.SetPixelByte(x, y, Byte(x));
  // Shrinking with alignment 2 keeps the right four columns, so x reads x + 4.
  n.ResizeCanvas(4, 4, 0, 0, 2, 0);
  for (Integer x = 0; x < 4; ++x) EXPECT_EQ(n.GetPixelByte(x, 2), x + 4);

  TMXORVBitmap v(2, 2, ie24RGB);
  v.Fill(RGB(1, 1, 1));
  // Alignment 2 on both axes puts the old 2 × 2 block at the bottom-right, at x ≥ 1 and y ≥ 4.
  v.ResizeCanvas(3, 6, RGB(9, 9, 9), 0, 2, 2);
  for (Integer y = 0; y < 6; ++y)
    for (Integer x = 0; x < 3; ++x) {
      Byte want = x >= 1 && y >= 4 ? 1 : 9;
      EXPECT_EQ(v.GetPixelRGB(x, y), MakeRGB(want, want, want)) << x << "," << y;
    }
  v.ResizeCanvas(1, 3, RGB(0, 0, 0), 0, 1, 2);  // keeps column 1 and the last three rows
  EXPECT_EQ(v.Width(), 1);
  EXPECT_EQ(v.GetPixelRGB(0, 0), MakeRGB(9, 9, 9));
  EXPECT_EQ(v.GetPixelRGB(0, 1), MakeRGB(1, 1, 1));
  EXPECT_EQ(v.GetPixelRGB(0, 2), MakeRGB(1, 1, 1));
}

TEST_P(BitmapPixels, WholeBitmapTests) {
  TMXORVBitmap a(3, 2, ie8g);  // rows of 4 bytes: one padding byte each
  a.Fill(255);
  a.SetAlphaFull(false);
  // CheckAlphaFull works the flag out again from the bytes, the padding included.
  a.CheckAlphaFull();
  EXPECT_TRUE(a.AlphaFull());
  a.GetScanline(1)[3] = 254;  // padding counts
  a.CheckAlphaFull();
  EXPECT_FALSE(a.AlphaFull());
  a.Fill(0);
  // IsAllZero also looks at the padding, so byte 3 of a 3-wide row counts.
  EXPECT_TRUE(a.IsAllZero());
  a.GetScanline(0)[3] = 1;
  EXPECT_FALSE(a.IsAllZero());

  TMXORVBitmap c(2, 2, ie24RGB);
  c.Fill(RGB(5, 5, 5));
  EXPECT_TRUE(IsGrayScale(c));
  c.SetPixelRGB(1, 1, MakeRGB(5, 6, 5));
  // One pixel whose channels differ is enough to make the result false.
  EXPECT_FALSE(IsGrayScale(c));
  TMXORVBitmap p(1, 1, ie8p);
  for (Integer i = 0; i < 256; ++i) p.SetPaletteEntry(i, MakeRGB(Byte(i), Byte(i), Byte(i)));
  // For a palette bitmap the palette entries decide: with all 256 grey it passes, and once entry 9
  // is coloured it fails.
  EXPECT_TRUE(IsGrayScale(p));
  p.SetPaletteEntry(9, MakeRGB(1, 2, 3));
  EXPECT_FALSE(IsGrayScale(p));
  TMXORVBitmap k(1, 1, ieCMYK);
  // A new CMYK bitmap is reported as greyscale.
  EXPECT_TRUE(IsGrayScale(k));
}
