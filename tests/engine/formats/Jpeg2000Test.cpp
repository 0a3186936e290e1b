// The JPEG 2000 reader and writer against two codecs of their own: the OpenJPEG tools and Grok
// (a second implementation, independent of libopenjp2). Their files of every layout the reader
// maps read to their own decodes; our files decode in both to the picture saved; hostile files
// end with the aborting byte before anything is allocated.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/formats/jpeg2000/Jpeg2000Reader.h"
#include "engine/formats/jpeg2000/Jpeg2000Writer.h"
#include "tests/engine/formats/Jpeg2000Support.h"
#include "tests/engine/formats/SamplePictures.h"
#include "tests/engine/support/AllocationWatch.h"
#include "tests/engine/support/IOTestSupport.h"
#include "tests/engine/support/PictureSupport.h"
#include "tests/support/TestSupport.h"

namespace {

std::vector<Byte> Save(TMXORVBitmap& Bitmap, Integer Format) {
  TMemoryStream out;
  TIOParamsVals params(nullptr);
  TAbortingByte aborting{0};
  TMXORVProgressRec progress;
  progress.Aborting = &aborting;
  SaveJpeg2000(out, Bitmap, params, progress, Format);
  EXPECT_EQ(aborting, 0);
  return std::vector<Byte>(out.Memory(), out.Memory() + out.Size());
}

// Grey read into 24 bits, as grey (and alpha).
TSamples AsGrey(const TSamples& Rgb, int Channels) {
  TSamples grey{Rgb.Width, Rgb.Height, Channels, Rgb.Max, {}};
  for (std::size_t i = 0; i < Rgb.V.size(); i += std::size_t(Rgb.Channels)) {
    grey.V.push_back(Rgb.V[i]);
    if (Channels == 2) grey.V.push_back(Rgb.V[i + 3]);
  }
  return grey;
}

struct TMadeFile {
  const char* Name;
  const char* Encoder;  // "opj_compress" or "grk_compress"
  std::vector<std::string> Options;
  int Channels, Bits;
  const char* Extension;
  bool Native;
  TMXORVPixelFormat Format;
  bool Lossless;
  int Tolerance;  // against the maker's own decoder
};

}  // namespace

TEST(Jpeg2000Reader, FilesOfBothCodecsReadAsTheyDecodeThem) {
  const TMadeFile cases[] = {
      {"RGB", "opj_compress", {}, 3, 8, ".jp2", false, ie24RGB, true, 0},
      {"RGB lossy codestream", "opj_compress", {"-r", "20"}, 3, 8, ".j2k", false, ie24RGB, false, 0},
      {"grey in tiles", "opj_compress", {"-t", "16,16", "-n", "5"}, 1, 8, ".j2k", true, ie8g, true, 0},
      {"grey as 24 bits", "opj_compress", {}, 1, 8, ".jp2", false, ie24RGB, true, 0},
      {"16-bit RGB", "opj_compress", {}, 3, 16, ".jp2", true, ieRGB48, true, 0},
      {"16-bit RGB in 8 bits", "opj_compress", {}, 3, 16, ".jp2", false, ie24RGB, true, 0},
      {"16-bit grey, 9/7 wavelet", "opj_compress", {"-I", "-r", "10"}, 1, 16, ".j2k", true, ie16g, false, 0},
      {"offset image and tiles", "opj_compress", {"-d", "3,5", "-t", "16,16", "-T", "1,2", "-n", "4"}, 3, 8, ".j2k",
       false, ie24RGB, true, 0},
      {"RGBA", "grk_compress", {}, 4, 8, ".jp2", false, ie24RGB, true, 0},
      {"grey and alpha", "grk_compress", {}, 2, 8, ".jp2", true, ie8g, true, 0},
      {"Grok's 9/7 wavelet", "grk_compress", {"-I", "-r", "15"}, 3, 8, ".jp2", false, ie24RGB, false, 2},
      {"16-bit grey codestream", "grk_compress", {}, 1, 16, ".j2k", true, ie16g, true, 0},
      {"RLCP order, SOP and EPH markers", "grk_compress", {"-p", "RLCP", "-S", "-E", "-n", "3"}, 3, 8, ".jp2", false,
       ie24RGB, true, 0},
  };
  TempDir dir;
  for (const TMadeFile& c : cases) {
    SCOPED_TRACE(c.Name);
    const TSamples picture = PatternSamples(45, 37, c.Channels, c.Bits);
    const std::string png = dir.File("in.png"), file = dir.File(std::string("made") + c.Extension);
    WriteFileBytes(png, PngOfSamples(picture));
    std::vector<std::string> command = {c.Encoder, "-i", png, "-o", file};
    command.insert(command.end(), c.Options.begin(), c.Options.end());
    RunTool(command);
    const std::string decoder = std::string(c.Encoder) == "opj_compress" ? "opj_decompress" : "grk_decompress";
    TSamples reference = DecodeWithTool(decoder, file, c.Channels, dir);
    ASSERT_EQ(reference.Width, 45);

    TReadTarget t;
    ReadJpeg2000(ReadFileBytes(file), t, c.Native);
    EXPECT_EQ(t.Aborting, 0);
    ASSERT_EQ(t.Bitmap.PixelFormat(), c.Format);
    EXPECT_EQ(t.Bitmap.HasAlphaChannel(), c.Channels % 2 == 0);
    EXPECT_EQ(t.Params.Width, 45);
    EXPECT_EQ(t.Params.Height, 37);
    EXPECT_EQ(t.Params.SamplesPerPixel, c.Channels);
    EXPECT_EQ(t.Params.BitsPerSample, c.Bits);
    TSamples ours = SamplesOf(t.Bitmap);
    if (c.Format == ie24RGB && c.Channels < 3) ours = AsGrey(ours, c.Channels);
    if (ours.Max != reference.Max) reference = Rescaled(reference, ours.Max);
    EXPECT_LE(MaxSampleDifference(ours, reference), c.Tolerance);
    if (c.Lossless) {
      EXPECT_EQ(MaxSampleDifference(ours, picture.Max == ours.Max ? picture : Rescaled(picture, ours.Max)), 0);
    }
  }
}

