/*
 * Checks LoadPng against a reference PNG decoder and against Pillow's decoding of damaged files.
 * Pictures are described as TPngRecipe values, encoded by RefEncodePng and read through ReadPng,
 * which wraps the bytes in a memory stream. To damage image data at a known place,
 * WithOneDataChunk first merges a file's IDAT chunks into one and records where its data start;
 * FlippedData and CutData then alter those data, and PutChunk recomputes the CRC so that only the
 * compressed data, not the chunk, are damaged. The tests cover the PngSuite files, header data and
 * texts, transparency, native formats, interlacing, damaged and cut files, the stream's final
 * position, oversized headers and the signature probe.
 */
#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/base/EngineStreams.h"
#include "engine/formats/png/PngReader.h"
#include "engine/io/CoreMK.h"
#include "tests/engine/formats/PictureReferences.h"
#include "tests/engine/support/IOTestSupport.h"

namespace {

void ReadPng(const std::vector<Byte>& Data, TReadTarget& T, bool ParamsOnly = false) {
  TMXORVMemStream stream(Data.data(), Int64(Data.size()));
  // With ParamsOnly the header data are read and the bitmap stays empty, as
  // ParametersOnlyAndTheProbe checks.
  LoadPng(stream, &T.Bitmap, T.Params, T.Progress, ParamsOnly);
}

// An 8 x 4 RGB picture whose pixels are easy to tell apart.
TPngRecipe SmallRgb() {
  TPngRecipe recipe;
  recipe.Width = 8;
  recipe.Height = 4;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) recipe.Rows.insert(recipe.Rows.end(), {Byte(x * 30), Byte(y * 60), Byte(x + y)});
  return recipe;
}

TPngRecipe Palette(int BitDepth, bool Interlaced) {
  TPngRecipe recipe;
  recipe.Width = 13;
  recipe.Height = 11;
  recipe.BitDepth = BitDepth;
  recipe.ColorType = PNG_COLOR_TYPE_PALETTE;
  recipe.Interlaced = Interlaced;
  const int colours = 1 << BitDepth;
  // Entry i is (37i, 255 - 20i, 5i), wrapped to a byte; entry 3 is (111, 195, 15), which
  // NativeFormatsAndPalette expects.
  for (int i = 0; i < colours; ++i) recipe.Palette.push_back({Byte(i * 37), Byte(255 - i * 20), Byte(i * 5)});
  // Rows round up to whole bytes: 13 pixels at 1 bit take 2 bytes, at 4 bits 7.
  const int stride = (recipe.Width * BitDepth + 7) / 8;
  recipe.Rows.assign(std::size_t(stride * recipe.Height), 0);
  for (int y = 0; y < recipe.Height; ++y)
    for (int x = 0; x < recipe.Width; ++x) {
      const int v = (x * 3 + y) % colours;
      const int bit = x * BitDepth;
      // Pixels are packed from the high bit down: at depth 2, pixel x = 1 starts at bit 2 and its
      // index is shifted left by 4.
      recipe.Rows[std::size_t(y * stride + bit / 8)] |= Byte(v << (8 - BitDepth - bit % 8));
    }
  return recipe;
}

// A 64 x 45 picture of noise over a ramp, little compressible, so that damage in its data
// comes halfway through the rows.
TPngRecipe NoisyPicture(int ColorType, int BitDepth, bool Interlaced) {
  TPngRecipe recipe;
  recipe.Width = 64;
  recipe.Height = 45;
  recipe.ColorType = ColorType;
  recipe.BitDepth = BitDepth;
  recipe.Interlaced = Interlaced;
  const int samples = ColorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : ColorType == PNG_COLOR_TYPE_RGB ? 3 : 1;
  const int rowBytes = (recipe.Width * samples * BitDepth + 7) / 8;
  std::uint32_t noise = 1;
  for (int y = 0; y < recipe.Height; ++y)
    for (int i = 0; i < rowBytes; ++i) {
      noise = noise * 1103515245 + 12345;
      // A linear congruential step adds 0 to 15 to a ramp of i * 4 (wrapping at 256), which keeps
      // the rows from compressing well.
      recipe.Rows.push_back(Byte(i * 4 + (noise >> 16 & 15)));
    }
  return recipe;
}

