/*
 * Tests per-row colour conversion and the ICC profile wrapper. Rows go through plain formulas
 * chosen by the source and target layout codes unless the global ColorManagementEnabled is on and
 * a TRowColorProfiles supplies usable profiles. In that case a Little CMS transform is built on
 * the input profile and cached there. TagProfile forges profile bytes with a chosen tag table to
 * test the text-tag reader, and SavedProfile serialises a library-made sRGB profile. Tests that
 * switch colour management on switch it off at their end, as the flag is shared by every test.
 */
#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/bitmap/ColorSpaces.h"
#include "engine/metadata/RowColorSpace.h"

namespace {

void PutBE(std::vector<Byte>& b, std::size_t at, DWORD v) {
  // Writes v big-endian into at to at + 3, the byte order of ICC headers and tag tables.
  b[at] = Byte(v >> 24), b[at + 1] = Byte(v >> 16), b[at + 2] = Byte(v >> 8), b[at + 3] = Byte(v);
}

struct TTag {
  const char* signature;
  DWORD offset, size;
  std::string text;  // written at offset + 8 (cprt) or + 12 (desc)
};

// A profile of Size bytes whose tag table holds Tags (not one the library can open).
std::vector<Byte> TagProfile(std::size_t Size, const std::vector<TTag>& Tags, DWORD Count = 0xFFFFFFFF) {
  std::vector<Byte> b(Size, 0);
  // 0xFFFFFFFF means "use Tags.size()", so a test can write a count that disagrees with the table.
  PutBE(b, 128, Count == 0xFFFFFFFF ? DWORD(Tags.size()) : Count);
  for (std::size_t i = 0; i < Tags.size(); ++i) {
    // Tag entries start at 132 and take 12 bytes each: signature, offset, size.
    std::memcpy(&b[132 + 12 * i], Tags[i].signature, 4);
    PutBE(b, 136 + 12 * i, Tags[i].offset);
    PutBE(b, 140 + 12 * i, Tags[i].size);
    const std::size_t at = Tags[i].offset + (std::strcmp(Tags[i].signature, "desc") == 0 ? 12 : 8);
    // Text that would run past Size is skipped, so a tag may point beyond the data without
    // overflowing the vector.
    if (at + Tags[i].text.size() <= Size) std::memcpy(&b[at], Tags[i].text.data(), Tags[i].text.size());
  }
  return b;
}

std::vector<Byte> SavedProfile(cmsHPROFILE p) {
  cmsUInt32Number n = 0;
  // The first call, with no buffer, returns the needed size in n; the second fills the buffer. The
  // handle is closed here, so each caller passes a fresh profile.
  cmsSaveProfileToMem(p, nullptr, &n);
  std::vector<Byte> bytes(n);
  cmsSaveProfileToMem(p, bytes.data(), &n);
  cmsCloseProfile(p);
  return bytes;
}

}  // namespace

TEST(RowColorSpace, CMYKOfBlackAndBack) {
  const TCMYK k = RGBToCMYK(TRGB{});
  // Black maps to full K with no C, M or Y, and back to black.
  EXPECT_EQ(k, (TCMYK{0, 0, 0, 1}));
  EXPECT_EQ(CMYKToRGB(k), TRGB{});
  Byte rgb[3] = {1, 2, 3}, cmyk[4];
  ConvertRowColorSpace(rgb, rcBGR, cmyk, rcCMYK, 1, nullptr);
  Byte back[3];
  ConvertRowColorSpace(cmyk, rcCMYK, back, rcBGR, 1, nullptr);
  // A round trip through byte rows may drift by one level.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], rgb[i], 1);
}

TEST(RowColorSpace, PlainFormulasByCode) {
  struct Case {
    const char* what;
    Integer from, to;
    std::vector<Byte> source, expected;
  } cases[] = {
      {"RGB to BGR", rcRGB, rcBGR, {1, 2, 3, 4, 5, 6}, {3, 2, 1, 6, 5, 4}},
      {"BGR copy", rcBGR, rcBGR, {1, 2, 3}, {1, 2, 3}},
      {"BGR to gray", rcBGR, rcGray, {0, 0, 255, 255, 255, 255}, {53, 255}},
      {"CMYK to BGR", rcCMYK, rcBGR, {255, 128, 0, 255}, {0, 128, 255}},
      {"16-bit little-endian", rcRGB48LE, rcBGR, {0x11, 0xAA, 0x22, 0xBB, 0x33, 0xCC}, {0xCC, 0xBB, 0xAA}},
      {"16-bit big-endian", rcRGB48BE, rcBGR, {0xAA, 0x11, 0xBB, 0x22, 0xCC, 0x33}, {0xCC, 0xBB, 0xAA}},
      {"YCbCr gray", rcYCbCr, rcBGR, {100, 128, 128}, {100, 100, 100}},
      {"YCbCr red", rcYCbCr, rcBGR, {76, 85, 255}, {0, 0, 254}},
      {"gray is a source of nothing", rcGray, rcBGR, {9}, {0xEE, 0xEE, 0xEE}},
      {"CMYK to gray: no formula", rcCMYK, rcGray, {1, 2, 3, 4}, {0xEE}},
  };
  for (const Case& c : cases) {
    std::vector<Byte> source = c.source, out(c.expected.size(), 0xEE);
    // The pixel count is the output size over 1 for gray or 3 for colour layouts. 0xEE marks bytes
    // that must stay untouched, as when gray is the source or CMYK has no gray formula, and the
    // 16-bit cases keep only each sample's high byte.
    ConvertRowColorSpace(source.data(), c.from, out.data(), c.to, Integer(out.size()) / (c.to == rcGray ? 1 : 3),
                         nullptr);
    EXPECT_EQ(out, c.expected) << c.what;
  }
}

