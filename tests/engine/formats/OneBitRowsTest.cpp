// Rows of black-and-white pictures hold nothing after their last pixel: every reader that fills
// ie1g rows leaves the bits there 0, whatever the bitmap's storage held before and whatever the
// file keeps there, so that the writers, which store a row's bytes whole, write the same file
// every time they save the same picture.
#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Mask.h"
#include "engine/formats/bmp/BmpReader.h"
#include "engine/formats/pcx/PcxWriter.h"
#include "engine/formats/png/PngReader.h"
#include "engine/formats/png/PngWriter.h"
#include "engine/formats/psd/PsdReader.h"
#include "engine/formats/pspdf/PsPdfWriter.h"
#include "engine/formats/raw/RawPixels.h"
#include "engine/formats/tiff/TiffCompression.h"
#include "engine/formats/tiff/TiffReader.h"
#include "engine/formats/tiff/TiffWriter.h"
#include "tests/engine/formats/PsdTestSupport.h"
#include "tests/engine/formats/RasterFormatsSupport.h"
#include "tests/engine/support/IOTestSupport.h"
#include "tests/engine/support/PictureSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Five pixels in the last byte of each row: its three low bits are padding.
constexpr Integer W = 13, H = 5;
constexpr Byte PaddingBits = 0x07;

testing::AssertionResult PaddingIsZero(TMXORVBitmap& Bitmap) {
  for (Integer y = 0; y < Bitmap.Height(); ++y) {
    const Byte last = Bitmap.Scanline(y)[(Bitmap.Width() - 1) / 8];
    if (last & PaddingBits) return testing::AssertionFailure() << "row " << y << " ends with " << int(last);
  }
  return testing::AssertionSuccess();
}

// A picture whose padding bits are all set, and its packed rows.
std::unique_ptr<TMXORVBitmap> PictureWithPadding() {
  auto picture = NoisePicture(W, H, ie1g);
  for (Integer y = 0; y < H; ++y) picture->Scanline(y)[1] |= PaddingBits;
  return picture;
}

std::vector<Byte> PackedRows(TMXORVBitmap& Picture) {
  std::vector<Byte> rows;
  for (Integer y = 0; y < H; ++y) rows.insert(rows.end(), Picture.Scanline(y), Picture.Scanline(y) + 2);
  return rows;
}

std::vector<Byte> OneBitPng(const std::vector<Byte>& Rows) {
  TPngRecipe recipe;
  recipe.Width = W;
  recipe.Height = H;
  recipe.BitDepth = 1;
  recipe.ColorType = PNG_COLOR_TYPE_GRAY;
  recipe.Rows = Rows;
  return RefEncodePng(recipe);
}

// A 1-bit BMP of the rows, bottom-up, its palette black then white or white then black.
std::vector<Byte> OneBitBmp(const std::vector<Byte>& Rows, bool WhiteFirst) {
  auto le32 = [](std::vector<Byte>& Out, std::uint32_t V) {
    for (int i = 0; i < 4; ++i) Out.push_back(Byte(V >> (8 * i)));
  };
  std::vector<Byte> file = {'B', 'M'};
  le32(file, 14 + 40 + 8 + 4 * H);
  le32(file, 0);
  le32(file, 14 + 40 + 8);
  // The header: size, width, height, one plane of 1 bit, no compression, image size, no
  // resolution, two colours.
  for (std::uint32_t v : {40u, std::uint32_t(W), std::uint32_t(H), 1u | 1u << 16, 0u, 4u * H, 0u, 0u, 2u, 0u})
    le32(file, v);
  le32(file, WhiteFirst ? 0xFFFFFF : 0);
  le32(file, WhiteFirst ? 0 : 0xFFFFFF);
  for (Integer y = H - 1; y >= 0; --y) file.insert(file.end(), {Rows[2 * y], Rows[2 * y + 1], 0, 0});
  return file;
}

