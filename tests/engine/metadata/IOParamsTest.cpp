/*
 * Tests the image I/O parameter record: its defaults with and without an owning I/O object, which
 * fields a reset clears, and how paired setters keep related fields in step. It also checks what
 * Assign copies and the block format of imaging annotations. An owner such as TMxOrvkCoreMK
 * changes the defaults and is never replaced by Assign. Metadata such as EXIF, IPTC, XMP, PNG text
 * and ICC profiles is handled apart from load options and image geometry throughout.
 */
#include <gtest/gtest.h>

#include "engine/bitmap/Bitmap.h"
#include "engine/io/CoreMK.h"
#include "engine/metadata/ICC.h"
#include "engine/metadata/ImagingAnnot.h"

TEST(IOParams, DefaultsWithAndWithoutOwner) {
  TIOParamsVals free(nullptr);
  // A record with no owner starts at 0 dpi, while one held by an I/O object starts at 300.
  EXPECT_EQ(free.DpiX, 0);
  EXPECT_EQ(free.Width, 0);
  EXPECT_EQ(free.BitsPerSample, 8);
  EXPECT_EQ(free.SamplesPerPixel, 3);
  EXPECT_EQ(free.JpegColorSpace, jcYCbCr);
  EXPECT_EQ(free.JpegQuality, 80);
  EXPECT_EQ(free.JpegScale, 1);
  EXPECT_EQ(free.PngCompression, 5);
  EXPECT_EQ(free.TiffOrientation, 1);
  EXPECT_EQ(free.GifVersion, "GIF89a");
  EXPECT_EQ(free.GifDisposal, 2);
  EXPECT_EQ(free.PsdReplaceLayers, 1);
  EXPECT_EQ(free.IcoSizes[0].cx, 64);
  // Only the first icon size is set; the second slot stays 0.
  EXPECT_EQ(free.IcoSizes[1].cx, 0);
  EXPECT_EQ(free.IcoBitCounts[0], 8);
  EXPECT_EQ(free.IcoBackground, MakeRGB(255, 255, 255));
  EXPECT_EQ(free.PsTitle, "No Title");
  EXPECT_EQ(free.ExifExposureMode, -1);
  EXPECT_EQ(free.ExifDigitalZoomRatio, -1.0);
  EXPECT_GT(free.TgaDate, 45000.0);  // today, as days since 1899

  TMxOrvkCoreMK io(nullptr);
  EXPECT_EQ(io.Params().DpiX, 300);
  EXPECT_EQ(io.Params().DpiY, 300);
  EXPECT_EQ(io.Params().Owner, &io);
}

TEST(IOParams, ResetForLoadClearsOnlyTheMetadata) {
  TIOParamsVals p(nullptr);
  p.PsdLoadLayers = 1;
  p.JpegQuality = 33;
  p.ImageIndex = 4;
  p.Width = 10;
  p.Palette = {MakeRGB(1, 2, 3)};
  p.XmpPacket = "x";
  p.ExifPresent = 1;
  p.ExifSoftware = "s";
  p.PngTextKeys.Add("k");
  p.IptcInfo.AddRecord(2, 5, 1, "t");
  p.TiffImageDescription = "d";
  p.GetInputICC();
  // ResetForLoad keeps the load options, the image size and the palette, and clears the metadata a
  // load would refill, freeing the input ICC profile GetInputICC created.
  p.ResetForLoad();
  EXPECT_EQ(p.PsdLoadLayers, 1);
  EXPECT_EQ(p.JpegQuality, 33);
  EXPECT_EQ(p.ImageIndex, 4);
  EXPECT_EQ(p.Width, 10);
  EXPECT_EQ(p.PaletteCount(), 1);
  EXPECT_EQ(p.XmpPacket, "");
  EXPECT_EQ(p.ExifPresent, 0);
  EXPECT_EQ(p.ExifSoftware, "");
  EXPECT_EQ(p.PngTextKeys.Count(), 0);
  EXPECT_EQ(p.IptcInfo.Count(), 0);
  EXPECT_EQ(p.TiffImageDescription, "");
  EXPECT_EQ(p.InputICC(), nullptr);
}

