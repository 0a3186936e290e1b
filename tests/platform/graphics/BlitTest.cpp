#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/graphics/Gdi.h"
#include "tests/support/GraphicsTestSupport.h"

namespace {

using Rows = std::vector<std::string>;

// A bitmap whose pixel (x, y) is RGB(x * 10, y * 10, 0) (when it fits), for following pixels around.
std::unique_ptr<TBitmap> Ramp(int w, int h, TPixelFormat f = pf24bit) {
  auto b = std::make_unique<TBitmap>(w, h, f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b->Canvas()->SetPixels(x, y, RGB(x * 10, y * 10, 0));
  return b;
}

int RedOf(const TBitmap& b, int x, int y) { return GetRValue(std::uint32_t(PixelColor(b, x, y))); }
int GreenOf(const TBitmap& b, int x, int y) { return GetGValue(std::uint32_t(PixelColor(b, x, y))); }

}  // namespace

TEST(BitBlt, RasterOperationsOnEveryCombination) {
  // Source, destination and pattern bits cover all eight combinations along a row.
  const TColor d[8] = {0, 0, 0, 0, clWhite, clWhite, clWhite, clWhite};
  const TColor s[8] = {0, 0, clWhite, clWhite, 0, 0, clWhite, clWhite};
  struct Case {
    DWORD rop;
    unsigned code;
  } cases[] = {{SRCCOPY, 0xCC},    {SRCPAINT, 0xEE},   {SRCAND, 0x88},   {SRCINVERT, 0x66}, {SRCERASE, 0x44},
               {NOTSRCCOPY, 0x33}, {MERGEPAINT, 0xBB}, {PATCOPY, 0xF0},  {PATINVERT, 0x5A}, {DSTINVERT, 0x55},
               {BLACKNESS, 0x00},  {WHITENESS, 0xFF},  {MERGECOPY, 0xC0}, {0x00B8074A, 0xB8}};
  for (const Case& k : cases) {
    TBitmap src(8, 1, pf24bit), dst(8, 1, pf24bit);
    for (int i = 0; i < 8; ++i) {
      src.Canvas()->SetPixels(i, 0, s[i]);
      dst.Canvas()->SetPixels(i, 0, d[i]);
    }
    // The brush pattern: white on the odd pixels (a vertical hatch shifted to column 1, 3, ...).
    TCanvas* c = dst.Canvas();
    for (int i = 0; i < 8; ++i) {
      c->Brush()->SetColor((i & 1) ? clWhite : clBlack);
      TBitmap one(1, 1, pf24bit);
      one.Canvas()->SetPixels(0, 0, s[i]);
      BitBlt(c, i, 0, 1, 1, one.Canvas(), 0, 0, k.rop);
    }
    for (int i = 0; i < 8; ++i) {
      // Index of the truth table: pattern bit 2, source bit 1, destination bit 0.
      unsigned index = ((i & 1) ? 4 : 0) | (s[i] ? 2 : 0) | (d[i] ? 1 : 0);
      TColor want = (k.code >> index) & 1 ? clWhite : clBlack;
      EXPECT_EQ(c->Pixels(i, 0), want) << std::hex << k.rop << " pixel " << i;
    }
  }
}

TEST(BitBlt, CopiesAcrossDepthsAndClips) {
  auto src = Ramp(5, 4);
  for (TPixelFormat f : {pf15bit, pf16bit, pf24bit, pf32bit}) {
    TBitmap dst(6, 6, f);
    EXPECT_TRUE(BitBlt(dst.Canvas(), 2, 3, 5, 4, src->Canvas(), 1, 1, SRCCOPY));
    // Only what lies inside both bitmaps moves; the rest stays white.
    EXPECT_EQ(PixelColor(dst, 1, 3), clWhite) << f;
    // Five bits a channel keep steps of 8.
    EXPECT_NEAR(RedOf(dst, 2, 3), 10, 8) << f;
    EXPECT_NEAR(GreenOf(dst, 2, 3), 10, 8) << f;
    EXPECT_NEAR(RedOf(dst, 5, 5), 40, 8) << f;
    EXPECT_NEAR(GreenOf(dst, 5, 5), 30, 8) << f;
  }
}

TEST(BitBlt, MonochromeConversionsUseBackgroundAndTextColours) {
  TBitmap colour(4, 1, pf24bit);
  colour.Canvas()->SetPixels(1, 0, clRed);
  colour.Canvas()->SetPixels(2, 0, clBlue);
  TBitmap mono(4, 1, pf1bit);
  // Pixels of the source's background colour become white, the others black.
  SetBkColor(colour.Canvas(), clRed);
  BitBlt(mono.Canvas(), 0, 0, 4, 1, colour.Canvas(), 0, 0, SRCCOPY);
  EXPECT_EQ(Mask(mono, clWhite)[0], ".#..");
  // Back to colour: white takes the destination's background colour, black its text colour.
  TBitmap out(4, 1, pf24bit);
  SetBkColor(out.Canvas(), clYellow);
  SetTextColor(out.Canvas(), clGreen);
  BitBlt(out.Canvas(), 0, 0, 4, 1, mono.Canvas(), 0, 0, SRCCOPY);
  EXPECT_EQ(Mask(out, clYellow)[0], ".#..");
  EXPECT_EQ(Mask(out, clGreen)[0], "#.##");
}

TEST(BitBlt, OverlappingCopiesWithinOneBitmap) {
  for (auto [dx, dy] : {std::pair{2, 1}, std::pair{-2, -1}, std::pair{1, 0}, std::pair{0, 2}}) {
    auto b = Ramp(10, 8);
    auto reference = Ramp(10, 8);
    BitBlt(b->Canvas(), 2 + dx, 2 + dy, 4, 3, b->Canvas(), 2, 2, SRCCOPY);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelColor(*b, 2 + dx + x, 2 + dy + y), PixelColor(*reference, 2 + x, 2 + y));
  }
}

