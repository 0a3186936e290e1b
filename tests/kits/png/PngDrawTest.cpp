// Drawing: opaque images are stretched, one transparent colour is left out,
// alpha is blended with (s * a + (255 - a) * d + 255) >> 8.
#include <gtest/gtest.h>


#include "platform/graphics/Canvas.h"
#include "platform/graphics/Gdi.h"
#include "tests/kits/png/PngTestSupport.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// An RGBA image whose pixel (x, y) is (x * 10, y * 10, 100) with the given alpha.
std::string RgbaFile(int width, int height, int alpha) {
  // Each row opens with filter byte 0 (None), so the bytes after it are raw samples, four per
  // pixel for colour type 6 at depth 8; the widths used here stay at or below 24, so x * 10 tops
  // out at 230 and fits a byte.
  std::string rows;
  for (int y = 0; y < height; ++y) {
    rows += '\0';
    for (int x = 0; x < width; ++x) rows += std::string{char(x * 10), char(y * 10), char(100), char(alpha)};
  }
  return MakePng(std::uint32_t(width), std::uint32_t(height), 8, 6, rows);
}

// Paints the whole bitmap through the brush, so any pixel a later draw leaves alone keeps this
// colour.
void Fill(TBitmap& b, TColor color) {
  b.Canvas()->Brush()->SetColor(color);
  b.Canvas()->FillRect(Rect(0, 0, b.Width(), b.Height()));
}

// The mask of a bitmap nothing has drawn on, where every pixel equals color; comparing against it
// proves a draw changed nothing.
std::vector<std::string> FilledMask(int width, int height, TColor color) {
  TBitmap b(width, height, pf24bit);
  Fill(b, color);
  return Mask(b, color);
}

TEST(PngDraw, AlphaExtremesAndTheBlendFormula) {
  TMXPNGObj image;
  TBitmap target(30, 30, pf24bit);
  Fill(target, clTeal);
  // Alpha 0 must leave the teal untouched: with a = 0 the formula gives (255 * d + 255) >> 8,
  // which is d for any d from 0 to 255, e.g. d = 128 gives 32895 >> 8 = 128.
  LoadPng(image, RgbaFile(24, 24, 0));
  target.Canvas()->Draw(3, 3, &image);
  EXPECT_EQ(Mask(target, clTeal), FilledMask(30, 30, clTeal));

  // At alpha 255 the formula returns s itself (s = 96 gives (24480 + 255) >> 8 = 96), so the
  // square drawn at (3, 3) must match the source pixel for pixel.
  LoadPng(image, RgbaFile(24, 24, 255));
  target.Canvas()->Draw(3, 3, &image);
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) ASSERT_EQ(PixelColor(target, x + 3, y + 3), RGB(x * 10, y * 10, 100));
  }
  // Pixels just outside the 24 x 24 square at offset 3, left of it at x 2 and past it at 27, stay
  // teal.
  EXPECT_EQ(PixelColor(target, 2, 3), clTeal);
  EXPECT_EQ(PixelColor(target, 27, 27), clTeal);

  // White at alpha 128 over black gives 128; grey+alpha blends every pixel the same way.
  TBitmap black(2, 1, pf24bit);
  Fill(black, clBlack);
  LoadPng(image, MakePng(2, 1, 8, 6, std::string("\0\xFF\xFF\xFF\x80\x40\x80\xC0\x10", 9)));
  black.Canvas()->Draw(0, 0, &image);
  // 255 * 128 + 127 * 0 + 255 = 32895, and 32895 >> 8 = 128.
  EXPECT_EQ(PixelColor(black, 0, 0), RGB(128, 128, 128));
  // Over black the d term vanishes, so each channel is (s * 16 + 255) >> 8; for 0x40 that is 1279
  // >> 8 = 4.
  EXPECT_EQ(PixelColor(black, 1, 0), RGB((0x40 * 16 + 255) >> 8, (0x80 * 16 + 255) >> 8, (0xC0 * 16 + 255) >> 8));
  TBitmap white(2, 1, pf24bit);
  Fill(white, clWhite);
  // Colour type 4 is grey plus alpha, two bytes per pixel: grey 0x00 at alpha 0x80, then grey 0x60
  // at alpha 0xFF.
  LoadPng(image, MakePng(2, 1, 8, 4, std::string("\0\x00\x80\x60\xFF", 5)));
  white.Canvas()->Draw(0, 0, &image);
  // Black at alpha 128 over white: (0 + 127 * 255 + 255) >> 8 = 32640 >> 8 = 127, one below the
  // 128 of the opposite case.
  EXPECT_EQ(PixelColor(white, 0, 0), RGB(127, 127, 127));
  // Opaque grey 96: (96 * 255 + 255) >> 8 = 24735 >> 8 = 96, so full alpha keeps the sample
  // exactly.
  EXPECT_EQ(PixelColor(white, 1, 0), RGB(0x60, 0x60, 0x60));
}

