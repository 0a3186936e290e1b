// The encoder: every format it writes passes pngcheck and decodes in libpng
// to the pixels the image holds; IDAT framing, row filters and settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "platform/graphics/Canvas.h"
#include "platform/rtl/Random.h"
#include "tests/kits/png/PngTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// What libpng must read back from a re-saved file: colours went through
// InverseGammaMap[GammaMap[v]], grey samples (held raw) and alpha did not.
void ExpectSameSamples(const TReferenceImage& original, const TReferenceImage& saved, const std::string& what) {
  ASSERT_EQ(saved.Width, original.Width) << what;
  ASSERT_EQ(saved.Height, original.Height) << what;
  ASSERT_EQ(saved.Channels, original.Channels) << what;
  // Forward and inverse tables come from the gamma libpng reported for the original.
  const TReferenceGamma g = ReferenceGamma(original.Gamma);
  // Colour types 2, 3 and 6 hold RGB; grey types 0 and 4 pass through unchanged.
  const bool colour = original.ColorType == 2 || original.ColorType == 3 || original.ColorType == 6;
  for (int y = 0; y < original.Height; ++y) {
    for (int x = 0; x < original.Width; ++x) {
      for (int c = 0; c < original.Channels; ++c) {
        std::uint8_t want = original.At(x, y)[c];
        // Only channels 0 to 2 of colour images are mapped; channel 3, the alpha of type 6, is
        // compared as read.
        if (colour && c < 3) want = g.Inverse[g.Map[want]];
        ASSERT_EQ(saved.At(x, y)[c], want) << what << " at " << x << "," << y << " channel " << c;
      }
    }
  }
}

struct TFormatCase {
  const char* File;
  // The bit depth the saved file must declare: 2-bit inputs expect 4, and all others keep their
  // own depth.
  int WrittenDepth;
};

const TFormatCase kFormats[] = {
    {"basn0g01.png", 1}, {"basn0g02.png", 4}, {"basn0g04.png", 4}, {"basn0g08.png", 8},  {"basn0g16.png", 16},
    {"basn2c08.png", 8}, {"basn2c16.png", 16}, {"basn3p01.png", 1}, {"basn3p02.png", 4}, {"basn3p04.png", 4},
    {"basn3p08.png", 8}, {"basn4a08.png", 8}, {"basn4a16.png", 16}, {"basn6a08.png", 8}, {"basn6a16.png", 16},
    {"tbbn0g04.png", 4}, {"tbrn2c08.png", 8}, {"tbbn3p08.png", 8}, {"tm3n3p02.png", 4}, {"s01i3p01.png", 1},
    {"s35n3p04.png", 4},
};

TEST(PngEncode, EveryFormatPassesPngcheckAndDecodesInLibpng) {
  TempDir dir;
  // Sub alone, None alone, and all five filters together; with interlace off and on this makes six
  // saves per file.
  const TPNGRowFilters filterSets[] = {{filtSub}, {filtNone}, {filtNone, filtSub, filtUp, filtAverage, filtPaeth}};
  for (const TFormatCase& f : kFormats) {
    const std::string original = ReadFileBytes(PngSuiteFile(f.File));
    const TReferenceImage ref = DecodeWithLibpng(original);
    for (int interlace = 0; interlace <= 1; ++interlace) {
      for (const TPNGRowFilters& filters : filterSets) {
        const std::string what = std::string(f.File) + " interlace " + std::to_string(interlace) + " filters " +
                                 std::to_string(filters.Bits());
        TMXPNGObj image;
        LoadPng(image, original);
        // 0 is no interlace, 1 is Adam7.
        image.SetInterlaceMethod(Byte(interlace));
        image.SetRowFilters(filters);
        const std::string saved = SavePng(image);
        // Every save overwrites the same path, since pngcheck reads the file from disk.
        const std::string path = dir.File("out.png");
        WriteFileBytes(path, saved);
        std::string report;
        EXPECT_TRUE(PngcheckAccepts(path, report)) << what << "\n" << report;
        const TReferenceImage back = DecodeWithLibpng(saved);
        // Colour type must survive the round trip; bit depth may change only as kFormats says.
        EXPECT_EQ(back.ColorType, ref.ColorType) << what;
        EXPECT_EQ(back.BitDepth, f.WrittenDepth) << what;
        EXPECT_EQ(back.Interlace, interlace) << what;
        ExpectSameSamples(ref, back, what);
      }
    }
  }
}