TEST(IOParams, ResetExifRemovesTheFirstExifMarkerOnly) {
  TIOParamsVals p(nullptr);
  p.JpegMarkers.AddMarker(0xE1, "XMP", 3);
  p.JpegMarkers.AddMarker(0xE1, "Exif\0\0A", 7);
  p.JpegMarkers.AddMarker(0xE1, "Exif\0\0B", 7);
  // Only the first APP1 whose payload starts with the EXIF identifier goes; the XMP marker and the
  // later EXIF marker stay, so marker 1 is now the 'B' one.
  p.ResetExif();
  ASSERT_EQ(p.JpegMarkers.Count(), 2);
  EXPECT_EQ(p.JpegMarkers.GetData(1)[6], 'B');
}

TEST(IOParams, SettersKeepTheirFieldsTogether) {
  TIOParamsVals p(nullptr);
  p.SetExifXResolution(299.9);
  // DpiX is the truncated resolution, while the EXIF field keeps 299.9.
  EXPECT_EQ(p.DpiX, 299);
  EXPECT_EQ(p.ExifXResolution, 299.9);
  // SetDpiY writes through to ExifYResolution.
  p.SetDpiY(72);
  EXPECT_EQ(p.ExifYResolution, 72);
  p.SetExifOrientation(6);
  EXPECT_EQ(p.TiffOrientation, 6);
  // One image index feeds the per-format index fields, and one count feeds both the page and frame
  // counts.
  p.SetImageIndex(3);
  EXPECT_EQ(p.GifFrameIndex, 3);
  EXPECT_EQ(p.CurImageIndex, 3);
  p.SetImageCount(7);
  EXPECT_EQ(p.TiffPageCount, 7);
  EXPECT_EQ(p.AviFrameCount, 7);
  p.SetThumbnailOnly(1);
  EXPECT_EQ(p.JpegExifThumbnailOnly, 1);
  p.SetExifWhitePoint(1, 0.33);
  EXPECT_EQ(p.GetExifWhitePoint(1), 0.33);
  // The white point has two entries, 0 and 1; index 2 throws std::out_of_range.
  EXPECT_THROW(p.SetExifWhitePoint(2, 1), std::out_of_range);
}

TEST(IOParams, AssignCopiesEverythingButTheWarningsAndTheOwner) {
  TIOParamsVals source(nullptr);
  source.JpegQuality = 55;
  source.SetDpiX(123);
  source.ExifXResolution = 123.5;
  source.Palette = {MakeRGB(9, 8, 7), MakeRGB(1, 1, 1)};
  source.CurImageIndex = 5;
  source.TiffPageIndex = 2;
  source.JpegWarningCount = 4;
  source.JpegMarkers.AddMarker(0xFE, "c", 1);
  source.PngTextValues.Add("v");
  source.ExifThumbnail = std::make_unique<TMXORVBitmap>(3, 2, ie24RGB);
  source.GetInputICC()->LoadFromBuffer("abc", 3);
  source.GetImagingAnnot()->Objects.push_back(std::make_unique<TMXORVImagingObject>());
  TMxOrvkCoreMK io(nullptr);
  TIOParamsVals& target = io.Params();
  target.JpegWarningCount = 9;
  // Assign keeps the target's owner and its JPEG warning count, so the source's 4 warnings and
  // null owner are not taken over.
  target.Assign(source);
  EXPECT_EQ(target.Owner, &io);
  EXPECT_EQ(target.JpegQuality, 55);
  EXPECT_EQ(target.DpiX, 123);
  EXPECT_EQ(target.ExifXResolution, 123.5);
  EXPECT_EQ(target.PaletteCount(), 2);
  EXPECT_EQ(target.TiffPageIndex, 5);  // every index ends as the source's CurImageIndex
  EXPECT_EQ(target.JpegWarningCount, 9);
  EXPECT_EQ(target.JpegMarkers.Count(), 1);
  EXPECT_EQ(target.PngTextValues.Strings(0), "v");
  ASSERT_TRUE(target.ExifThumbnail);
  EXPECT_EQ(target.ExifThumbnail->Width(), 3);
  ASSERT_TRUE(target.InputICC());
  // The thumbnail, the ICC profile bytes and the annotation objects are carried across.
  EXPECT_EQ(target.InputICC()->ProfileSize(), 3);
  ASSERT_TRUE(target.ImagingAnnot());
  EXPECT_EQ(target.ImagingAnnot()->Objects.size(), 1u);

  TIOParamsVals bare(nullptr);
  // A bare source clears the palette and the ICC profile.
  target.Assign(bare);
  EXPECT_EQ(target.PaletteCount(), 0);
  EXPECT_EQ(target.InputICC(), nullptr);
  EXPECT_TRUE(target.ExifThumbnail);  // a thumbnail stays when the source has none
}