TEST(PngDraw, StretchingPicksSourcePixelsByTruncation) {
  TMXPNGObj image;
  LoadPng(image, RgbaFile(24, 24, 255));
  TBitmap big(48, 48, pf24bit);
  Fill(big, clBlack);
  // Doubling 24 to 48 expects source pixel x / 2, truncated: destination x = 7 reads source 3,
  // colour 30.
  big.Canvas()->StretchDraw(Rect(0, 0, 48, 48), &image);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) ASSERT_EQ(PixelColor(big, x, y), RGB(x / 2 * 10, y / 2 * 10, 100));
  }
  TBitmap small(12, 12, pf24bit);
  Fill(small, clBlack);
  // Halving to 12 expects source pixel 2 * x, so the colour is 2 * x * 10 = x * 20.
  small.Canvas()->StretchDraw(Rect(0, 0, 12, 12), &image);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) ASSERT_EQ(PixelColor(small, x, y), RGB(x * 20, y * 20, 100));
  }
}

TEST(PngDraw, ReversedRectanglesAreNormalisedAndEmptyOnesDrawNothing) {
  TMXPNGObj image;
  LoadPng(image, RgbaFile(4, 4, 255));
  TBitmap a(10, 10, pf24bit), b(10, 10, pf24bit);
  Fill(a, clBlack);
  Fill(b, clBlack);
  // Rect(6, 6, 2, 2) is the same square as (2, 2, 6, 6) with its corners swapped, so both calls
  // must paint the same pixels.
  image.DrawBlended(a.Canvas(), Rect(2, 2, 6, 6));
  image.DrawBlended(b.Canvas(), Rect(6, 6, 2, 2));
  EXPECT_EQ(Mask(a, clBlack), Mask(b, clBlack));
  TBitmap c(10, 10, pf24bit);
  Fill(c, clBlack);
  // First zero width (left = right = 2), then zero height (top = bottom = 5): neither call may
  // touch the black bitmap.
  image.DrawBlended(c.Canvas(), Rect(2, 2, 2, 8));
  image.DrawBlended(c.Canvas(), Rect(2, 5, 8, 5));
  EXPECT_EQ(Mask(c, clBlack), FilledMask(10, 10, clBlack));
}

TEST(PngDraw, BlendingKeepsToTheCanvasClip) {
  TMXPNGObj image;
  LoadPng(image, RgbaFile(8, 8, 200));
  TBitmap target(8, 8, pf24bit);
  Fill(target, clBlack);
  // The clip keeps columns 0 to 3; pixel (3, 5) is (30, 50, 100) at alpha 200, so its red becomes
  // (30 * 200 + 255) >> 8 = 24 and it must change, while column 4 lies outside and stays black.
  IntersectClipRect(target.Canvas(), 0, 0, 4, 8);
  target.Canvas()->Draw(0, 0, &image);
  EXPECT_NE(PixelColor(target, 3, 5), clBlack);
  EXPECT_EQ(PixelColor(target, 4, 5), clBlack);
}