TEST(RowColorSpace, CodeThreeLeavesTheCallersBytesInverted) {
  // Two 6-byte pixels: the first four bytes of each are inverted in the caller's row, so 0,0,0,0
  // becomes 255s and converts to white, and 255,255,255,0 becomes 0,0,0,255 and converts to black.
  Byte row[12] = {0, 0, 0, 0, 7, 7, 255, 255, 255, 0, 9, 9};
  Byte out[6];
  ConvertRowColorSpace(row, rcCMYK6, out, rcBGR, 2, nullptr);
  EXPECT_EQ(std::vector<Byte>(row, row + 4), (std::vector<Byte>{255, 255, 255, 255}));
  EXPECT_EQ(std::vector<Byte>(row + 6, row + 10), (std::vector<Byte>{0, 0, 0, 255}));
  EXPECT_EQ(std::vector<Byte>(out, out + 6), (std::vector<Byte>{255, 255, 255, 0, 0, 0}));
  EXPECT_EQ(row[4], 7);  // the two unused bytes are left alone
}

TEST(RowColorSpace, WithColourManagementOffTheProfilesAreNotTouched) {
  TMXORVICC input;
  const std::vector<Byte> srgb = SavedProfile(cmsCreate_sRGBProfile());
  input.LoadFromBuffer(srgb.data(), Integer(srgb.size()));
  ASSERT_TRUE(input.IsValid());
  bool asked = false;
  // The third member supplies the output profile; with colour management off it is never called.
  TRowColorProfiles profiles{&input, nullptr, [&]() -> TMXORVICC* {
                               asked = true;
                               return nullptr;
                             }};
  Byte row[3] = {10, 20, 30}, out[3];
  ConvertRowColorSpace(row, rcRGB, out, rcBGR, 1, &profiles);
  EXPECT_FALSE(asked);
  // With the flag off no transform is built on the input profile, and the row is a plain byte
  // swap.
  EXPECT_FALSE(input.IsTransformReady());
  EXPECT_EQ(out[0], 30);
  // RowColorConverter defaults to ConvertRowColorSpace.
  EXPECT_EQ(RowColorConverter, &ConvertRowColorSpace);
}

TEST(RowColorSpace, ThroughTheProfilesWhenSwitchedOn) {
  const std::vector<Byte> srgb = SavedProfile(cmsCreate_sRGBProfile());
  TMXORVICC input, output;
  input.LoadFromBuffer(srgb.data(), Integer(srgb.size()));
  output.OpenDefaultSRGB();
  ASSERT_TRUE(output.IsValid());
  TRowColorProfiles profiles{&input, nullptr, [&] { return &output; }};
  // Set only after the ASSERTs above, so a failed assertion cannot leave the shared flag on; it is
  // cleared at the end.
  ColorManagementEnabled = true;
  Byte rgb[6] = {10, 128, 250, 0, 255, 0}, out[6] = {};
  ConvertRowColorSpace(rgb, rcRGB, out, rcBGR, 2, &profiles);
  EXPECT_TRUE(input.IsTransformReady());
  // sRGB to sRGB: the colours come back within the 16-bit round trip.
  const Byte expected[6] = {250, 128, 10, 0, 255, 0};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[i], expected[i], 1) << i;
  EXPECT_EQ(rgb[0], 10);  // the source row is read, not changed
  // Another layout replaces the cached transform; a profile that had one replaced is not used again.
  Byte gray[1] = {200}, grayOut[3] = {};
  // A gray source needs another transform on the same input profile, and building it replaces the
  // cached one.
  ConvertRowColorSpace(gray, rcGray, grayOut, rcBGR, 1, &profiles);
  EXPECT_TRUE(input.ReplacedTransform());
  Byte again[3];
  ConvertRowColorSpace(rgb, rcRGB, again, rcBGR, 1, &profiles);
  // 250 comes from the plain swap, as no transform is ready afterwards.
  EXPECT_EQ(again[0], 250);
  EXPECT_FALSE(input.IsTransformReady());
  // Rows to layouts other than 24-bit take the plain formulas.
  input.LoadFromBuffer(srgb.data(), Integer(srgb.size()));
  Byte cmyk[4];
  Byte bgr[3] = {0, 0, 255};
  ConvertRowColorSpace(bgr, rcBGR, cmyk, rcCMYK, 1, &profiles);
  // The CMYK row is filled by the formula, giving 255 in its fourth byte.
  EXPECT_EQ(cmyk[3], 255);
  ColorManagementEnabled = false;
}