Cardinal BigEndian32(const Byte* P) { return Cardinal(P[0]) << 24 | Cardinal(P[1]) << 16 | Cardinal(P[2]) << 8 | P[3]; }

void PutChunk(std::vector<Byte>& Png, const char* Type, const Byte* Data, std::size_t Length) {
  std::vector<Byte> chunk = {Byte(Length >> 24), Byte(Length >> 16), Byte(Length >> 8), Byte(Length)};
  chunk.insert(chunk.end(), Type, Type + 4);
  chunk.insert(chunk.end(), Data, Data + Length);
  // The CRC covers the chunk's type and data but not its length, which is why it starts at byte 4
  // of the chunk.
  const uLong crc = crc32(crc32(0, nullptr, 0), &chunk[4], uInt(Length + 4));
  chunk.insert(chunk.end(), {Byte(crc >> 24), Byte(crc >> 16), Byte(crc >> 8), Byte(crc)});
  Png.insert(Png.end(), chunk.begin(), chunk.end());
}

// The file with its image data in one IDAT chunk, as some writers store them, and where that
// chunk's data start.
struct TOneDataChunk {
  std::vector<Byte> Png;
  std::size_t DataAt = 0, DataLength = 0;
};
TOneDataChunk WithOneDataChunk(const std::vector<Byte>& Png) {
  TOneDataChunk one;
  one.Png.assign(Png.begin(), Png.begin() + 8);
  std::vector<Byte> data;
  // Chunks follow the 8-byte signature; each one is 12 bytes (length, type, CRC) plus its data.
  // Non-IDAT chunks are copied as they are, and the IDAT data are gathered and written as one
  // chunk where the run of IDAT chunks ends.
  for (std::size_t at = 8; at + 12 <= Png.size();) {
    const std::size_t length = BigEndian32(&Png[at]);
    const bool idat = std::equal(&Png[at + 4], &Png[at + 8], "IDAT");
    if (idat) data.insert(data.end(), &Png[at + 8], &Png[at + 8] + length);
    const std::size_t next = at + 12 + length;
    // A run ends when no full chunk header follows or the next chunk is not IDAT; this relies on
    // the IDAT chunks being consecutive.
    const bool lastData = idat && (next + 8 > Png.size() || !std::equal(&Png[next + 4], &Png[next + 8], "IDAT"));
    if (!idat) one.Png.insert(one.Png.end(), &Png[at], &Png[at] + 12 + length);
    if (lastData) {
      // DataAt points past the new chunk's length and type fields, at its first data byte.
      one.DataAt = one.Png.size() + 8;
      one.DataLength = data.size();
      PutChunk(one.Png, "IDAT", data.data(), data.size());
    }
    at += 12 + length;
  }
  return one;
}

// Eight bytes in the middle of the image data flipped, the chunk's CRC made to fit them: the
// data, not the chunk, are damaged.
std::vector<Byte> FlippedData(const TOneDataChunk& One) {
  const auto start = One.Png.begin() + std::ptrdiff_t(One.DataAt);
  std::vector<Byte> data(start, start + std::ptrdiff_t(One.DataLength));
  for (std::size_t i = data.size() / 2; i < data.size() / 2 + 8; ++i) data[i] ^= 0xFF;
  // The file up to the data chunk's start, then the rebuilt chunk, then everything after the old
  // data and their 4-byte CRC.
  std::vector<Byte> png(One.Png.begin(), One.Png.begin() + std::ptrdiff_t(One.DataAt - 8));
  PutChunk(png, "IDAT", data.data(), data.size());
  png.insert(png.end(), One.Png.begin() + std::ptrdiff_t(One.DataAt + One.DataLength + 4), One.Png.end());
  return png;
}

// The file cut inside its one data chunk, at 70 % of its data.
std::vector<Byte> CutData(const TOneDataChunk& One) {
  // For 10000 data bytes the file keeps the first 7000 of them and ends there.
  return std::vector<Byte>(One.Png.begin(), One.Png.begin() + std::ptrdiff_t(One.DataAt + One.DataLength * 7 / 10));
}