TEST(PngDraw, OneTransparentColourIsLeftOutWhateverItsIndex) {
  // Indexes 0 and 2 are both red; only index 0 is transparent, yet both show the background.
  std::string chunks = FramedChunk("PLTE", std::string("\xFF\0\0\0\xFF\0\xFF\0\0", 9)) + FramedChunk("tRNS", std::string("\0", 1));
  TMXPNGObj image;
  LoadPng(image, MakePng(3, 1, 8, 3, std::string("\0\0\1\2", 4), chunks));
  ASSERT_EQ(image.TransparencyKind(), trBit);
  TBitmap target(5, 1, pf24bit);
  Fill(target, clBlue);
  // The image lands on pixels 1 to 3; '#' marks a pixel still equal to the colour passed to Mask,
  // so "##.##" says only the lime pixel 2 was painted and the red at index 2 was keyed out like
  // index 0.
  target.Canvas()->Draw(1, 0, &image);
  EXPECT_EQ(Mask(target, clBlue), (std::vector<std::string>{"##.##"}));
  EXPECT_EQ(PixelColor(target, 2, 0), clLime);

  // Grey images key on the grey of their tRNS value.
  LoadPng(image, MakePng(3, 1, 8, 0, std::string("\0\x10\x20\x30", 4), FramedChunk("tRNS", std::string("\0\x20", 2))));
  Fill(target, clBlue);
  // The 3 x 1 destination is the image's own size, so pixels land on 1, 2 and 3 and the keyed
  // pixel 2 gives "#.#.#".
  target.Canvas()->StretchDraw(Rect(1, 0, 4, 1), &image);
  EXPECT_EQ(Mask(target, clBlue), (std::vector<std::string>{"#.#.#"}));
  EXPECT_EQ(PixelColor(target, 3, 0), RGB(0x30, 0x30, 0x30));
}

// Which pixels a tRNS colour hides, as libpng decides it: a grey value counts at the image's
// depth (its low bits), and 16-bit samples compare whole. A file written back hides the same.
TEST(PngDraw, TransparentColoursHideThePixelsLibpngHides) {
  // Builds a byte string from ints so cases can list raw row bytes, zeros included, without
  // escapes.
  auto bytes = [](std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s += char(v);
    return s;
  };
  struct TCase {
    const char* Name;
    int Width, BitDepth, ColorType;
    std::string Row;   // the one row, without its filter byte
    std::string Trns;
  } cases[] = {
      {"1-bit grey, white as 00FF", 8, 1, 0, bytes({0x59}), bytes({0x00, 0xFF})},
      {"2-bit grey, 0106", 4, 2, 0, bytes({0x1B}), bytes({0x01, 0x06})},
      {"4-bit grey, 00F5", 4, 4, 0, bytes({0x05, 0xAF}), bytes({0x00, 0xF5})},
      {"8-bit grey, 0120", 3, 8, 0, bytes({0x10, 0x20, 0x30}), bytes({0x01, 0x20})},
      {"16-bit grey, 00FF", 6, 16, 0, bytes({0, 0, 0, 0xFF, 0, 0x80, 0xFF, 0, 0, 0xFF, 1, 0xFF}), bytes({0x00, 0xFF})},
      {"16-bit grey, AB00", 3, 16, 0, bytes({0xAB, 0, 0xAB, 0x37, 0xAB, 1}), bytes({0xAB, 0x00})},
      {"16-bit RGB", 3, 16, 2,
       bytes({0x10, 0x10, 0x20, 0x20, 0x30, 0x30, 0x10, 0, 0x20, 0, 0x30, 0, 0x10, 0x10, 0x20, 0x20, 0x30, 0x31}),
       bytes({0x10, 0x10, 0x20, 0x20, 0x30, 0x30})},
  };
  // Its red, green and blue differ, so no grey pixel can equal it, nor can the RGB case's colours;
  // any pixel still at this colour counts as hidden.
  const TColor behind = RGB(1, 2, 250);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string file = MakePng(std::uint32_t(c.Width), 1, c.BitDepth, c.ColorType, '\0' + c.Row,
                                     FramedChunk("tRNS", c.Trns));
    const TReferenceImage ref = DecodeWithLibpng(file, true);
    // The hidden pattern is read from the last channel, so the reference must come back as
    // grey+alpha or RGBA.
    ASSERT_TRUE(ref.Channels == 2 || ref.Channels == 4);
    std::string hidden;
    for (int x = 0; x < c.Width; ++x) hidden += ref.At(x, 0)[ref.Channels - 1] == 0 ? 'h' : '.';
    // Each case must hide at least one pixel and show at least one, or a draw hiding all or none
    // could pass.
    ASSERT_NE(hidden.find('h'), std::string::npos);
    ASSERT_NE(hidden.find('.'), std::string::npos);
    TMXPNGObj image;
    LoadPng(image, file);
    // Both the original bytes and these saved bytes are loaded afresh and drawn, so the tRNS
    // written back must hide the same pixels; in the "16-bit grey, AB00" case only pixel 0 is
    // hidden although all three samples share the high byte 0xAB.
    const std::string saved = SavePng(image);
    for (const std::string* data : {&file, &saved}) {
      TMXPNGObj drawn;
      LoadPng(drawn, *data);
      TBitmap target(c.Width, 1, pf24bit);
      Fill(target, behind);
      target.Canvas()->Draw(0, 0, &drawn);
      std::string shown;
      for (int x = 0; x < c.Width; ++x) {
        const TColor p = PixelColor(target, x, 0);
        shown += p == behind ? 'h' : '.';
        if (p == behind) continue;
        // Where it shows, the pixel has libpng's colour (its high bytes).
        const std::uint8_t* r = ref.At(x, 0);
        EXPECT_EQ(p, ref.Channels == 2 ? RGB(r[0], r[0], r[0]) : RGB(r[0], r[1], r[2])) << x;
      }
      EXPECT_EQ(shown, hidden) << (data == &file ? "as read" : "written back");
      // libpng on each data must also give the first pattern; for the original file this is the
      // same decode again.
      EXPECT_EQ(hidden, [&] {
        std::string again;
        const TReferenceImage back = DecodeWithLibpng(*data, true);
        for (int x = 0; x < c.Width; ++x) again += back.At(x, 0)[back.Channels - 1] == 0 ? 'h' : '.';
        return again;
      }()) << "libpng on the file written back";
    }
  }
}

