/*
 * Checks the engine bitmap when its pixels live in a platform TBitmap (Location ieTBitmap). It
 * covers which engine formats map to which platform depths, and which formats are refused while
 * leaving the bitmap untouched. It also checks how rows, palette and alpha survive moves between
 * memory, file and platform storage, and how resizing or redrawing through the platform bitmap or
 * its canvas shows up on the engine side. The parameterized tests run once per storage kind, with
 * Expected() as the location a bitmap takes in that kind. The last test covers the TBitmapUtils
 * helpers for depths, row lengths and colour tables.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/TBitmapUtils.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtl/Exceptions.h"
#include "tests/engine/support/EngineTestSupport.h"

namespace {

// Builds a heap bitmap whose location is set to ieTBitmap while still empty, so the following
// Allocate creates the pixels in a platform bitmap.
std::unique_ptr<TMXORVBitmap> PlatformBitmap(Integer w, Integer h, TMXORVPixelFormat f) {
  auto b = std::make_unique<TMXORVBitmap>();
  b->SetLocation(ieTBitmap);
  b->Allocate(w, h, f);
  return b;
}

}  // namespace

class BitmapPlatform : public StorageTest {};
INSTANTIATE_STORAGE_TEST(BitmapPlatform);

TEST(BitmapPlatformFormats, EachFormatItsPlatformDepth) {
  struct Case {
    TMXORVPixelFormat format;
    TPixelFormat platform;
    TMXORVPixelFormat result;
    Integer bitCount;
  };
  // There is no 16-bit gray platform depth, so ie16g is stored as an 8-bit platform bitmap and
  // reads back as ie8g with 8 bits per pixel.
  for (const Case& c : std::vector<Case>{{ie1g, pf1bit, ie1g, 1},
                                         {ie8p, pf8bit, ie8p, 8},
                                         {ie8g, pf8bit, ie8g, 8},
                                         {ie16g, pf8bit, ie8g, 8},
                                         {ie24RGB, pf24bit, ie24RGB, 24}}) {
    TMXORVBitmap b;
    b.SetLocation(ieTBitmap);
    b.Allocate(13, 4, c.format);
    EXPECT_EQ(b.Location(), ieTBitmap);
    ASSERT_NE(b.GetVclBitmap(), nullptr);
    TBitmap& vcl = *b.GetVclBitmap();
    EXPECT_EQ(vcl.PixelFormat(), c.platform) << PixelFormatName(c.format);
    EXPECT_EQ(vcl.Width(), 13);
    EXPECT_EQ(b.PixelFormat(), c.result);
    EXPECT_EQ(b.GetPixelFormat(), c.result);
    EXPECT_EQ(b.BitCount(), c.bitCount);
    // Row length and every scanline pointer must be the platform bitmap's own, so engine rows are
    // the platform bitmap's memory.
    EXPECT_EQ(b.RowLen(), vcl.RowBytes());
    for (Integer r = 0; r < 4; ++r) EXPECT_EQ(b.GetScanline(r), vcl.ScanLine(r));
    // An 8-bit platform bitmap is told apart as gray rather than paletted by a gray ramp in its
    // colour table, so allocating ie8g must install one.
    if (c.result == ie8g) {
      EXPECT_TRUE(HasGrayPaletteTBitmap(vcl));
    }
    // Only ie8p keeps a 256-entry palette on the engine side; every other case reports length 0.
    EXPECT_EQ(b.PaletteLength(), c.result == ie8p ? 256 : 0);
  }
}

TEST(BitmapPlatformFormats, FormatsAPlatformBitmapCannotHoldAreRefused) {
  // Each of these formats is refused on an already allocated 3x2 bitmap holding a known pixel, so
  // the checks below can prove nothing changed.
  for (TMXORVPixelFormat f : {ie32f, ieCMYK, ieRGB48, ieCIELab}) {
    auto bHolder = PlatformBitmap(3, 2, ie24RGB);
  TMXORVBitmap& b = *bHolder;
    b.SetPixelRGB(1, 1, MakeRGB(1, 2, 3));
    TBitmap* vcl = b.GetVclBitmap();
    try {
      b.Allocate(5, 5, f);
      FAIL() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), std::string(PixelFormatName(f)) + " pixel format not allowed when Location=ieTBitmap");
    }
    // The bitmap is left exactly as it was.
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.PixelFormat(), ie24RGB);
    EXPECT_EQ(b.GetVclBitmap(), vcl);
    EXPECT_EQ(b.GetPixelRGB(1, 1), MakeRGB(1, 2, 3));
    // Moving such pixels to a platform bitmap fails the same way and keeps them where they were.
    TMXORVBitmap m(2, 2, f);
    FillPattern(m);
    const TMXORVLocation where = m.Location();
    EXPECT_THROW(m.SetLocation(ieTBitmap), Exception);
    EXPECT_EQ(m.Location(), where);
    EXPECT_EQ(m.PixelFormat(), f);
    EXPECT_EQ(RowBytes(m, 1)[5], PatternByte(1, 5));
    // Copying one into a platform bitmap is refused as well.
    EXPECT_THROW(b.Assign(&m), Exception);
  }
  // AssignImage refuses 16-bit gray into a platform bitmap, even though Allocate with ie16g
  // converts it to 8-bit gray.
  TMXORVBitmap gray16(2, 2, ie16g);
  auto bHolder = PlatformBitmap(3, 2, ie24RGB);
  TMXORVBitmap& b = *bHolder;
  EXPECT_THROW(b.AssignImage(gray16), Exception);
}

TEST_P(BitmapPlatform, PixelsMoveBetweenAllThreeLocations) {
  for (TMXORVPixelFormat f : {ie1g, ie8p, ie8g, ie24RGB}) {
    TMXORVBitmap b(21, 5, f);
    FillPattern(b);
    if (f == ie8p) b.SetPaletteEntry(4, MakeRGB(40, 50, 60));
    b.SetAlpha(3, 3, 33);
    // Only the bytes covering the 21 pixels are compared, because padding may differ between
    // storages: 1 bit gives (21+7)/8 = 3, 8 bits give 21 and 24 bits give 63.
    const Integer used = (21 * b.BitCount() + 7) / 8;
    std::vector<std::vector<Byte>> rows;
    for (Integer y = 0; y < 5; ++y) rows.push_back(RowBytes(b, y));
    b.SetLocation(ieTBitmap);
    ASSERT_EQ(b.Location(), ieTBitmap);
    // Moving the owner into a platform bitmap leaves its alpha channel in memory or a file.
    EXPECT_EQ(b.AlphaChannel()->Location(), Expected());  // the alpha channel keeps its own place
    for (Integer y = 0; y < 5; ++y) {
      std::vector<Byte> now = RowBytes(b, y);
      ASSERT_TRUE(std::equal(now.begin(), now.begin() + used, rows[std::size_t(y)].begin())) << PixelFormatName(f);
    }
    if (f == ie8p) {
      // Platform colour table entries are RGBQUADs in blue, green, red, reserved order, so
      // (40,50,60) reads as {60,50,40,0}; later palette writes reach the table directly.
      EXPECT_EQ(b.GetVclBitmap()->ColorTable()[4], (RGBQUAD{60, 50, 40, 0}));
      b.SetPaletteEntry(5, MakeRGB(1, 2, 3));
      EXPECT_EQ(b.GetVclBitmap()->ColorTable()[5], (RGBQUAD{3, 2, 1, 0}));
    }
    // Asking for ieFile lands in the location the storage kind gives, and the row bytes and alpha
    // value must come back unchanged.
    b.SetLocation(ieFile);
    EXPECT_EQ(b.Location(), Expected());
    for (Integer y = 0; y < 5; ++y) {
      std::vector<Byte> now = RowBytes(b, y);
      ASSERT_TRUE(std::equal(now.begin(), now.begin() + used, rows[std::size_t(y)].begin()));
    }
    EXPECT_EQ(b.GetAlpha(3, 3), 33);
  }
}

TEST_P(BitmapPlatform, DrawingOnTheCanvasChangesThePixels) {
  TMXORVBitmap b(8, 6, ie24RGB);
  b.Fill(RGB(0, 0, 0));
  // Taking the canvas moves the bitmap into a platform bitmap, as the next check confirms.
  TCanvas* canvas = b.GetCanvas();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(b.Location(), ieTBitmap);
  canvas->Brush()->SetColor(RGB(255, 0, 0));
  // The rectangle covers x 2..4 and y 1..2, so (4,2) turns red while (5,2) stays black.
  canvas->FillRect(Rect(2, 1, 5, 3));
  EXPECT_EQ(b.GetPixelRGB(2, 1), MakeRGB(255, 0, 0));
  EXPECT_EQ(b.GetPixelRGB(4, 2), MakeRGB(255, 0, 0));
  EXPECT_EQ(b.GetPixelRGB(5, 2), MakeRGB(0, 0, 0));
  b.Fill(RGB(0, 0, 255));  // fills work in the platform bitmap too
  EXPECT_EQ(canvas->Pixels(7, 5), RGB(0, 0, 255));
  auto gHolder = PlatformBitmap(5, 3, ie8g);
  TMXORVBitmap& g = *gHolder;
  // On an 8-bit bitmap the fill value is the byte itself, seen here at byte 4 of platform row 2,
  // the bottom-right pixel.
  g.Fill(77);
  EXPECT_EQ(g.GetVclBitmap()->ScanLine(2)[4], 77);
}

TEST_P(BitmapPlatform, TheBitmapFollowsChangesMadeThroughThePlatformBitmap) {
  auto bHolder = PlatformBitmap(4, 4, ie24RGB);
  TMXORVBitmap& b = *bHolder;
  // The alpha channel is created first so the resize below can be seen to re-allocate it.
  b.GetAlphaChannel();
  TBitmap* vcl = b.GetVclBitmap();
  // Resizing the platform bitmap directly must refresh the engine's width, height, row length and
  // scanline pointers.
  vcl->SetSize(9, 2);
  EXPECT_EQ(b.GetWidth(), 9);
  EXPECT_EQ(b.Height(), 2);
  EXPECT_EQ(b.RowLen(), vcl->RowBytes());
  EXPECT_EQ(b.GetScanline(1), vcl->ScanLine(1));
  EXPECT_EQ(b.AlphaChannel()->Width(), 9);  // re-allocated with the new size
  vcl->SetPixelFormat(pf8bit);
  // An 8-bit platform bitmap reads as ie8p until its table is a gray ramp.
  EXPECT_EQ(b.GetPixelFormat(), ie8p);  // the default 8-bit table is not a gray ramp
  SetGrayPaletteTBitmap(*vcl);
  EXPECT_EQ(b.GetPixelFormat(), ie8g);
  vcl->SetPixelFormat(pf1bit);
  EXPECT_EQ(b.GetBitCount(), 1);
  EXPECT_EQ(b.PixelFormat(), ie1g);
}

TEST_P(BitmapPlatform, EncapsulatedPlatformBitmapsStayTheCallers) {
  TBitmap vcl(6, 3, pf8bit);
  {
    TMXORVBitmap b(2, 2, ie24RGB);
    // Encapsulating takes the platform bitmap's size and depth (6x3, 8-bit paletted) and discards
    // the engine bitmap's own 2x2 24-bit pixels.
    b.EncapsulateTBitmap(&vcl, true);
    EXPECT_TRUE(b.ExternalTBitmap());
    EXPECT_EQ(b.Location(), ieTBitmap);
    EXPECT_EQ(b.Width(), 6);
    EXPECT_EQ(b.PixelFormat(), ie8p);
    // Writes through engine scanlines go straight into the caller's bitmap memory.
    b.GetScanline(0)[0] = 9;
    EXPECT_EQ(vcl.ScanLine(0)[0], 9);
    // Re-allocating reshapes the caller's bitmap in place.
    b.Allocate(10, 4, ie24RGB);
    EXPECT_EQ(b.GetVclBitmap(), &vcl);
    EXPECT_EQ(vcl.Width(), 10);
    EXPECT_EQ(vcl.PixelFormat(), pf24bit);
    EXPECT_EQ(b.RowLen(), vcl.RowBytes());
  }
  EXPECT_EQ(vcl.Width(), 10);  // not freed with the engine bitmap
  // An alpha channel held in an 8-bit platform bitmap reads as gray whatever its table.
  TBitmap table(2, 2, pf8bit);
  // Unlike an ordinary bitmap, whose 8-bit platform table must be a gray ramp, an alpha channel
  // ignores the table.
  auto alpha = TMXORVBitmap::CreateAlpha(2, ieMemory, 2);
  alpha->EncapsulateTBitmap(&table, true);
  EXPECT_EQ(alpha->PixelFormat(), ie8g);
  // Depths the engine cannot read as rows become 24-bit with their colours.
  TBitmap deep(3, 1, pf32bit);
  deep.Canvas()->SetPixels(1, 0, RGB(10, 20, 30));
  TMXORVBitmap d;
  // A 32-bit platform bitmap is converted in place to 24-bit, and the test expects the pixel
  // colour to be kept.
  d.EncapsulateTBitmap(&deep, false);
  EXPECT_EQ(d.PixelFormat(), ie24RGB);
  EXPECT_EQ(deep.PixelFormat(), pf24bit);
  EXPECT_EQ(d.GetPixelRGB(1, 0), MakeRGB(10, 20, 30));
  // Encapsulating nullptr empties d, while the earlier wrapped bitmap stays alive at its 3-pixel
  // width.
  d.EncapsulateTBitmap(nullptr, true);
  EXPECT_TRUE(d.IsEmpty());
  EXPECT_EQ(deep.Width(), 3);
}

TEST_P(BitmapPlatform, AssignAndResizeInAPlatformBitmap) {
  TMXORVBitmap src(7, 3, ie8p);
  FillPattern(src);
  src.SetPaletteEntry(9, MakeRGB(9, 8, 7));
  src.SetAlpha(1, 1, 5);
  auto dstHolder = PlatformBitmap(2, 2, ie24RGB);
  TMXORVBitmap& dst = *dstHolder;
  // Assigning an ie8p source switches the platform bitmap to 8-bit and copies pixels, palette and
  // alpha values.
  dst.Assign(&src);
  EXPECT_EQ(dst.Location(), ieTBitmap);
  EXPECT_EQ(dst.PixelFormat(), ie8p);
  EXPECT_EQ(dst.GetVclBitmap()->PixelFormat(), pf8bit);
  for (Integer y = 0; y < 3; ++y)
    for (Integer x = 0; x < 7; ++x) ASSERT_EQ(dst.GetPixelByte(x, y), PatternByte(y, x));
  TRGB c;
  dst.GetPaletteEntry(9, c);
  EXPECT_EQ(c, MakeRGB(9, 8, 7));
  // The copied palette also lands in the platform colour table in blue, green, red order.
  EXPECT_EQ(dst.GetVclBitmap()->ColorTable()[9], (RGBQUAD{7, 8, 9, 0}));
  EXPECT_EQ(dst.GetAlpha(1, 1), 5);
  EXPECT_EQ(dst.AlphaChannel()->Location(), Expected());  // never a platform bitmap

  auto bwHolder = PlatformBitmap(10, 2, ie1g);
  TMXORVBitmap& bw = *bwHolder;
  bw.Fill(0);
  // Bit 8 is the first pixel of row 1's second byte. After widening it must still be set, and bit
  // 7 must keep the 0 from the fill.
  SetBit(bw.GetScanline(1), 8, true);
  bw.SetWidth(12);
  EXPECT_EQ(bw.Width(), 12);
  EXPECT_TRUE(GetBit(bw.GetScanline(1), 8));
  EXPECT_FALSE(GetBit(bw.GetScanline(1), 7));
  bw.SetHeight(1);
  EXPECT_EQ(bw.GetHeight(), 1);
  // A 12-pixel 1-bit row needs 2 bytes. With the 32-bit alignment that the platform bitmap keeps,
  // it becomes 4.
  bw.SetRowAlignment(8);  // a platform bitmap keeps its 32-bit rows
  EXPECT_EQ(bw.RowAlignment(), 32);
  EXPECT_EQ(bw.RowLen(), 4);
}

TEST(TBitmapUtils, FormatsAndColourTables) {
  // pfDevice has no fixed depth and reports 0 bits.
  EXPECT_EQ(VclPixelFormatBits(pf15bit), 15);
  EXPECT_EQ(VclPixelFormatBits(pfDevice), 0);
  // 5 pixels at 24 bits are 15 bytes, rounded up to 16. 33 pixels at 1 bit are 5 bytes, rounded up
  // to 8.
  EXPECT_EQ(TBitmapRowLength(5, pf24bit), 16);
  EXPECT_EQ(TBitmapRowLength(33, pf1bit), 8);
  TBitmap b(2, 2, pf8bit);
  // A freshly created 8-bit platform bitmap's default table is not a gray ramp.
  EXPECT_FALSE(HasGrayPaletteTBitmap(b));
  SetGrayPaletteTBitmap(b);
  EXPECT_TRUE(HasGrayPaletteTBitmap(b));
  TBitmap rgb(2, 2, pf24bit);
  // A depth without a colour table counts as gray.
  EXPECT_TRUE(HasGrayPaletteTBitmap(rgb));  // no table
  TMXORVBitmap p(1, 1, ie8p);
  CopyTBitmapPalette(b, p);
  // After SetGrayPaletteTBitmap, entry 200 of the ramp copies over as (200,200,200).
  EXPECT_EQ(p.Palette()[200], MakeRGB(200, 200, 200));
  TMXORVBitmap g(1, 1, ie8g);
  CopyTBitmapPalette(b, g);  // not ie8p: nothing
  EXPECT_EQ(g.PaletteLength(), 0);
}