TEST(Jpeg2000Reader, OtherPrecisionsScaleAndSubsampledComponentsUpsample) {
  TempDir dir;
  // 12-bit grey, from raw big-endian samples.
  const TSamples twelve = PatternSamples(30, 20, 1, 12);
  std::vector<Byte> raw;
  for (const int v : twelve.V) raw.insert(raw.end(), {Byte(v >> 8), Byte(v)});
  WriteFileBytes(dir.File("twelve.raw"), raw);
  RunTool({"opj_compress", "-i", dir.File("twelve.raw"), "-o", dir.File("twelve.j2k"), "-F", "30,20,1,12,u", "-n", "5"});
  for (const bool native : {true, false}) {
    TReadTarget t;
    ReadJpeg2000(ReadFileBytes(dir.File("twelve.j2k")), t, native);
    ASSERT_EQ(t.Aborting, 0);
    EXPECT_EQ(t.Params.BitsPerSample, 12);
    if (native) {
      ASSERT_EQ(t.Bitmap.PixelFormat(), ie16g);
      EXPECT_EQ(MaxSampleDifference(SamplesOf(t.Bitmap), Rescaled(twelve, 65535)), 0);
    } else {
      ASSERT_EQ(t.Bitmap.PixelFormat(), ie24RGB);
      EXPECT_EQ(MaxSampleDifference(AsGrey(SamplesOf(t.Bitmap), 1), Rescaled(twelve, 255)), 0);
    }
  }

  // YCbCr with chroma at half the size both ways (4:2:0): upsampled and converted, as both
  // codecs' tools show it.
  std::vector<Byte> planes;
  const TSamples y = PatternSamples(64, 48, 1, 8), chroma = PatternSamples(32, 24, 2, 8);
  for (const int v : y.V) planes.push_back(Byte(v));
  for (std::size_t c = 0; c < 2; ++c)
    for (std::size_t i = c; i < chroma.V.size(); i += 2) planes.push_back(Byte(chroma.V[i]));
  WriteFileBytes(dir.File("yuv.raw"), planes);
  RunTool({"opj_compress", "-i", dir.File("yuv.raw"), "-o", dir.File("yuv.j2k"), "-F", "64,48,3,8,u@1x1:2x2:2x2"});
  TReadTarget sub;
  ReadJpeg2000(ReadFileBytes(dir.File("yuv.j2k")), sub);
  ASSERT_EQ(sub.Aborting, 0);
  ASSERT_EQ(sub.Bitmap.Width(), 64);
  const TSamples ours = SamplesOf(sub.Bitmap);
  EXPECT_LE(MaxSampleDifference(ours, DecodeWithTool("opj_decompress", dir.File("yuv.j2k"), 3, dir, {"-upsample"})), 1);
  EXPECT_LE(MaxSampleDifference(ours, DecodeWithTool("grk_decompress", dir.File("yuv.j2k"), 3, dir)), 1);
}

// A bare codestream followed by other bytes ends at its EOC marker, found behind its
// tile-parts: it reads whole, as opj_decompress decodes the same file, and the stream is left
// just behind it. Our writer's two tiles of RGB, and 9-bit grey in tiles of OpenJPEG's.
TEST(Jpeg2000Reader, BytesAfterTheEndMarkerAreNoPartOfTheCodestream) {
  TempDir dir;
  const TSamples nine = PatternSamples(40, 30, 1, 9);
  std::vector<Byte> raw;
  for (const int v : nine.V) raw.insert(raw.end(), {Byte(v >> 8), Byte(v)});
  WriteFileBytes(dir.File("nine.raw"), raw);
  RunTool({"opj_compress", "-i", dir.File("nine.raw"), "-o", dir.File("nine.j2k"), "-F", "40,30,1,9,u", "-t", "16,16",
           "-n", "3"});
  auto picture = SmoothPicture(2048, 64, ie24RGB);
  const struct {
    const char* Name;
    std::vector<Byte> File;
    int Channels;
  } files[] = {{"two tiles of RGB", Save(*picture, 1), 3},
               {"9-bit grey in tiles", ReadFileBytes(dir.File("nine.j2k")), 1}};
  const std::string trailers[] = {std::string(64, '\0'), "written by a camera"};
  for (const auto& f : files) {
    TReadTarget plain;
    ReadJpeg2000(f.File, plain, true);
    ASSERT_EQ(plain.Aborting, 0) << f.Name;
    for (const std::string& trailer : trailers) {
      SCOPED_TRACE(std::string(f.Name) + ", " + std::to_string(trailer.size()) + " bytes after");
      std::vector<Byte> file = f.File;
      file.insert(file.end(), trailer.begin(), trailer.end());
      WriteFileBytes(dir.File("trailed.j2k"), file);
      TMXORVMemStream stream(file.data(), Int64(file.size()));
      TReadTarget t;
      t.Params.NativePixelFormat = true;
      LoadJpeg2000(stream, &t.Bitmap, t.Params, t.Progress, false);
      EXPECT_EQ(t.Aborting, 0);
      EXPECT_EQ(stream.Position(), Int64(f.File.size()));
      const TSamples ours = SamplesOf(t.Bitmap);
      EXPECT_EQ(MaxSampleDifference(ours, SamplesOf(plain.Bitmap)), 0);
      TSamples opj = DecodeWithTool("opj_decompress", dir.File("trailed.j2k"), f.Channels, dir);
      if (opj.Max != ours.Max) opj = Rescaled(opj, ours.Max);
      EXPECT_EQ(MaxSampleDifference(ours, opj), 0);
    }
  }
}

