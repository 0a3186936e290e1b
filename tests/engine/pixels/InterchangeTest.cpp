/*
 * Checks how the engine bitmap trades pixels with platform bitmaps of each depth, with masks and
 * with DIB bitmaps, and how it loads raw records through a bounded TRawChunkReader. TRecord writes
 * a record field by field, and Load feeds those bytes to LoadRawFromStream. The storage tests
 * check that each stored setting, row and alpha byte comes back. The failure tests edit or
 * truncate a record and require the load to report failure while the target bitmap keeps its old
 * size, format, pixels and absence of alpha.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "engine/base/BitUtils.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/DibBitmap.h"
#include "engine/bitmap/Mask.h"
#include "engine/bitmap/RawChunkReader.h"
#include "platform/graphics/Bitmap.h"
#include "tests/engine/support/EngineTestSupport.h"

namespace {

// A raw bitmap record as the table lays it out; Edit may change fields before the rows.
struct TRecord {
  // Fields are written in the order Bytes puts them: first, palette count and entries, width,
  // height, format, and so on.
  Integer first = 0;
  // Each palette entry is written as 3 bytes taken straight from the vector's storage.
  std::vector<TRGB> palette;
  Integer width = 3, height = 2;
  Byte format = ie24RGB;
  Integer quantize = 77, alignment = 32;
  bool alpha = true;
  // Bytes per stored row, padded to the alignment in bits. For example, 3 pixels at 24 bits with
  // 32-bit alignment give 9 bytes padded to 12.
  Integer rowLen() const { return Integer(RowLengthBytes64(width, PixelFormatBitCount(TMXORVPixelFormat(format)), alignment)); }
  std::vector<Byte> Bytes(Integer Truncate = 0) const {
    std::vector<Byte> b;
    // Copies each field's raw memory, so integers take 4 bytes each in host byte order, and
    // doubles take 8.
    auto put = [&](const void* p, std::size_t n) { b.insert(b.end(), (const Byte*)p, (const Byte*)p + n); };
    // The 15 tag characters are written with no terminator, so the first value starts at byte 15
    // and the palette count at byte 19.
    put("TMXORVBITMAPRAW", 15);
    put(&first, 4);
    const Integer n = Integer(palette.size());
    put(&n, 4);
    put(palette.data(), palette.size() * 3);
    put(&width, 4), put(&height, 4), put(&format, 1);
    const Byte full = 0;
    put(&full, 1), put(&quantize, 4);
    const double lo = 1.5, hi = 2.5;
    put(&lo, 8), put(&hi, 8);
    const Integer offsets[4] = {1, 2, 3, 4};
    put(offsets, 16);
    const Byte active = 1;
    const Integer contrast = -9;
    put(&active, 1), put(&contrast, 4), put(&alignment, 4);
    // Hostile sizes get the rows of a small picture only.
    const bool sane = width > 0 && width < 1000 && height > 0 && height < 1000 && format <= ieCIELab && alignment >= 8;
    for (Integer y = 0; sane && y < height; ++y)
      for (Integer i = 0; i < rowLen(); ++i) b.push_back(PatternByte(y, i));
    // A flag byte says whether alpha follows. Alpha rows are 8-bit rows at 32-bit alignment, with
    // values 200 + y: for the 3 x 2 default, that is two rows of 4 bytes. A final 0 byte follows
    // them.
    const Byte has = alpha;
    put(&has, 1);
    if (alpha) {
      for (Integer y = 0; sane && y < height; ++y)
        for (Integer i = 0; i < Integer(RowLengthBytes64(width, 8, 32)); ++i) b.push_back(Byte(200 + y));
      b.push_back(0);
    }
    // Truncate cuts bytes from the end. With the default record, 1 removes the final byte, 3 cuts
    // into the alpha rows, and 12 also removes the flag byte and 2 bytes of pixel rows.
    b.resize(b.size() - std::size_t(Truncate));
    return b;
  }
};

// Reads only from the vector's bytes, bounded by its size, and returns the loader's success flag.
bool Load(TMXORVBitmap& b, const std::vector<Byte>& bytes) {
  TRawChunkReader reader(bytes.data(), Int64(bytes.size()));
  return b.LoadRawFromStream(reader);
}

}  // namespace

TEST(Interchange, PlatformBitmapsOfEveryDepth) {
  TBitmap p16(2, 1, pf16bit);
  std::memcpy(p16.ScanLine(0), "\xFF\xFF\x00\xF8", 4);
  TMXORVBitmap b;
  b.CopyFromTBitmap(p16);
  ASSERT_EQ(b.PixelFormat(), ie24RGB);
  // The test pins the expanded levels of both 16-bit pixels, so a change to how 16-bit fields
  // widen to 8 bits shows up here.
  EXPECT_EQ(b.GetPixelRGB(0, 0), MakeRGB(248, 252, 248));
  EXPECT_EQ(b.GetPixelRGB(1, 0), MakeRGB(248, 0, 0));
  TBitmap p15(1, 1, pf15bit);
  std::memcpy(p15.ScanLine(0), "\x1F\x7C", 2);
  b.CopyFromTBitmap(p15);
  EXPECT_EQ(b.GetPixelRGB(0, 0), MakeRGB(248, 0, 248));
  TBitmap p4(3, 1, pf4bit);
  p4.ScanLine(0)[0] = 0x5A;
  p4.ScanLine(0)[1] = 0xC3;
  b.CopyFromTBitmap(p4);
  ASSERT_EQ(b.PixelFormat(), ie8p);
  // In the 4-bit row the high nibble comes first: 0x5A gives indices 5 and 10, then 0xC3 gives 12.
  // The third pixel uses only the high half of the second byte.
  EXPECT_EQ(b.GetPixelByte(0, 0), 5);
  EXPECT_EQ(b.GetPixelByte(1, 0), 10);
  EXPECT_EQ(b.GetPixelByte(2, 0), 12);
  const RGBQUAD q = p4.ColorTable()[10];
  EXPECT_EQ(b.Palette()[10], MakeRGB(q.rgbRed, q.rgbGreen, q.rgbBlue));
  TBitmap p32(2, 1, pf32bit);
  std::memcpy(p32.ScanLine(0), "\x01\x02\x03\x04\x05\x06\x07\x08", 8);
  b.CopyFromTBitmap(p32);
  // The 32-bit bytes are read as blue, green, red, so bytes 5, 6, 7 become MakeRGB(7, 6, 5).
  // Outside the platform location, the fourth byte adds no alpha channel.
  EXPECT_EQ(b.GetPixelRGB(1, 0), MakeRGB(7, 6, 5));
  EXPECT_FALSE(b.HasAlphaChannel());
  TBitmap mono(9, 1, pf1bit);
  mono.ScanLine(0)[0] = 0xA5;
  b.CopyFromTBitmap(mono);
  ASSERT_EQ(b.PixelFormat(), ie1g);
  // The 9-pixel 1-bit row keeps its packed bits, so its first byte is copied as it stands.
  EXPECT_EQ(b.Scanline(0)[0], 0xA5);
}

TEST(Interchange, ThirtyTwoBitsIntoAPlatformLocationKeepTheirFourthByteAsAlpha) {
  TBitmap p32(3, 1, pf32bit);
  std::memset(p32.Bits(), 0, 12);
  TMXORVBitmap b;
  b.SetLocation(ieTBitmap);
  b.CopyFromTBitmap(p32);
  EXPECT_EQ(b.PixelFormat(), ie24RGB);
  // With every fourth byte 0, no alpha channel is created.
  EXPECT_FALSE(b.HasAlphaChannel());
  // Byte 7 is the fourth byte of pixel 1. A single nonzero value is enough to create an alpha
  // channel, while the other pixels read 0.
  p32.ScanLine(0)[7] = 128;
  b.CopyFromTBitmap(p32);
  ASSERT_TRUE(b.HasAlphaChannel());
  EXPECT_EQ(b.GetAlpha(1, 0), 128);
  EXPECT_EQ(b.GetAlpha(0, 0), 0);
  TBitmap p8(4, 2, pf8bit);
  b.CopyFromTBitmap(p8);
  EXPECT_EQ(b.Width(), 4);
  // An 8-bit source keeps the platform bitmap at 8 bits in this location.
  EXPECT_EQ(b.GetVclBitmap()->PixelFormat(), pf8bit);
}

TEST(Interchange, MasksBothWays) {
  TMXORVBitmap b(2, 1, ie24RGB);
  b.SetPixelRGB(0, 0, MakeRGB(255, 255, 255));
  b.SetPixelRGB(1, 0, MakeRGB(100, 100, 100));
  TMXORVMask m;
  b.CopyToMask(m);
  ASSERT_EQ(m.BitsPerPixel(), 8);
  // The expected levels equal the grey value divided by 4 and rounded down: 255 gives 63 and 100
  // gives 25.
  EXPECT_EQ(m.GetPixel(0, 0), 63);
  EXPECT_EQ(m.GetPixel(1, 0), 25);
  EXPECT_FALSE(m.IsEmpty());
  TMXORVBitmap g(5, 3, ie8g);
  g.Fill(255);
  g.SetAlphaFull(true);
  g.CopyToMask(m);
  // A fully set source with alpha full gives a mask that reports Full, with 255 at the far corner.
  EXPECT_TRUE(m.Full());
  EXPECT_EQ(m.GetPixel(4, 2), 255);
  TMXORVMask one;
  one.Allocate(10, 2, 1);
  one.SetPixel(9, 1, 1);
  TMXORVBitmap back;
  back.CopyFromMask(&one);
  ASSERT_EQ(back.PixelFormat(), ie1g);
  EXPECT_EQ(back.GetPixelAsRGB(9, 1), MakeRGB(255, 255, 255));
  // Set mask bits come back white and clear ones come back as the zero TRGB.
  EXPECT_EQ(back.GetPixelAsRGB(8, 1), TRGB{});
  // With a null mask, the bitmap keeps its 10-pixel width and its first 8 pixels of row 0 are all
  // set.
  back.CopyFromMask(nullptr);
  EXPECT_EQ(back.Width(), 10);
  EXPECT_EQ(back.Scanline(0)[0], 255);
}

TEST(Interchange, DibBitmapsCopyTheirRows) {
  TMXORVDibbitmap dib;
  dib.AllocateDIB(4, 3, 24);
  dib.Canvas()->Brush()->SetColor(RGB(10, 20, 30));
  dib.Canvas()->FillRect(Rect(0, 0, 4, 3));
  dib.Canvas()->SetPixels(3, 2, RGB(1, 2, 3));
  TMXORVBitmap b;
  b.CopyFromDibbitmap(&dib);
  ASSERT_EQ(b.PixelFormat(), ie24RGB);
  EXPECT_EQ(b.GetPixelRGB(0, 0), MakeRGB(10, 20, 30));
  EXPECT_EQ(b.GetPixelRGB(3, 2), MakeRGB(1, 2, 3));
  // A null DIB leaves the bitmap at its previous width.
  b.CopyFromDibbitmap(nullptr);
  EXPECT_EQ(b.Width(), 4);
}

class RawRecordStorage : public StorageTest {};
INSTANTIATE_STORAGE_TEST(RawRecordStorage);

TEST_P(RawRecordStorage, ARecordLoadsWithItsSettingsRowsAndAlpha) {
  TRecord r;
  r.palette = {MakeRGB(1, 2, 3)};
  TMXORVBitmap b;
  ASSERT_TRUE(Load(b, r.Bytes()));
  EXPECT_EQ(b.Width(), 3);
  EXPECT_EQ(b.PixelFormat(), ie24RGB);
  // Expected() comes from the storage fixture that this test is instantiated with.
  EXPECT_EQ(b.Location(), Expected());
  EXPECT_EQ(b.QuantizeColors(), 77);
  EXPECT_EQ(b.DisplayRangeMax(), 2.5);
  EXPECT_EQ(b.ChannelOffsets()[3], 4);
  EXPECT_TRUE(b.ChannelOffsetsActive());
  EXPECT_EQ(b.Contrast(), -9);
  for (Integer y = 0; y < 2; ++y)
    for (Integer i = 0; i < 9; ++i) EXPECT_EQ(b.Scanline(y)[i], PatternByte(y, i));
  // The alpha of row 1 is 200 + 1.
  EXPECT_EQ(b.GetAlpha(2, 1), 201);
  // 8-bit rows at 8-bit alignment, with the palette.
  TRecord p;
  p.format = ie8p;
  p.alignment = 8;
  p.alpha = false;
  p.palette = {MakeRGB(9, 8, 7), MakeRGB(6, 5, 4)};
  TMXORVBitmap q;
  ASSERT_TRUE(Load(q, p.Bytes()));
  // At 8-bit alignment, 3 pixels of 8 bits take exactly 3 bytes with no padding.
  EXPECT_EQ(q.RowLen(), 3);
  EXPECT_EQ(q.Palette()[1], MakeRGB(6, 5, 4));
  EXPECT_EQ(q.Scanline(1)[2], PatternByte(1, 2));
}

TEST(RawRecord, BadRecordsLeaveTheBitmapAsItWas) {
  struct Case {
    const char* what;
    std::function<void(TRecord&)> edit;
    Integer truncate;
  } cases[] = {
      {"a negative first value", [](TRecord& r) { r.first = -1; }, 0},
      {"a negative width", [](TRecord& r) { r.width = -3; }, 0},
      {"a huge height", [](TRecord& r) { r.height = 0x7FFFFFFF; }, 0},
      {"a huge width", [](TRecord& r) { r.width = 0x7FFFFFF0; }, 0},
      {"an unknown format", [](TRecord& r) { r.format = 10; }, 0},
      {"a row alignment of 0", [](TRecord& r) { r.alignment = 0; }, 0},
      {"a row alignment not of bytes", [](TRecord& r) { r.alignment = 12; }, 0},
      {"short rows", [](TRecord&) {}, 12},
      {"short alpha", [](TRecord&) {}, 3},
      {"no alpha-full byte", [](TRecord&) {}, 1},
  };
  for (const Case& c : cases) {
    TRecord r;
    c.edit(r);
    TMXORVBitmap b(2, 2, ie8g);
    b.Fill(42);
    // Each case starts from a filled 2 x 2 grey bitmap, so any partial load would show up as a
    // change in size, format, a pixel or alpha.
    EXPECT_FALSE(Load(b, r.Bytes(c.truncate))) << c.what;
    EXPECT_EQ(b.Width(), 2) << c.what;
    EXPECT_EQ(b.PixelFormat(), ie8g) << c.what;
    EXPECT_EQ(b.GetPixelByte(1, 1), 42) << c.what;
    EXPECT_FALSE(b.HasAlphaChannel()) << c.what;
  }
  // Palette counts: past what an engine palette holds, negative, or past the data.
  for (Integer count : {257, -1, 100}) {
    std::vector<Byte> bytes = TRecord().Bytes();
    // This overwrites the palette count at byte 19, just after the tag and the first value.
    std::memcpy(&bytes[19], &count, 4);
    TMXORVBitmap b;
    // The record is cut to 40 bytes, which ends inside the header. A count of 100 then claims 300
    // palette bytes that are not there.
    EXPECT_FALSE(Load(b, std::vector<Byte>(bytes.begin(), bytes.begin() + 40))) << count;
    EXPECT_EQ(b.Width(), 0);
  }
  std::vector<Byte> wrong = TRecord().Bytes();
  // Index 14 is the last tag character, so a tag that differs in one place must be refused.
  wrong[14] = 'X';
  TMXORVBitmap b;
  EXPECT_FALSE(Load(b, wrong));
}

TEST(RawRecord, StreamsAreReadNoFurtherThanTheirBound) {
  const std::vector<Byte> bytes = TRecord().Bytes();
  TMemoryStream s;
  s.WriteBuffer(bytes.data(), Int64(bytes.size()));
  s.WriteBuffer("tail", 4);
  s.SetPosition(0);
  // The reader is bounded to the record. The loader must stop there, leaving the stream just
  // before the appended "tail".
  TRawChunkReader reader(s, Int64(bytes.size()));
  TMXORVBitmap b;
  EXPECT_TRUE(b.LoadRawFromStream(reader));
  EXPECT_EQ(s.Position(), Int64(bytes.size()));
  s.SetPosition(0);
  // A bound one byte short hides the record's final byte. The load must fail and leave the new
  // bitmap empty.
  TRawChunkReader tight(s, Int64(bytes.size()) - 1);
  TMXORVBitmap c;
  EXPECT_FALSE(c.LoadRawFromStream(tight));
  EXPECT_EQ(c.Width(), 0);
}
