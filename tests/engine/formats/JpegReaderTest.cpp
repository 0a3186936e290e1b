/*
 * Checks the JPEG reader against libjpeg itself. Each test builds a picture recipe, encodes it
 * with the reference encoder, and runs the bytes through LoadJpeg into a TReadTarget. It then
 * compares the bitmap and the reported parameters with what libjpeg or djpeg decode from the same
 * bytes, or with values worked out by hand. Broken input is checked for reporting through Aborting
 * and the warning fields rather than by throwing. Later tests cover scaling, resolution, the kept
 * markers, joined ICC profiles, the component's stream header and EXIF thumbnails.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include <algorithm>
#include <array>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/ColorSpaces.h"
#include "engine/formats/jpeg/JpegExif.h"
#include "engine/formats/jpeg/JpegReader.h"
#include "engine/io/CoreMK.h"
#include "engine/metadata/ICC.h"
#include "tests/engine/formats/PictureReferences.h"
#include "tests/engine/support/IOTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Hands LoadJpeg a memory stream over the vector's own buffer, so Data must stay alive and
// unchanged for the whole call; the second argument is passed as null and the target supplies the
// bitmap, parameters and progress.
void ReadJpeg(const std::vector<Byte>& Data, TReadTarget& T, TJpegReadOptions Options = {}) {
  TMXORVMemStream stream(Data.data(), Int64(Data.size()));
  LoadJpeg(stream, nullptr, &T.Bitmap, T.Params, T.Progress, Options);
}

// The rows come from TestPictureRGB as three bytes per pixel; every other recipe field keeps its
// default, so callers change only what a case needs.
TJpegRecipe Picture(int Width, int Height) {
  TJpegRecipe recipe;
  recipe.Width = Width;
  recipe.Height = Height;
  recipe.Rows = TestPictureRGB(Width, Height);
  return recipe;
}

// Builds an APP2 payload in the ICC-in-JPEG layout: the 12-byte tag with its terminating zero,
// then the chunk's sequence number and the total chunk count, then the data; Byte() keeps only the
// low 8 bits of both numbers.
std::vector<Byte> IccChunk(int Sequence, int Count, const std::vector<Byte>& Data) {
  std::vector<Byte> chunk = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, Byte(Sequence), Byte(Count)};
  chunk.insert(chunk.end(), Data.begin(), Data.end());
  return chunk;
}

}  // namespace

TEST(JpegReader, DecodesLikeLibjpeg) {
  struct Case {
    const char* name;
    int inSpace, outSpace, components;
    bool progressive, jfif;
    TMXORVJpegColorSpace expected;
  };
  // inSpace is the space of the rows given to the encoder, outSpace the space stored in the file,
  // and expected the space the reader must report; JFIF is written only for the YCbCr and grey
  // cases.
  const Case cases[] = {{"ycbcr", JCS_RGB, JCS_YCbCr, 3, false, true, jcYCbCr},
                        {"progressive", JCS_RGB, JCS_YCbCr, 3, true, true, jcYCbCr},
                        {"stored rgb", JCS_RGB, JCS_RGB, 3, false, false, jcRGB},
                        {"gray", JCS_GRAYSCALE, JCS_GRAYSCALE, 1, false, true, jcGray},
                        {"cmyk", JCS_CMYK, JCS_CMYK, 4, false, false, jcCMYK},
                        {"ycck", JCS_CMYK, JCS_YCCK, 4, true, false, jcYCbCrK}};
  for (const Case& c : cases) {
    TJpegRecipe recipe = Picture(61, 37);
    recipe.InColorSpace = c.inSpace;
    recipe.OutColorSpace = c.outSpace;
    recipe.InputComponents = c.components;
    recipe.Progressive = c.progressive;
    recipe.WriteJfif = c.jfif;
    // Turns each RGB pixel into the component count under test: grey keeps the green byte, and
    // four components add K as 255 minus red, so (10, 20, 30) becomes 20 or (10, 20, 30, 245).
    if (c.components != 3) {
      std::vector<Byte> rows;
      for (std::size_t i = 0; i < recipe.Rows.size(); i += 3) {
        if (c.components == 1) rows.push_back(recipe.Rows[i + 1]);
        else rows.insert(rows.end(), {recipe.Rows[i], recipe.Rows[i + 1], recipe.Rows[i + 2], Byte(255 - recipe.Rows[i])});
      }
      recipe.Rows = rows;
    }
    const std::vector<Byte> jpeg = RefEncodeJpeg(recipe);
    TRefImage ref;
    TRefJpegInfo info;
    ASSERT_TRUE(RefDecodeJpeg(jpeg, ref, info)) << c.name;
    TReadTarget t;
    ReadJpeg(jpeg, t);
    EXPECT_EQ(t.Aborting, 0) << c.name;
    EXPECT_EQ(t.Params.JpegColorSpace, c.expected) << c.name;
    EXPECT_EQ(t.Params.SamplesPerPixel, c.components) << c.name;
    EXPECT_EQ(t.Params.JpegProgressive, c.progressive) << c.name;
    ASSERT_EQ(t.Bitmap.PixelFormat(), ie24RGB) << c.name;
    if (c.components == 4) {
      // libjpeg gives the stored CMYK; the engine turns it into colours by its formula.
      TRefImage rgb = ref;
      rgb.Channels = 3;
      rgb.Pixels.clear();
      // Each stored CMYK quadruple goes through the same CMYKToRGB the comparison expects, giving
      // a three-channel reference the 24-bit bitmap can be measured against.
      for (std::size_t i = 0; i < ref.Pixels.size(); i += 4) {
        const TRGB p = CMYKToRGB(TCMYK{ref.Pixels[i], ref.Pixels[i + 1], ref.Pixels[i + 2], ref.Pixels[i + 3]});
        rgb.Pixels.insert(rgb.Pixels.end(), {p.r, p.g, p.b});
      }
      ref = rgb;
    }
    // A difference of 1 is allowed because the two decoders may round colour conversion and
    // upsampling differently.
    EXPECT_LE(MaxDifference(t.Bitmap, ref, false), 1) << c.name;
  }
}

// With NativePixelFormat set, the reader keeps grey as one byte per pixel and CMYK as four instead
// of converting to 24-bit RGB.
TEST(JpegReader, NativeFormatsKeepGrayAndCmyk) {
  TJpegRecipe gray = Picture(16, 8);
  gray.InColorSpace = gray.OutColorSpace = JCS_GRAYSCALE;
  gray.InputComponents = 1;
  // A flat value lets any pixel stand for the whole picture: row 3, column 5 must still read 77
  // give or take 1.
  gray.Rows.assign(16 * 8, 77);
  TReadTarget g;
  g.Params.NativePixelFormat = 1;
  ReadJpeg(RefEncodeJpeg(gray), g);
  EXPECT_EQ(g.Bitmap.PixelFormat(), ie8g);
  EXPECT_NEAR(g.Bitmap.Scanline(3)[5], 77, 1);

  TJpegRecipe cmyk = Picture(16, 8);
  cmyk.InColorSpace = cmyk.OutColorSpace = JCS_CMYK;
  cmyk.InputComponents = 4;
  cmyk.WriteJfif = false;
  cmyk.Rows.assign(16 * 8 * 4, 0);
  // Only the first channel of every pixel is 200; Scanline(2)[4 * 3] is the first byte of pixel 3
  // in row 2, which must stay near 200 after DCT loss.
  for (std::size_t i = 0; i < cmyk.Rows.size(); i += 4) cmyk.Rows[i] = 200;
  TReadTarget k;
  k.Params.NativePixelFormat = 1;
  ReadJpeg(RefEncodeJpeg(cmyk), k);
  EXPECT_EQ(k.Bitmap.PixelFormat(), ieCMYK);
  EXPECT_NEAR(k.Bitmap.Scanline(2)[4 * 3], 200, 2);
}

TEST(JpegReader, TruncatedAndCorruptFilesKeepRowsAndSetAborting) {
  TJpegRecipe recipe = Picture(256, 256);
  const std::vector<Byte> whole = RefEncodeJpeg(recipe);
  TRefImage ref;
  TRefJpegInfo info;
  ASSERT_TRUE(RefDecodeJpeg(whole, ref, info));
  // Keeps two thirds of the bytes, so row 10 near the top lies wholly within the data and must
  // match the full decode exactly at every 17th column.
  std::vector<Byte> cut(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() * 2 / 3));
  TReadTarget t;
  EXPECT_NO_THROW(ReadJpeg(cut, t));
  EXPECT_EQ(t.Aborting, 1);
  ASSERT_EQ(t.Bitmap.Width(), 256);
  for (int x = 0; x < 256; x += 17) EXPECT_EQ(PixelRGBA(t.Bitmap, x, 10)[0], ref.Pixel(x, 10)[0]);

  recipe.Progressive = true;
  const std::vector<Byte> progressive = RefEncodeJpeg(recipe);
  // A progressive file cut in half must still yield the full 256-row bitmap, and must record at
  // least one library warning besides setting Aborting.
  std::vector<Byte> cutProgressive(progressive.begin(), progressive.begin() + std::ptrdiff_t(progressive.size() / 2));
  TReadTarget p;
  EXPECT_NO_THROW(ReadJpeg(cutProgressive, p));
  EXPECT_EQ(p.Aborting, 1);
  EXPECT_GT(p.Params.JpegWarningCount, 0);
  EXPECT_EQ(p.Bitmap.Height(), 256);

  std::vector<Byte> corrupt = whole;
  // Forty 0xFF bytes in the middle of the entropy data must end in Aborting, not in an exception.
  for (std::size_t i = whole.size() / 2; i < whole.size() / 2 + 40; ++i) corrupt[i] = 0xFF;
  TReadTarget c;
  EXPECT_NO_THROW(ReadJpeg(corrupt, c));
  EXPECT_EQ(c.Aborting, 1);

  // An empty buffer and a start-of-image marker with nothing after it both have to fail quietly.
  for (const std::vector<Byte>& bad : {std::vector<Byte>{}, std::vector<Byte>{0xFF, 0xD8, 0xFF}}) {
    TReadTarget e;
    EXPECT_NO_THROW(ReadJpeg(bad, e));
    EXPECT_EQ(e.Aborting, 1);
  }
}

// A single-scan file cut inside its entropy data: the library decodes the band of 8 or 16 rows
// where the data end whole (the blocks after the end made up) and makes up every band after it.
// The reader keeps the rows of that band as djpeg decodes them and nothing after it: those rows
// are 0, whether the bitmap's storage is new or held a picture before.
TEST(JpegReader, ACutFileKeepsTheBandWhereItsDataEnd) {
  // Band is the height of one MCU row: 8 for grey and 16 for 4:2:0 YCbCr, whose chroma is
  // subsampled vertically.
  const struct {
    const char* Name;
    int Components;
    Integer Band;
  } cases[] = {{"grey", 1, 8}, {"YCbCr 4:2:0", 3, 16}};
  TempDir dir;
  for (const auto& c : cases) {
    TJpegRecipe recipe = Picture(256, 96);
    if (c.Components == 1) {
      std::vector<Byte> grey;
      for (std::size_t i = 0; i < recipe.Rows.size(); i += 3)
        grey.push_back(Byte((recipe.Rows[i] + recipe.Rows[i + 2]) / 2));
      recipe.Rows = grey;
      recipe.InputComponents = 1;
      recipe.InColorSpace = recipe.OutColorSpace = JCS_GRAYSCALE;
    }
    const std::vector<Byte> whole = RefEncodeJpeg(recipe);
    const std::vector<Byte> cut(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() * 55 / 100));
    WriteFileBytes(dir.File("whole.jpg"), whole);
    WriteFileBytes(dir.File("cut.jpg"), cut);
    const TRefImage all = DjpegPicture(dir.File("whole.jpg")), djpeg = DjpegPicture(dir.File("cut.jpg"));
    ASSERT_EQ(djpeg.Height, 96) << c.Name;
    // The rows whose first block the data hold, to the end of their band.
    Integer held = 0;
    while (held < 96 && std::equal(djpeg.Pixel(0, held), djpeg.Pixel(8, held), all.Pixel(0, held))) ++held;
    // Rounds held up to a whole band: for example held 37 with band 16 gives (37 + 15) / 16 * 16 =
    // 48 rows that must match djpeg.
    const Integer kept = (held + c.Band - 1) / c.Band * c.Band;
    // These two guards make sure the 55% cut lands strictly inside the picture, past its first
    // band and before its last.
    ASSERT_GT(held, c.Band) << c.Name;
    ASSERT_LT(kept, 96) << c.Name;
    for (const bool used : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (used ? ", used storage" : ", new storage"));
      TReadTarget t;
      // The used-storage pass fills the bitmap with a picture first, so the zero check after it
      // shows that the reader clears the rows it does not decode.
      if (used) GiveUsedStorage(t.Bitmap, 256, 96, ie24RGB, false);
      ReadJpeg(cut, t);
      EXPECT_EQ(t.Aborting, 1);
      ASSERT_EQ(t.Bitmap.Height(), 96);
      for (Integer y = 0; y < kept; ++y)
        for (Integer x = 0; x < 256; ++x) {
          const std::array<Byte, 4> ours = PixelRGBA(t.Bitmap, x, y);
          ASSERT_TRUE(std::equal(ours.begin(), ours.begin() + 3, djpeg.Pixel(x, y))) << x << ", " << y;
        }
      EXPECT_TRUE(RowsAreZero(t.Bitmap, kept, 96));
    }
  }
}

// Junk between segments is skipped by the library with a warning and loses nothing; a file that
// ends inside its entropy data loses the rows after the end.
TEST(JpegReader, JunkBetweenSegmentsIsOnlyAWarning) {
  TJpegRecipe recipe = Picture(48, 32);
  // A restart interval of one MCU puts RST markers into the entropy data, which gives the third
  // case a place to insert junk.
  recipe.RestartInterval = 1;
  recipe.Markers = {{JPEG_APP0 + 1, {'n', 'o', 't', 'e', 's'}}};
  const std::vector<Byte> clean = RefEncodeJpeg(recipe);
  TRefImage ref;
  TRefJpegInfo info;
  ASSERT_TRUE(RefDecodeJpeg(clean, ref, info));
  // Offset of the first marker Code: the segments up to the scan header (0xDA) are walked, and
  // RST markers looked for in the entropy data after it.
  auto markerAt = [&](Byte Code) {
    // Starts after the two-byte start-of-image marker.
    std::size_t p = 2;
    // A segment's length is big-endian and counts its own two bytes, so a length of 0x0011 moves p
    // on by 2 + 17 = 19 to the next marker.
    while (p + 4 <= clean.size() && clean[p] == 0xFF && clean[p + 1] != Code && clean[p + 1] != 0xDA)
      p += 2 + std::size_t(clean[p + 2] << 8 | clean[p + 3]);
    if (Code >= JPEG_RST0 && Code <= JPEG_RST0 + 7)
      while (p + 1 < clean.size() && !(clean[p] == 0xFF && clean[p + 1] == Code)) ++p;
    // Returns 0 when the marker is not found; a real marker cannot sit at 0, so the ASSERT_GT
    // below catches the miss.
    return p + 1 < clean.size() && clean[p + 1] == Code ? p : std::size_t(0);
  };
  struct Case {
    const char* what;
    Byte marker;
  } cases[] = {{"junk before the DQT", 0xDB},
               {"junk before the APP1", JPEG_APP0 + 1},
               {"junk before an RST", JPEG_RST0}};
  for (const Case& c : cases) {
    const std::size_t at = markerAt(c.marker);
    ASSERT_GT(at, 0u) << c.what;
    std::vector<Byte> data = clean;
    // Five junk bytes go in just before the marker's 0xFF, which libjpeg reports as extraneous
    // data and skips.
    data.insert(data.begin() + std::ptrdiff_t(at), {'j', 'u', 'n', 'k', 0});
    TRefImage junkRef;
    ASSERT_TRUE(RefDecodeJpeg(data, junkRef, info)) << c.what;
    ASSERT_EQ(junkRef.Pixels, ref.Pixels) << c.what << ": libjpeg itself loses something";
    TReadTarget t;
    ReadJpeg(data, t);
    EXPECT_EQ(t.Aborting, 0) << c.what;
    // Exactly one warning, of the extraneous-data kind, must be counted, and the pixels must match
    // the clean decode exactly.
    EXPECT_EQ(t.Params.JpegWarningCount, 1) << c.what;
    EXPECT_EQ(t.Params.JpegWarningCode, JWRN_EXTRANEOUS_DATA) << c.what;
    EXPECT_EQ(MaxDifference(t.Bitmap, ref, false), 0) << c.what;
    // The APP1 segment is still the first kept marker, because the JFIF APP0 header is not kept.
    EXPECT_EQ(t.Params.JpegMarkers.IndexOf(JPEG_APP0 + 1), 0) << c.what;
  }
  // Cutting at three quarters must give a warning of another kind, which separates data loss from
  // skipped junk.
  std::vector<Byte> cut(clean.begin(), clean.begin() + std::ptrdiff_t(clean.size() * 3 / 4));
  TReadTarget t;
  ReadJpeg(cut, t);
  EXPECT_EQ(t.Aborting, 1);
  EXPECT_GT(t.Params.JpegWarningCount, 0);
  EXPECT_NE(t.Params.JpegWarningCode, JWRN_EXTRANEOUS_DATA);
}

TEST(JpegReader, HeadersPromisingMoreThanTheDataHoldAreRefused) {
  // The frame header of a small file claims 30000 x 30000 pixels, within the readers' limit but
  // far more than its few hundred bytes could code: refused before the bitmap is allocated.
  std::vector<Byte> data = RefEncodeJpeg(Picture(16, 16));
  // Looks for the first SOF0 marker, the baseline frame header written by the reference encoder.
  const Byte frame[] = {0xFF, 0xC0};
  const auto sof = std::search(data.begin(), data.end(), std::begin(frame), std::end(frame));
  ASSERT_NE(sof, data.end());
  // In the frame header the height sits at offsets 5 and 6 and the width at 7 and 8, both
  // big-endian, so each gets 117 and 48.
  for (int i : {5, 7}) sof[i] = 30000 >> 8, sof[i + 1] = 30000 & 0xFF;
  TReadTarget huge;
  ReadJpeg(data, huge);
  EXPECT_EQ(huge.Aborting, 1);
  EXPECT_TRUE(huge.Bitmap.IsEmpty());
  // A flat picture, as compressible as pictures get, still reads.
  TJpegRecipe flat;
  // A constant 1024 x 1024 picture codes to very few bytes, so the size check must still accept
  // it.
  flat.Width = flat.Height = 1024;
  flat.Rows.assign(std::size_t(1024) * 1024 * 3, 128);
  const std::vector<Byte> flatData = RefEncodeJpeg(flat);
  TReadTarget t;
  ReadJpeg(flatData, t);
  EXPECT_EQ(t.Aborting, 0) << flatData.size() << " bytes";
  EXPECT_EQ(t.Bitmap.Width(), 1024);
}

TEST(JpegReader, JunkBeforeTheStartOfImage) {
  const std::vector<Byte> jpeg = RefEncodeJpeg(Picture(16, 16));
  // Spaces are put in front of the start-of-image marker; the reader must find the image behind
  // fewer than 100 junk bytes and give up at 100 or more.
  for (int junk : {50, 99, 100, 150}) {
    std::vector<Byte> data(std::size_t(junk), 0x20);
    data.insert(data.end(), jpeg.begin(), jpeg.end());
    TReadTarget t;
    ReadJpeg(data, t);
    EXPECT_EQ(t.Aborting, junk < 100 ? 0 : 1) << junk;
    EXPECT_EQ(t.Bitmap.Width(), junk < 100 ? 16 : 0);
  }
}

TEST(JpegReader, ScaleAndParametersOnly) {
  struct Case {
    int w, h;
    Byte scale;
    Integer wantW, wantH, outW, outH, used;
  };
  // With scale 0 the reader picks the smallest picture no smaller than the wanted size: 3200 x
  // 2400 at 1/8 gives exactly 400 x 300, but 3000 x 2000 at 1/8 is only 375 x 250, so 1/4 and 750
  // x 500. Scale 3 gives a quarter and scale 9 full size.
  const Case cases[] = {{3200, 2400, 0, 400, 300, 400, 300, 8}, {3000, 2000, 0, 400, 300, 750, 500, 4},
                        {64, 48, 3, 0, 0, 16, 12, 4},           {64, 48, 9, 0, 0, 64, 48, 1}};
  for (const Case& c : cases) {
    TJpegRecipe recipe;
    recipe.Width = c.w;
    recipe.Height = c.h;
    recipe.Quality = 30;
    recipe.Rows.assign(std::size_t(c.w) * c.h * 3, 90);
    const std::vector<Byte> jpeg = RefEncodeJpeg(recipe);
    TReadTarget t;
    t.Params.JpegScale = c.scale;
    t.Params.Width = c.wantW;
    t.Params.Height = c.wantH;
    ReadJpeg(jpeg, t);
    EXPECT_EQ(t.Bitmap.Width(), c.outW) << c.w;
    EXPECT_EQ(t.Bitmap.Height(), c.outH);
    EXPECT_EQ(t.Params.JpegScaleUsed, c.used);
    EXPECT_EQ(t.Params.JpegOriginalWidth, c.w);

    TReadTarget only;
    only.Params.JpegScale = c.scale;
    TJpegReadOptions options;
    // ParamsOnly reads the header alone: Width and Height report the stored size even with a scale
    // set, and no bitmap is made.
    options.ParamsOnly = true;
    ReadJpeg(jpeg, only, options);
    EXPECT_EQ(only.Params.Width, c.w);
    EXPECT_EQ(only.Params.Height, c.h);
    EXPECT_TRUE(only.Bitmap.IsEmpty());
  }
}

TEST(JpegReader, ResolutionFromJfifAndExif) {
  TJpegRecipe cm = Picture(8, 8);
  // Density unit 2 means dots per centimetre, so 118 x 2.54 = 299.72, and the expected 299 shows
  // that the fraction is dropped.
  cm.DensityUnit = 2;
  cm.XDensity = cm.YDensity = 118;
  TReadTarget a;
  ReadJpeg(RefEncodeJpeg(cm), a);
  EXPECT_EQ(a.Params.DpiX, 299);

  // A camera file: JFIF density 1 x 1, EXIF resolution 72 inches.
  TIOParamsVals exif(nullptr);
  exif.ExifXResolution = 72;
  exif.ExifYResolution = 72;
  std::vector<Byte> block;
  BuildExifBlock(exif, 8, 8, block);
  TJpegRecipe camera = Picture(8, 8);
  // Unit 0 with a 1 x 1 density gives only an aspect ratio, so the EXIF 72 dpi is used instead.
  camera.DensityUnit = 0;
  camera.XDensity = camera.YDensity = 1;
  camera.Markers = {{0xE1, block}};
  TReadTarget b;
  ReadJpeg(RefEncodeJpeg(camera), b);
  EXPECT_EQ(b.Params.DpiX, 72);
  EXPECT_EQ(b.Params.DpiY, 72);
  EXPECT_TRUE(b.Params.ExifPresent);

  // With a real JFIF density the EXIF resolution does not win.
  camera.DensityUnit = 1;
  camera.XDensity = camera.YDensity = 96;
  TReadTarget c;
  ReadJpeg(RefEncodeJpeg(camera), c);
  EXPECT_EQ(c.Params.DpiX, 96);
  EXPECT_EQ(c.Params.DpiY, 96);
}

TEST(JpegReader, MarkersDropOnlyTheJfifHeader) {
  TJpegRecipe recipe = Picture(8, 8);
  // A JFXX APP0 and a comment segment are both kept alongside the JFIF header that the encoder
  // writes; only that header is left out, so the count is 2.
  recipe.Markers = {{0xE0, {'J', 'F', 'X', 'X', 0, 0x10}}, {0xFE, {'h', 'i'}}};
  TReadTarget t;
  ReadJpeg(RefEncodeJpeg(recipe), t);
  ASSERT_EQ(t.Params.JpegMarkers.Count(), 2);
  EXPECT_EQ(t.Params.JpegMarkers.GetMarker(0), 0xE0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(t.Params.JpegMarkers.GetData(0)), 4), "JFXX");

  recipe.WriteJfif = false;
  recipe.Markers = {{0xE0, {'A', 'V', 'I', '1', 0}}};
  TReadTarget avi;
  ReadJpeg(RefEncodeJpeg(recipe), avi);
  ASSERT_EQ(avi.Params.JpegMarkers.Count(), 1);  // not a JFIF header: kept
}

TEST(JpegReader, IccProfileChunksAreJoinedAndCheckedChunksDropped) {
  // The profile bytes are i * 7 modulo 256, so a misplaced or missing chunk would show in the
  // comparison below.
  std::vector<Byte> profile(300);
  for (std::size_t i = 0; i < profile.size(); ++i) profile[i] = Byte(i * 7);
  const std::vector<Byte> a(profile.begin(), profile.begin() + 100), b(profile.begin() + 100, profile.begin() + 200),
      c(profile.begin() + 200, profile.end());
  TJpegRecipe recipe = Picture(8, 8);
  // The chunks arrive out of order; the reader must order them by sequence number and join a, b
  // and c into the 300-byte profile.
  recipe.Markers = {{0xE2, IccChunk(3, 3, c)},
                  {0xE2, IccChunk(0, 3, {1, 2, 3})},  // sequence 0: dropped
                  {0xE2, IccChunk(1, 3, a)},
                  {0xE2, IccChunk(5, 3, {4, 5, 6})},  // beyond the count: dropped
                  {0xE2, {'I', 'C', 'C'}},            // too short: dropped
                  {0xE2, IccChunk(2, 3, b)}};
  TReadTarget t;
  ReadJpeg(RefEncodeJpeg(recipe), t);
  EXPECT_EQ(t.Aborting, 0);
  ASSERT_NE(t.Params.InputICC(), nullptr);
  ASSERT_EQ(t.Params.InputICC()->ProfileSize(), 300);
  EXPECT_TRUE(std::equal(profile.begin(), profile.end(), t.Params.InputICC()->ProfileData()));
}

TEST(JpegReader, ComponentLoadsWithAndWithoutStreamHeader) {
  TMxOrvkCoreMK writer(nullptr);
  FillTestPicture(*writer.Bitmap(), 20, 10);
  // With stream headers on, the component writes a 12-byte block before the JPEG that begins with
  // "JFIF" and a zero and holds the JPEG length as a little-endian 16-bit value at bytes 8 and 9.
  writer.SetStreamHeaders(true);
  TMemoryStream stream;
  writer.SaveToStreamJPEG(stream);
  ASSERT_EQ(std::string(reinterpret_cast<char*>(stream.Memory()), 5), std::string("JFIF\0", 5));
  const Cardinal length = stream.Memory()[8] | stream.Memory()[9] << 8;
  EXPECT_EQ(Int64(length) + 12, stream.Size());
  // Trailing bytes after the JPEG test that the reader stops at the recorded length and leaves the
  // stream at length + 12.
  stream.Write("tail", 4);
  stream.SetPosition(0);

  TMxOrvkCoreMK reader(nullptr);
  int finished = 0;
  // OnFinishWork must fire exactly once per load.
  reader.OnFinishWork = [&](TObject*) { ++finished; };
  reader.LoadFromStreamJPEG(stream);
  EXPECT_EQ(reader.Aborting(), 0);
  EXPECT_EQ(reader.Bitmap()->Width(), 20);
  EXPECT_EQ(stream.Position(), Int64(length) + 12);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(reader.Params().FileType, 3);
  EXPECT_EQ(reader.Params().FileName, "");

  TMemoryStream bare;
  writer.SetStreamHeaders(false);
  writer.SaveToStreamJPEG(bare);
  bare.SetPosition(0);
  // LoadFromStream has to recognise the bare JPEG by its content, without the stream header.
  reader.LoadFromStream(bare);  // by content
  EXPECT_EQ(reader.Aborting(), 0);
  EXPECT_EQ(reader.Bitmap()->Height(), 10);
}

TEST(JpegReader, ExifThumbnailOnlyDeliversTheThumbnail) {
  TIOParamsVals exif(nullptr);
  // The EXIF block carries a 40 x 30 thumbnail next to a 300 x 200 main picture, so the two sizes
  // are easy to tell apart.
  exif.ExifThumbnail = std::make_unique<TMXORVBitmap>();
  FillTestPicture(*exif.ExifThumbnail, 40, 30);
  std::vector<Byte> block;
  BuildExifBlock(exif, 300, 200, block);
  TJpegRecipe recipe = Picture(300, 200);
  recipe.Markers = {{0xE1, block}};
  const std::vector<Byte> jpeg = RefEncodeJpeg(recipe);

  TReadTarget t;
  // With thumbnail-only set, the bitmap receives the EXIF thumbnail, and the reader reports
  // through JpegExifThumbnailOnly that it did so.
  t.Params.SetThumbnailOnly(1);
  ReadJpeg(jpeg, t);
  EXPECT_EQ(t.Bitmap.Width(), 40);
  EXPECT_EQ(t.Bitmap.Height(), 30);
  EXPECT_EQ(t.Params.JpegExifThumbnailOnly, 1);

  // Without a thumbnail the picture itself is read.
  recipe.Markers.clear();
  TReadTarget none;
  none.Params.SetThumbnailOnly(1);
  ReadJpeg(RefEncodeJpeg(recipe), none);
  EXPECT_EQ(none.Bitmap.Width(), 300);
}