bool ExpectsAlpha(const TRefPngInfo& Info) {
  // Colour types with an alpha channel always give alpha; otherwise only a tRNS on a palette or on
  // grey below 8 bits does.
  if (Info.ColorType & PNG_COLOR_MASK_ALPHA) return true;
  if (!Info.Transparency) return false;
  return Info.ColorType == PNG_COLOR_TYPE_PALETTE || (Info.ColorType == PNG_COLOR_TYPE_GRAY && Info.BitDepth < 8);
}

}  // namespace

TEST(PngSuite, EveryValidFileGivesLibpngsPixels) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TestDataDir() + "/pngsuite")) {
    const std::string name = entry.path().filename().string();
    // Names beginning with 'x' are the suite's corrupt files, which the next test reads.
    if (entry.path().extension() != ".png" || name[0] == 'x') continue;
    TRefImage ref;
    TRefPngInfo info;
    ASSERT_TRUE(RefDecodePng(entry.path().string(), ref, info)) << name;
    TMxOrvkCoreMK io(nullptr);
    io.LoadFromFile(entry.path().string());
    EXPECT_EQ(io.Aborting(), 0) << name;
    TMXORVBitmap& b = *io.Bitmap();
    ASSERT_EQ(b.Width(), ref.Width) << name;
    ASSERT_EQ(b.Height(), ref.Height) << name;
    const bool alpha = ExpectsAlpha(info);
    EXPECT_EQ(b.HasAlphaChannel(), alpha) << name;
    EXPECT_EQ(MaxDifference(b, ref, alpha), 0) << name;
    EXPECT_EQ(io.Params().FileType, 8);
    ++files;
  }
  // More than 150 files are required, so a missing or empty data directory fails instead of
  // passing over no files.
  EXPECT_GT(files, 150);
}

TEST(PngSuite, EveryCorruptFileIsRefused) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TestDataDir() + "/pngsuite")) {
    if (entry.path().filename().string()[0] != 'x') continue;
    TMxOrvkCoreMK io(nullptr);
    int finished = 0;
    // The finishing handler must fire exactly once even when the load fails.
    io.OnFinishWork = [&](TObject*) { ++finished; };
    io.LoadFromFile(entry.path().string());
    EXPECT_EQ(io.Aborting(), 1) << entry.path();
    EXPECT_EQ(finished, 1);
    ++files;
  }
  EXPECT_EQ(files, 14);
}

TEST(PngReader, BackgroundResolutionAndTexts) {
  struct Case {
    int depth;
    std::uint16_t red;
    std::uint32_t ppm;
    Integer dpi;
  };
  // 2835 pixels per metre is 72 dpi and 11811 is 300 (11811 x 0.0254 = 299.99); with 0 the reader
  // is expected to report 300.
  for (const Case& c : {Case{8, 255, 2835, 72}, Case{16, 65535, 0, 300}, Case{8, 255, 11811, 300}}) {
    TPngRecipe recipe = SmallRgb();
    if (c.depth == 16) {
      std::vector<Byte> wide;
      // Each sample v becomes the 16-bit big-endian value v x 256, so the high bytes, and the
      // pixel checked below, are the same at both depths.
      for (Byte v : recipe.Rows) wide.insert(wide.end(), {v, 0});
      recipe.Rows = wide;
      recipe.BitDepth = 16;
    }
    recipe.HasBackground = true;
    // A red background of 65535 at 16 bits and 255 at 8 bits must both read as 255.
    recipe.Background[0] = c.red;
    recipe.PixelsPerMeter = c.ppm;
    recipe.Texts = {{"Title", "Caf\xe9"}, {"Author", "Pixolen"}};
    TReadTarget t;
    ReadPng(RefEncodePng(recipe), t);
    EXPECT_EQ(t.Aborting, 0);
    EXPECT_EQ(t.Params.PngBackground, MakeRGB(255, 0, 0)) << c.depth;
    EXPECT_EQ(t.Params.DpiX, c.dpi) << c.ppm;
    EXPECT_EQ(t.Params.DpiY, c.dpi);
    EXPECT_EQ(t.Params.BitsPerSample, c.depth);
    EXPECT_EQ(t.Params.SamplesPerPixel, 3);
    ASSERT_EQ(t.Params.PngTextKeys.Count(), 2);
    EXPECT_EQ(t.Params.PngTextKeys.Strings(0), "Title");
    EXPECT_EQ(t.Params.PngTextValues.Strings(0), "Caf\xc3\xa9");  // Latin-1 in the file, UTF-8 here
    EXPECT_EQ(PixelRGBA(t.Bitmap, 7, 3), (std::array<Byte, 4>{210, 180, 10, 255}));
  }
}