std::vector<Byte> Saved(const std::function<void(TStream&, TMXORVProgressRec&)>& Save) {
  TMemoryStream out;
  TAbortingByte aborting{0};
  TMXORVProgressRec progress;
  progress.Aborting = &aborting;
  Save(out, progress);
  EXPECT_EQ(aborting, 0);
  return std::vector<Byte>(out.Memory(), out.Memory() + out.Size());
}

// The rows of a non-interlaced PNG's image data, each with its filter byte.
std::vector<Byte> PngImageData(const std::vector<Byte>& Png, std::size_t Size) {
  std::vector<Byte> compressed;
  for (std::size_t at = 8; at + 12 <= Png.size();) {
    const std::size_t length =
        std::size_t(Png[at]) << 24 | std::size_t(Png[at + 1]) << 16 | std::size_t(Png[at + 2]) << 8 | Png[at + 3];
    const auto data = Png.begin() + std::ptrdiff_t(at + 8);
    if (std::string(data - 4, data) == "IDAT") compressed.insert(compressed.end(), data, data + std::ptrdiff_t(length));
    at += length + 12;
  }
  std::vector<Byte> rows(Size);
  uLongf got = uLongf(Size);
  EXPECT_EQ(uncompress(rows.data(), &got, compressed.data(), uLong(compressed.size())), Z_OK);
  EXPECT_EQ(got, uLongf(Size));
  return rows;
}

std::vector<Byte> Between(const std::vector<Byte>& File, std::size_t From, std::size_t To) {
  return std::vector<Byte>(File.begin() + std::ptrdiff_t(From), File.begin() + std::ptrdiff_t(To));
}

std::size_t Find(const std::vector<Byte>& File, const std::string& Text, std::size_t From = 0) {
  const auto at = std::search(File.begin() + std::ptrdiff_t(From), File.end(), Text.begin(), Text.end());
  EXPECT_NE(at, File.end()) << Text;
  return std::size_t(at - File.begin());
}

// The packed rows of a 1-bit PNG of W x H, not interlaced, every row filtered with None.
std::vector<Byte> PngRows(const std::vector<Byte>& Png) {
  const std::vector<Byte> data = PngImageData(Png, H * 3);
  std::vector<Byte> rows;
  for (Integer y = 0; y < H; ++y) {
    EXPECT_EQ(data[std::size_t(y) * 3], 0) << "filter of row " << y;
    rows.insert(rows.end(), {data[std::size_t(y) * 3 + 1], data[std::size_t(y) * 3 + 2]});
  }
  return rows;
}

// The strips of a TIFF after tiffcp has decoded them, in order.
std::vector<Byte> TiffRows(const std::vector<Byte>& Tiff) {
  TempDir dir;
  WriteFileBytes(dir.File("coded.tif"), Tiff);
  EXPECT_EQ(RunProgram({"tiffcp", "-c", "none", dir.File("coded.tif"), dir.File("plain.tif")}), 0);
  const std::vector<Byte> f = ReadFileBytes(dir.File("plain.tif"));
  const bool little = f.at(0) == 'I';
  auto number = [&](std::size_t At, int Bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < Bytes; ++i) v |= std::uint32_t(f.at(At + std::size_t(i))) << (8 * (little ? i : Bytes - 1 - i));
    return v;
  };
  // Each entry: tag, type (3 two bytes, 4 four), count, and the values or where they lie.
  auto values = [&](std::uint16_t Tag) {
    const std::size_t ifd = number(4, 4);
    for (std::uint32_t i = 0; i < number(ifd, 2); ++i) {
      const std::size_t entry = ifd + 2 + i * 12;
      if (number(entry, 2) != Tag) continue;
      const int size = number(entry + 2, 2) == 3 ? 2 : 4;
      const std::uint32_t count = number(entry + 4, 4);
      const std::size_t at = count * std::uint32_t(size) <= 4 ? entry + 8 : number(entry + 8, 4);
      std::vector<std::uint32_t> out;
      for (std::uint32_t k = 0; k < count; ++k) out.push_back(number(at + k * std::size_t(size), size));
      return out;
    }
    ADD_FAILURE() << "no tag " << Tag;
    return std::vector<std::uint32_t>{};
  };
  const std::vector<std::uint32_t> offsets = values(273), counts = values(279);
  std::vector<Byte> rows;
  for (std::size_t i = 0; i < std::min(offsets.size(), counts.size()); ++i) {
    const std::vector<Byte> strip = Between(f, offsets[i], offsets[i] + counts[i]);
    rows.insert(rows.end(), strip.begin(), strip.end());
  }
  return rows;
}

