// The WBMP reader and writer against netpbm and ImageMagick (Pillow has no WBMP): their files,
// widths whose multi-byte integers take one and two bytes, a three-byte one, and the writer's
// files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "tests/engine/formats/PictureReferences.h"
#include "tests/engine/formats/RasterFormatsSupport.h"
#include "tests/engine/support/IOTestSupport.h"
#include "tests/engine/support/PictureSupport.h"
#include "tests/support/TestSupport.h"

TEST(WbmpFiles, FilesOfOtherProgramsDecodeAsTheyDecodeThem) {
  TempDir dir;
  const std::string pbm = dir.File("src.pbm"), wbmp = dir.File("a.wbmp");
  // Widths of one-byte (127) and two-byte (128, 300, 16000) integers.
  for (Integer width : {127, 128, 300, 16000}) {
    SCOPED_TRACE(width);
    Shell("pbmmake -gray " + std::to_string(width) + " 3 > '" + pbm + "'");
    for (const std::string maker : {"netpbm", "ImageMagick"}) {
      SCOPED_TRACE(maker);
      if (maker == "netpbm")
        Shell("pbmtowbmp '" + pbm + "' > '" + wbmp + "'");
      else
        Magick({pbm, "wbmp:" + wbmp});
      TReadTarget read;
      ReadRaster(TRaster::Wbmp, ReadFileBytes(wbmp), read);
      ASSERT_EQ(read.Aborting, 0);
      EXPECT_EQ(read.Bitmap.PixelFormat(), ie1g);
      EXPECT_EQ(read.Params.Width, width);
      EXPECT_EQ(read.Params.Height, 3);
      EXPECT_EQ(read.Params.BitsPerSample, 1);
      EXPECT_EQ(read.Params.SamplesPerPixel, 1);
      EXPECT_EQ(MaxRgbaDifference(read.Bitmap, NetpbmPicture({"wbmptopbm", wbmp}), false), 0);
      EXPECT_EQ(MaxRgbaDifference(read.Bitmap, MagickPicture(wbmp, width, 3), false), 0);
    }
  }
}

TEST(WbmpReader, AWidthOfThreeBytesIsRead) {
  // netpbm writes no more than two bytes of a width and reads no more, ImageMagick's policy
  // refuses pictures wider than 16000: a file built here, 16400 (1, 0, 16 in groups of seven
  // bits) by 2, its rows of bytes 0, 1, 2... and 255, 254, 253...
  const Integer width = 16400, rowBytes = width / 8;
  std::vector<Byte> file = {0, 0, 0x81, 0x80, 0x10, 2};
  for (Integer i = 0; i < rowBytes; ++i) file.push_back(Byte(i));
  for (Integer i = 0; i < rowBytes; ++i) file.push_back(Byte(255 - i));
  TReadTarget read;
  ReadRaster(TRaster::Wbmp, file, read);
  ASSERT_EQ(read.Aborting, 0);
  ASSERT_EQ(read.Bitmap.Width(), width);
  ASSERT_EQ(read.Bitmap.Height(), 2);
  EXPECT_EQ(std::vector<Byte>(read.Bitmap.Scanline(0), read.Bitmap.Scanline(0) + rowBytes),
            std::vector<Byte>(file.begin() + 6, file.begin() + 6 + rowBytes));
  EXPECT_EQ(std::vector<Byte>(read.Bitmap.Scanline(1), read.Bitmap.Scanline(1) + rowBytes),
            std::vector<Byte>(file.begin() + 6 + rowBytes, file.end()));
}

TEST(WbmpFiles, OtherProgramsReadWhatTheWriterWrites) {
  TempDir dir;
  auto mono = NoisePicture(130, 4, ie1g);
  auto colour = SmoothPicture(19, 5, ie24RGB);
  TMXORVBitmap oneDark(9, 3, ie24RGB), oneLight(9, 3, ie24RGB);
  oneDark.Fill(RGB(200, 0, 0));
  oneLight.Fill(RGB(255, 255, 0));
  const struct {
    const char* Name;
    TMXORVBitmap* Picture;
    int Level;  // when set, every pixel's
  } cases[] = {{"black and white", mono.get(), -1},
               {"colours", colour.get(), -1},
               // One colour is black or white by its brightness.
               {"one dark colour", &oneDark, 0},
               {"one light colour", &oneLight, 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMXORVBitmap* picture = c.Picture;
    TIOParamsVals params(nullptr);
    Byte aborting = 0;
    const std::vector<Byte> file = WriteRaster(TRaster::Wbmp, *picture, params, &aborting);
    ASSERT_EQ(aborting, 0);
    const std::string path = dir.File("written.wbmp");
    WriteFileBytes(path, file);
    TReadTarget read;
    ReadRaster(TRaster::Wbmp, file, read);
    ASSERT_EQ(read.Aborting, 0);
    const Integer w = picture->Width(), h = picture->Height();
    EXPECT_EQ(MaxRgbaDifference(read.Bitmap, NetpbmPicture({"wbmptopbm", path}), false), 0);
    EXPECT_EQ(MaxRgbaDifference(read.Bitmap, MagickPicture(path, w, h), false), 0);
    if (c.Level >= 0) {
      EXPECT_EQ(PixelBytes(read.Bitmap), std::vector<Byte>(std::size_t(w * h), Byte(c.Level)));
      continue;
    }
    // Black and white as the bitmap's own conversion makes it.
    TMXORVBitmap expected;
    expected.Assign(picture);
    expected.SetPixelFormat(ie1g);
    EXPECT_EQ(PixelBytes(read.Bitmap), PixelBytes(expected));
  }
  // The header of a 130 x 4 picture: type 0, fixed byte 0, 130 in two bytes, 4 in one.
  TIOParamsVals params(nullptr);
  const std::vector<Byte> file = WriteRaster(TRaster::Wbmp, *mono, params);
  EXPECT_EQ(std::vector<Byte>(file.begin(), file.begin() + 5), (std::vector<Byte>{0, 0, 0x81, 0x02, 4}));
}
