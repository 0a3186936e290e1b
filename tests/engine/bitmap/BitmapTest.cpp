/*
 * Checks the engine bitmap's core behaviour. The first tests cover defaults, row lengths for each
 * format and alignment, the memory-threshold choice between memory and a temporary file, bottom-up
 * row layout, reuse and failure of Allocate, and palette bounds. The parameterized BitmapStorage
 * tests run once per storage kind and compare locations with Expected(). They cover scanline and
 * extra-row access, temporary file lifetime, Assign, AssignImage, MoveStorageTo, resizing,
 * alignment and location changes, alpha channel creation and replacement, and blending on alpha
 * removal. FillPattern and PatternByte give each row and byte a known value to check against.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/base/Memory.h"
#include "engine/bitmap/Bitmap.h"
#include "platform/rtl/Exceptions.h"
#include "tests/engine/support/EngineTestSupport.h"

namespace {

// Rows are compared whole, padding included, so width, height and row length must match first.
void ExpectSamePixels(TMXORVBitmap& a, TMXORVBitmap& b) {
  ASSERT_EQ(a.Width(), b.Width());
  ASSERT_EQ(a.Height(), b.Height());
  ASSERT_EQ(a.RowLen(), b.RowLen());
  for (Integer y = 0; y < a.Height(); ++y) {
    std::vector<Byte> ra = RowBytes(a, y);
    ASSERT_EQ(ra, RowBytes(b, y)) << "row " << y;
  }
}

}  // namespace

TEST(Bitmap, ANewBitmapIsEmptyWithItsDefaults) {
  TMXORVBitmap b;
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_EQ(b.PixelFormat(), ieNoFormat);
  EXPECT_EQ(b.Location(), ieFile);
  EXPECT_EQ(b.AccessMode(), 3);
  EXPECT_EQ(b.BWConversionMode(), 1);
  EXPECT_EQ(b.QuantizeColors(), 256);
  EXPECT_EQ(b.RowAlignment(), 32);
  EXPECT_TRUE(b.ReallocPending());
  EXPECT_FALSE(b.HasAlphaChannel());
  EXPECT_FALSE(b.AlphaFull());
  EXPECT_EQ(b.PaletteLength(), 0);
  EXPECT_EQ(b.UndoTag(), -1);
  // The automatic threshold follows free memory, which moves while other programs run.
  EXPECT_GT(b.MemoryThreshold(), 0);
  ScopedThreshold fixed(12345);
  // ScopedThreshold sets the threshold that bitmaps created while it lives start with, which makes
  // the value exact here.
  EXPECT_EQ(TMXORVBitmap().MemoryThreshold(), 12345);
}

TEST(Bitmap, RowLengthsFollowFormatWidthAndAlignment) {
  struct Case {
    TMXORVPixelFormat format;
    Integer width, alignment, rowLen, bitCount, channels;
  };
  // Each row length is the row's bits rounded up to the alignment. For example, ie24RGB at width 5
  // is 15 bytes, giving 16 at 32-bit alignment and 15 at 8-bit. ieRGB48 at width 3 is 18 bytes,
  // giving 20. ie1g at width 33 is 5 bytes, which 8-bit alignment leaves at 5.
  const std::vector<Case> cases = {
      {ie1g, 1, 32, 4, 1, 1},      {ie24RGB, 5, 32, 16, 24, 3}, {ie24RGB, 5, 8, 15, 24, 3},
      {ie8p, 3, 32, 4, 8, 1},      {ie16g, 3, 32, 8, 16, 1},    {ie32f, 3, 32, 12, 32, 1},
      {ieCMYK, 2, 32, 8, 32, 4},   {ieRGB48, 3, 32, 20, 48, 3}, {ieCIELab, 2, 32, 8, 24, 3},
      {ie1g, 33, 8, 5, 1, 1},      {ie8g, 5, 16, 6, 8, 1}};
  for (const Case& c : cases) {
    TMXORVBitmap b;
    b.SetRowAlignment(c.alignment);  // works on an empty bitmap in any location
    b.Allocate(c.width, 2, c.format);
    EXPECT_EQ(b.RowLen(), c.rowLen) << PixelFormatName(c.format) << " " << c.width;
    EXPECT_EQ(b.BitCount(), c.bitCount);
    EXPECT_EQ(b.ChannelCount(), c.channels);
    EXPECT_EQ(b.GetRowLen(), c.rowLen);
  }
  TMXORVBitmap b;
  // An alignment that is not a multiple of 8 leaves the default of 32 in place.
  b.SetRowAlignment(12);  // not a multiple of 8: ignored
  EXPECT_EQ(b.RowAlignment(), 32);
}

TEST(Bitmap, TheThresholdChoosesMemoryOrFile) {
  TempDir dir;
  std::string oldFolder = EngineTempFolder;
  // EngineTempFolder is global, so it is pointed at a throwaway folder here and restored at the
  // end.
  EngineTempFolder = dir.Path();
  struct Case {
    TMXORVLocation request;
    Int64 threshold;
    Integer width, height;
    TMXORVPixelFormat format;
    TMXORVLocation result;
  };
  // The image size is compared with the threshold. Below it the pixels go to memory, above it to a
  // file, and exactly at it the requested location is kept. For example, 10x10 at 24 bits has
  // 32-byte rows, giving 320 bytes. A 1x1 1-bit image has a 4-byte row, which is above a threshold
  // of 0.
  const std::vector<Case> cases = {
      {ieFile, 1000, 10, 10, ie24RGB, ieMemory},    // 320 bytes
      {ieFile, 1000, 20, 20, ie24RGB, ieFile},      // 1200 bytes
      {ieFile, 1000, 100, 10, ie8g, ieFile},        // exactly 1000: the request stands
      {ieMemory, 1000, 100, 10, ie8g, ieMemory},
      {ieMemory, 1000, 20, 20, ie24RGB, ieFile},
      {ieMemory, 0, 1, 1, ie1g, ieFile},
      {ieFile, Int64(1) << 40, 200, 200, ie24RGB, ieMemory},
  };
  for (const Case& c : cases) {
    ScopedThreshold threshold(c.threshold);
    TMXORVBitmap b;
    b.SetLocation(c.request);
    b.Allocate(c.width, c.height, c.format);
    EXPECT_EQ(b.Location(), c.result) << c.width << "x" << c.height << " threshold " << c.threshold;
  }
  // A file that cannot be created sends the pixels to memory.
  EngineTempFolder = dir.Path() + "missing/";
  ScopedThreshold zero(0);
  TMXORVBitmap b(4, 4, ie8g);
  EXPECT_EQ(b.Location(), ieMemory);
  EngineTempFolder = oldFolder;
}

TEST(Bitmap, MemoryRowsLieBottomUpOn32ByteBoundaries) {
  ScopedThreshold memory(Int64(1) << 40);
  TMXORVBitmap b(7, 5, ie24RGB);
  ASSERT_EQ(b.Location(), ieMemory);
  Byte* top = b.GetScanline(0);
  Byte* bottom = b.GetScanline(4);
  // Row 0 has the highest address and the last row starts the buffer, so each step up the image is
  // one RowLen higher in memory.
  EXPECT_EQ(top - bottom, 4 * b.RowLen());
  EXPECT_EQ(b.GetScanline(1) - bottom, 3 * b.RowLen());
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bottom) % 32, 0u);
}

TEST(Bitmap, AllocateWithTheSameArgumentsKeepsEverything) {
  TMXORVBitmap b(6, 4, ie24RGB);
  FillPattern(b);
  b.GetAlphaChannel()->SetPixelByte(1, 1, 9);
  EXPECT_FALSE(b.ReallocPending());
  // With nothing pending, Allocate with the same size and format keeps pixels and alpha channel.
  b.Allocate(6, 4, ie24RGB);
  EXPECT_EQ(RowBytes(b, 3)[5], PatternByte(3, 5));
  EXPECT_TRUE(b.HasAlphaChannel());
  // After these, the same Allocate re-allocates, which drops the alpha channel.
  auto refreshed = [&](auto change) {
    TMXORVBitmap c(6, 4, ie24RGB);
    c.GetAlphaChannel();
    change(c);
    EXPECT_TRUE(c.ReallocPending());
    c.GetAlphaChannel();
    c.Allocate(6, 4, ie24RGB);
    return c.HasAlphaChannel();
  };
  EXPECT_FALSE(refreshed([](TMXORVBitmap& c) { c.SetRowAlignment(8); }));
  EXPECT_FALSE(refreshed([](TMXORVBitmap& c) { c.SetLocation(c.Location() == ieMemory ? ieFile : ieMemory); }));
  EXPECT_FALSE(refreshed([&](TMXORVBitmap& c) { c.Assign(&b); }));
  // A zero width empties the bitmap and frees its alpha channel.
  b.Allocate(0, 10, ie24RGB);
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_FALSE(b.HasAlphaChannel());
}

TEST(Bitmap, AFailedAllocateLeavesTheBitmapAsItWas) {
  TMXORVBitmap b(5, 3, ie8p);
  FillPattern(b);
  b.Palette()[7] = MakeRGB(1, 2, 3);
  b.GetAlphaChannel()->SetPixelByte(0, 0, 4);
  const TMXORVLocation location = b.Location();
  // The request cannot be had, and the test expects size, format, location, pixels, palette and
  // alpha to be unchanged afterwards.
  EXPECT_THROW(b.Allocate(MaxInt, 2, ieRGB48), EOutOfMemory);
  EXPECT_EQ(b.Width(), 5);
  EXPECT_EQ(b.Height(), 3);
  EXPECT_EQ(b.PixelFormat(), ie8p);
  EXPECT_EQ(b.Location(), location);
  EXPECT_EQ(RowBytes(b, 2)[3], PatternByte(2, 3));
  EXPECT_EQ(b.Palette()[7], MakeRGB(1, 2, 3));
  ASSERT_TRUE(b.HasAlphaChannel());
  EXPECT_EQ(b.GetAlpha(0, 0), 4);
  // Resizing keeps the pixels too when the new size cannot be had.
  EXPECT_THROW(b.SetWidth(MaxInt), EOutOfMemory);
  EXPECT_EQ(b.Width(), 5);
  EXPECT_EQ(RowBytes(b, 1)[4], PatternByte(1, 4));
  // The alpha channel was resized before the owner failed; the owner stays usable.
  EXPECT_NO_THROW(b.SetWidth(6));
  EXPECT_EQ(b.AlphaChannel()->Width(), 6);
}

TEST(Bitmap, PaletteEntries) {
  TMXORVBitmap b(2, 2, ie8p);
  EXPECT_EQ(b.GetPaletteLength(), 256);
  b.SetPaletteEntry(255, MakeRGB(9, 8, 7));
  // Indexes outside 0..255 are ignored by SetPaletteEntry, and GetPaletteEntry leaves the output
  // untouched for them.
  b.SetPaletteEntry(256, MakeRGB(1, 1, 1));
  b.SetPaletteEntry(-1, MakeRGB(1, 1, 1));
  TRGB c = MakeRGB(5, 5, 5);
  b.GetPaletteEntry(255, c);
  EXPECT_EQ(c, MakeRGB(9, 8, 7));
  c = MakeRGB(5, 5, 5);
  b.GetPaletteEntry(256, c);
  EXPECT_EQ(c, MakeRGB(5, 5, 5));  // left as the caller set it
  // Re-allocating as gray drops the palette.
  b.Allocate(2, 2, ie8g);
  EXPECT_EQ(b.GetPaletteLength(), 0);
}

class BitmapStorage : public StorageTest {};
INSTANTIATE_STORAGE_TEST(BitmapStorage);

TEST_P(BitmapStorage, RowsKeepTheirBytes) {
  TMXORVBitmap b(9, 7, ie24RGB);
  EXPECT_EQ(b.Location(), Expected());
  FillPattern(b);
  for (Integer y = 0; y < b.Height(); ++y)
    for (Integer i = 0; i < b.RowLen(); ++i) ASSERT_EQ(b.GetScanline(y)[i], PatternByte(y, i));
}

TEST_P(BitmapStorage, ExtraRowsStayValidTogether) {
  TMXORVBitmap b(4, 6, ie8g);
  FillPattern(b);
  // Several extra rows can be held at once, and their pointers stay valid until released.
  Byte* r1 = b.GetRowExtra(1);
  Byte* r4 = b.GetRowExtra(4);
  Byte* r5 = b.GetRowExtra(5);
  EXPECT_EQ(r1[0], PatternByte(1, 0));
  EXPECT_EQ(r4[0], PatternByte(4, 0));
  r1[0] = 101;
  r4[1] = 104;
  r5[2] = 105;
  b.ReleaseRowExtra(4);
  // Releasing a row that was never taken is ignored, and releasing row 4 does not invalidate row
  // 1.
  b.ReleaseRowExtra(3);  // never taken: nothing
  EXPECT_EQ(r1[0], 101);  // still held
  // Writes made through the extra-row pointers must be found in the storage after all rows are
  // released.
  b.ReleaseAllRows();
  EXPECT_EQ(b.GetScanline(1)[0], 101);
  EXPECT_EQ(b.GetScanline(4)[1], 104);
  EXPECT_EQ(b.GetScanline(5)[2], 105);
  if (GetParam() == TStorageKind::File) {
    // In file storage, the reads through GetScanline after the first release leave one mapped
    // block, which the second ReleaseAllRows frees.
    EXPECT_EQ(b.FileBuffer().BlockCount(), 1);
    b.ReleaseAllRows();
    EXPECT_EQ(b.FileBuffer().BlockCount(), 0);
  }
}

// A temporary file is held open as long as the storage lives, and has no name in the folder
// meanwhile: however the program ends, nothing is left there.
TEST_P(BitmapStorage, TemporaryFilesLiveAsLongAsTheStorageWithoutAName) {
  {
    TMXORVBitmap b(3, 3, ie24RGB);
    TMXORVBitmap alpha(3, 3, ie8g);
    // In file storage each allocated bitmap holds one open temporary file. None of them shows up
    // in the folder listing.
    EXPECT_EQ(OpenTempFiles().size(), GetParam() == TStorageKind::File ? 2u : 0u);
    EXPECT_TRUE(TempFiles().empty());
    // Freeing the image closes its file.
    b.FreeImage(true);
    EXPECT_EQ(OpenTempFiles().size(), GetParam() == TStorageKind::File ? 1u : 0u);
    b.Allocate(3, 3, ie24RGB);
    b.GetScanline(1)[0] = 1;  // a row still mapped when the bitmap goes
    EXPECT_TRUE(TempFiles().empty());
  }
  EXPECT_TRUE(OpenTempFiles().empty());
}

TEST_P(BitmapStorage, AssignCopiesPixelsPaletteAlphaAndSettings) {
  TMXORVBitmap src(7, 5, ie8p);
  FillPattern(src);
  src.SetPaletteEntry(3, MakeRGB(10, 20, 30));
  src.GetAlphaChannel()->SetPixelByte(2, 3, 77);
  src.SetBWConversionMode(0);
  src.SetQuantizeColors(16);
  src.SetUndoTag(4);
  src.SetAlphaFull(true);
  src.SetAccessMode(3);
  TMXORVBitmap dst;
  dst.SetAccessMode(1);
  // dst's access mode must survive the copy.
  dst.Assign(&src);
  EXPECT_EQ(dst.Location(), Expected());
  ExpectSamePixels(dst, src);
  TRGB c;
  dst.GetPaletteEntry(3, c);
  EXPECT_EQ(c, MakeRGB(10, 20, 30));
  ASSERT_TRUE(dst.HasAlphaChannel());
  EXPECT_EQ(dst.GetAlpha(2, 3), 77);
  // Alpha values never set read as fully opaque, 255.
  EXPECT_EQ(dst.GetAlpha(1, 3), 255);
  // dst's alpha channel must be a separate copy of the source's, not the source's channel.
  EXPECT_NE(dst.AlphaChannel(), src.AlphaChannel());
  EXPECT_EQ(dst.BWConversionMode(), 0);
  EXPECT_TRUE(dst.AlphaFull());
  // Quantize colours and undo tag are not copied; the defaults 256 and -1 remain.
  EXPECT_EQ(dst.QuantizeColors(), 256);  // not copied
  EXPECT_EQ(dst.UndoTag(), -1);
  EXPECT_EQ(dst.AccessMode(), 1);  // restored after the copy
  EXPECT_EQ(src.AccessMode(), 3);

  // A source without alpha removes the target's without changing pixels.
  TMXORVBitmap plain(7, 5, ie8p);
  FillPattern(plain);
  dst.Assign(&plain);
  EXPECT_FALSE(dst.HasAlphaChannel());
  ExpectSamePixels(dst, plain);
  // Assigning a bitmap to itself leaves its pixels as they were.
  dst.Assign(&dst);  // itself: the pixels stay
  ExpectSamePixels(dst, plain);
  TObject other;
  dst.SetReallocPending(false);
  // Assigning an object that is not a bitmap only marks a reallocation as pending and keeps the
  // size.
  dst.Assign(&other);
  EXPECT_TRUE(dst.ReallocPending());
  EXPECT_EQ(dst.Width(), 7);
}

TEST_P(BitmapStorage, AssignBetweenLocations) {
  for (TMXORVLocation there : {ieMemory, ieFile}) {
    TMXORVBitmap src;
    src.SetLocation(there);
    // The source's own threshold forces it into memory or a file, while dst allocates under the
    // default of this storage kind.
    src.SetMemoryThreshold(there == ieFile ? 0 : Int64(1) << 40);
    src.Allocate(33, 9, ie24RGB);
    ASSERT_EQ(src.Location(), there);
    FillPattern(src);
    TMXORVBitmap dst;
    dst.Assign(&src);
    EXPECT_EQ(dst.Location(), Expected());
    ExpectSamePixels(dst, src);
  }
}

TEST_P(BitmapStorage, AssignImageKeepsTheAlphaChannelAsItIs) {
  TMXORVBitmap dst(3, 3, ie24RGB);
  dst.SetAlpha(1, 1, 5);
  TMXORVBitmap* alpha = dst.AlphaChannel();
  dst.SetRowAlignment(8);
  TMXORVBitmap src(6, 2, ie24RGB);
  FillPattern(src);
  src.SetAlphaFull(true);
  dst.SetReallocPending(false);
  TMXORVBitmap empty;
  // An empty source is ignored entirely, so the pending flag cleared above stays cleared.
  dst.AssignImage(empty);
  EXPECT_FALSE(dst.ReallocPending());  // an empty source changes nothing
  dst.AssignImage(src);
  EXPECT_EQ(dst.AlphaChannel(), alpha);
  EXPECT_EQ(alpha->Width(), 3);  // not resized
  EXPECT_EQ(dst.GetAlpha(1, 1), 5);
  EXPECT_EQ(dst.RowAlignment(), 8);
  // dst keeps its 8-bit alignment and its alpha channel, so 6 pixels at 24 bits give 18-byte rows
  // and the 3-pixel alpha channel is not resized.
  EXPECT_EQ(dst.RowLen(), 18);
  EXPECT_FALSE(dst.AlphaFull());
  for (Integer y = 0; y < 2; ++y)
    for (Integer i = 0; i < 18; ++i) ASSERT_EQ(dst.GetScanline(y)[i], PatternByte(y, i));
}

TEST_P(BitmapStorage, MoveStorageHandsEverythingOver) {
  TMXORVBitmap src(5, 4, ie8p);
  FillPattern(src);
  src.SetPaletteEntry(1, MakeRGB(1, 2, 3));
  src.SetAlpha(0, 0, 1);
  src.SetBWConversionMode(0);
  TMXORVBitmap* alpha = src.AlphaChannel();
  const TMXORVLocation location = src.Location();
  src.SetMemoryThreshold(777);
  TMXORVBitmap dst(2, 2, ie24RGB);
  // Moving storage to itself changes nothing, so the allocation count taken next is the baseline.
  dst.MoveStorageTo(dst);  // to itself: nothing
  const Cardinal allocations = dst.AllocationCount();
  src.MoveStorageTo(dst);
  // The target was given storage, as by an allocation: a read that hands its picture over counts.
  EXPECT_EQ(dst.AllocationCount(), allocations + 1);
  EXPECT_EQ(dst.Width(), 5);
  EXPECT_EQ(dst.PixelFormat(), ie8p);
  EXPECT_EQ(dst.Location(), location);
  EXPECT_EQ(dst.AlphaChannel(), alpha);
  EXPECT_EQ(dst.Palette()[1], MakeRGB(1, 2, 3));
  EXPECT_EQ(dst.BWConversionMode(), 0);
  EXPECT_EQ(dst.GetScanline(3)[2], PatternByte(3, 2));
  // The memory threshold stays with each bitmap: dst keeps its own and src keeps 777.
  EXPECT_NE(dst.MemoryThreshold(), 777);
  EXPECT_TRUE(src.IsEmpty());
  EXPECT_EQ(src.PixelFormat(), ieNoFormat);
  EXPECT_FALSE(src.HasAlphaChannel());
  EXPECT_EQ(src.PaletteLength(), 0);
  EXPECT_EQ(src.Location(), location);
  EXPECT_EQ(src.MemoryThreshold(), 777);
  EXPECT_TRUE(src.ReallocPending());
}

TEST_P(BitmapStorage, WidthAndHeightChangesKeepWhatFits) {
  TMXORVBitmap b(6, 5, ie8p);
  FillPattern(b);
  b.SetPaletteEntry(200, MakeRGB(4, 5, 6));
  b.SetAlpha(2, 1, 50);
  // Narrowing keeps the left 4 pixels of each row and the palette. At 32-bit alignment, 4 one-byte
  // pixels give RowLen 4.
  b.SetWidth(4);
  EXPECT_EQ(b.Width(), 4);
  EXPECT_EQ(b.RowLen(), 4);
  EXPECT_EQ(b.Location(), Expected());
  EXPECT_EQ(b.Palette()[200], MakeRGB(4, 5, 6));
  for (Integer y = 0; y < 5; ++y)
    for (Integer x = 0; x < 4; ++x) ASSERT_EQ(b.GetPixelByte(x, y), PatternByte(y, x));
  ASSERT_TRUE(b.HasAlphaChannel());
  EXPECT_EQ(b.AlphaChannel()->Width(), 4);
  EXPECT_EQ(b.GetAlpha(2, 1), 50);
  // Growing the height keeps the top rows and resizes the alpha channel with the owner.
  b.SetHeight(8);
  EXPECT_EQ(b.Height(), 8);
  EXPECT_EQ(b.AlphaChannel()->Height(), 8);
  for (Integer y = 0; y < 5; ++y) ASSERT_EQ(b.GetPixelByte(3, y), PatternByte(y, 3));  // top rows kept
  EXPECT_EQ(b.GetAlpha(2, 1), 50);
  b.SetHeight(2);
  EXPECT_EQ(b.GetPixelByte(1, 1), PatternByte(1, 1));
  TMXORVBitmap empty;
  // On an empty bitmap SetWidth only records the width and allocates nothing.
  empty.SetWidth(9);
  EXPECT_EQ(empty.Width(), 9);
  EXPECT_TRUE(empty.IsEmpty());
}

TEST_P(BitmapStorage, AlignmentAndLocationChangesKeepPixelsAndAlpha) {
  TMXORVBitmap b(5, 3, ie24RGB);
  for (Integer y = 0; y < 3; ++y)
    for (Integer x = 0; x < 5; ++x) b.SetPixelRGB(x, y, MakeRGB(Byte(x), Byte(y), Byte(x * y)));
  b.SetAlpha(4, 2, 40);
  b.SetRowAlignment(8);
  // 5 pixels at 24 bits with 8-bit alignment give 15 bytes, no padding.
  EXPECT_EQ(b.RowLen(), 15);
  EXPECT_EQ(b.RowAlignment(), 8);
  auto check = [&] {
    for (Integer y = 0; y < 3; ++y)
      for (Integer x = 0; x < 5; ++x) ASSERT_EQ(b.GetPixelRGB(x, y), MakeRGB(Byte(x), Byte(y), Byte(x * y)));
    EXPECT_EQ(b.GetAlpha(4, 2), 40);
  };
  check();
  // Asking for the other location is overridden by the storage kind's threshold, so the location
  // stays Expected().
  b.SetLocation(Expected() == ieMemory ? ieFile : ieMemory);
  // The request obeys this storage's threshold again.
  EXPECT_EQ(b.Location(), Expected());
  check();
  // A threshold at the other extreme makes the request for the other location stick.
  b.SetMemoryThreshold(Expected() == ieMemory ? 0 : Int64(1) << 40);
  b.SetLocation(Expected() == ieMemory ? ieFile : ieMemory);
  EXPECT_NE(b.Location(), Expected());
  check();
  EXPECT_TRUE(b.AlphaChannel()->IsAlphaChannel());
}

TEST_P(BitmapStorage, AlphaChannelLife) {
  TMXORVBitmap b(4, 3, ie24RGB);
  EXPECT_FALSE(b.HasAlphaChannel());
  // Reading alpha creates the channel: an 8-bit gray bitmap filled with 255 and flagged full.
  EXPECT_EQ(b.GetAlpha(1, 1), 255);
  ASSERT_TRUE(b.HasAlphaChannel());
  TMXORVBitmap* alpha = b.AlphaChannel();
  EXPECT_TRUE(alpha->IsAlphaChannel());
  EXPECT_EQ(alpha->PixelFormat(), ie8g);
  EXPECT_TRUE(alpha->AlphaFull());
  EXPECT_EQ(alpha->Location(), Expected());
  EXPECT_EQ(alpha->GetAlphaChannel(), nullptr);  // an alpha channel has none of its own
  // The full flag follows the values written. Writing 255 keeps it set, and any lower value clears
  // it on both channel and owner.
  b.SetAlphaFull(true);
  b.SetAlpha(0, 0, 255);
  EXPECT_TRUE(alpha->AlphaFull());
  b.SetAlpha(0, 0, 3);
  EXPECT_FALSE(alpha->AlphaFull());
  EXPECT_FALSE(b.AlphaFull());
  EXPECT_EQ(b.GetAlpha(0, 0), 3);
  EXPECT_EQ(b.GetAlpha(-1, 0), 0);  // outside
  b.SetAlpha(4, 0, 1);              // outside: ignored
  alpha->SetAlpha(1, 2, 9);         // on the channel itself
  EXPECT_EQ(b.GetAlpha(1, 2), 9);

  // The test expects a channel created for a platform owner to be placed in memory or a file, as
  // Expected() gives.
  auto replacement = TMXORVBitmap::CreateAlpha(4, ieTBitmap, 3);
  EXPECT_EQ(replacement->Location(), Expected());  // a platform owner's alpha lives in memory or a file
  replacement->SetPixelByte(0, 0, 11);
  b.ReplaceAlphaChannel(std::move(replacement));  // the old channel is freed
  EXPECT_EQ(b.GetAlpha(0, 0), 11);
  // An alpha channel never holds one of its own, so the replacement handed to it is not kept.
  b.AlphaChannel()->ReplaceAlphaChannel(TMXORVBitmap::CreateAlpha(4, ieMemory, 3));
  EXPECT_EQ(b.AlphaChannel()->AlphaChannel(), nullptr);
  b.ReplaceAlphaChannel(nullptr);
  EXPECT_FALSE(b.HasAlphaChannel());
}

TEST_P(BitmapStorage, RemovingAlphaBlendsOverTheBackground) {
  TMXORVBitmap b(4, 2, ie24RGB);
  b.Fill(RGB(200, 200, 200));
  b.SetPixelRGB(3, 1, MakeRGB(255, 0, 255));
  b.SetAlpha(0, 0, 128);
  b.SetAlpha(1, 0, 0);
  b.SetAlpha(3, 1, 255);
  // The expected values fit background plus (pixel minus background) times alpha over 256, rounded
  // down. For example, 200 at alpha 128 over black gives 100. The untouched pixel at alpha 255
  // gives 200*255/256, which is 199.
  b.RemoveAlphaChannel(true, RGB(0, 0, 0));
  EXPECT_FALSE(b.HasAlphaChannel());
  EXPECT_EQ(b.GetPixelRGB(0, 0), MakeRGB(100, 100, 100));
  EXPECT_EQ(b.GetPixelRGB(1, 0), MakeRGB(0, 0, 0));
  EXPECT_EQ(b.GetPixelRGB(3, 1), MakeRGB(254, 0, 254));  // 255 over 0 gives 254, as designed
  EXPECT_EQ(b.GetPixelRGB(2, 1), MakeRGB(199, 199, 199));
  // Towards a lighter background, rounding down moves the other way.
  TMXORVBitmap c(1, 1, ie24RGB);
  c.SetPixelRGB(0, 0, MakeRGB(0, 100, 255));
  c.SetAlpha(0, 0, 255);
  // Over white, the 0 channel gives 255 + floor(-255*255/256) = 255 - 255 = 0, and 100 gives 255 -
  // 155 = 100, so the pixel is unchanged.
  c.RemoveAlphaChannel(true, clWhite);
  EXPECT_EQ(c.GetPixelRGB(0, 0), MakeRGB(0, 100, 255));
  // Other formats drop the channel without blending.
  TMXORVBitmap g(1, 1, ie8g);
  g.SetPixelByte(0, 0, 200);
  g.SetAlpha(0, 0, 0);
  // For a gray bitmap the channel is dropped and the pixel stays 200, even at alpha 0.
  g.RemoveAlphaChannel(true, 0);
  EXPECT_FALSE(g.HasAlphaChannel());
  EXPECT_EQ(g.GetPixelByte(0, 0), 200);
}