TEST(StretchBlt, MirrorsWithNegativeExtents) {
  auto src = Ramp(4, 2);
  TBitmap dst(6, 4, pf24bit);
  // Width -4 from x = 4 covers columns 1..4, right to left.
  StretchBlt(dst.Canvas(), 4, 0, -4, 2, src->Canvas(), 0, 0, 4, 2, SRCCOPY);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(RedOf(dst, 4 - x, 0), x * 10) << x;
  EXPECT_EQ(PixelColor(dst, 0, 0), clWhite);
  EXPECT_EQ(PixelColor(dst, 5, 0), clWhite);
  // A negative source height flips vertically as well; both negatives cancel.
  TBitmap v(4, 2, pf24bit);
  StretchBlt(v.Canvas(), 0, 0, 4, 2, src->Canvas(), 0, 1, 4, -2, SRCCOPY);
  EXPECT_EQ(GreenOf(v, 0, 0), 10);
  EXPECT_EQ(GreenOf(v, 0, 1), 0);
  TBitmap both(4, 2, pf24bit);
  StretchBlt(both.Canvas(), 3, 0, -4, 2, src->Canvas(), 3, 0, -4, 2, SRCCOPY);
  EXPECT_EQ(RedOf(both, 0, 0), 0);
  EXPECT_EQ(RedOf(both, 3, 0), 30);
}

TEST(StretchBlt, NearestPixelsWhenEnlargingAndReducing) {
  auto src = Ramp(3, 2);
  TBitmap big(6, 4, pf24bit);
  SetStretchBltMode(big.Canvas(), COLORONCOLOR);
  StretchBlt(big.Canvas(), 0, 0, 6, 4, src->Canvas(), 0, 0, 3, 2, SRCCOPY);
  EXPECT_EQ(RedOf(big, 0, 0), 0);
  EXPECT_EQ(RedOf(big, 1, 0), 0);
  EXPECT_EQ(RedOf(big, 2, 0), 10);
  EXPECT_EQ(GreenOf(big, 5, 3), 10);
  auto wide = Ramp(8, 1);
  TBitmap half(4, 1, pf24bit);
  StretchBlt(half.Canvas(), 0, 0, 4, 1, wide->Canvas(), 0, 0, 8, 1, SRCCOPY);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(RedOf(half, x, 0), 20 * x);
}