TEST(PngReader, TransparencyByColourType) {
  // Palette tRNS gives alpha; an RGB colour key does not; 1-bit gray with a transparent level does.
  TPngRecipe palette = Palette(8, false);
  // With indexes 0 and 128 transparent, an 8-bit palette picture is read as ie24RGB with an alpha
  // channel.
  palette.TransparentIndexes = {0, 128};
  TReadTarget p;
  ReadPng(RefEncodePng(palette), p);
  ASSERT_TRUE(p.Bitmap.HasAlphaChannel());
  EXPECT_EQ(p.Bitmap.PixelFormat(), ie24RGB);
  EXPECT_EQ(PixelRGBA(p.Bitmap, 0, 0)[3], 0);  // index 0
  EXPECT_FALSE(p.Bitmap.AlphaChannel()->AlphaFull());

  TPngRecipe rgb = SmallRgb();
  TReadTarget r;
  std::vector<Byte> data = RefEncodePng(rgb);
  ReadPng(data, r);
  EXPECT_FALSE(r.Bitmap.HasAlphaChannel());

  TPngRecipe gray1;
  gray1.Width = 9;
  gray1.Height = 2;
  gray1.BitDepth = 1;
  gray1.ColorType = PNG_COLOR_TYPE_GRAY;
  // Rows of 9 one-bit pixels take 2 bytes; in row 0 (0xA5, 0x80) pixel 0 is set and reads white,
  // pixel 1 is clear and, being the transparent level 0, reads transparent black.
  gray1.Rows = {0xA5, 0x80, 0x0F, 0x00};
  gray1.TransparentGray = 0;
  TReadTarget g;
  ReadPng(RefEncodePng(gray1), g);
  EXPECT_EQ(g.Aborting, 0);
  ASSERT_TRUE(g.Bitmap.HasAlphaChannel());
  EXPECT_EQ(PixelRGBA(g.Bitmap, 0, 0), (std::array<Byte, 4>{255, 255, 255, 255}));
  EXPECT_EQ(PixelRGBA(g.Bitmap, 1, 0), (std::array<Byte, 4>{0, 0, 0, 0}));

  // -1 gives no transparent level, and the picture then stays packed as ie1g; pixel 8 of row 0 is
  // the high bit of 0x80, so white.
  gray1.TransparentGray = -1;
  TReadTarget packed;
  ReadPng(RefEncodePng(gray1), packed);
  EXPECT_EQ(packed.Bitmap.PixelFormat(), ie1g);
  EXPECT_FALSE(packed.Bitmap.HasAlphaChannel());
  EXPECT_EQ(PixelRGBA(packed.Bitmap, 8, 0)[0], 255);
}