TEST(Jpeg2000Reader, ParametersOnlyAndTheResolution) {
  TempDir dir;
  WriteFileBytes(dir.File("in.png"), PngOfSamples(PatternSamples(20, 10, 3, 8)));
  // 11811 points a metre are 300 an inch, 3937 are 100: the capture resolution wins.
  RunTool({"grk_compress", "-i", dir.File("in.png"), "-o", dir.File("res.jp2"), "-Q", "11811,5905.5", "-D", "3937,3937"});
  TReadTarget t;
  t.Bitmap.Allocate(3, 3, ie8g);
  const Cardinal allocations = t.Bitmap.AllocationCount();
  ReadJpeg2000(ReadFileBytes(dir.File("res.jp2")), t, false, true);
  EXPECT_EQ(t.Aborting, 0);
  EXPECT_EQ(t.Params.Width, 20);
  EXPECT_EQ(t.Params.Height, 10);
  EXPECT_EQ(t.Params.SamplesPerPixel, 3);
  EXPECT_EQ(t.Params.BitsPerSample, 8);
  EXPECT_EQ(t.Params.DpiX, 300);
  EXPECT_EQ(t.Params.DpiY, 150);
  EXPECT_EQ(t.Bitmap.AllocationCount(), allocations);
  EXPECT_EQ(t.Bitmap.Width(), 3);
  // A full read fills the record alike.
  TReadTarget full;
  ReadJpeg2000(ReadFileBytes(dir.File("res.jp2")), full);
  EXPECT_EQ(full.Params.DpiX, 300);
  EXPECT_EQ(full.Params.Width, 20);
}