TEST(StretchBlt, HalftoneAveragesTheCoveredArea) {
  TBitmap src(4, 2, pf24bit);
  src.Canvas()->Brush()->SetColor(clBlack);
  src.Canvas()->FillRect(Rect(0, 0, 2, 2));  // left half black, right half white
  TBitmap dst(2, 1, pf24bit), mid(3, 1, pf24bit);
  SetStretchBltMode(dst.Canvas(), HALFTONE);
  SetStretchBltMode(mid.Canvas(), HALFTONE);
  StretchBlt(dst.Canvas(), 0, 0, 2, 1, src.Canvas(), 0, 0, 4, 2, SRCCOPY);
  EXPECT_EQ(PixelColor(dst, 0, 0), clBlack);
  EXPECT_EQ(PixelColor(dst, 1, 0), clWhite);
  StretchBlt(mid.Canvas(), 0, 0, 3, 1, src.Canvas(), 0, 0, 4, 2, SRCCOPY);
  EXPECT_NEAR(RedOf(mid, 1, 0), 128, 2);  // the middle pixel covers half of each
  EXPECT_NEAR(RedOf(mid, 0, 0), 0, 1);
  // Equal sizes copy exactly, mirrored or not.
  auto ramp = Ramp(5, 3);
  TBitmap same(5, 3, pf24bit);
  SetStretchBltMode(same.Canvas(), HALFTONE);
  StretchBlt(same.Canvas(), 4, 0, -5, 3, ramp->Canvas(), 0, 0, 5, 3, SRCCOPY);
  for (int x = 0; x < 5; ++x) EXPECT_EQ(RedOf(same, x, 2), 40 - 10 * x);
  // A larger picture reduced keeps its mean colour.
  TBitmap noise(60, 40, pf32bit);
  std::srand(7);
  long sum = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) {
      int v = std::rand() % 256;
      sum += v;
      noise.Canvas()->SetPixels(x, y, RGB(v, v, v));
    }
  TBitmap small(6, 4, pf32bit);
  SetStretchBltMode(small.Canvas(), HALFTONE);
  StretchBlt(small.Canvas(), 0, 0, 6, 4, noise.Canvas(), 0, 0, 60, 40, SRCCOPY);
  long got = 0;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) got += RedOf(small, x, y);
  EXPECT_NEAR(double(got) / 24, double(sum) / 2400, 1.0);
}

TEST(StretchBlt, OverlappingSqueezeWithinOneBitmap) {
  auto b = Ramp(8, 1);
  SetStretchBltMode(b->Canvas(), COLORONCOLOR);
  StretchBlt(b->Canvas(), 0, 0, 4, 1, b->Canvas(), 0, 0, 8, 1, SRCCOPY);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(RedOf(*b, x, 0), 20 * x);
  for (int x = 4; x < 8; ++x) EXPECT_EQ(RedOf(*b, x, 0), 10 * x);
}