TEST(PngReader, NativeFormatsAndPalette) {
  struct Case {
    int depth, type;
    TMXORVPixelFormat format;
  };
  for (const Case& c : {Case{8, PNG_COLOR_TYPE_PALETTE, ie8p}, Case{16, PNG_COLOR_TYPE_GRAY, ie16g},
                        Case{8, PNG_COLOR_TYPE_GRAY, ie8g}, Case{16, PNG_COLOR_TYPE_RGB, ie24RGB},
                        Case{4, PNG_COLOR_TYPE_PALETTE, ie24RGB}}) {
    TPngRecipe recipe = c.type == PNG_COLOR_TYPE_PALETTE ? Palette(c.depth, false) : TPngRecipe{};
    if (c.type != PNG_COLOR_TYPE_PALETTE) {
      recipe.Width = 5;
      recipe.Height = 3;
      recipe.BitDepth = c.depth;
      recipe.ColorType = c.type;
      const int channels = c.type == PNG_COLOR_TYPE_RGB ? 3 : 1;
      for (int i = 0; i < 15 * channels; ++i) {
        // Sample i is 17i, and at 16 bits its low byte is i, so the second sample of an ie16g row
        // is 17 x 256 + 1.
        recipe.Rows.push_back(Byte(i * 17));
        if (c.depth == 16) recipe.Rows.push_back(Byte(i));
      }
    }
    TReadTarget t;
    // Asks the reader to keep the file's own layout where it has one; 16-bit RGB and a 4-bit
    // palette still come out as ie24RGB.
    t.Params.NativePixelFormat = 1;
    ReadPng(RefEncodePng(recipe), t);
    EXPECT_EQ(t.Aborting, 0);
    EXPECT_EQ(t.Bitmap.PixelFormat(), c.format) << c.depth << " " << c.type;
    if (c.format == ie16g) {
      EXPECT_EQ(reinterpret_cast<Word*>(t.Bitmap.Scanline(0))[1], 17 * 256 + 1);
    }
    if (c.type == PNG_COLOR_TYPE_PALETTE) {
      EXPECT_EQ(t.Params.PaletteCount(), 1 << c.depth);
      EXPECT_EQ(t.Params.Palette[3], MakeRGB(111, 195, 15));
      EXPECT_EQ(PixelRGBA(t.Bitmap, 1, 0), (std::array<Byte, 4>{111, 195, 15, 255}));
    }
  }
}

TEST(PngReader, InterlacedFilesMatchTheirTwinsAndReportEveryPass) {
  for (int depth : {1, 8}) {
    for (bool transparent : {false, true}) {
      TPngRecipe plain = Palette(depth, false), interlaced = Palette(depth, true);
      if (transparent) plain.TransparentIndexes = interlaced.TransparentIndexes = {0, 255};
      TReadTarget a, b;
      ReadPng(RefEncodePng(plain), a);
      ReadPng(RefEncodePng(interlaced), b);
      EXPECT_TRUE(b.Params.PngInterlaced);
      EXPECT_EQ(a.Bitmap.HasAlphaChannel(), transparent);
      for (Integer y = 0; y < a.Bitmap.Height(); ++y)
        for (Integer x = 0; x < a.Bitmap.Width(); ++x) ASSERT_EQ(PixelRGBA(a.Bitmap, x, y), PixelRGBA(b.Bitmap, x, y));
      // An interlaced picture of 11 rows must report progress 77 times (each of the 7 passes),
      // ending at 100 and never going down.
      ASSERT_EQ(b.Reports.size(), std::size_t(7 * 11));
      EXPECT_EQ(b.Reports.back(), 100);
      EXPECT_TRUE(std::is_sorted(b.Reports.begin(), b.Reports.end()));
    }
  }
}

TEST(PngReader, DamagedFilesKeepTheirRowsAndSetAborting) {
  TPngRecipe recipe;
  recipe.Width = 200;
  recipe.Height = 200;
  recipe.ColorType = PNG_COLOR_TYPE_GRAY;
  std::uint32_t noise = 1;
  for (int i = 0; i < 200 * 200; ++i) {
    noise = noise * 1103515245 + 12345;
    recipe.Rows.push_back(Byte(noise >> 16));  // barely compressible
  }
  const std::vector<Byte> whole = RefEncodePng(recipe);

  // Half of a barely compressible file leaves the first rows decodable, while the header still
  // gives the full width.
  std::vector<Byte> cut(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2));
  TReadTarget truncated;
  ReadPng(cut, truncated);
  EXPECT_EQ(truncated.Aborting, 1);
  EXPECT_EQ(truncated.Bitmap.Width(), 200);
  EXPECT_EQ(PixelRGBA(truncated.Bitmap, 5, 0)[0], recipe.Rows[5]);  // the first rows are there

  std::vector<Byte> badCrc = whole;
  // The end of "IDAT" minus one leaves out the terminating null; the length is in the four bytes
  // before the type, and the CRC lies 4 + length bytes after the type's start.
  const auto idat = std::search(badCrc.begin(), badCrc.end(), std::begin("IDAT"), std::end("IDAT") - 1);
  ASSERT_NE(idat, badCrc.end());
  const Cardinal length = Cardinal(idat[-4]) << 24 | Cardinal(idat[-3]) << 16 | Cardinal(idat[-2]) << 8 | idat[-1];
  idat[4 + std::ptrdiff_t(length)] ^= 0xFF;  // the chunk's CRC
  TReadTarget crc;
  ReadPng(badCrc, crc);
  EXPECT_EQ(crc.Aborting, 1);

  TReadTarget empty;
  ReadPng({}, empty);
  EXPECT_EQ(empty.Aborting, 1);

  // A text chunk that claims far more bytes than the file holds: refused before anything is
  // allocated for it.
  std::vector<Byte> claim(whole.begin(), whole.begin() + 33);
  // A zTXt chunk appended after the signature and IHDR (33 bytes) whose length field claims
  // 0x7FFFFF00 bytes while only three follow.
  claim.insert(claim.end(), {0x7F, 0xFF, 0xFF, 0x00, 'z', 'T', 'X', 't', 'k', 0, 0});
  TReadTarget text;
  ReadPng(claim, text);
  EXPECT_EQ(text.Aborting, 1);
}

