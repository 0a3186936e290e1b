/*
 * Tests the JPEG writer by decoding its output with libjpeg and by reading it back with exiftool.
 * The tests cover colour spaces, quality, progressive mode, JFIF density, the order of saved
 * markers, exactly one EXIF block per file, pixel-format conversion, and save failures. Save
 * drives SaveJpeg into a memory stream. TShortStream makes writes come up short after a byte
 * limit. HandMadeExif builds EXIF payloads for source files. ExifBlocks counts the APP1 markers
 * that libjpeg reports holding an EXIF header.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/ColorSpaces.h"
#include "engine/formats/jpeg/JpegAdapter.h"
#include "engine/formats/jpeg/JpegExif.h"
#include "engine/formats/jpeg/JpegWriter.h"
#include "engine/io/CoreMK.h"
#include "engine/metadata/ExifBlock.h"
#include "platform/rtl/Files.h"
#include "tests/engine/support/IOTestSupport.h"

namespace {

std::vector<Byte> Save(TMXORVBitmap& Bitmap, TIOParamsVals& Params, TAbortingByte* Aborting = nullptr) {
  TMemoryStream stream;
  TAbortingByte own{0};
  TMXORVProgressRec progress;
  // The local flag stands in when the caller passes none, so SaveJpeg always has an Aborting byte
  // to set; a caller that passes its own can inspect it afterwards.
  progress.Aborting = Aborting ? Aborting : &own;
  SaveJpeg(stream, Bitmap, Params, progress);
  return std::vector<Byte>(stream.Memory(), stream.Memory() + stream.Size());
}

// A stream that takes at most Limit bytes in all.
class TShortStream : public TMemoryStream {
 public:
  explicit TShortStream(Int64 Limit) : limit_(Limit) {}
  Int64 Write(const void* Buffer, Int64 Count) override {
    // Accepts only what still fits under the limit: with limit 1000, size 990 and count 50 it
    // writes 10 and returns 10; once full it returns 0, which the pixel-format test expects to end
    // the save with Aborting set.
    const Int64 n = std::clamp<Int64>(limit_ - Size(), 0, Count);
    return TMemoryStream::Write(Buffer, n);
  }

 private:
  Int64 limit_;
};

std::string RunCommand(const std::string& Command) {
  std::string out;
  // Captures the command's standard output; if the pipe cannot be opened the result is empty, so
  // the exiftool expectations fail instead of crashing.
  std::FILE* pipe = popen(Command.c_str(), "r");
  if (!pipe) return out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
  pclose(pipe);
  return out;
}

// An EXIF APP1 payload made by hand: "Exif", two zero bytes and a little-endian TIFF structure
// whose 0th directory holds Orientation (when not -1) and Software.
std::vector<Byte> HandMadeExif(const std::string& Software, int Orientation = -1) {
  // "Exif", two zeros, then the TIFF header: "II" for little-endian, 42, and offset 8 to the 0th
  // directory, counted from the 'I' at index 6.
  std::vector<Byte> b = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0};
  auto put16 = [&b](unsigned v) { b.insert(b.end(), {Byte(v), Byte(v >> 8)}); };
  // Writes the low half first, keeping the whole structure little-endian.
  auto put32 = [&](unsigned v) { put16(v & 0xFFFF), put16(v >> 16); };
  // The directory's entry count, which also fixes where the Software text lands.
  const unsigned count = Orientation >= 0 ? 2 : 1;
  put16(count);
  if (Orientation >= 0) {
    // Tag 274 of type SHORT with count 1 fits in the 4-byte value field, so the value is stored
    // there padded with a zero half.
    put16(274), put16(3), put32(1);  // SHORT, inline
    put16(unsigned(Orientation)), put16(0);
  }
  // Tag 305 of type ASCII; the count includes the terminating zero pushed at the end.
  put16(305), put16(2), put32(unsigned(Software.size() + 1));
  // The text offset is counted from the TIFF header: 8 header bytes, 2 for the count, 12 per entry
  // and 4 for the next-directory link. With Orientation this is 8+2+24+4 = 38.
  put32(8 + 2 + 12 * count + 4);  // the text follows the directory
  // A zero next-directory link, so the 0th directory is the only one.
  put32(0);
  b.insert(b.end(), Software.begin(), Software.end());
  b.push_back(0);
  return b;
}

// The APP1 markers of a JPEG that hold an EXIF block, as libjpeg reads them.
int ExifBlocks(const std::vector<Byte>& Jpeg) {
  TRefImage image;
  TRefJpegInfo info;
  EXPECT_TRUE(RefDecodeJpeg(Jpeg, image, info));
  int n = 0;
  // The XMP APP1 payloads also use code 0xE1, so only those passing IsExifHeader are counted.
  for (const auto& [code, data] : info.Markers) n += code == 0xE1 && IsExifHeader(data.data(), Integer(data.size()));
  return n;
}

}  // namespace

TEST(JpegWriter, ColourSpacesQualitiesAndProgressionReadBackByLibjpeg) {
  struct Case {
    TMXORVJpegColorSpace space;
    int quality;
    bool progressive;
    int components, colorSpace;
    bool jfif, adobe;
  };
  // Each row gives the writer's setting and what libjpeg should report: component count, libjpeg
  // colour space, and whether JFIF and Adobe markers appear.
  const Case cases[] = {
      {jcYCbCr, 85, false, 3, JCS_YCbCr, true, false}, {jcYCbCr, 10, true, 3, JCS_YCbCr, true, false},
      {jcRGB, 100, false, 3, JCS_RGB, false, true},    {jcGray, 50, false, 1, JCS_GRAYSCALE, true, false},
      {jcCMYK, 90, false, 4, JCS_CMYK, true, true},    {jcYCbCrK, 75, true, 4, JCS_YCCK, false, true},
  };
  TMXORVBitmap picture;
  FillTestPicture(picture, 64, 48);
  for (const Case& c : cases) {
    TIOParamsVals params(nullptr);
    params.JpegColorSpace = c.space;
    params.JpegQuality = c.quality;
    params.JpegProgressive = c.progressive;
    params.DpiX = 150;
    params.DpiY = 75;
    TAbortingByte aborting{0};
    const std::vector<Byte> jpeg = Save(picture, params, &aborting);
    EXPECT_EQ(aborting, 0);
    TRefImage ours;
    TRefJpegInfo info;
    ASSERT_TRUE(RefDecodeJpeg(jpeg, ours, info)) << int(c.space);
    EXPECT_EQ(info.Components, c.components) << int(c.space);
    EXPECT_EQ(info.ColorSpace, c.colorSpace);
    EXPECT_EQ(info.Progressive, c.progressive);
    EXPECT_EQ(info.SawJfif, c.jfif) << int(c.space);
    EXPECT_EQ(info.SawAdobe, c.adobe) << int(c.space);
    // Density lives in the JFIF header, so it is checked only where that header is expected; unit
    // 1 is dots per inch.
    if (c.jfif) {
      EXPECT_EQ(info.DensityUnit, 1);
      EXPECT_EQ(info.XDensity, 150);
      EXPECT_EQ(info.YDensity, 75);
    }
    ASSERT_FALSE(info.QuantTable0.empty());
    // Even at quality 10 every entry stays at most 255, as 8-bit baseline tables require.
    EXPECT_LE(*std::max_element(info.QuantTable0.begin(), info.QuantTable0.end()), 255);  // baseline tables

    // libjpeg compressing the same picture with the same settings decodes to the same pixels.
    TJpegRecipe recipe;
    recipe.Width = 64;
    recipe.Height = 48;
    recipe.Quality = c.quality;
    recipe.Progressive = c.progressive;
    recipe.OutColorSpace = c.colorSpace;
    recipe.WriteJfif = c.jfif;
    // For four components the reference encoder is fed CMYK bytes from RGBToCMYK per pixel of the
    // same scanlines. Pixel equality at 151 then covers the writer's four-component data as well.
    if (c.components == 4) {
      recipe.InputComponents = 4;
      recipe.InColorSpace = JCS_CMYK;
      for (Integer y = 0; y < 48; ++y)
        for (Integer x = 0; x < 64; ++x) {
          const TCMYK k = RGBToCMYK(reinterpret_cast<const TRGB*>(picture.Scanline(y))[x]);
          recipe.Rows.insert(recipe.Rows.end(), {k.C, k.M, k.Y, k.K});
        }
    } else {
      recipe.Rows = TestPictureRGB(64, 48);
    }
    TRefImage theirs;
    TRefJpegInfo theirInfo;
    ASSERT_TRUE(RefDecodeJpeg(RefEncodeJpeg(recipe), theirs, theirInfo));
    // The comparison is exact: identical input and settings should quantize identically, so any
    // difference in the pixels is a difference in the writer's output.
    EXPECT_EQ(ours.Pixels, theirs.Pixels) << int(c.space) << " q" << c.quality;
  }
}

TEST(JpegWriter, ExportCarriesSoftwareAndResolutionForExiftool) {
  TempDir dir;
  TMxOrvkCoreMK io(nullptr);
  FillTestPicture(*io.Bitmap(), 40, 30);
  TIOParamsVals& p = io.Params();
  p.JpegQuality = 90;
  p.SetDpiX(200);
  p.SetDpiY(200);
  p.ExifPresent = 1;
  p.ExifSoftware = "Marlox Pixolen";
  const std::string file = dir.File("export.jpg");
  io.SaveToFileJPEG(file);
  ASSERT_EQ(io.Aborting(), 0);
  // -s3 prints bare values one per line in the order asked, so the expected string depends on that
  // order.
  const std::string out = RunCommand("exiftool -s3 -EXIF:Software -EXIF:XResolution -EXIF:YResolution -EXIF:ResolutionUnit '" + file + "'");
  EXPECT_EQ(out, "Marlox Pixolen\n200\n200\ninches\n");
  const std::string jfif = RunCommand("exiftool -s3 -JFIF:XResolution -JFIF:ResolutionUnit '" + file + "'");
  EXPECT_EQ(jfif, "200\ninches\n");
  // The block holds what the EXIF standard requires of a JPEG file, the picture's size among it.
  EXPECT_EQ(ExiftoolValidation(file), "OK");
  EXPECT_EQ(RunCommand("exiftool -s3 -ExifIFD:ExifVersion -ExifImageWidth -ExifImageHeight '" + file + "'"),
            "0230\n40\n30\n");
  EXPECT_EQ(p.FileName, file);
  EXPECT_EQ(p.FileType, 3);
}

TEST(JpegWriter, MarkersInOrderWithOneExifBlockAndNoAdobeCopy) {
  TMXORVBitmap picture;
  FillTestPicture(picture, 16, 16);
  TIOParamsVals params(nullptr);
  // The 29-character length keeps the namespace string's terminating zero byte, which precedes the
  // packet in an XMP APP1 payload.
  const std::string xmpText = std::string("http://ns.adobe.com/xap/1.0/", 29) +
                              "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
                              "<x:xmpmeta xmlns:x='adobe:ns:meta/'/><?xpacket end='w'?>";
  const std::vector<Byte> xmp(xmpText.begin(), xmpText.end());
  // The payload starts with an EXIF header, so the writer treats it as an EXIF block and must
  // replace it with the one built from ExifArtist.
  const std::vector<Byte> oldExif = {'E', 'x', 'i', 'f', 0, 0, 'o', 'l', 'd'};
  params.JpegMarkers.AddMarker(0xFE, "note", 4);
  params.JpegMarkers.AddMarker(0xE1, xmp.data(), Integer(xmp.size()));
  // The expected codes at 208 hold no 0xEE, so this saved marker is not written again.
  params.JpegMarkers.AddMarker(0xEE, "Adobe", 5);
  params.JpegMarkers.AddMarker(0xE1, oldExif.data(), Integer(oldExif.size()));
  params.ExifPresent = 1;
  params.ExifArtist = "Someone";
  // This record becomes the 0xED marker parsed at 213.
  params.IptcInfo.AddRecord(2, 120, 7, "Caption");
  TMxOrvkCoreMK io(nullptr);
  io.UseBitmap(&picture);
  io.Params().Assign(params);
  TMemoryStream stream;
  io.SaveToStreamJPEG(stream);
  ASSERT_EQ(io.Aborting(), 0);
  TRefImage ref;
  TRefJpegInfo info;
  ASSERT_TRUE(RefDecodeJpeg(std::vector<Byte>(stream.Memory(), stream.Memory() + stream.Size()), ref, info));
  std::vector<int> codes;
  for (const auto& [code, data] : info.Markers) codes.push_back(code);
  // The library's JFIF header, then the saved markers sorted, the new EXIF block first of the APP1s.
  EXPECT_EQ(codes, (std::vector<int>{0xE0, 0xE1, 0xE1, 0xED, 0xFE}));
  EXPECT_TRUE(IsExifHeader(info.Markers[1].second.data(), Integer(info.Markers[1].second.size())));
  // The old payload did not survive; the block at index 1 is the newly built one.
  EXPECT_NE(info.Markers[1].second, oldExif);
  EXPECT_EQ(info.Markers[2].second, xmp);
  TMXORVIPTCInfoList iptc;
  iptc.LoadFromBuffer(info.Markers[3].second.data(), Integer(info.Markers[3].second.size()));
  ASSERT_EQ(iptc.Count(), 1);
  EXPECT_EQ(iptc.GetDataSet(0), 120);
  TempDir dir;
  WriteFileBytes(dir.File("markers.jpg"), std::vector<Byte>(stream.Memory(), stream.Memory() + stream.Size()));
  EXPECT_EQ(ExiftoolValidation(dir.File("markers.jpg")), "OK");
}

// A JPEG with EXIF loaded and saved again with the viewer's Save as JPG settings: one EXIF block,
// the one built (its Software), which exiftool finds valid; Orientation only with a value of
// the file's that EXIF knows. Files may carry a second EXIF block, which is not kept.
TEST(JpegWriter, AJpegSavedAgainHasOneExifBlockAndAnOrientationOnlyWhereValid) {
  const struct {
    const char* Name;
    std::vector<std::vector<Byte>> Blocks;
    const char* Orientation;  // as exiftool reads it back; "" for none
  } cases[] = {
      {"no Orientation", {HandMadeExif("first")}, ""},
      {"Orientation 6", {HandMadeExif("first", 6)}, "6"},
      {"Orientation 0", {HandMadeExif("first", 0)}, ""},
      {"two EXIF blocks", {HandMadeExif("first"), HandMadeExif("second")}, ""},
      {"two EXIF blocks, Orientation 3 in the first", {HandMadeExif("first", 3), HandMadeExif("second", 8)}, "3"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TJpegRecipe recipe;
    recipe.Width = 24;
    recipe.Height = 16;
    recipe.Rows = TestPictureRGB(24, 16);
    for (const std::vector<Byte>& block : c.Blocks) recipe.Markers.push_back({0xE1, block});
    const std::string source = dir.File("source.jpg"), saved = dir.File("saved.jpg");
    WriteFileBytes(source, RefEncodeJpeg(recipe));
    // The source really carries every block, so the single block counted at 257 is the writer's
    // doing.
    ASSERT_EQ(ExifBlocks(ReadFileBytes(source)), int(c.Blocks.size()));
    TMxOrvkCoreMK io(nullptr);
    // Loading fills the record from the file's EXIF before the save builds a new block from it.
    io.LoadFromFileJPEG(source);
    ASSERT_EQ(io.Aborting(), 0);
    TIOParamsVals& p = io.Params();
    p.JpegQuality = 85;
    p.JpegColorSpace = jcRGB;
    p.ExifSoftware = "Marlox Pixolen 1.0";
    p.ExifPresent = 1;
    io.SaveToFileJPEG(saved);
    ASSERT_EQ(io.Aborting(), 0);
    EXPECT_EQ(ExifBlocks(ReadFileBytes(saved)), 1);
    EXPECT_EQ(ExiftoolValidation(saved), "OK");
    // -n prints Orientation as a number. When no Orientation is expected, no newline is added,
    // leaving only the Software line. Value 0 is dropped, and with two blocks the first block's 3
    // wins over the second's 8.
    EXPECT_EQ(RunCommand("exiftool -n -s3 -IFD0:Orientation -IFD0:Software '" + saved + "'"),
              std::string(c.Orientation) + (*c.Orientation ? "\n" : "") + "Marlox Pixolen 1.0\n");
  }
}

// The writer puts one EXIF block into a file, the first of the sorted list, whatever else the
// record's marker list holds.
TEST(JpegWriter, OneExifBlockOfAListThatHoldsTwo) {
  TMXORVBitmap picture;
  FillTestPicture(picture, 16, 16);
  TIOParamsVals params(nullptr);
  for (const char* software : {"first", "second"}) {
    TIOParamsVals fields(nullptr);
    fields.ExifSoftware = software;
    std::vector<Byte> block;
    // Each call produces a complete block for a 16 by 16 picture, so the marker list ends up
    // holding two EXIF blocks.
    BuildExifBlock(fields, 16, 16, block);
    params.JpegMarkers.AddMarker(0xE1, block.data(), Integer(block.size()));
  }
  const std::vector<Byte> jpeg = Save(picture, params);
  EXPECT_EQ(ExifBlocks(jpeg), 1);
  TempDir dir;
  WriteFileBytes(dir.File("one.jpg"), jpeg);
  EXPECT_EQ(ExiftoolValidation(dir.File("one.jpg")), "OK");
  // The writer chooses its single block while writing and leaves the record's list untouched.
  EXPECT_EQ(params.JpegMarkers.Count(), 2);  // the record keeps its list
}

TEST(JpegWriter, PixelFormatsDensityAndFailures) {
  TMxOrvkCoreMK io(nullptr);
  TMXORVBitmap& b = *io.Bitmap();
  b.Allocate(20, 10, ie1g);
  b.Fill(1);
  TMemoryStream stream;
  io.SaveToStreamJPEG(stream);
  // The 1-bit bitmap keeps its format, while the 8-bit palette one at 304 is converted in place.
  EXPECT_EQ(b.PixelFormat(), ie1g);  // saved from a 24-bit copy
  TRefImage ref;
  TRefJpegInfo info;
  ASSERT_TRUE(RefDecodeJpeg(std::vector<Byte>(stream.Memory(), stream.Memory() + stream.Size()), ref, info));
  EXPECT_EQ(info.Components, 3);
  // Fill(1) makes the 1-bit picture white, which JPEG loss may darken only slightly.
  EXPECT_GE(ref.Pixel(3, 3)[0], 250);

  b.Allocate(20, 10, ie8p);
  TMemoryStream second;
  // Zero DPI is written as 300 in the JFIF header, as 307 and 308 check.
  io.Params().DpiX = 0;
  io.Params().DpiY = 0;
  io.SaveToStreamJPEG(second);
  EXPECT_EQ(b.PixelFormat(), ie24RGB);  // converted in place
  TRefJpegInfo density;
  ASSERT_TRUE(RefDecodeJpeg(std::vector<Byte>(second.Memory(), second.Memory() + second.Size()), ref, density));
  EXPECT_EQ(density.XDensity, 300);
  EXPECT_EQ(density.YDensity, 300);

  // A 200 by 200 picture needs far more than 1000 bytes, so the writes run short partway through.
  TShortStream refusing(1000);
  int finished = 0;
  io.OnFinishWork = [&](TObject*) { ++finished; };
  FillTestPicture(b, 200, 200);
  // The short write is reported through Aborting and a single OnFinishWork call, not by an
  // exception.
  EXPECT_NO_THROW(io.SaveToStreamJPEG(refusing));
  EXPECT_EQ(io.Aborting(), 1);
  EXPECT_EQ(finished, 1);

  TMXORVBitmap empty;
  TIOParamsVals params(nullptr);
  TAbortingByte aborting{0};
  // An empty bitmap writes nothing and sets the flag.
  EXPECT_TRUE(Save(empty, params, &aborting).empty());
  EXPECT_EQ(aborting, 1);
}

TEST(JpegWriter, AFailedSaveLeavesTheOldFileAndNoPartialFile) {
  TempDir dir;
  const std::string file = dir.File("kept.jpg");
  WriteFileBytes(file, {'o', 'l', 'd'});
  TMxOrvkCoreMK io(nullptr);
  int finished = 0;
  io.OnFinishWork = [&](TObject*) { ++finished; };

  // Wider than a JPEG can be: the library's own error.
  io.Bitmap()->Allocate(70000, 1, ie24RGB);
  try {
    io.SaveToFileJPEG(file);
    FAIL() << "no exception";
  } catch (const EIEJpegException& e) {
    // The message carries "?" where the number would go.
    EXPECT_EQ(e.Message(), "Maximum supported image dimension is ? pixels");
  }
  EXPECT_EQ(io.Aborting(), 1);
  EXPECT_EQ(finished, 1);

  // A marker longer than a segment holds is refused, not cut.
  FillTestPicture(*io.Bitmap(), 8, 8);
  // A segment's 16-bit length includes its own two bytes, so a payload of 70000 cannot fit.
  io.Params().XmpPacket.assign(70000, 'x');
  EXPECT_THROW(io.SaveToFileJPEG(file), EMarkerTooLong);
  EXPECT_EQ(io.Aborting(), 1);

  // Both failed saves left the original bytes, and 351 shows no leftover partial or temporary file
  // in the folder.
  EXPECT_EQ(ReadFileBytes(file), (std::vector<Byte>{'o', 'l', 'd'}));
  EXPECT_EQ(ListFolder(dir.Path()).size(), 1u);

  // A good save replaces the file.
  io.Params().XmpPacket = "<x/>";
  io.SaveToFileJPEG(file);
  EXPECT_EQ(io.Aborting(), 0);
  // More than 100 bytes shows that a real JPEG replaced the 3-byte placeholder.
  EXPECT_EQ(ReadFileBytes(file).size() > 100, true);
  EXPECT_EQ(ListFolder(dir.Path()).size(), 1u);
}

TEST(JpegAdapter, MessageTextsAndStreamLength) {
  // Codes 200, -1 and 124 all map to "Corrupted"; 123 is the highest code shown with its own text.
  EXPECT_EQ(JpegMessageText(200), "Corrupted");
  EXPECT_EQ(JpegMessageText(-1), "Corrupted");
  EXPECT_EQ(JpegMessageText(124), "Corrupted");
  EXPECT_EQ(JpegMessageText(0), "Bogus message code ?");
  EXPECT_EQ(JpegMessageText(81), "Define Quantization Table ?  precision ?");
  EXPECT_EQ(JpegMessageText(123), "Application transferred too many scanlines");

  TJpegRecipe recipe;
  recipe.Width = 48;
  recipe.Height = 40;
  recipe.Rows = TestPictureRGB(48, 40);
  // A restart interval puts FFD0-style markers inside the scan data, which JpegStreamLength must
  // step past without stopping early.
  recipe.RestartInterval = 2;
  std::vector<Byte> jpeg = RefEncodeJpeg(recipe);
  const Byte restart[] = {0xFF, 0xD0};
  ASSERT_NE(std::search(jpeg.begin(), jpeg.end(), std::begin(restart), std::end(restart)), jpeg.end());
  std::vector<Byte> data = {'p', 'r', 'e'};
  data.insert(data.end(), jpeg.begin(), jpeg.end());
  // Bytes before the JPEG and after its end marker must not be counted.
  data.insert(data.end(), {0xFF, 0xD9, 'j', 'u', 'n', 'k'});
  TMXORVMemStream stream(data.data(), Int64(data.size()));
  stream.SetPosition(3);
  // The length runs from the current position through the end marker, and the stream position is
  // restored afterwards.
  EXPECT_EQ(JpegStreamLength(stream), Int64(jpeg.size()));
  EXPECT_EQ(stream.Position(), 3);
}