// The lines of an uncoded 1-bit PCX: two bytes a line after the 128-byte header.
std::vector<Byte> PcxRows(const std::vector<Byte>& Pcx) { return Between(Pcx, 128, 128 + 2 * H); }

// The picture data of an uncompressed PostScript page: ASCII85 text from the line after the
// program that reads it to "~>".
std::vector<Byte> PsRows(const std::vector<Byte>& Ps) {
  const std::size_t start = Find(Ps, "} exec\n") + 7, end = Find(Ps, "~>", start);
  std::vector<Byte> out;
  std::uint32_t group = 0;
  int digits = 0;
  for (std::size_t i = start; i < end; ++i) {
    const Byte c = Ps[i];
    if (c == 'z' && digits == 0) {
      out.insert(out.end(), 4, 0);
    } else if (c >= '!' && c <= 'u') {
      group = group * 85 + std::uint32_t(c - '!');
      if (++digits == 5) {
        for (int k = 3; k >= 0; --k) out.push_back(Byte(group >> (8 * k)));
        group = 0, digits = 0;
      }
    }
  }
  if (digits > 0) {
    // A last group of n digits, padded with 'u', holds n - 1 bytes.
    for (int k = digits; k < 5; ++k) group = group * 85 + 84;
    for (int k = 3; k > 4 - digits; --k) out.push_back(Byte(group >> (8 * k)));
  }
  return out;
}

// The data of an uncompressed PDF's image object.
std::vector<Byte> PdfRows(const std::vector<Byte>& Pdf) {
  const std::size_t start = Find(Pdf, "stream\n", Find(Pdf, "/Subtype /Image")) + 7;
  return Between(Pdf, start, start + 2 * H);
}

}  // namespace

// A 1-bit PNG read over storage that held other bytes (complementary ones the second time) saves
// as PNG, TIFF, PCX and PostScript the same files both times; the PNG's rows and the uncoded
// PCX lines carry no set bit after the last pixel.
TEST(OneBitRows, APictureReadOverUsedStorageSavesTheSameFiles) {
  const std::vector<Byte> png = OneBitPng(PackedRows(*PictureWithPadding()));
  std::vector<std::vector<Byte>> first;
  for (const Byte fill : {Byte(0xA5), Byte(0x5A)}) {
    SCOPED_TRACE(int(fill));
    TReadTarget read;
    GiveUsedStorage(read.Bitmap, W, H, ie1g, false, fill);
    TMXORVMemStream in(png.data(), Int64(png.size()));
    LoadPng(in, &read.Bitmap, read.Params, read.Progress, false);
    ASSERT_EQ(read.Aborting, 0);
    ASSERT_EQ(read.Bitmap.PixelFormat(), ie1g);
    EXPECT_TRUE(PaddingIsZero(read.Bitmap));
    TMXORVBitmap& picture = read.Bitmap;
    TIOParamsVals params(nullptr);
    params.SamplesPerPixel = 1;
    params.BitsPerSample = 1;
    params.PngFilter = 0;
    params.PcxEncoding = 0;
    params.TiffCompression = tcNone;
    const std::vector<std::vector<Byte>> files = {
        Saved([&](TStream& S, TMXORVProgressRec& P) { SavePng(S, picture, params, nullptr, P); }),
        Saved([&](TStream& S, TMXORVProgressRec& P) { SaveTiff(S, picture, params, P); }),
        Saved([&](TStream& S, TMXORVProgressRec& P) { SavePcx(S, picture, params, P); }),
        Saved([&](TStream& S, TMXORVProgressRec& P) { SavePs(S, picture, params, P); }),
    };
    const std::vector<Byte> rows = PngImageData(files[0], H * 3);
    for (Integer y = 0; y < H; ++y) {
      EXPECT_EQ(rows[std::size_t(y) * 3], 0) << "filter of row " << y;
      EXPECT_EQ(rows[std::size_t(y) * 3 + 2] & PaddingBits, 0) << "PNG row " << y;
      EXPECT_EQ(files[2][128 + std::size_t(y) * 2 + 1] & PaddingBits, 0) << "PCX line " << y;
    }
    if (first.empty()) {
      first = files;
    } else {
      for (std::size_t i = 0; i < files.size(); ++i) EXPECT_TRUE(files[i] == first[i]) << "file " << i;
    }
  }
}