TEST(ImagingAnnot, MarksSurviveTheirBlockFormat) {
  TIOParamsVals p(nullptr);
  TMXORVImagingAnnot& a = *p.GetImagingAnnot();
  auto line = std::make_unique<TMXORVImagingObject>();
  // Three objects: a two-point line, a text with attribute 48 set, and one carrying a 5 x 3
  // bitmap.
  line->Attributes[0] = 3;
  line->Points = {{1, 2}, {30, 40}};
  auto text = std::make_unique<TMXORVImagingObject>();
  text->Attributes[0] = 7;
  text->Attributes[48] = 12;
  text->Text = "note";
  auto image = std::make_unique<TMXORVImagingObject>();
  image->Attributes[0] = 1;
  image->Bitmap = std::make_unique<TMXORVBitmap>(5, 3, ie24RGB);
  // 0x0000FF reads back below as RGB(255, 0, 0), so the fill value keeps red in its low byte.
  image->Bitmap->Fill(0x0000FF);
  a.Objects.push_back(std::move(line));
  a.Objects.push_back(std::move(text));
  a.Objects.push_back(std::move(image));
  std::vector<Byte> block;
  a.SaveToBuffer(block);
  ASSERT_FALSE(block.empty());

  TMXORVImagingAnnot back(&p);
  back.LoadFromBuffer(block.data(), Integer(block.size()));
  ASSERT_EQ(back.Objects.size(), 3u);
  EXPECT_EQ(back.Objects[0]->Points, (std::vector<TPoint>{{1, 2}, {30, 40}}));
  EXPECT_EQ(back.Objects[1]->Text, "note");
  EXPECT_EQ(back.Objects[1]->Attributes[48], 12);  // rescaled by the factor it was stored with
  ASSERT_TRUE(back.Objects[2]->Bitmap);
  EXPECT_EQ(back.Objects[2]->Bitmap->Width(), 5);
  EXPECT_EQ(back.Objects[2]->Bitmap->GetPixelRGB(4, 2), MakeRGB(255, 0, 0));

  // Cut anywhere, the reading keeps what was complete and never reads past the end.
  for (std::size_t n = 0; n < block.size(); n += 7) {
    TMXORVImagingAnnot cut(&p);
    // Steps of 7 cut the block at many points, from an empty buffer at n = 0 onwards.
    cut.LoadFromBuffer(block.data(), Integer(n));
    EXPECT_LE(cut.Objects.size(), 3u);
  }
  TMXORVImagingAnnot none(&p);
  // An annotation with no objects saves an empty block, replacing what the vector held.
  none.SaveToBuffer(block);
  EXPECT_TRUE(block.empty());
}