TEST(PngEncode, BitmapsAreWrittenAsPaletteOrRgbImages) {
  TempDir dir;
  struct TCase {
    TPixelFormat Format;
    bool Transparent;
  };
  for (const TCase c : {TCase{pf1bit, false}, TCase{pf4bit, true}, TCase{pf8bit, true}, TCase{pf24bit, true},
                        TCase{pf32bit, false}}) {
    // One bitmap per pixel format, each with a red rectangle over its default contents; the
    // transparent flag is on for three of the five.
    TBitmap bitmap(13, 7, c.Format);
    bitmap.Canvas()->Brush()->SetColor(clRed);
    bitmap.Canvas()->FillRect(Rect(2, 1, 9, 5));
    bitmap.SetTransparent(c.Transparent);
    TMXPNGObj image;
    image.Assign(&bitmap);
    const std::string saved = SavePng(image);
    WriteFileBytes(dir.File("bitmap.png"), saved);
    std::string report;
    EXPECT_TRUE(PngcheckAccepts(dir.File("bitmap.png"), report)) << c.Format << "\n" << report;
    const TReferenceImage back = DecodeWithLibpng(saved);
    for (int y = 0; y < 7; ++y) {
      for (int x = 0; x < 13; ++x) {
        // The expected colour is read back through the bitmap's own canvas, and only the first
        // three decoded channels are compared, so any alpha libpng returns is ignored.
        const TColor want = ColorToRGB(bitmap.Canvas()->Pixels(x, y));
        const std::uint8_t* p = back.At(x, y);
        ASSERT_EQ(RGB(p[0], p[1], p[2]), want) << c.Format << " at " << x << "," << y;
      }
    }
  }
}