TEST(StretchDIBits, BottomUpSourcesCountRowsFromTheBottom) {
  // A 2 x 3 8-bit picture, rows stored bottom-up: values 0/1 (bottom), 2/3, 4/5 (top).
  BITMAPINFO info{};
  info.bmiHeader.biWidth = 2;
  info.bmiHeader.biHeight = 3;
  info.bmiHeader.biBitCount = 8;
  for (int i = 0; i < 256; ++i) info.bmiColors[i] = RGBQUAD{0, 0, Byte(i * 10), 0};
  const Byte bits[12] = {0, 1, 0, 0, 2, 3, 0, 0, 4, 5, 0, 0};
  TBitmap dst(2, 3, pf24bit);
  EXPECT_EQ(StretchDIBits(dst.Canvas(), 0, 0, 2, 3, 0, 0, 2, 3, bits, info, DIB_RGB_COLORS, SRCCOPY), 3);
  EXPECT_EQ(RedOf(dst, 0, 0), 40);
  EXPECT_EQ(RedOf(dst, 1, 2), 10);
  // The source rectangle starting at row 0 from the bottom, one row high, is the bottom row.
  TBitmap one(2, 1, pf24bit);
  StretchDIBits(one.Canvas(), 0, 0, 2, 1, 0, 0, 2, 1, bits, info, DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(RedOf(one, 1, 0), 10);
  // A top-down picture counts from the top.
  info.bmiHeader.biHeight = -3;
  StretchDIBits(one.Canvas(), 0, 0, 2, 1, 0, 0, 2, 1, bits, info, DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(RedOf(one, 1, 0), 10);
  info.bmiHeader.biBitCount = 7;
  EXPECT_EQ(StretchDIBits(one.Canvas(), 0, 0, 2, 1, 0, 0, 2, 1, bits, info, DIB_RGB_COLORS, SRCCOPY), 0);
}

TEST(StretchDIBits, InvertingAOneBitMask) {
  BITMAPINFO info{};
  info.bmiHeader.biWidth = 4;
  info.bmiHeader.biHeight = 1;
  info.bmiHeader.biBitCount = 1;
  info.bmiColors[1] = RGBQUAD{255, 255, 255, 0};
  const Byte bits[4] = {0x60, 0, 0, 0};  // pixels 1 and 2 set
  TBitmap dst(4, 1, pf24bit);
  StretchDIBits(dst.Canvas(), 0, 0, 4, 1, 0, 0, 4, 1, bits, info, DIB_RGB_COLORS, SRCINVERT);
  EXPECT_EQ(Mask(dst, clBlack)[0], ".##.");
}

TEST(GetDIBits, ConvertsRowsBottomUp) {
  auto b = Ramp(3, 2);
  BITMAPINFO info{};
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biHeight = 2;
  std::uint32_t px[6] = {};
  EXPECT_EQ(GetDIBits(b.get(), 0, 2, px, info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(px[0] & 0xFFFFFF, 0x000A00u);  // bottom row first: (0, 1) is RGB(0, 10, 0)
  EXPECT_EQ(px[5] & 0xFFFFFF, 0x140000u);  // top row, x = 2: RGB(20, 0, 0)
}

TEST(Draw, TransparentBitmapsLeaveTheirColourOut) {
  TBitmap sprite(3, 1, pf8bit);
  sprite.Canvas()->SetPixels(1, 0, clRed);
  sprite.SetTransparent(true);  // automatic mode: the bottom-left pixel's colour (white)
  EXPECT_EQ(sprite.TransparentColor(), clWhite);
  TBitmap dst(3, 1, pf24bit);
  dst.Canvas()->Brush()->SetColor(clBlue);
  dst.Canvas()->FillRect(Rect(0, 0, 3, 1));
  dst.Canvas()->Draw(0, 0, &sprite);
  EXPECT_EQ(Mask(dst, clBlue)[0], "#.#");
  EXPECT_EQ(Mask(dst, clRed)[0], ".#.");
  sprite.SetTransparentColor(clRed);
  dst.Canvas()->StretchDraw(Rect(0, 0, 3, 1), &sprite);
  EXPECT_EQ(Mask(dst, clWhite)[0], "#.#");
}

TEST(PatBlt, PatternsAndDestinationInversion) {
  TBitmap b(4, 2, pf24bit);
  TCanvas* c = b.Canvas();
  c->Brush()->SetColor(clRed);
  PatBlt(c, 0, 0, 2, 2, PATCOPY);
  PatBlt(c, 1, 0, 2, 1, DSTINVERT);
  EXPECT_EQ(c->Pixels(0, 0), clRed);
  EXPECT_EQ(c->Pixels(1, 0), RGB(0, 255, 255));
  EXPECT_EQ(c->Pixels(2, 0), clBlack);
  PatBlt(c, 4, 2, -4, -1, BLACKNESS);  // the rectangle (0, 1)-(4, 2)
  EXPECT_EQ(Mask(b, clBlack)[1], "####");
}

namespace {
std::unique_ptr<TBitmap> Noise(int w, int h, TPixelFormat f, unsigned seed) {
  auto b = std::make_unique<TBitmap>(w, h, f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1103515245 + 12345;
      b->Canvas()->SetPixels(x, y, TColor(seed >> 8 & 0xFFFFFF));
    }
  return b;
}

// Runs of 1, 2, 3 ... pixels one pixel apart.
TRegion Runs(int h) {
  TRegion r;
  for (int x = 0, n = 1; n <= 6; x += n + 1, ++n) CombineRgn(r, r, CreateRectRgn(x, 0, x + n, h), RGN_OR);
  return r;
}

TRegion Bars(int w, int h, int width, int gap) {
  TRegion r;
  for (int x = 0; x < w; x += width + gap) CombineRgn(r, r, CreateRectRgn(x, 0, x + width, h), RGN_OR);
  return r;
}
}  // namespace

// A stretch through a clipping region, and one whose destination reaches past the bitmap,
// equal the whole stretch drawn on a canvas large enough for it, cut to what is visible.
TEST(StretchBlt, ClippedStretchEqualsTheWholeStretchCut) {
  constexpr int W = 23, H = 17, Pad = 40;
  struct Case {
    const char* name;
    int mode;
    TRect dest;  // Right / Bottom as width / height, negative to mirror
    TRect source;
    TRegion clip;
    bool sameBitmap;
  } cases[] = {
      {"magnify", HALFTONE, {-9, -4, 40, 30}, {3, 2, 12, 10}, CreateRectRgn(2, 3, 11, 9), false},
      {"reduce", HALFTONE, {5, -3, 9, 15}, {0, 0, W, H}, Bars(W, H, 2, 3), false},
      {"mirrored", HALFTONE, {20, 15, -31, -22}, {1, 1, 20, 15}, CreateEllipticRgn(1, 1, 19, 14), false},
      {"nearest", COLORONCOLOR, {-6, 2, 50, 9}, {4, 0, 17, 17}, Bars(W, H, 3, 1), false},
      {"within one bitmap", HALFTONE, {-12, -8, 45, 33}, {4, 3, 15, 11}, CreateRectRgn(0, 2, 16, 12), true},
      {"squeeze within one bitmap", HALFTONE, {0, 0, 8, H}, {0, 0, W, H}, Bars(W, H, 1, 2), true},
      // Rows only, within one bitmap: made in place from the top (squeezed up), from the bottom
      // (squeezed down, enlarged), or from a copy where neither order would do.
      {"rows squeezed up within one bitmap", HALFTONE, {0, 0, W, 9}, {0, 0, W, H}, Bars(W, H, 2, 1), true},
      {"rows squeezed down within one bitmap", HALFTONE, {0, 8, W, 9}, {0, 0, W, H}, Bars(W, H, 1, 3), true},
      {"rows enlarged within one bitmap", HALFTONE, {0, 0, W, H}, {0, 0, W, 9}, Bars(W, H, 3, 2), true},
      {"rows moved and squeezed within one bitmap", HALFTONE, {0, 2, W, 10}, {0, 0, W, 15}, Bars(W, H, 1, 1), true},
      {"mirrored within one bitmap", HALFTONE, {21, 16, -30, -25}, {2, 1, 19, 14}, CreateRectRgn(4, 0, 12, 7), true},
      {"mirrored nearest within one bitmap", COLORONCOLOR, {21, 16, -30, -25}, {2, 1, 19, 14},
       CreateRectRgn(4, 0, 12, 7), true},
      {"nearest within one bitmap", COLORONCOLOR, {-3, 0, 30, 20}, {-2, 4, 15, 10}, CreateRectRgn(3, 0, 20, 9), true},
      {"copy", HALFTONE, {0, 0, W, H}, {0, 0, W, H}, Bars(W, H, 1, 1), false},
      {"copy of short runs", COLORONCOLOR, {0, 0, W, H}, {0, 0, W, H}, Runs(H), false},
      {"copy of long runs", COLORONCOLOR, {0, 0, W, H}, {0, 0, W, H}, Bars(W, H, 11, 1), false},
  };
  for (TPixelFormat f : {pf24bit, pf32bit}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (f == pf24bit ? " 24-bit" : " 32-bit"));
      auto start = Noise(W, H, f, 1);
      auto source = Noise(W, H, f, 2);
      if (c.sameBitmap) source = Noise(W, H, f, 1);
      // The whole stretch, every pixel of it visible, over black and over white: where the two
      // differ the stretch leaves the pixel alone (its source lies outside the bitmap).
      TBitmap whole[2] = {TBitmap(W + 2 * Pad, H + 2 * Pad, f), TBitmap(W + 2 * Pad, H + 2 * Pad, f)};
      for (int i = 0; i < 2; ++i) {
        whole[i].Canvas()->Brush()->SetColor(i ? clWhite : clBlack);
        whole[i].Canvas()->FillRect(Rect(0, 0, W + 2 * Pad, H + 2 * Pad));
        SetStretchBltMode(whole[i].Canvas(), c.mode);
        StretchBlt(whole[i].Canvas(), c.dest.Left + Pad, c.dest.Top + Pad, c.dest.Right, c.dest.Bottom,
                   source->Canvas(), c.source.Left, c.source.Top, c.source.Width(), c.source.Height(), SRCCOPY);
      }
      auto got = Noise(W, H, f, 1);
      SetStretchBltMode(got->Canvas(), c.mode);
      SelectClipRgn(got->Canvas(), &c.clip);
      TCanvas* from = c.sameBitmap ? got->Canvas() : source->Canvas();
      StretchBlt(got->Canvas(), c.dest.Left, c.dest.Top, c.dest.Right, c.dest.Bottom, from, c.source.Left,
                 c.source.Top, c.source.Width(), c.source.Height(), SRCCOPY);
      int differ = 0;
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          const TColor drawn = PixelColor(whole[0], x + Pad, y + Pad);
          const bool inside = PtInRegion(c.clip, x, y) && drawn == PixelColor(whole[1], x + Pad, y + Pad);
          const TColor want = inside ? drawn : PixelColor(*start, x, y);
          if (PixelColor(*got, x, y) != want && differ++ < 3) ADD_FAILURE() << "pixel " << x << ", " << y;
        }
      EXPECT_EQ(differ, 0);
    }
  }
}

// Mirrored stretches against a plain second computation: the stretch of the mirror image of
// the source, each destination pixel the overlap-weighted mean (halftone) or the nearest pixel
// (colour on colour) of the area it covers.
TEST(StretchBlt, NegativeExtentsMirrorAtUnequalSizes) {
  constexpr int SW = 24, SH = 10;
  auto source = Noise(SW, SH, pf24bit, 5);
  bool mirrorX = false, mirrorY = false;
  auto channel = [&](int x, int y, int shift) {
    return (std::uint32_t(PixelColor(*source, mirrorX ? SW - 1 - x : x, mirrorY ? SH - 1 - y : y)) >> shift) & 0xFF;
  };
  // Mean of the source channel over [a0, a1) x [b0, b1) in source pixels, weighted by overlap.
  auto area = [&](double a0, double a1, double b0, double b1, int shift) {
    double sum = 0;
    for (int y = int(b0); y < SH && y < b1; ++y)
      for (int x = int(a0); x < SW && x < a1; ++x)
        sum += (std::min(a1, x + 1.0) - std::max(a0, double(x))) * (std::min(b1, y + 1.0) - std::max(b0, double(y))) *
               channel(x, y, shift);
    return sum / ((a1 - a0) * (b1 - b0));
  };
  struct Case {
    int mode, dw, dh;
    bool flipX, flipY;
  } cases[] = {
      {HALFTONE, 26, 10, true, false},  {HALFTONE, 17, 10, true, false},  {HALFTONE, 24, 13, false, true},
      {HALFTONE, 24, 7, false, true},   {HALFTONE, 31, 6, true, true},    {HALFTONE, 13, 23, true, true},
      {COLORONCOLOR, 26, 10, true, false}, {COLORONCOLOR, 24, 7, false, true}, {COLORONCOLOR, 31, 6, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + ": " + std::to_string(c.dw) + (c.flipX ? " mirrored" : "") + " x " +
                 std::to_string(c.dh) + (c.flipY ? " mirrored" : ""));
    mirrorX = c.flipX;
    mirrorY = c.flipY;
    TBitmap dst(c.dw, c.dh, pf24bit);
    SetStretchBltMode(dst.Canvas(), c.mode);
    // A negative extent runs from the given edge towards 0: the whole bitmap either way.
    StretchBlt(dst.Canvas(), c.flipX ? c.dw - 1 : 0, c.flipY ? c.dh - 1 : 0, c.flipX ? -c.dw : c.dw,
               c.flipY ? -c.dh : c.dh, source->Canvas(), 0, 0, SW, SH, SRCCOPY);
    int worst = 0;
    for (int y = 0; y < c.dh; ++y)
      for (int x = 0; x < c.dw; ++x) {
        for (int shift : {0, 8, 16}) {
          double want;
          if (c.mode == HALFTONE)
            want = area(double(x) * SW / c.dw, double(x + 1) * SW / c.dw, double(y) * SH / c.dh,
                        double(y + 1) * SH / c.dh, shift);
          else
            want = channel(x * SW / c.dw, y * SH / c.dh, shift);
          const int got = int((std::uint32_t(PixelColor(dst, x, y)) >> shift) & 0xFF);
          worst = std::max(worst, int(std::abs(got - want) + 0.5));
        }
      }
    // The halftone weights are fixed-point: one step of rounding either way.
    EXPECT_LE(worst, c.mode == HALFTONE ? 1 : 0);
  }
}