TEST(RowColorSpace, DefaultProfileStandsInForAMissingOrInvalidInput) {
  const std::vector<Byte> srgb = SavedProfile(cmsCreate_sRGBProfile());
  TMXORVICC broken, fallback, output;
  const Byte junk[200] = {};
  // 200 zero bytes load but do not open, so the fallback in the second slot builds the transform
  // instead.
  broken.LoadFromBuffer(junk, 200);
  EXPECT_FALSE(broken.IsValid());
  fallback.LoadFromBuffer(srgb.data(), Integer(srgb.size()));
  output.OpenDefaultSRGB();
  TRowColorProfiles profiles{&broken, &fallback, [&] { return &output; }};
  ColorManagementEnabled = true;
  Byte rgb[3] = {1, 2, 3}, out[3];
  ConvertRowColorSpace(rgb, rcRGB, out, rcBGR, 1, &profiles);
  EXPECT_TRUE(fallback.IsTransformReady());
  ColorManagementEnabled = false;
}

TEST(ColorProfile, TextTagsAreReadInsideTheProfileOnly) {
  struct Case {
    const char* what;
    std::vector<Byte> bytes;
    std::string copyright, description;
  } cases[] = {
      {"both", TagProfile(400, {{"cprt", 200, 40, "(c) us"}, {"desc", 260, 60, "a profile"}}), "(c) us", "a profile"},
      {"a later tag replaces", TagProfile(400, {{"desc", 200, 40, "first"}, {"desc", 260, 40, "second"}}), "", "second"},
      {"desc of size 1000 is left", TagProfile(1400, {{"desc", 200, 1000, "long"}}), "", ""},
      {"cprt of size 1000 is left", TagProfile(1400, {{"cprt", 200, 1000, "long"}}), "", ""},
      {"a tag past the end stops the walk",
       TagProfile(400, {{"cprt", 200, 40, "kept"}, {"desc", 390, 40, "x"}, {"desc", 260, 20, "never"}}), "kept", ""},
      {"an unterminated text ends with its tag", TagProfile(300, {{"cprt", 280, 20, std::string(12, 'z')}}),
       std::string(12, 'z'), ""},
      {"a count past the table", TagProfile(140, {}, 500), "", ""},
      {"a negative count", TagProfile(400, {{"cprt", 200, 40, "no"}}, 0x80000000), "", ""},
      {"too short for a count", std::vector<Byte>(130, 1), "", ""},
  };
  for (const Case& c : cases) {
    TMXORVICC icc;
    // The library opens none of these forged profiles, yet their cprt and desc text is read by
    // walking the tag table. Tags 1000 bytes long are not read, and a tag beyond the data ends the
    // walk before later tags. Text without a terminator stops at its tag's end, 12 bytes from 288
    // to 300. A count negative as signed, past the table, or with fewer than 132 bytes to hold it
    // yields no text.
    icc.LoadFromBuffer(c.bytes.data(), Integer(c.bytes.size()));
    EXPECT_EQ(icc.Copyright(), c.copyright) << c.what;
    EXPECT_EQ(icc.Description(), c.description) << c.what;
    EXPECT_FALSE(icc.IsValid()) << c.what;
    // ProfileSize reports the loaded byte count even when the profile cannot be opened.
    EXPECT_EQ(icc.ProfileSize(), Integer(c.bytes.size()));
  }
}

TEST(ColorProfile, SaveAssignAndFree) {
  const std::vector<Byte> srgb = SavedProfile(cmsCreate_sRGBProfile());
  TMXORVICC a, b;
  a.LoadFromBuffer(srgb.data(), Integer(srgb.size()));
  // Assign copies the bytes, and the copy opens as a valid profile.
  b.Assign(a);
  EXPECT_TRUE(b.IsValid());
  TMemoryStream withSize, without;
  // With false the bytes follow a 4-byte size whose low two bytes, little-endian, hold the profile
  // length; with true they are written bare.
  b.SaveToStream(withSize, false);
  b.SaveToStream(without, true);
  ASSERT_EQ(withSize.Size(), Int64(srgb.size()) + 4);
  EXPECT_EQ(withSize.Memory()[0] | withSize.Memory()[1] << 8, Integer(srgb.size()));
  EXPECT_EQ(std::memcmp(without.Memory(), srgb.data(), srgb.size()), 0);
  // FreeProfile drops the bytes and the replaced-transform state.
  b.FreeProfile();
  EXPECT_FALSE(b.IsValid());
  EXPECT_EQ(b.ProfileSize(), 0);
  EXPECT_FALSE(b.ReplacedTransform());
}