TEST(PngEncode, DefaultsWriteOneSubFilteredIdat) {
  std::string rows;
  for (int y = 0; y < 24; ++y) {
    rows += '\0';
    // Four bytes per pixel with alpha 255 - x, so alpha varies along each row.
    for (int x = 0; x < 24; ++x) rows += std::string{char(x * 10), char(y * 10), char(x + y), char(255 - x)};
  }
  TMXPNGObj image;
  LoadPng(image, MakePng(24, 24, 8, 6, rows));
  const std::string saved = SavePng(image);
  const std::vector<TParsedChunk> chunks = ParseChunks(saved);
  ASSERT_EQ(ChunkNames(saved), (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  // The final 0 is the interlace method: none.
  EXPECT_EQ(chunks[0].Data, IhdrData(24, 24, 8, 6, 0));
  for (const TParsedChunk& c : chunks) EXPECT_TRUE(c.CrcOk) << c.Name;
  const std::string data = InflatedImageData(saved);
  // A row is one filter byte plus 24 pixels of 4 bytes, 1 + 96 = 97, and 24 rows make 2328 bytes.
  ASSERT_EQ(data.size(), 24u * 97u);
  // Filter type 1 is Sub, the default filter set.
  for (int y = 0; y < 24; ++y) EXPECT_EQ(data[std::size_t(y) * 97], 1) << y;
  // IEND carries no data, so its CRC covers only the name and these last four bytes are fixed.
  EXPECT_EQ(saved.substr(saved.size() - 4), std::string("\xAE\x42\x60\x82", 4));
}

TEST(PngEncode, ImageDataIsCutIntoChunksOfIdatChunkSize) {
  // Noise does not compress, so the stream is longer than two chunks.
  const int width = 300, height = 300;
  std::string rows;
  // A fixed seed keeps the noise, and so the number of chunks, the same on each run.
  SetRandSeed(12345);
  for (int y = 0; y < height; ++y) {
    // 300 pixels of three bytes plus a filter byte make 901 bytes per row, 270300 in all.
    rows += '\0';
    for (int x = 0; x < width * 3; ++x) rows += char(Random(256));
  }
  // 65535 is the default and 100000 lies above it, so both sizes are kept.
  for (std::int32_t size : {65535, 100000}) {
    TMXPNGObj image;
    LoadPng(image, MakePng(width, height, 8, 2, rows));
    image.SetIdatChunkSize(size);
    const std::string saved = SavePng(image);
    std::vector<std::size_t> sizes;
    for (const TParsedChunk& c : ParseChunks(saved)) {
      if (c.Name == "IDAT") sizes.push_back(c.Data.size());
    }
    ASSERT_GE(sizes.size(), 2u);
    // Every IDAT but the last is filled to exactly the chunk size; the last holds the remainder.
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i) EXPECT_EQ(sizes[i], std::size_t(size));
    EXPECT_LE(sizes.back(), std::size_t(size));
    // Splitting must not alter the stream, so the pixels match a file made straight from the rows.
    EXPECT_EQ(DecodeWithLibpng(saved).Pixels, DecodeWithLibpng(MakePng(width, height, 8, 2, rows)).Pixels);
  }
}

// Undoes the filter of one row as the PNG standard says.
std::string Unfilter(const std::string& row, const std::string& previous, int d) {
  // d is bytes per pixel; row[0] holds the filter type and must be 0 to 4, and previous must be at
  // least as long as the result, all zeros for the first row.
  std::string raw(row.size() - 1, '\0');
  for (std::size_t i = 0; i < raw.size(); ++i) {
    // a is the left byte of the result so far, b the byte above, c the one above-left; a and c are
    // 0 within the first pixel.
    const int x = Byte(row[i + 1]), a = i >= std::size_t(d) ? Byte(raw[i - d]) : 0, b = Byte(previous[i]),
              c = i >= std::size_t(d) ? Byte(previous[i - d]) : 0;
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    // Ties go to a, then b, as the Paeth predictor requires.
    const int paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
    // Indexed by filter type: None, Sub, Up, Average, Paeth; the char cast wraps the sum modulo
    // 256.
    const int predictors[5] = {0, a, b, (a + b) / 2, paeth};
    raw[i] = char(x + predictors[Byte(row[0])]);
  }
  return raw;
}

TEST(PngEncode, FilterChoiceFollowsTheScore) {
  // Each row takes the enabled filter whose output repeats most often, the lower type on ties.
  std::string rows;
  for (int y = 0; y < 16; ++y) {
    rows += '\0';
    for (int x = 0; x < 16; ++x) rows += std::string{char(y % 3 ? x * 7 : 5), char(y * 9 + x * (y % 2)), char(x * y)};
  }
  TMXPNGObj image;
  LoadPng(image, MakePng(16, 16, 8, 2, rows));
  image.SetRowFilters({filtUp, filtPaeth});
  const std::string data = InflatedImageData(SavePng(image));
  // 16 pixels of 3 bytes make n = 48; d = 3 is bytes per pixel.
  const int n = 48, d = 3;
  std::string previous(n, '\0');
  std::set<int> used;
  for (int y = 0; y < 16; ++y) {
    const std::string row = data.substr(std::size_t(y) * (n + 1), n + 1);
    // Recovers the raw samples from what was written, whatever filter was used, so the expected
    // choice can be recomputed from them.
    const std::string raw = Unfilter(row, previous, d);
    int best = 0, bestScore = 0;
    // 2 is Up and 4 is Paeth, the only two enabled.
    for (int type : {2, 4}) {
      std::string out(n, '\0');
      for (int i = 0; i < n; ++i) {
        const int a = i >= d ? Byte(raw[i - d]) : 0, b = Byte(previous[i]), c = i >= d ? Byte(previous[i - d]) : 0;
        int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        out[i] = char(Byte(raw[i]) - (type == 2 ? b : pa <= pb && pa <= pc ? a : pb <= pc ? b : c));
      }
      int score = 0;
      // Counts positions from 2 on whose byte repeats one of the two before it; for output 5, 5,
      // 7, 5 only k = 3 scores, giving 1.
      for (int k = 2; k < n; ++k) score += out[k] == out[k - 1] || out[k] == out[k - 2];
      // Strict > keeps Up when the two tie, and leaves best at 0 (None) when neither scores above
      // zero.
      if (score > bestScore) best = type, bestScore = score;
    }
    EXPECT_EQ(Byte(row[0]), best) << "row " << y;
    used.insert(Byte(row[0]));
    previous = raw;
  }
  // At least two filter types must appear, so the data really exercises the choice.
  EXPECT_GE(used.size(), 2u);

  // Rows of one or two bytes give no score, so they take None.
  TMXPNGObj narrow;
  // A 1 x 5 grey image: each stored row is a filter byte and one sample, so row y starts at 2 * y.
  LoadPng(narrow, MakePng(1, 5, 8, 0, std::string("\0\x10\0\x20\0\x30\0\x40\0\x50", 10)));
  narrow.SetRowFilters({filtUp, filtPaeth});
  const std::string narrowData = InflatedImageData(SavePng(narrow));
  // With n = 1 the score loop never runs, so None is chosen even though only Up and Paeth are
  // enabled.
  for (int y = 0; y < 5; ++y) EXPECT_EQ(narrowData[std::size_t(y) * 2], 0);
  narrow.SetRowFilters({filtNone});
  const std::string none = InflatedImageData(SavePng(narrow));
  for (int y = 0; y < 5; ++y) EXPECT_EQ(none[std::size_t(y) * 2], 0);
}

TEST(PngEncode, TwoBitImagesAreWrittenAtFourBits) {
  // Palette indexes stay; grey samples are 5 x the 2-bit ones, so they look the same.
  TMXPNGObj palette;
  LoadPng(palette, ReadFileBytes(PngSuiteFile("basn3p02.png")));
  const std::string saved = SavePng(palette);
  // Saving raises the header's bit depth on the image itself, not only in the written file.
  EXPECT_EQ(palette.HeaderChunk()->BitDepth(), 4);
  // IHDR data is width (4 bytes), height (4 bytes), then bit depth at offset 8.
  EXPECT_EQ(ParseChunks(saved)[0].Data[8], 4);
  TMXPNGObj again;
  LoadPng(again, saved);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) ASSERT_EQ(again.ReadPixel(x, y), palette.ReadPixel(x, y));
  }

  // A grey tRNS value follows the samples.
  const std::string rows = std::string{0, char(0x1B)};
  TMXPNGObj grey;
  LoadPng(grey, MakePng(4, 1, 2, 0, rows, FramedChunk("tRNS", std::string("\0\x02", 2))));
  const TColor key = grey.KeyColor();
  // 2-bit sample 2 scaled to 8 bits is 2 * 85 = 170 = 0xAA.
  EXPECT_EQ(key, TColor(0xAAAAAA));
  const std::string greySaved = SavePng(grey);
  for (const TParsedChunk& c : ParseChunks(greySaved)) {
    if (c.Name == "tRNS") {
      // At 4 bits the key sample is 2 * 5 = 10 = 0x0A, so it still names the same grey.
      EXPECT_EQ(c.Data, std::string("\0\x0A", 2));
    }
  }
  TMXPNGObj reread;
  LoadPng(reread, greySaved);
  EXPECT_EQ(reread.KeyColor(), key);
  EXPECT_EQ(reread.ReadPixel(2, 0), key);
  // Sample 3 becomes 15, the 4-bit maximum, which reads as white.
  EXPECT_EQ(reread.ReadPixel(3, 0), TColor(0xFFFFFF));
}