// Each reader of 1-bit rows, over used storage, on a file whose rows have their padding bits set
// (or, white being 0, clear, so that inverted they would be set).
TEST(OneBitRows, EveryReaderClearsTheBitsAfterTheLastPixel) {
  auto noise = PictureWithPadding();
  const std::vector<Byte> rows = PackedRows(*noise);
  std::vector<Byte> cleared = rows;
  for (Integer y = 0; y < H; ++y) cleared[2 * std::size_t(y) + 1] &= Byte(~PaddingBits);
  auto tiff = [&](Byte Compression) {
    TIOParamsVals params(nullptr);
    params.TiffCompression = Compression;
    return Saved([&](TStream& S, TMXORVProgressRec& P) { SaveTiff(S, *noise, params, P); });
  };
  using TRead = std::function<void(TStream&, TReadTarget&)>;
  const TRead readPng = [](TStream& S, TReadTarget& T) { LoadPng(S, &T.Bitmap, T.Params, T.Progress, false); };
  const TRead readBmp = [](TStream& S, TReadTarget& T) {
    std::unique_ptr<TMXORVMask> mask;
    LoadBmp(S, T.Bitmap, T.Params, T.Progress, true, mask);
  };
  const TRead readTiff = [](TStream& S, TReadTarget& T) {
    std::unique_ptr<TMXORVMask> mask;
    LoadTiff(S, &T.Bitmap, T.Params, T.Progress, mask);
  };
  const TRead readRaw = [](TStream& S, TReadTarget& T) {
    T.Params.Width = W;
    T.Params.Height = H;
    T.Params.BitsPerSample = 1;
    T.Params.SamplesPerPixel = 1;
    std::unique_ptr<TMXORVMask> mask;
    LoadRawPixels(S, T.Bitmap, T.Params, T.Progress, mask);
  };
  const TRead readPsd = [](TStream& S, TReadTarget& T) { LoadPsd(S, &T.Bitmap, T.Params, nullptr, false, T.Progress); };
  auto raster = [](TRaster Format) {
    return TRead([Format](TStream& S, TReadTarget& T) {
      std::vector<Byte> bytes(std::size_t(S.Size()));
      S.ReadBuffer(bytes.data(), S.Size());
      ReadRaster(Format, bytes, T);
    });
  };
  TIOParamsVals pcxParams(nullptr);
  std::vector<Byte> wbmp = {0, 0, Byte(W), Byte(H)};
  for (Integer y = 0; y < H; ++y) wbmp.insert(wbmp.end(), {rows[2 * y], rows[2 * y + 1]});
  const struct {
    const char* Name;
    std::vector<Byte> File;
    TRead Read;
  } cases[] = {
      {"PNG", OneBitPng(rows), readPng},
      {"BMP, black first", OneBitBmp(rows, false), readBmp},
      {"BMP, white first", OneBitBmp(cleared, true), readBmp},
      {"TIFF, black as 0", tiff(tcNone), readTiff},
      {"TIFF, white as 0", tiff(tcG4), readTiff},
      {"PCX", WriteRaster(TRaster::Pcx, *noise, pcxParams), raster(TRaster::Pcx)},
      {"WBMP", wbmp, raster(TRaster::Wbmp)},
      {"raw pixels", rows, readRaw},
      // A bitmap-mode document stores black as 1, its padding 0.
      {"PSD", WrittenPsd(*noise, pcxParams), readPsd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TReadTarget read;
    GiveUsedStorage(read.Bitmap, W, H, ie1g, false);
    TMXORVMemStream in(c.File.data(), Int64(c.File.size()));
    c.Read(in, read);
    ASSERT_EQ(read.Aborting, 0);
    ASSERT_EQ(read.Bitmap.PixelFormat(), ie1g);
    ASSERT_EQ(read.Bitmap.Width(), W);
    EXPECT_TRUE(PaddingIsZero(read.Bitmap));
  }
}

// Each writer of 1-bit rows stores no set bit after a row's last pixel, whatever the bitmap's
// storage holds there: a picture whose padding bits are all set, and a picture of two colours
// whose 1-bit copy is made by inverting whole bytes.
TEST(OneBitRows, EveryWriterClearsTheBitsAfterTheLastPixel) {
  auto picture = PictureWithPadding();
  // Red first: the copy's bits are inverted so that the darker blue is 0.
  auto twoColours = std::make_unique<TMXORVBitmap>(W, H, ie24RGB);
  for (Integer y = 0; y < H; ++y)
    for (Integer x = 0; x < W; ++x) twoColours->SetPixelRGB(x, y, (x + y) % 3 ? MakeRGB(0, 0, 90) : MakeRGB(200, 0, 0));
  ASSERT_TRUE(twoColours->GetPixelAsRGB(0, 0) == MakeRGB(200, 0, 0));
  using TSave = std::function<void(TStream&, TMXORVBitmap&, TIOParamsVals&, TMXORVProgressRec&)>;
  const TSave png = [](TStream& S, TMXORVBitmap& B, TIOParamsVals& P, TMXORVProgressRec& R) { SavePng(S, B, P, nullptr, R); };
  const TSave tiff = [](TStream& S, TMXORVBitmap& B, TIOParamsVals& P, TMXORVProgressRec& R) { SaveTiff(S, B, P, R); };
  const TSave pcx = [](TStream& S, TMXORVBitmap& B, TIOParamsVals& P, TMXORVProgressRec& R) { SavePcx(S, B, P, R); };
  const TSave ps = [](TStream& S, TMXORVBitmap& B, TIOParamsVals& P, TMXORVProgressRec& R) { SavePs(S, B, P, R); };
  const TSave pdf = [](TStream& S, TMXORVBitmap& B, TIOParamsVals& P, TMXORVProgressRec& R) { SavePdf(S, B, P, R); };
  const struct {
    const char* Name;
    TMXORVBitmap* Picture;
    Byte TiffCompression;
    TSave Save;
    std::function<std::vector<Byte>(const std::vector<Byte>&)> Rows;
  } cases[] = {
      {"PNG, grey", picture.get(), tcNone, png, PngRows},
      {"PNG, a palette of two colours", twoColours.get(), tcNone, png, PngRows},
      {"TIFF, uncompressed", picture.get(), tcNone, tiff, TiffRows},
      {"TIFF, LZW", picture.get(), tcLZW, tiff, TiffRows},
      {"TIFF, PackBits", picture.get(), tcPackBits, tiff, TiffRows},
      {"PCX", picture.get(), tcNone, pcx, PcxRows},
      {"PostScript", picture.get(), tcNone, ps, PsRows},
      {"PDF", picture.get(), tcNone, pdf, PdfRows},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TIOParamsVals params(nullptr);
    params.SamplesPerPixel = 1;
    params.BitsPerSample = 1;
    params.PngFilter = 0;
    params.PcxEncoding = 0;
    params.TiffCompression = c.TiffCompression;
    params.PsCompression = PageUncompressed;
    params.PdfCompression = PageUncompressed;
    const std::vector<Byte> rows = c.Rows(Saved([&](TStream& S, TMXORVProgressRec& P) { c.Save(S, *c.Picture, params, P); }));
    ASSERT_EQ(rows.size(), std::size_t(2 * H));
    for (Integer y = 0; y < H; ++y) EXPECT_EQ(rows[2 * std::size_t(y) + 1] & PaddingBits, 0) << "row " << y;
  }
}
