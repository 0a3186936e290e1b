/*
 * Tests the TIFF/Exif coder. WriteTiffExif turns a TTiffExif and a thumbnail into bytes, and
 * ReadTiffExif parses them back from a stream at a given offset. The tests round-trip text,
 * shorts, rationals and raw bytes across IFD0, Exif, Interop, GPS and IFD1, and read a hand-built
 * big-endian file. They also feed in corrupted and truncated copies to check that offsets and
 * counts are bounded and that a directory loop ends. ReadTiffImage then takes the thumbnail out of
 * IFD1.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/rtl/Streams.h"
#include "platform/tiff/TiffReader.h"
#include "platform/tiff/TiffWriter.h"

namespace {

// Wraps the bytes in an in-memory stream, so the reader sees them from position 0.
TStringStream Over(const std::vector<Byte>& Data) { return TStringStream(std::string(Data.begin(), Data.end())); }

void Put32(std::vector<Byte>& Data, std::size_t At, Cardinal V) {
  // Writes V little-endian at At, low byte first; At + 4 must not pass the end of Data.
  for (int i = 0; i < 4; ++i) Data[At + std::size_t(i)] = Byte(V >> (8 * i));
}

}  // namespace

TEST(TiffCoder, DirectoriesRoundTrip) {
  TTiffExif exif;
  exif.Ifd0.SetText(271, "Maker");
  exif.Ifd0.SetShorts(274, {6});
  exif.Ifd0.SetRationals(282, {299.5});
  // The extra true argument stores the value signed, and the read-back below expects -0.5.
  exif.Exif.SetRationals(37380, {-0.5}, true);
  exif.Exif.SetBytes(36864, ttUndefined, {'0', '2', '3', '0'});
  exif.Interop.SetText(1, "R98");
  exif.Gps.SetBytes(0, ttByte, {2, 2, 0, 0});
  exif.Ifd1.SetShorts(296, {2});
  std::vector<Byte> out;
  // These bytes become the IFD1 thumbnail data, which is read back below as a JPEG.
  WriteTiffExif(exif, {0xFF, 0xD8, 0xFF, 0xD9}, out);

  TStringStream s = Over(out);
  TTiffExif back;
  ASSERT_TRUE(ReadTiffExif(s, 0, back));
  std::string text;
  EXPECT_TRUE(back.Ifd0.GetText(271, text));
  EXPECT_EQ(text, "Maker");
  double real;
  EXPECT_TRUE(back.Ifd0.GetReal(282, real));
  EXPECT_DOUBLE_EQ(real, 299.5);
  EXPECT_TRUE(back.Exif.GetReal(37380, real));
  EXPECT_DOUBLE_EQ(real, -0.5);
  EXPECT_TRUE(back.Interop.GetText(1, text));
  EXPECT_EQ(text, "R98");
  Int64 v;
  EXPECT_TRUE(back.Gps.GetInteger(0, v, 1));
  EXPECT_EQ(v, 2);
  ASSERT_TRUE(back.HasIfd1);
  // Reads the thumbnail through the same stream, using the IFD1 that ReadTiffExif found; its bytes
  // must come back unchanged.
  const TTiffImage thumbnail = ReadTiffImage(s, 0, back.Ifd1, 400);
  EXPECT_EQ(thumbnail.Kind, TTiffImage::tiJpeg);
  EXPECT_EQ(thumbnail.Data, (std::vector<Byte>{0xFF, 0xD8, 0xFF, 0xD9}));
  // Fields in ascending tag order.
  for (std::size_t i = 1; i < back.Ifd0.Fields.size(); ++i) EXPECT_LT(back.Ifd0.Fields[i - 1].Tag, back.Ifd0.Fields[i].Tag);
}

TEST(TiffCoder, BigEndianValuesAreTurnedAround) {
  // MM, one directory at 8 with two fields: Orientation 3 (inline) and XResolution 72/1 at 38.
  std::vector<Byte> data = {'M', 'M', 0, 42, 0, 0, 0, 8,  0, 2,                                   //
                            1, 0x12, 0, 3, 0, 0, 0, 1, 0, 3, 0, 0,                                //
                            1, 0x1A, 0, 5, 0, 0, 0, 1, 0, 0, 0, 38,                               //
                            0, 0, 0, 0, 0, 0, 0, 72, 0, 0, 0, 1};
  TStringStream s = Over(data);
  TTiffExif exif;
  ASSERT_TRUE(ReadTiffExif(s, 0, exif));
  EXPECT_TRUE(exif.BigEndian);
  Int64 orientation;
  ASSERT_TRUE(exif.Ifd0.GetInteger(274, orientation));
  EXPECT_EQ(orientation, 3);
  double x;
  ASSERT_TRUE(exif.Ifd0.GetReal(282, x));
  // 72/1 gives exactly 72.0, so a plain EXPECT_EQ is enough here.
  EXPECT_EQ(x, 72);
}

TEST(TiffCoder, HostileOffsetsAndCountsAreCheckedAgainstTheData) {
  TTiffExif exif;
  exif.Ifd0.SetText(271, "A longer maker name");
  exif.Exif.SetShorts(41986, {1});
  std::vector<Byte> good;
  WriteTiffExif(exif, {1, 2, 3, 4, 5}, good);

  // Every 32-bit word of the structure made huge in turn, and every byte cut off in turn.
  for (std::size_t at = 4; at + 4 <= good.size(); at += 2) {
    std::vector<Byte> bad = good;
    // Stepping by 2 puts 0xFFFFFFF0 over each 32-bit field in turn; there are no expectations, so
    // reading only has to return without crashing or hanging.
    Put32(bad, at, 0xFFFFFFF0u);
    TStringStream s = Over(bad);
    TTiffExif back;
    ReadTiffExif(s, 0, back);
    // IFD1 is followed only if the damaged data still leads to it.
    if (back.HasIfd1) ReadTiffImage(s, 0, back.Ifd1, 400);
  }
  for (std::size_t n = 0; n < good.size(); ++n) {
    std::vector<Byte> cut(good.begin(), good.begin() + std::ptrdiff_t(n));
    TStringStream s = Over(cut);
    TTiffExif back;
    const bool ok = ReadTiffExif(s, 0, back);
    // Fewer than 8 bytes cannot hold the byte order, the 42 and the first directory offset, so
    // only those cuts must fail; longer cuts may still succeed in part.
    if (n < 8) {
      EXPECT_FALSE(ok);
    }
  }

  // A directory that points back at itself is read once.
  std::vector<Byte> loop = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x69, 0x87, 4, 0, 1, 0, 0, 0, 8, 0, 0, 0, 8, 0, 0, 0};
  TStringStream s = Over(loop);
  TTiffExif back;
  // Reading succeeds, but the Exif pointer that leads back to its own directory yields no Exif
  // fields and no next directory.
  EXPECT_TRUE(ReadTiffExif(s, 0, back));
  EXPECT_TRUE(back.Exif.Empty());
  EXPECT_FALSE(back.HasIfd1);

  // 43 in place of 42 is not classic TIFF, so the header is refused.
  TStringStream notTiff = Over({'I', 'I', 43, 0, 8, 0, 0, 0});
  EXPECT_FALSE(ReadTiffExif(notTiff, 0, back));
}