TEST(PngEncode, SettingsOutsideZlibAndAdam7AreRefused) {
  TMXPNGObj image;
  LoadPng(image, ReadFileBytes(PngSuiteFile("basn2c08.png")));
  // Level 10 is outside zlib's 0 to 9, and the throw comes before a single byte is written.
  image.SetDeflateLevel(10);
  TStringStream out;
  EXPECT_THROW(image.SaveToStream(out), EPngError);
  EXPECT_EQ(out.Size(), 0);
  image.SetDeflateLevel(9);
  // Interlace 2 is neither none nor Adam7.
  image.SetInterlaceMethod(2);
  EXPECT_THROW(image.SaveToStream(out), EPNGUnknownInterlace);
  EXPECT_EQ(out.Size(), 0);
  image.SetInterlaceMethod(0);
  EXPECT_NO_THROW(image.SaveToStream(out));

  // An empty image is the signature alone.
  TMXPNGObj empty;
  // An image with no header writes just the eight-byte signature and no chunks.
  EXPECT_EQ(SavePng(empty), PngSignature());
}

TEST(PngEncode, IdatChunkSizeHasAFloor) {
  TMXPNGObj image;
  EXPECT_EQ(image.IdatChunkSize(), 65535);
  // 1000 and -5 both leave 65535 in place, so no value below it takes effect, while 100000 is kept
  // as given.
  image.SetIdatChunkSize(1000);
  EXPECT_EQ(image.IdatChunkSize(), 65535);
  image.SetIdatChunkSize(-5);
  EXPECT_EQ(image.IdatChunkSize(), 65535);
  image.SetIdatChunkSize(100000);
  EXPECT_EQ(image.IdatChunkSize(), 100000);
  // The other defaults: deflate level 7, Sub filtering only, no interlace.
  EXPECT_EQ(image.DeflateLevel(), 7);
  EXPECT_EQ(image.RowFilters(), TPNGRowFilters{filtSub});
  EXPECT_EQ(image.InterlaceMethod(), 0);
}

}  // namespace
