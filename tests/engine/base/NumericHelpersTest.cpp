/*
 * Unit tests for the small numeric and pixel-row helpers. They cover rounding to Integer, min/max
 * and clamping, the three-byte colour record and its grey level, cubic interpolation, bit access
 * in one-bit rows counted from the most significant bit, and red/blue swaps. Bit-run copy and fill
 * are checked against a bit-by-bit reference for every source and target offset.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/BitRun.h"
#include "engine/base/NumericHelpers.h"

TEST(NumericHelpers, CeilAndFloorToInt) {
  struct Case {
    long double x;
    Integer ceil, floor;
  };
  // For example -2.1 gives a ceiling of -2 and a floor of -3, and -0.5 gives 0 and -1.
  for (const Case& c : std::vector<Case>{{2.0L, 2, 2}, {2.1L, 3, 2}, {-2.1L, -2, -3}, {2.9L, 3, 2},
                                         {0.5L, 1, 0}, {-0.5L, 0, -1}, {-7.0L, -7, -7}}) {
    EXPECT_EQ(CeilToInt(c.x), c.ceil) << double(c.x);
    EXPECT_EQ(FloorToInt(c.x), c.floor) << double(c.x);
  }
  // The low 32 bits of the 64-bit truncation are kept.
  EXPECT_EQ(FloorToInt(4294967296.0L + 5), 5);
}

TEST(NumericHelpers, MinMaxAndClamp) {
  EXPECT_EQ(IMin(3, -4), -4);
  EXPECT_EQ(IMax(3, -4), 3);
  EXPECT_EQ(DMin(1.5, 1.25), 1.25);
  EXPECT_EQ(DMax(1.5, 1.25), 1.5);
  EXPECT_EQ(ClampByte(-1), 0);
  EXPECT_EQ(ClampByte(256), 255);
  EXPECT_EQ(ClampByte(255), 255);
  EXPECT_EQ(ClampByte(17), 17);
  EXPECT_EQ(ClampInt(5, 0, 10), 5);
  // The lower bound is tested first, so an inverted range gives lo or hi.
  EXPECT_EQ(ClampInt(5, 10, 0), 10);
  // 11 is not below lo = 10, so it is compared with hi = 0 and gives 0.
  EXPECT_EQ(ClampInt(11, 10, 0), 0);
  Integer x1 = 10, y1 = 20, x2 = 5, y2 = 30;
  // Each coordinate pair that is out of order is swapped, so x 10,5 becomes 5,10 while y 20,30
  // stays.
  OrderRectCorners(x1, y1, x2, y2);
  EXPECT_EQ((std::vector<Integer>{x1, y1, x2, y2}), (std::vector<Integer>{5, 20, 10, 30}));
}

TEST(NumericHelpers, ColourRecordAndGrayLevel) {
  static_assert(sizeof(TRGB) == 3);
  TRGB c = MakeRGB(1, 2, 3);
  const Byte* bytes = reinterpret_cast<const Byte*>(&c);
  EXPECT_EQ(bytes[0], 3);  // blue first in memory
  EXPECT_EQ(bytes[2], 1);
  EXPECT_EQ(TRGBToColor(c), 0x030201);
  EXPECT_EQ(ColorToTRGB(0x030201), c);
  // System colours are resolved first.
  EXPECT_EQ(ColorToTRGB(clBtnFace), ColorToTRGB(ColorToRGB(clBtnFace)));
  // The expected levels are 255 times 21, 71 and 8 hundredths with the fraction dropped: 53.55,
  // 181.05 and 20.4.
  EXPECT_EQ(RGBToGrayLevel(MakeRGB(255, 0, 0)), 53);
  EXPECT_EQ(RGBToGrayLevel(MakeRGB(0, 255, 0)), 181);
  EXPECT_EQ(RGBToGrayLevel(MakeRGB(0, 0, 255)), 20);
  EXPECT_EQ(RGBToGrayLevel(MakeRGB(255, 255, 255)), 255);
  EXPECT_TRUE(SameRGB(c, MakeRGB(1, 2, 3)));
  EXPECT_FALSE(SameRGB(c, MakeRGB(1, 2, 4)));
}

TEST(NumericHelpers, CubicInterpolation) {
  // At t = 0 the result is the second sample, 77, whatever the outer ones are.
  EXPECT_DOUBLE_EQ(CubicInterpolate4(10, 77, 200, 3, 0.0), 77.0);
  EXPECT_DOUBLE_EQ(CubicInterpolate4(0, 0, 255, 255, 0.5), 127.5);
  EXPECT_DOUBLE_EQ(CubicInterpolate4(255, 0, 0, 255, 0.5), 0.0);
  EXPECT_DOUBLE_EQ(CubicInterpolate4(0, 255, 255, 0, 0.5), 255.0);
}

TEST(NumericHelpers, BitsOfOneBitRows) {
  // Bit 0 is 0x80 of byte 0, and bit 9 is 0x40 of byte 1.
  Byte row[2] = {0x80, 0x40};
  EXPECT_TRUE(GetBit(row, 0));
  EXPECT_FALSE(GetBit(row, 1));
  EXPECT_TRUE(GetBit(row, 9));
  SetBit(row, 3, true);
  SetBit(row, 0, false);
  // Setting bit 3 gives 0x90, and clearing bit 0 then leaves 0x10.
  EXPECT_EQ(row[0], 0x10);
  EXPECT_EQ(row[1], 0x40);
}

TEST(NumericHelpers, RowSwaps) {
  Byte src[6] = {1, 2, 3, 4, 5, 6}, dst[6] = {};
  // The first and third byte of each three-byte pixel are exchanged while copying, and the source
  // is left unchanged.
  CopyRowSwapRB(dst, src, 2);
  EXPECT_EQ((std::vector<Byte>(dst, dst + 6)), (std::vector<Byte>{3, 2, 1, 6, 5, 4}));
  EXPECT_EQ(src[0], 1);
  // With a count of 1 only the first pixel is swapped back.
  SwapRBPixels(dst, 1);
  EXPECT_EQ((std::vector<Byte>(dst, dst + 6)), (std::vector<Byte>{1, 2, 3, 6, 5, 4}));
  SwapRB(dst, 0);
  EXPECT_EQ(dst[0], 1);
  Word w[3] = {0x1111, 0x2222, 0x3333};
  // The first and third 16-bit words of the pixel are exchanged.
  SwapRB48(w, 1);
  EXPECT_EQ(w[0], 0x3333);
  EXPECT_EQ(w[2], 0x1111);
  Byte inv[3] = {0, 0x0F, 0xFF};
  InvertBytes(inv, 3);
  EXPECT_EQ((std::vector<Byte>(inv, inv + 3)), (std::vector<Byte>{0xFF, 0xF0, 0}));
}

namespace {

// Reference copy of a bit run, bit by bit.
void NaiveBitRun(Byte* target, const Byte* source, int tb, int sb, int count) {
  // All source bits are read before any is written, so an overlapping target cannot change bits
  // still to be copied.
  std::vector<bool> bits;
  for (int i = 0; i < count; ++i) bits.push_back(GetBit(source, Cardinal(sb + i)));
  for (int i = 0; i < count; ++i) SetBit(target, Cardinal(tb + i), bits[std::size_t(i)]);
}

}  // namespace

TEST(BitRun, MatchesABitByBitCopyForEveryOffset) {
  Byte source[8];
  for (int i = 0; i < 8; ++i) source[i] = Byte(0x5A ^ (i * 77));
  // Offsets up to 15 plus counts up to 40 reach bit 55 at most, which stays inside the eight-byte
  // buffers.
  for (int sb = 0; sb < 16; ++sb)
    for (int tb = 0; tb < 16; ++tb)
      for (int count : {1, 3, 8, 13, 24, 40}) {
        Byte got[8], want[8];
        // Both targets start from the same bytes, so any bit written outside the run shows up as a
        // difference.
        for (int i = 0; i < 8; ++i) got[i] = want[i] = Byte(0xC3 + i);
        CopyBitRun(got, source, tb, sb, count, 8);
        NaiveBitRun(want, source, tb, sb, count);
        ASSERT_EQ((std::vector<Byte>(got, got + 8)), (std::vector<Byte>(want, want + 8)))
            << "sb " << sb << " tb " << tb << " count " << count;
      }
}

TEST(BitRun, EdgeCases) {
  // Three bits from bit 6 into bit 2 change only target bits 2 to 4.
  Byte source[2] = {0x03, 0x80}, target[1] = {0x00};
  // Bits 6 and 7 of 0x03 and bit 8 (0x80 of byte 1) are all 1, so target bits 2 to 4 are set,
  // giving 0x38.
  CopyBitRun(target, source, 2, 6, 3, 2);
  EXPECT_EQ(target[0], 0x38);
  Byte keep[1] = {0xA5};
  CopyBitRun(keep, source, 0, 0, 0, 2);
  // A zero count or a negative target offset leaves the target as it was.
  CopyBitRun(keep, source, -1, 0, 4, 2);
  EXPECT_EQ(keep[0], 0xA5);
  // Nothing past sourceBytes is read: those bits count as 0.
  Byte shortSource[1] = {0xFF}, wide[2] = {0xFF, 0xFF};
  CopyBitRun(wide, shortSource, 0, 4, 12, 1);
  EXPECT_EQ(wide[0], 0xF0);
  EXPECT_EQ(wide[1], 0x0F);
  // Overlapping moves in one row, both ways.
  Byte row[3] = {0xAB, 0xCD, 0xEF};
  // Moving 16 bits four bits toward the start puts B C D E into bytes 0 and 1, and byte 2 lies
  // past the run.
  CopyBitRun(row, row, 0, 4, 16, 3);
  EXPECT_EQ((std::vector<Byte>(row, row + 3)), (std::vector<Byte>{0xBC, 0xDE, 0xEF}));
  Byte back[3] = {0xAB, 0xCD, 0xEF};
  // Moving four bits the other way keeps A, the top nibble of byte 0, and F, the low nibble of
  // byte 2.
  CopyBitRun(back, back, 4, 0, 16, 3);
  EXPECT_EQ((std::vector<Byte>(back, back + 3)), (std::vector<Byte>{0xAA, 0xBC, 0xDF}));
  Byte fill[3] = {0x00, 0x00, 0xFF};
  FillBitRun(fill, 3, 17, true);
  EXPECT_EQ((std::vector<Byte>(fill, fill + 3)), (std::vector<Byte>{0x1F, 0xFF, 0xFF}));
  // Both bounds are included: clearing bits 18 to 22 of 0xFF leaves bits 16, 17 and 23, which is
  // 0xC1.
  FillBitRun(fill, 18, 22, false);
  EXPECT_EQ(fill[2], 0xC1);
}