TEST(Jpeg2000Writer, LosslessInBothFormsAsBothCodecsDecodeThem) {
  TempDir dir;
  // Odd sizes, one tile; and a picture of four tiles of 1024.
  auto odd = NoisePicture(37, 23, ie24RGB, 7);
  auto tiled = SmoothPicture(1100, 1030, ie24RGB);
  auto bits = PictureOf(19, 5, ie1g, PixelBytes(*NoisePicture(19, 5, ie8g, 3)));
  auto alpha = NoisePicture(16, 9, ie24RGB, 11);
  {
    TMXORVBitmap* a = alpha->GetAlphaChannel();
    for (Integer y = 0; y < 9; ++y)
      for (Integer x = 0; x < 16; ++x) a->Scanline(y)[x] = Byte(x * 16 + y);
  }
  const struct {
    const char* Name;
    TMXORVBitmap* Picture;
    int Channels;
  } cases[] = {{"RGB", odd.get(), 3}, {"tiles", tiled.get(), 3}, {"1 bit", bits.get(), 1}, {"alpha", alpha.get(), 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TSamples expected = SamplesOf(*c.Picture);
    for (const Integer format : {0, 1}) {
      const std::vector<Byte> file = Save(*c.Picture, format);
      ASSERT_GT(file.size(), 12u);
      // The JP2 signature box, or a codestream's SOC and SIZ markers.
      static const Byte jp2[12] = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
      static const Byte j2k[4] = {0xFF, 0x4F, 0xFF, 0x51};
      EXPECT_EQ(std::memcmp(file.data(), format == 0 ? jp2 : j2k, format == 0 ? 12 : 4), 0);
      const std::string path = dir.File(format == 0 ? "ours.jp2" : "ours.j2k");
      WriteFileBytes(path, file);
      for (const char* tool : {"opj_decompress", "grk_decompress"}) {
        SCOPED_TRACE(tool);
        TSamples decoded = DecodeWithTool(tool, path, c.Channels, dir);
        // A 1-bit component comes out as 0 and 1.
        if (c.Channels == 1) decoded = Rescaled(decoded, 255);
        EXPECT_EQ(MaxSampleDifference(decoded, expected), 0);
      }
      TReadTarget back;
      ReadJpeg2000(file, back);
      EXPECT_EQ(back.Aborting, 0);
      EXPECT_EQ(back.Bitmap.PixelFormat(), c.Picture->PixelFormat());
      EXPECT_EQ(MaxSampleDifference(SamplesOf(back.Bitmap), SamplesOf(*c.Picture)), 0);
    }
  }
}

TEST(Jpeg2000Writer, RefusesWhatItDoesNotWrite) {
  const struct {
    const char* Name;
    std::unique_ptr<TMXORVBitmap> Picture;
    Integer Format;
  } cases[] = {{"8-bit grey", NoisePicture(4, 4, ie8g), 0},
               {"empty", std::make_unique<TMXORVBitmap>(), 0},
               {"format 2", NoisePicture(4, 4, ie24RGB), 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMemoryStream out;
    TIOParamsVals params(nullptr);
    TAbortingByte aborting{0};
    TMXORVProgressRec progress;
    progress.Aborting = &aborting;
    SaveJpeg2000(out, *c.Picture, params, progress, c.Format);
    EXPECT_EQ(aborting, 1);
    EXPECT_EQ(out.Size(), 0);
  }
}

namespace {

// Offsets of a codestream's SIZ fields (after SOC and the marker).
constexpr std::size_t Xsiz = 8, Ysiz = 12, XTsiz = 24, YTsiz = 28, Csiz = 40, Ssiz0 = 42, XRsiz0 = 43;

// A JP2 box of Type around Content.
std::vector<Byte> Box(const char* Type, const std::vector<Byte>& Content) {
  std::vector<Byte> box;
  Append32(box, std::uint32_t(8 + Content.size()));
  box.insert(box.end(), Type, Type + 4);
  box.insert(box.end(), Content.begin(), Content.end());
  return box;
}

// COM marker segments of Bytes bytes in all, each as long as a segment can be.
std::vector<Byte> Comments(std::size_t Bytes) {
  std::vector<Byte> f;
  while (f.size() < Bytes) {
    const std::size_t length = std::min<std::size_t>(65535, Bytes - f.size() - 2);
    f.insert(f.end(), {0xFF, 0x64});
    Append16(f, unsigned(length));
    Append16(f, 1);  // Latin text
    f.insert(f.end(), length - 4, 'c');
  }
  return f;
}

// A JP2 file of 10 x 10 pixels in tiles of one whose palette of three columns maps the first
// of the codestream's Components.
std::vector<Byte> PaletteFile(unsigned Components) {
  std::vector<Byte> f = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
  const std::vector<Byte> ftyp = Box("ftyp", {'j', 'p', '2', ' ', 0, 0, 0, 0, 'j', 'p', '2', ' '});
  std::vector<Byte> ihdr;
  for (const std::uint32_t v : {10u, 10u}) Append32(ihdr, v);
  Append16(ihdr, Components);
  ihdr.insert(ihdr.end(), {7, 7, 0, 0});
  std::vector<Byte> pclr = {0, 2, 3, 7, 7, 7, 0, 0, 0, 255, 255, 255};
  std::vector<Byte> cmap = {0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 1, 2};
  std::vector<Byte> header = Box("ihdr", ihdr);
  for (const auto& b : {Box("colr", {1, 0, 0, 0, 0, 0, 16}), Box("pclr", pclr), Box("cmap", cmap)})
    header.insert(header.end(), b.begin(), b.end());
  std::vector<Byte> codestream = MainHeader(10, 10, 1, 1, Components);
  Append16(codestream, 0xFFD9);
  for (const auto& b : {ftyp, Box("jp2h", header), Box("jp2c", codestream)}) f.insert(f.end(), b.begin(), b.end());
  return f;
}

}  // namespace

TEST(Jpeg2000Reader, HostileFilesAbortBeforeAllocating) {
  auto picture = NoisePicture(24, 16, ie24RGB, 5);
  const std::vector<Byte> good = Save(*picture, 1), goodJp2 = Save(*picture, 0);
  auto with = [&](std::vector<Byte> F, const std::function<void(std::vector<Byte>&)>& Change) {
    Change(F);
    return F;
  };
  // Five components: SIZ grows by three bytes.
  std::vector<Byte> five = good;
  five[5] = Byte(38 + 3 * 5);
  five[Csiz + 1] = 5;
  five.insert(five.begin() + Ssiz0 + 9, {7, 1, 1, 7, 1, 1});
  const struct {
    const char* Name;
    std::vector<Byte> File;
  } cases[] = {
      {"junk", std::vector<Byte>(200, 'j')},
      {"no SIZ", std::vector<Byte>(good.begin(), good.begin() + 30)},
      {"beyond the readers' limits", with(good, [](auto& f) { Put32(f, Xsiz, 70000); })},
      {"a billion pixels", with(good, [](auto& f) { Put32(f, Xsiz, 40000), Put32(f, Ysiz, 30000); })},
      {"more samples than the data code", with(good, [](auto& f) { Put32(f, Xsiz, 30000), Put32(f, Ysiz, 20000); })},
      {"no width", with(good, [](auto& f) { Put32(f, Xsiz, 0); })},
      {"17-bit samples", with(good, [](auto& f) { f[Ssiz0] = 16; })},
      {"subsampling 0", with(good, [](auto& f) { f[XRsiz0] = 0; })},
      {"five components", five},
      {"a box past the end", with(goodJp2, [](auto& f) { Put32(f, 12, 0x7FFFFFF0); })},
      // The library would allocate the claimed 2 GB before reading them.
      {"a tile-part of 2 GB", with(good, [](auto& f) {
         const Byte sot[4] = {0xFF, 0x90, 0x00, 0x0A};
         const auto at = std::search(f.begin(), f.end(), sot, sot + 4) - f.begin();
         Put32(f, std::size_t(at) + 6, 0x80000196);
       })},
      // A PLT marker segment in the tile-part header, and a length of 14 that ends inside it: the
      // library would allocate the length less the header, 4 GB below zero.
      {"a tile-part shorter than its header", with(good, [](auto& f) {
         const Byte sot[4] = {0xFF, 0x90, 0x00, 0x0A};
         const auto at = std::search(f.begin(), f.end(), sot, sot + 4) - f.begin();
         f.insert(f.begin() + at + 12, {0xFF, 0x58, 0x00, 0x04, 0x00, 0x0F});
         Put32(f, std::size_t(at) + 6, 14);
       })},
      // 65,535 tiles of one pixel; the library sets every one up before it reads a byte.
      {"more tiles than the bytes hold", with(good, [](auto& f) {
         Put32(f, Xsiz, 255), Put32(f, Ysiz, 257), Put32(f, XTsiz, 1), Put32(f, YTsiz, 1);
       })},
      // The same behind 920 KB of comments: the library would spend gigabytes on them.
      {"more tiles than the picture warrants", with(good, [](auto& f) {
         Put32(f, Xsiz, 255), Put32(f, Ysiz, 257), Put32(f, XTsiz, 1), Put32(f, YTsiz, 1);
         const std::vector<Byte> comments = Comments(920000);
         f.insert(f.begin() + 4 + (f[4] << 8 | f[5]), comments.begin(), comments.end());
       })},
      // A palette of three columns over a codestream of 16,384 components in 100 tiles.
      {"16,384 components behind a palette", PaletteFile(16384)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TReadTarget t;
    t.Bitmap.Allocate(2, 2, ie8g);
    const Cardinal allocations = t.Bitmap.AllocationCount();
    TAllocationWatch::Reset();
    ReadJpeg2000(c.File, t);
    EXPECT_EQ(t.Aborting, 1);
    EXPECT_EQ(t.Bitmap.AllocationCount(), allocations);
    EXPECT_LT(TAllocationWatch::Total(), std::size_t(16) << 20);
  }
  // The untouched files read.
  for (const std::vector<Byte>* file : {&good, &goodJp2}) {
    TReadTarget t;
    ReadJpeg2000(*file, t);
    EXPECT_EQ(t.Aborting, 0);
  }
}

TEST(Jpeg2000Reader, ACutCodestreamKeepsWhatWasDecoded) {
  // Tiles of 1024 come one after another: the cut loses the last ones only.
  auto picture = SmoothPicture(2048, 64, ie24RGB);
  const std::vector<Byte> file = Save(*picture, 1);
  const std::vector<Byte> cut(file.begin(), file.begin() + std::ptrdiff_t(file.size() * 3 / 4));
  TReadTarget t;
  ReadJpeg2000(cut, t);
  EXPECT_EQ(t.Aborting, 1);
  ASSERT_EQ(t.Bitmap.Width(), 2048);
  // The first tile is whole.
  TReadTarget whole;
  ReadJpeg2000(file, whole);
  ASSERT_EQ(whole.Aborting, 0);
  for (Integer y = 0; y < 64; y += 9)
    EXPECT_EQ(std::memcmp(t.Bitmap.Scanline(y), whole.Bitmap.Scanline(y), 1024 * 3), 0) << y;
}

// Four tiles of 4 x 4 whose data end inside the last tile-part. Where they end before its coded
// data (right after its SOD marker, where libopenjp2 2.5.0 reads past its buffer, or inside its
// SOT marker segment) the three tiles before it read as opj_decompress decodes the whole
// file and the last is 0; a few bytes of its coded data are read as far as they go, as
// opj_decompress -allow-partial reads them. Bare, and in a JP2 file whose codestream box ends
// with the data.
TEST(Jpeg2000Reader, DataEndingInTheLastTilePartKeepTheTilesBeforeIt) {
  TempDir dir;
  WriteFileBytes(dir.File("in.png"), PngOfSamples(PatternSamples(8, 8, 1, 8)));
  const Byte sotHead[4] = {0xFF, 0x90, 0x00, 0x0A}, sod[2] = {0xFF, 0x93}, box[4] = {'j', 'p', '2', 'c'};
  for (const char* extension : {".j2k", ".jp2"}) {
    const std::string whole = dir.File(std::string("whole") + extension);
    RunTool({"opj_compress", "-i", dir.File("in.png"), "-o", whole, "-t", "4,4", "-n", "2"});
    const TSamples reference = DecodeWithTool("opj_decompress", whole, 1, dir);
    ASSERT_EQ(reference.Width, 8);
    const std::vector<Byte> file = ReadFileBytes(whole);
    const auto lastSot = std::find_end(file.begin(), file.end(), sotHead, sotHead + 4);
    const std::size_t sot = std::size_t(lastSot - file.begin());
    const std::size_t data = std::size_t(std::search(lastSot, file.end(), sod, sod + 2) - file.begin()) + 2;
    const struct {
      const char* Name;
      std::size_t End;
      bool LastTileRead;
    } cuts[] = {{"right after its SOD marker", data, false},
                {"inside its SOT marker segment", sot + 6, false},
                {"three bytes into its coded data", data + 3, true}};
    for (const auto& cut : cuts) {
      SCOPED_TRACE(std::string(extension) + ", the data ending " + cut.Name);
      std::vector<Byte> f(file.begin(), file.begin() + std::ptrdiff_t(cut.End));
      if (std::string(extension) == ".jp2") {
        const std::size_t at = std::size_t(std::search(f.begin(), f.end(), box, box + 4) - f.begin()) - 4;
        Put32(f, at, std::uint32_t(f.size() - at));
      }
      TReadTarget t;
      ReadJpeg2000(f, t, true);
      EXPECT_EQ(t.Aborting, 1);
      ASSERT_EQ(t.Bitmap.PixelFormat(), ie8g);
      ASSERT_EQ(t.Bitmap.Width(), 8);
      const TSamples ours = SamplesOf(t.Bitmap);
      TSamples expected = reference;
      if (cut.LastTileRead) {
        WriteFileBytes(dir.File(std::string("cut") + extension), f);
        expected = DecodeWithTool("opj_decompress", dir.File(std::string("cut") + extension), 1, dir, {"-allow-partial"});
      } else {
        for (std::size_t y = 4; y < 8; ++y)
          for (std::size_t x = 4; x < 8; ++x) expected.V[y * 8 + x] = 0;
      }
      EXPECT_EQ(MaxSampleDifference(ours, expected), 0);
    }
  }
}

namespace {

// The pixels of Tile (of Size x Size pixels in a grid Columns wide) equal.
bool SameTile(const TSamples& A, const TSamples& B, int Tile, int Size, int Columns) {
  const int x0 = Tile % Columns * Size, y0 = Tile / Columns * Size;
  for (int y = y0; y < std::min(y0 + Size, A.Height); ++y)
    for (int x = x0; x < std::min(x0 + Size, A.Width); ++x)
      for (int c = 0; c < A.Channels; ++c)
        if (A.At(x, y, c) != B.At(x, y, c)) return false;
  return true;
}

}  // namespace

// Files of four tiles in several layouts cut inside their data (a JP2 file as `head -c` cuts it,
// its codestream box keeping the length its encoder wrote): every tile whose tile-parts are all
// before the cut shows as opj_decompress decodes the whole file, with the aborting byte set. The
// library fails on some of these cuts (several tile-parts to a tile, SOP and EPH markers): the
// tile-parts before the cut one still give their tiles.
TEST(Jpeg2000Reader, ACutFileShowsItsCompleteTiles) {
  constexpr int Size = 48, TileSize = 24, Columns = 2;
  TempDir dir;
  WriteFileBytes(dir.File("in.png"), PngOfSamples(PatternSamples(Size, Size, 3, 8)));
  const struct {
    const char* Name;
    std::vector<std::string> Options;
  } layouts[] = {
      {"a tile-part for each resolution", {"-TP", "R", "-n", "4"}},
      {"SOP and EPH markers", {"-SOP", "-EPH", "-n", "4"}},
      {"a tile-part for each of three layers, SOP markers", {"-TP", "L", "-r", "40,20,10", "-SOP", "-n", "4"}},
      {"a tile-part for each component, CPRL order, EPH markers", {"-TP", "C", "-p", "CPRL", "-EPH", "-n", "4"}},
      {"five layers", {"-r", "40,20,10,5,1", "-p", "LRCP", "-n", "4"}},
  };
  for (const auto& layout : layouts) {
    for (const char* extension : {".j2k", ".jp2"}) {
      SCOPED_TRACE(std::string(layout.Name) + ", " + extension);
      const std::string whole = dir.File(std::string("whole") + extension);
      std::vector<std::string> command = {"opj_compress", "-i", dir.File("in.png"), "-o", whole, "-t", "24,24"};
      command.insert(command.end(), layout.Options.begin(), layout.Options.end());
      RunTool(command);
      const TSamples reference = DecodeWithTool("opj_decompress", whole, 3, dir);
      ASSERT_EQ(reference.Width, Size);
      const std::vector<Byte> file = ReadFileBytes(whole);
      const std::vector<TTilePart> parts = TilePartsOf(file);
      ASSERT_GE(parts.size(), 4u);
      std::vector<std::size_t> cuts;
      for (std::size_t cut = parts[0].Sot; cut < file.size(); cut += 61) cuts.push_back(cut);
      for (const TTilePart& p : parts) cuts.insert(cuts.end(), {p.End - 1, p.End + 1});
      for (const std::size_t cut : cuts) {
        SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(file.size()));
        std::vector<int> complete;
        for (int tile = 0; tile < 4; ++tile)
          if (std::all_of(parts.begin(), parts.end(), [&](const TTilePart& p) { return p.Tile != tile || p.End <= cut; }))
            complete.push_back(tile);
        TReadTarget t;
        ReadJpeg2000(std::vector<Byte>(file.begin(), file.begin() + std::ptrdiff_t(cut)), t);
        EXPECT_EQ(t.Aborting, 1);
        if (complete.empty()) continue;
        ASSERT_EQ(t.Bitmap.Width(), Size);
        const TSamples ours = SamplesOf(t.Bitmap);
        for (const int tile : complete) EXPECT_TRUE(SameTile(ours, reference, tile, TileSize, Columns)) << tile;
      }
    }
  }
}

namespace {

// File (of 64 or more pixels a row) read Runs times gives the picture opj_decompress decodes
// from it with one thread each time, with the aborting byte Aborting (-1: either).
void ExpectOnePictureEveryRun(const std::vector<Byte>& File, int Runs, int Aborting, TempDir& Dir) {
  const std::string path = Dir.File("same.j2k");
  WriteFileBytes(path, File);
  const TSamples expected = DecodeWithTool("opj_decompress", path, 3, Dir, {"-allow-partial", "-threads", "1"});
  ASSERT_GE(expected.Width, 64);
  for (int run = 0; run < Runs; ++run) {
    TReadTarget t;
    ReadJpeg2000(File, t);
    if (Aborting >= 0) {
      EXPECT_EQ(t.Aborting, Aborting);
    }
    EXPECT_EQ(MaxSampleDifference(SamplesOf(t.Bitmap), expected), 0) << "run " << run;
  }
}

}  // namespace

namespace {

// The pixels of the tiles of A and B (TileWidth x TileHeight, in a grid Columns wide) whose
// tile-parts all end by Cut: -1 when they all equal, else the first that differs.
int FirstCompleteTileDiffering(const TSamples& A, const TSamples& B, const std::vector<TTilePart>& Parts,
                               std::size_t Cut, int TileWidth, int TileHeight, int Columns) {
  for (const TTilePart& part : Parts) {
    const int tile = part.Tile;
    if (!std::all_of(Parts.begin(), Parts.end(), [&](const TTilePart& p) { return p.Tile != tile || p.End <= Cut; }))
      continue;
    const int x0 = tile % Columns * TileWidth, y0 = tile / Columns * TileHeight;
    for (int y = y0; y < std::min(y0 + TileHeight, A.Height); ++y)
      for (int x = x0; x < std::min(x0 + TileWidth, A.Width); ++x)
        for (int c = 0; c < A.Channels; ++c)
          if (A.At(x, y, c) != B.At(x, y, c)) return tile;
  }
  return -1;
}

}  // namespace

// libopenjp2 2.5.0's worker threads use memory another job has freed on damaged data, cut or
// not, and give another picture on every run (and crash now and then). Read many times, each
// of these files gives the one picture that opj_decompress decodes with one thread: a file cut
// in the middle of any of its tiles of five layers, and damaged files whose tile-parts still
// lead to the EOC marker by their lengths (a tile-part cut in the middle of its layers with its
// length patched to match, or coded bytes changed in every tile-part).
TEST(Jpeg2000Reader, ACutOrDamagedFileGivesTheSamePictureEveryTime) {
  TempDir dir;
  // Four tiles of five layers.
  const auto layered = [&](int Width, int Height) {
    WriteFileBytes(dir.File("in.png"), PngOfSamples(PatternSamples(Width, Height, 3, 8)));
    const std::string whole = dir.File("whole.j2k");
    RunTool({"opj_compress", "-i", dir.File("in.png"), "-o", whole, "-t",
             std::to_string(Width / 2) + "," + std::to_string(Height / 2), "-r", "40,20,10,5,1", "-p", "LRCP"});
    return ReadFileBytes(whole);
  };
  const std::vector<Byte> small = layered(64, 64);
  std::vector<TTilePart> parts = TilePartsOf(small);
  ASSERT_EQ(parts.size(), 4u);
  for (const TTilePart& part : parts) {
    const std::size_t end = (part.Sot + part.End) / 2;
    SCOPED_TRACE("cut at " + std::to_string(end));
    ExpectOnePictureEveryRun(std::vector<Byte>(small.begin(), small.begin() + std::ptrdiff_t(end)), 12, 1, dir);
  }

  const std::vector<Byte> file = layered(640, 480);
  parts = TilePartsOf(file);
  ASSERT_EQ(parts.size(), 4u);
  const auto cutInside = [&](std::size_t Part) {
    const TTilePart& p = parts[Part];
    const std::size_t end = (p.Sot + p.End) / 2;
    std::vector<Byte> f(file.begin(), file.begin() + std::ptrdiff_t(end));
    f.insert(f.end(), file.begin() + std::ptrdiff_t(p.End), file.end());
    Put32(f, p.Sot + 6, std::uint32_t(end - p.Sot));
    return f;
  };
  std::vector<Byte> changed = file;
  for (const TTilePart& p : parts)
    for (std::size_t k = 1; k <= 3; ++k) changed[p.Sot + (p.End - p.Sot) * k / 4] ^= 0x35;
  const struct {
    const char* Name;
    std::vector<Byte> File;
  } cases[] = {{"the second tile-part cut", cutInside(1)},
               {"the last tile-part cut", cutInside(3)},
               {"three bytes changed in each tile-part", changed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ExpectOnePictureEveryRun(c.File, 20, -1, dir);
  }
}

// The walk over a codestream steps over marker segments and tile-parts by their lengths and
// stops at the EOC marker, and the library sees only the bytes it walked over. So a SOT marker
// segment inside a comment or after the EOC marker is no tile-part, and the file reads as
// opj_decompress decodes it; a tile-part of length 0 (to the EOC marker) before other
// tile-parts shows the tiles before it, marked as damaged; and a JP2 codestream box shorter
// than its codestream ends it, though a tile-part behind it asks for 4 GB (by its length, or by
// a length ending inside its own header).
TEST(Jpeg2000Reader, TheLibraryReadsOnlyTheTilePartsWalkedOver) {
  TempDir dir;
  WriteFileBytes(dir.File("in.png"), PngOfSamples(PatternSamples(64, 48, 3, 8)));
  const std::vector<Byte> fakeSot = {0xFF, 0x90, 0x00, 0x0A, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01};
  struct TCase {
    const char* Name;
    const char* Extension;
    std::function<void(std::vector<Byte>&, const std::vector<TTilePart>&)> Change;
    std::size_t Shown;  // 0: the file reads as opj_decompress decodes it; else it is damaged and
                        // the tiles before this tile-part show as in the whole file
  };
  // The JP2 codestream box made to end before tile-part 6.
  const auto shortBox = [&](std::vector<Byte>& F, const std::vector<TTilePart>& Parts) {
    const Byte jp2c[4] = {'j', 'p', '2', 'c'};
    const std::size_t box = std::size_t(std::search(F.begin(), F.end(), jp2c, jp2c + 4) - F.begin()) - 4;
    Put32(F, box, std::uint32_t(Parts[6].Sot - box));
  };
  const TCase cases[] = {
      {"a SOT marker segment in a comment", ".j2k",
       [&](std::vector<Byte>& F, const std::vector<TTilePart>&) {
         std::vector<Byte> comment = {0xFF, 0x64, 0x00, Byte(4 + fakeSot.size()), 0x00, 0x00};
         comment.insert(comment.end(), fakeSot.begin(), fakeSot.end());
         F.insert(F.begin() + 4 + (F[4] << 8 | F[5]), comment.begin(), comment.end());
       },
       0},
      {"a SOT marker segment after the EOC marker", ".j2k",
       [&](std::vector<Byte>& F, const std::vector<TTilePart>&) { F.insert(F.end(), fakeSot.begin(), fakeSot.end()); },
       0},
      {"length 0 on the fourth tile-part of twelve", ".j2k",
       [](std::vector<Byte>& F, const std::vector<TTilePart>& Parts) { Put32(F, Parts[3].Sot + 6, 0); }, 3},
      {"a codestream box ending before a tile-part of 4 GB", ".jp2",
       [&](std::vector<Byte>& F, const std::vector<TTilePart>& Parts) {
         shortBox(F, Parts);
         Put32(F, Parts[6].Sot + 6, 0xFFFFFF00);
       },
       6},
      {"a codestream box ending before a tile-part shorter than its header", ".jp2",
       [&](std::vector<Byte>& F, const std::vector<TTilePart>& Parts) {
         shortBox(F, Parts);
         std::vector<Byte> comment = {0xFF, 0x64, 0x00, 0xCC};
         comment.insert(comment.end(), 0xCC - 2, 'c');
         F.insert(F.begin() + std::ptrdiff_t(Parts[6].Sot + 12), comment.begin(), comment.end());
         Put32(F, Parts[6].Sot + 6, 20);
       },
       6},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string whole = dir.File(std::string("whole") + c.Extension),
                      changed = dir.File(std::string("changed") + c.Extension);
    RunTool({"opj_compress", "-i", dir.File("in.png"), "-o", whole, "-t", "16,16", "-n", "4"});
    const std::vector<Byte> file = ReadFileBytes(whole);
    const std::vector<TTilePart> parts = TilePartsOf(file);
    ASSERT_EQ(parts.size(), 12u);
    std::vector<Byte> f = file;
    c.Change(f, parts);
    TAllocationWatch::Reset();
    TReadTarget t;
    ReadJpeg2000(f, t);
    EXPECT_LT(TAllocationWatch::Largest(), std::size_t(64) << 20);
    EXPECT_EQ(t.Aborting, c.Shown > 0 ? 1 : 0);
    EXPECT_EQ(t.Bitmap.Width(), 64);
    if (t.Bitmap.Width() != 64) continue;
    const TSamples ours = SamplesOf(t.Bitmap);
    if (c.Shown == 0) {
      WriteFileBytes(changed, f);
      EXPECT_EQ(MaxSampleDifference(ours, DecodeWithTool("opj_decompress", changed, 3, dir)), 0);
    } else {
      const TSamples reference = DecodeWithTool("opj_decompress", whole, 3, dir);
      EXPECT_EQ(FirstCompleteTileDiffering(ours, reference, parts, parts[c.Shown].Sot, 16, 16, 4), -1);
    }
  }
}

// Cut files of many small tiles show their complete tiles as opj_decompress decodes the whole
// file: the library's setting up of the tiles is bounded by the picture's size, not the bytes
// present.
TEST(Jpeg2000Reader, ACutFileOfManySmallTilesShowsItsCompleteTiles) {
  const struct {
    const char* Name;
    int Width, Height, TileWidth, TileHeight;
    std::vector<double> Cuts;  // fractions of the file
  } files[] = {{"7 x 5 in 20 tiles", 7, 5, 2, 1, {0.25, 0.35}}, {"512 x 512 in 1,024 tiles", 512, 512, 16, 16, {0.01, 0.05}}};
  TempDir dir;
  for (const auto& file : files) {
    SCOPED_TRACE(file.Name);
    WriteFileBytes(dir.File("in.png"), PngOfSamples(PatternSamples(file.Width, file.Height, 3, 8)));
    const std::string whole = dir.File("whole.j2k");
    RunTool({"opj_compress", "-i", dir.File("in.png"), "-o", whole, "-t",
             std::to_string(file.TileWidth) + "," + std::to_string(file.TileHeight), "-n", "1"});
    const TSamples reference = DecodeWithTool("opj_decompress", whole, 3, dir);
    const std::vector<Byte> bytes = ReadFileBytes(whole);
    const std::vector<TTilePart> parts = TilePartsOf(bytes);
    const int columns = (file.Width + file.TileWidth - 1) / file.TileWidth;
    ASSERT_EQ(int(parts.size()), columns * ((file.Height + file.TileHeight - 1) / file.TileHeight));
    for (const double fraction : file.Cuts) {
      const std::size_t cut = std::size_t(double(bytes.size()) * fraction);
      SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(bytes.size()));
      ASSERT_GT(cut, parts[1].End);
      TReadTarget t;
      ReadJpeg2000(std::vector<Byte>(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)), t);
      EXPECT_EQ(t.Aborting, 1);
      EXPECT_EQ(t.Bitmap.Width(), file.Width);
      if (t.Bitmap.Width() != file.Width) continue;
      EXPECT_EQ(FirstCompleteTileDiffering(SamplesOf(t.Bitmap), reference, parts, cut, file.TileWidth,
                                           file.TileHeight, columns),
                -1);
    }
  }
}

namespace {

// Reads File; from read First on, every read raises a value of no exception class.
class TRaisingStream : public TMXORVMemStream {
 public:
  TRaisingStream(const std::vector<Byte>& File, Int64 First)
      : TMXORVMemStream(File.data(), Int64(File.size())), first_(First) {}
  Int64 Read(void* Buffer, Int64 Count) override {
    if (reads_++ >= first_) throw 86;
    return TMXORVMemStream::Read(Buffer, Count);
  }
  Int64 Reads() const { return reads_; }

 private:
  std::atomic<Int64> reads_{0};
  const Int64 first_;
};

}  // namespace

// The walk over the file reads it first, libopenjp2 after it through our stream callbacks. Where
// every read of the library raises something that is no std::exception, nothing unwinds through
// the library: the load ends as for damaged data, with the aborting byte, on one decoder (one
// tile) as on several threads (4 tiles).
TEST(Jpeg2000Reader, AStreamRaisingAnythingUnderTheLibraryEndsTheLoadAsDamage) {
  TempDir dir;
  WriteFileBytes(dir.File("in.png"), PngOfSamples(SamplesOf(*NoisePicture(200, 200, ie24RGB, 2))));
  for (const char* tiles : {"200,200", "100,100"}) {
    SCOPED_TRACE(std::string("tiles of ") + tiles);
    RunTool({"opj_compress", "-i", dir.File("in.png"), "-o", dir.File("raising.j2k"), "-t", tiles});
    const std::vector<Byte> file = ReadFileBytes(dir.File("raising.j2k"));
    // The reads of the walk, which a load of the parameters only makes too.
    TRaisingStream walk(file, std::numeric_limits<Int64>::max());
    TReadTarget params;
    LoadJpeg2000(walk, &params.Bitmap, params.Params, params.Progress, true);
    ASSERT_EQ(params.Aborting, 0);
    TRaisingStream stream(file, walk.Reads());
    TReadTarget t;
    try {
      LoadJpeg2000(stream, &t.Bitmap, t.Params, t.Progress, false);
    } catch (...) {
      ADD_FAILURE() << "the load raised";
    }
    EXPECT_GT(stream.Reads(), walk.Reads());
    EXPECT_EQ(t.Aborting, 1);
  }
}
