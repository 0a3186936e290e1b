/*
 * Checks the EXIF, XMP and embedded-TIFF paths of the metadata layer by building blocks from
 * parameter records, reading them back with both the engine's parser and a plain TIFF reader, and
 * comparing. ReadBlock strips the six-byte EXIF identifier so the TIFF structure can be inspected
 * directly, and Checker paints a pattern of 4-pixel squares used as a thumbnail. The round trips
 * cover text, rational, GPS and maker-note fields, orientation values and thumbnail size limits.
 * They also cover XMP markers, the header search in foreign files and the pixel moves of every
 * EXIF orientation.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/formats/jpeg/JpegExif.h"
#include "engine/metadata/ExifBlock.h"
#include "engine/metadata/ExifOrientation.h"
#include "engine/metadata/IOParams.h"
#include "platform/tiff/TiffReader.h"
#include "platform/tiff/TiffWriter.h"
#include "tests/engine/support/IOTestSupport.h"

namespace {

TTiffExif ReadBlock(const std::vector<Byte>& Block) {
  // The TIFF header and its offsets start after the six-byte identifier, so the stream begins at
  // byte 6 and the reader at offset 0.
  TMXORVMemStream tiff(Block.data() + 6, Int64(Block.size()) - 6);
  TTiffExif exif;
  EXPECT_TRUE(ReadTiffExif(tiff, 0, exif));
  return exif;
}

void Checker(TMXORVBitmap& B, Integer W, Integer H) {
  B.Allocate(W, H, ie24RGB);
  for (Integer y = 0; y < H; ++y)
    for (Integer x = 0; x < W; ++x)
      reinterpret_cast<TRGB*>(B.Scanline(y))[x] = ((x / 4 + y / 4) % 2) ? MakeRGB(250, 250, 250) : MakeRGB(10, 10, 10);
}

}  // namespace

TEST(Exif, HeaderRecognition) {
  EXPECT_TRUE(IsExifHeader("Exif\0\0", 6));
  // Only the first five bytes are compared; the sixth may be anything.
  EXPECT_TRUE(IsExifHeader("Exif\0X", 6));
  EXPECT_FALSE(IsExifHeader("Exifx\0", 6));
  EXPECT_FALSE(IsExifHeader("Exi", 3));  // too short to hold the header
  TIOParamsVals r(nullptr);
  // A block too short for the header, or with another identifier, is refused and leaves
  // ExifPresent unset.
  EXPECT_FALSE(ParseExifBlock("Exif\0", 5, r));
  EXPECT_FALSE(ParseExifBlock("JFIF\0\0II*\0", 10, r));
  EXPECT_FALSE(r.ExifPresent);
}

TEST(Exif, FieldsSurviveARoundTrip) {
  TIOParamsVals a(nullptr);
  a.ExifImageDescription = "A view";
  a.ExifMake = "Maker";
  a.ExifModel = "M1";
  a.SetTiffOrientation(6);
  a.ExifXResolution = 299.9;
  a.ExifYResolution = 150;
  a.ExifResolutionUnit = 3;
  a.ExifSoftware = "Marlox Pixolen";
  a.ExifDateTime = "2024:01:02 03:04:05";
  a.SetExifIsoSpeed(0, 400);
  a.ExifExposureTime = 0.004;
  a.ExifFNumber = 2.8;
  a.ExifExposureBiasValue = -0.5;
  a.ExifVersion = "0230";
  a.ExifUserComment = "gr\xc3\xbc\xc3\x9f";
  a.ExifXPTitle = "Titel \xe2\x82\xac";
  a.ExifExposureMode = 0;
  a.ExifDigitalZoomRatio = 1.5;
  a.ExifGPSLatitudeRef = "N";
  a.ExifGPSLatitude = {48, 8, 30.5};
  a.ExifGPSVersionID = "2.2.0.0";
  a.ExifGPSAltitudeRef = 1;
  a.ExifMakerNote.Stream->Write("\x01\x00\x0A\x00\x03\x00\x01\x00\x00\x00\x07\x00\x00\x00", 14);
  std::vector<Byte> block;
  // The image size is passed apart from the record, and the exiftool validation checks the block
  // against the same 640 x 480.
  BuildExifBlock(a, 640, 480, block);
  ASSERT_TRUE(IsExifHeader(block.data(), Integer(block.size())));
  EXPECT_EQ(ExiftoolValidation(block, 640, 480), "OK");

  // XResolution is written truncated over 1 and ResolutionUnit always as inches.
  const TTiffExif exif = ReadBlock(block);
  EXPECT_FALSE(exif.HasIfd1);
  const TTiffField* x = exif.Ifd0.Find(282);
  ASSERT_NE(x, nullptr);
  // Tag 282 is XResolution: 43 + 1 * 256 = 299 over 1, little-endian, so 299.9 has lost its
  // fraction.
  EXPECT_EQ(x->Data, (std::vector<Byte>{43, 1, 0, 0, 1, 0, 0, 0}));
  Int64 unit;
  // Tag 296 reads 2 although the record asked for 3.
  ASSERT_TRUE(exif.Ifd0.GetInteger(296, unit));
  EXPECT_EQ(unit, 2);

  TIOParamsVals b(nullptr);
  ASSERT_TRUE(ParseExifBlock(block.data(), Integer(block.size()), b));
  EXPECT_TRUE(b.ExifPresent);
  EXPECT_EQ(b.ExifImageDescription, "A view");
  EXPECT_EQ(b.ExifMake, "Maker");
  EXPECT_EQ(b.ExifOrientation, 6);
  EXPECT_EQ(b.TiffOrientation, 6);
  // Reading back fills DpiX and DpiY from the resolution tags as well as the Exif fields, and the
  // orientation into both orientation fields.
  EXPECT_EQ(b.DpiX, 299);
  EXPECT_EQ(b.ExifXResolution, 299);
  EXPECT_EQ(b.DpiY, 150);
  EXPECT_EQ(b.ExifResolutionUnit, 2);
  EXPECT_EQ(b.ExifSoftware, "Marlox Pixolen");
  EXPECT_EQ(b.ExifDateTime, "2024:01:02 03:04:05");
  EXPECT_EQ(b.GetExifIsoSpeed(0), 400);
  EXPECT_NEAR(b.ExifExposureTime, 0.004, 1e-9);
  EXPECT_NEAR(b.ExifFNumber, 2.8, 1e-9);
  EXPECT_NEAR(b.ExifExposureBiasValue, -0.5, 1e-9);
  EXPECT_EQ(b.ExifVersion, "0230");
  EXPECT_EQ(b.ExifUserComment, "gr\xc3\xbc\xc3\x9f");
  EXPECT_EQ(b.ExifXPTitle, "Titel \xe2\x82\xac");
  EXPECT_EQ(b.ExifExposureMode, 0);
  EXPECT_EQ(b.ExifWhiteBalance, -1);  // absent
  EXPECT_NEAR(b.ExifDigitalZoomRatio, 1.5, 1e-9);
  EXPECT_EQ(b.ExifGPSLatitudeRef, "N");
  EXPECT_NEAR(b.ExifGPSLatitude[2], 30.5, 1e-9);
  EXPECT_EQ(b.ExifGPSVersionID, "2.2.0.0");
  EXPECT_EQ(b.ExifGPSAltitudeRef, 1);
  // The 14 maker-note bytes form a one-entry directory (tag 10, type 3, count 1, value 7) that
  // comes back as a parsed entry.
  EXPECT_EQ(b.ExifMakerNote.EntryCount(), 1);
  EXPECT_EQ(b.ExifMakerNote.Entries[0].Tag, 10);
  EXPECT_EQ(b.ExifMakerNote.Entries[0].Value, 7u);
  // With no thumbnail in the block the parser still creates the bitmap, empty.
  ASSERT_TRUE(b.ExifThumbnail);
  EXPECT_TRUE(b.ExifThumbnail->IsEmpty());
}

// Orientation is written only with one of EXIF's values, 1 to 8: a record whose orientation is
// 0 (a file that gave none) or out of range gets a block without it, which exiftool accepts.
TEST(Exif, OrientationOnlyWithAValueExifKnows) {
  for (const Integer orientation : {1, 6, 8, 0, 9, -1}) {
    SCOPED_TRACE(orientation);
    TIOParamsVals a(nullptr);
    a.SetTiffOrientation(orientation);
    std::vector<Byte> block;
    BuildExifBlock(a, 64, 48, block);
    EXPECT_EQ(ExiftoolValidation(block, 64, 48), "OK");
    // Tag 274 is the orientation; it is present only for 1 to 8 and then carries the value
    // unchanged.
    const bool valid = orientation >= 1 && orientation <= 8;
    Int64 written = 0;
    EXPECT_EQ(ReadBlock(block).Ifd0.GetInteger(274, written), valid);
    if (valid) {
      EXPECT_EQ(written, orientation);
    }
  }
}

TEST(Exif, ThumbnailIsTheFirstDirectoryUpTo400Pixels) {
  // Both sizes write a second directory, but the reader drops a thumbnail wider than 400 pixels
  // and leaves the bitmap empty.
  for (Integer side : {64, 401}) {
    TIOParamsVals a(nullptr);
    a.ExifThumbnail = std::make_unique<TMXORVBitmap>();
    Checker(*a.ExifThumbnail, side, 48);
    std::vector<Byte> block;
    BuildExifBlock(a, 640, 480, block);
    EXPECT_TRUE(ReadBlock(block).HasIfd1);
    EXPECT_EQ(ExiftoolValidation(block, 640, 480), "OK");
    TIOParamsVals b(nullptr);
    ASSERT_TRUE(ParseExifBlock(block.data(), Integer(block.size()), b));
    if (side > 400) {
      EXPECT_TRUE(b.ExifThumbnail->IsEmpty());
      continue;
    }
    ASSERT_EQ(b.ExifThumbnail->Width(), side);
    // The checks allow 12 levels of drift on the light square at (5,1) and up to 22 on the dark
    // one at (1,1).
    EXPECT_LE(std::abs(PixelRGBA(*b.ExifThumbnail, 5, 1)[0] - 250), 12);
    EXPECT_LE(PixelRGBA(*b.ExifThumbnail, 1, 1)[0], 22);
  }
}

TEST(Exif, XmpPackets) {
  // The 29 identifier bytes alone hold an empty packet, which is reported as none.
  std::vector<Byte> payload(XmpIdentifier, XmpIdentifier + 29);
  TIOParamsVals r(nullptr);
  EXPECT_EQ(FindXmpPacket(payload.data(), 29), nullptr);
  EXPECT_FALSE(ReadXmpMarker(payload.data(), 29, r));
  // One more byte makes a one-byte packet.
  payload.push_back('x');
  ASSERT_TRUE(ReadXmpMarker(payload.data(), 30, r));
  EXPECT_EQ(r.XmpPacket, "x");

  r.XmpPacket = "<x:xmpmeta>\xc3\xa9</x:xmpmeta>";
  std::vector<Byte> built;
  BuildXmpMarker(r, built);
  // A built marker is the identifier followed by the packet bytes unchanged, so the multibyte
  // UTF-8 character survives.
  EXPECT_EQ(built.size(), 29 + r.XmpPacket.size());
  TIOParamsVals back(nullptr);
  ASSERT_TRUE(ReadXmpMarker(built.data(), Integer(built.size()), back));
  EXPECT_EQ(back.XmpPacket, r.XmpPacket);
  EXPECT_EQ(FindXmpPacket("http://ns.adobe.com/xmp/1.0/\0abc", 32), nullptr);  // differs in the first 24
}

TEST(Exif, EmbeddedTiffHeaderSearch) {
  std::vector<Byte> data(300, 0x20);
  // A byte-order mark with 42 counts only when its first directory offset lies inside the data;
  // 0xFFFF does not, so the header at 10 is skipped.
  const Byte bad[] = {'I', 'I', 42, 0, 0xFF, 0xFF, 0, 0};  // first directory beyond the data
  const Byte good[] = {'M', 'M', 0, 42, 0, 0, 0, 8};
  std::copy(std::begin(bad), std::end(bad), data.begin() + 10);
  std::copy(std::begin(good), std::end(good), data.begin() + 40);
  TMXORVMemStream s(data.data(), Int64(data.size()));
  s.SetPosition(5);
  // The result counts from the current position, 40 - 5 = 35, and the position is put back to 5.
  EXPECT_EQ(FindEmbeddedTiffHeader(s), 35);
  EXPECT_EQ(s.Position(), 5);
  s.SetPosition(40);
  EXPECT_EQ(FindEmbeddedTiffHeader(s), 0);
  s.SetPosition(100);
  // From 100 on only filler bytes remain, giving -1.
  EXPECT_EQ(FindEmbeddedTiffHeader(s), -1);
  EXPECT_EQ(s.Position(), 100);
}

TEST(Exif, FieldsAndThumbnailOfAnEmbeddedTiff) {
  // A camera-like TIFF: 0th directory with Make and an uncompressed 4 x 2 RGB image.
  TTiffExif exif;
  exif.Ifd0.SetText(271, "CamCo");
  exif.Ifd0.SetLongs(256, {4});
  exif.Ifd0.SetLongs(257, {2});
  exif.Ifd0.SetShorts(258, {8, 8, 8});
  exif.Ifd0.SetShorts(259, {1});
  exif.Ifd0.SetShorts(262, {2});
  exif.Ifd0.SetShorts(277, {3});
  exif.Ifd0.SetLongs(279, {24});
  exif.Ifd0.SetLongs(273, {0});
  std::vector<Byte> tiff;
  // The first write only measures the structure; its length becomes the strip offset, and the
  // second write keeps that length.
  WriteTiffExif(exif, {}, tiff);
  // The pixels follow the structure; the strip offset has the same size whatever its value.
  exif.Ifd0.SetLongs(273, {Cardinal(tiff.size())});
  WriteTiffExif(exif, {}, tiff);
  // Strip byte i is 10 * i, so pixel (1,1), bytes 15 to 17, reads 150, 160, 170.
  for (int i = 0; i < 24; ++i) tiff.push_back(Byte(10 * i));

  std::vector<Byte> file = {'R', 'A', 'W', '!'};
  file.insert(file.end(), tiff.begin(), tiff.end());
  TMXORVMemStream s(file.data(), Int64(file.size()));
  // Four foreign bytes put the TIFF at offset 4, where the reader starts; it must leave the stream
  // there afterwards.
  s.SetPosition(4);
  TIOParamsVals r(nullptr);
  EXPECT_TRUE(ReadExifFromEmbeddedTiff(s, r));
  EXPECT_EQ(s.Position(), 4);
  EXPECT_TRUE(r.ExifPresent);
  EXPECT_EQ(r.ExifMake, "CamCo");
  ASSERT_EQ(r.ExifThumbnail->Width(), 4);
  // The thumbnail reads back as RGBA with alpha 255.
  EXPECT_EQ(PixelRGBA(*r.ExifThumbnail, 1, 1), (std::array<Byte, 4>{150, 160, 170, 255}));
}

TEST(ExifOrientation, EveryValueMovesPixelsWhereExifSays) {
  // A 3 x 2 picture whose pixels are numbered 1..6; the expected rows read as shown upright.
  struct Case {
    Integer orientation, w, h;
    std::vector<Byte> pixels;
  };
  const Case cases[] = {{1, 3, 2, {1, 2, 3, 4, 5, 6}}, {2, 3, 2, {3, 2, 1, 6, 5, 4}}, {3, 3, 2, {6, 5, 4, 3, 2, 1}},
                        {4, 3, 2, {4, 5, 6, 1, 2, 3}}, {5, 2, 3, {1, 4, 2, 5, 3, 6}}, {6, 2, 3, {4, 1, 5, 2, 6, 3}},
                        {7, 2, 3, {6, 3, 5, 2, 4, 1}}, {8, 2, 3, {3, 6, 2, 5, 1, 4}}, {9, 3, 2, {1, 2, 3, 4, 5, 6}}};
  for (const Case& c : cases) {
    TMXORVBitmap b;
    // Pixel i sits at row i / 3, column i % 3; only pixel 1 gets alpha 99, so the alpha check
    // traces where it moved.
    b.Allocate(3, 2, ie8g);
    for (Integer i = 0; i < 6; ++i) b.Scanline(i / 3)[i % 3] = Byte(i + 1);
    b.GetAlphaChannel()->Scanline(0)[0] = 99;
    // Orientations 5 to 8 swap width and height; 9 lies outside EXIF's range and leaves the
    // picture as it was.
    ApplyExifOrientation(b, c.orientation);
    ASSERT_EQ(b.Width(), c.w) << c.orientation;
    ASSERT_EQ(b.Height(), c.h);
    std::vector<Byte> got;
    for (Integer y = 0; y < c.h; ++y)
      for (Integer x = 0; x < c.w; ++x) got.push_back(b.Scanline(y)[x]);
    EXPECT_EQ(got, c.pixels) << c.orientation;
    // The alpha channel follows pixel 1.
    for (Integer y = 0; y < c.h; ++y)
      for (Integer x = 0; x < c.w; ++x) EXPECT_EQ(b.AlphaChannel()->Scanline(y)[x] == 99, b.Scanline(y)[x] == 1);
  }
  TMXORVBitmap bits;
  // A 1-bit row packs pixels from the high bit down, so 9 pixels take 2 bytes per row.
  bits.Allocate(9, 2, ie1g);
  bits.Fill(0);
  bits.Scanline(0)[0] = 0x80;  // the top-left pixel white
  ApplyExifOrientation(bits, 6);
  // Rotating 9 x 2 by orientation 6 gives 2 x 9.
  EXPECT_EQ(bits.Width(), 2);
  EXPECT_EQ(bits.Scanline(0)[0], 0x40);  // now top right
}