// Data damaged inside the image data (bytes flipped, or the file cut inside its one data chunk)
// keep the rows, or an interlaced picture's pixels, decoded before the damage, as Pillow keeps
// them; every pixel not decoded is 0, alpha too, whether the bitmap's storage is new or held a
// picture before.
TEST(PngReader, DamagedImageDataKeepsWhatWasDecodedAndNothingElse) {
  const struct {
    const char* Name;
    int ColorType, BitDepth;
    bool Interlaced;
    TMXORVPixelFormat Format;
  } pictures[] = {
      {"RGB", PNG_COLOR_TYPE_RGB, 8, false, ie24RGB},
      {"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, ie24RGB},
      {"interlaced RGB", PNG_COLOR_TYPE_RGB, 8, true, ie24RGB},
      {"interlaced RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, ie24RGB},
      {"interlaced 1-bit grey", PNG_COLOR_TYPE_GRAY, 1, true, ie1g},
  };
  for (const auto& p : pictures) {
    const TOneDataChunk one = WithOneDataChunk(RefEncodePng(NoisyPicture(p.ColorType, p.BitDepth, p.Interlaced)));
    const bool alpha = p.ColorType == PNG_COLOR_TYPE_RGB_ALPHA;
    const TRefImage whole = PillowDamagedPicture(one.Png);
    // One row of the 64-pixel reference images in RGBA bytes.
    const std::size_t rowBytes = 64 * 4;
    for (const auto& [damage, file] : {std::pair{"flipped", FlippedData(one)}, std::pair{"cut", CutData(one)}}) {
      const TRefImage pillow = PillowDamagedPicture(file);
      ASSERT_EQ(pillow.Pixels.size(), whole.Pixels.size());
      // The rows Pillow decoded whole; the damage comes after the first and before the last.
      Integer decoded = 0;
      // Counts the leading rows that Pillow decoded exactly as it decodes the undamaged file.
      while (decoded < 45 &&
             std::equal(pillow.Pixel(0, decoded), pillow.Pixel(0, decoded) + rowBytes, whole.Pixel(0, decoded)))
        ++decoded;
      ASSERT_GT(decoded, 0) << p.Name << ", " << damage;
      ASSERT_TRUE(pillow.Pixels != whole.Pixels) << p.Name << ", " << damage;
      for (const bool used : {false, true}) {
        SCOPED_TRACE(std::string(p.Name) + ", " + damage + (used ? ", used storage" : ", new storage"));
        TReadTarget t;
        // GiveUsedStorage leaves earlier contents in the bitmap, so the check below shows that
        // undecoded pixels are set to 0 rather than kept.
        if (used) GiveUsedStorage(t.Bitmap, 64, 45, p.Format, alpha);
        ReadPng(file, t);
        EXPECT_EQ(t.Aborting, 1);
        ASSERT_EQ(t.Bitmap.Height(), 45);
        EXPECT_EQ(t.Bitmap.HasAlphaChannel(), alpha);
        EXPECT_TRUE(RgbaPicture(t.Bitmap).Pixels == pillow.Pixels);
        // Flipped bytes may give a wrong row or two before libpng (and Pillow) notice.
        if (!p.Interlaced) {
          // Rows from two past the last intact one to the end must be 0, allowing the two wrong
          // rows noted above.
          EXPECT_TRUE(RowsAreZero(t.Bitmap, decoded + 2, 45));
        }
      }
    }
  }
}

// A file of which no row decodes (its first image data damaged, the file ending where they
// begin or after its header) sets Aborting and leaves the bitmap as it was, empty or holding a
// picture, its alpha channel too: the file is never taken for a black picture. A file whose
// data end a few rows in keeps those rows, as Pillow decodes them.
TEST(PngReader, AFileOfWhichNoRowDecodesLeavesTheBitmapAsItWas) {
  const struct {
    const char* Name;
    int ColorType, BitDepth;
    bool Interlaced;
  } pictures[] = {
      {"RGB", PNG_COLOR_TYPE_RGB, 8, false},
      {"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, false},
      {"interlaced RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, true},
      {"interlaced 1-bit grey", PNG_COLOR_TYPE_GRAY, 1, true},
  };
  for (const auto& p : pictures) {
    const TOneDataChunk one = WithOneDataChunk(RefEncodePng(NoisyPicture(p.ColorType, p.BitDepth, p.Interlaced)));
    // The zlib header and the first bytes of the deflate data, the chunk's CRC made to fit.
    const auto start = one.Png.begin() + std::ptrdiff_t(one.DataAt);
    std::vector<Byte> data(start, start + std::ptrdiff_t(one.DataLength));
    // Flipping the first 8 bytes damages the 2-byte zlib header and the start of the deflate
    // stream, so no row decodes.
    for (std::size_t i = 0; i < 8; ++i) data[i] ^= 0xFF;
    std::vector<Byte> damaged(one.Png.begin(), one.Png.begin() + std::ptrdiff_t(one.DataAt - 8));
    PutChunk(damaged, "IDAT", data.data(), data.size());
    damaged.insert(damaged.end(), one.Png.begin() + std::ptrdiff_t(one.DataAt + one.DataLength + 4), one.Png.end());
    // atData ends exactly where the image data would begin; afterHeader keeps the signature (8
    // bytes) and the IHDR chunk (25).
    const std::vector<Byte> atData(one.Png.begin(), one.Png.begin() + std::ptrdiff_t(one.DataAt));
    const std::vector<Byte> afterHeader(one.Png.begin(), one.Png.begin() + 33);
    for (const auto& [what, file] : {std::pair{"first data damaged", damaged}, std::pair{"ending at its data", atData},
                                     std::pair{"ending after its header", afterHeader}}) {
      for (const bool used : {false, true}) {
        SCOPED_TRACE(std::string(p.Name) + ", " + what + (used ? ", a picture held" : ", empty"));
        TReadTarget t;
        if (used) GiveUsedStorage(t.Bitmap, 5, 3, ie24RGB, true);
        // The count must not change: nothing is allocated for a file of which no row decodes.
        const Cardinal allocations = t.Bitmap.AllocationCount();
        ReadPng(file, t);
        EXPECT_EQ(t.Aborting, 1);
        EXPECT_EQ(t.Bitmap.AllocationCount(), allocations);
        if (!used) {
          EXPECT_TRUE(t.Bitmap.IsEmpty());
          continue;
        }
        ASSERT_EQ(t.Bitmap.Width(), 5);
        ASSERT_EQ(t.Bitmap.Height(), 3);
        ASSERT_TRUE(t.Bitmap.HasAlphaChannel());
        for (Integer y = 0; y < 3; ++y) {
          const Byte* row = t.Bitmap.Scanline(y);
          const Byte* alpha = t.Bitmap.GetAlphaChannel()->Scanline(y);
          // A row of 5 ie24RGB pixels is 15 bytes; every byte, and every alpha byte, must still
          // hold what GiveUsedStorage put there.
          EXPECT_TRUE(std::all_of(row, row + 15, [](Byte v) { return v == UsedByte; })) << y;
          EXPECT_TRUE(std::all_of(alpha, alpha + 5, [](Byte v) { return v == UsedByte; })) << y;
        }
      }
    }
    // Data ending a few rows in (of an interlaced picture, in its first passes), where Pillow
    // decodes some.
    const std::vector<Byte> early(one.Png.begin(), one.Png.begin() + std::ptrdiff_t(one.DataAt + one.DataLength / 4));
    const TRefImage pillow = PillowDamagedPicture(early);
    // Pillow must decode something from the first quarter of the data, or this case would test no
    // more than atData does.
    ASSERT_TRUE(pillow.Pixels != PillowDamagedPicture(atData).Pixels) << p.Name;
    TReadTarget t;
    ReadPng(early, t);
    EXPECT_EQ(t.Aborting, 1) << p.Name;
    ASSERT_EQ(t.Bitmap.Height(), 45) << p.Name;
    EXPECT_TRUE(RgbaPicture(t.Bitmap).Pixels == pillow.Pixels) << p.Name;
  }
}

TEST(PngReader, TheStreamIsLeftBehindThePicture) {
  std::vector<Byte> data = RefEncodePng(SmallRgb());
  const Int64 size = Int64(data.size());
  // The trailing bytes must be left unread: the position after loading equals the PNG's own size.
  data.insert(data.end(), 100000, 'x');
  TMXORVMemStream stream(data.data(), Int64(data.size()));
  TReadTarget t;
  LoadPng(stream, &t.Bitmap, t.Params, t.Progress, false);
  EXPECT_EQ(t.Aborting, 0);
  EXPECT_EQ(stream.Position(), size);
}

TEST(PngReader, HugeHeadersAreRefusedBeforeAllocating) {
  // IHDR claims another size (its CRC fixed): more pixels than a reader takes, or fewer but more
  // than the file's few hundred bytes could hold at deflate's best.
  for (const Cardinal side : {60000u, 30000u}) {
    std::vector<Byte> data = RefEncodePng(SmallRgb());
    // IHDR's width is at bytes 16 to 19 and its height at 20 to 23, after the signature, the chunk
    // length and the type.
    for (int i : {16, 20})
      for (int k = 0; k < 4; ++k) data[std::size_t(i + k)] = Byte(side >> (24 - 8 * k));
    // The CRC covers IHDR's type and its 13 data bytes, 17 bytes from offset 12, and is stored at
    // bytes 29 to 32.
    const uLong crc = crc32(crc32(0, nullptr, 0), &data[12], 17);
    for (int i = 0; i < 4; ++i) data[std::size_t(29 + i)] = Byte(crc >> (24 - 8 * i));
    TReadTarget t;
    ReadPng(data, t);
    EXPECT_EQ(t.Aborting, 1) << side;
    EXPECT_TRUE(t.Bitmap.IsEmpty()) << side;
  }
  // The most compressible picture there is stays within what its data can hold.
  TPngRecipe black;
  black.Width = 1024;
  black.Height = 1024;
  black.Rows.assign(std::size_t(1024) * 1024 * 3, 0);
  const std::vector<Byte> data = RefEncodePng(black);
  TReadTarget t;
  ReadPng(data, t);
  EXPECT_EQ(t.Aborting, 0) << data.size() << " bytes";
  EXPECT_EQ(t.Bitmap.Width(), 1024);
}

TEST(PngReader, ParametersOnlyAndTheProbe) {
  // A 13x11 picture with a 2-bit palette, interlaced, whose header alone must give these values.
  const std::vector<Byte> data = RefEncodePng(Palette(2, true));
  TReadTarget t;
  ReadPng(data, t, true);
  EXPECT_EQ(t.Params.Width, 13);
  EXPECT_EQ(t.Params.Height, 11);
  EXPECT_EQ(t.Params.BitsPerSample, 2);
  EXPECT_EQ(t.Params.SamplesPerPixel, 1);
  EXPECT_TRUE(t.Params.PngInterlaced);
  EXPECT_TRUE(t.Bitmap.IsEmpty());

  // The first four bytes of the PNG signature sit at offset 2; ProbePng must find them there and
  // leave the position where it was.
  std::vector<Byte> probe = {0, 0, 137, 80, 78, 71, 0, 0, 0, 0, 0, 0};
  TMXORVMemStream s(probe.data(), Int64(probe.size()));
  s.SetPosition(2);
  EXPECT_TRUE(ProbePng(s));
  EXPECT_EQ(s.Position(), 2);
  s.SetPosition(0);
  // From offset 0 the stream starts with zeros, so the probe fails.
  EXPECT_FALSE(ProbePng(s));
}