TEST(PngDraw, OpaqueImagesAreStretchedStraight) {
  TMXPNGObj image;
  LoadPng(image, ReadFileBytes(PngSuiteFile("basn3p04.png")));
  TBitmap target(64, 64, pf24bit);
  Fill(target, clBlack);
  // Doubling to 64 x 64 expects source pixel (x / 2, y / 2) unchanged, with no mixing of
  // neighbours.
  target.Canvas()->StretchDraw(Rect(0, 0, 64, 64), &image);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) ASSERT_EQ(PixelColor(target, x, y), image.ReadPixel(x / 2, y / 2));
  }
  // COLORONCOLOR drops pixels rather than averaging them, which is what keeps the colours exact.
  EXPECT_EQ(GetStretchBltMode(target.Canvas()), COLORONCOLOR);
}

TEST(PngDraw, PalettesWithPartialAlphaBlendPerIndex) {
  std::string chunks = FramedChunk("PLTE", std::string("\xFF\xFF\xFF\0\0\0\xFF\0\0", 9)) +
                       FramedChunk("tRNS", std::string("\x80\0", 2));
  TMXPNGObj image;
  // Row byte 0x18 packs the 2-bit indexes 0, 1, 2 from the high bits down, with two bits of
  // padding; the palette is white, black, red and tRNS gives alpha 0x80 and 0.
  LoadPng(image, MakePng(3, 1, 2, 3, std::string("\0\x18", 2), chunks));
  // The 0x80 entry makes the transparency per-index blending rather than a single key.
  ASSERT_EQ(image.TransparencyKind(), trPartial);
  TBitmap target(3, 1, pf24bit);
  Fill(target, clBlack);
  target.Canvas()->Draw(0, 0, &image);
  // (255 * 128 + 255) >> 8 = 128, the same blend the RGBA path uses.
  EXPECT_EQ(PixelColor(target, 0, 0), RGB(128, 128, 128));  // white at 128
  EXPECT_EQ(PixelColor(target, 1, 0), clBlack);             // alpha 0
  EXPECT_EQ(PixelColor(target, 2, 0), clRed);               // past the tRNS data: opaque
}

}  // namespace
