// The JPEG 2000 reader and writer against two codecs of their own: the OpenJPEG tools and Grok
// (a second implementation, independent of libopenjp2). Their files of every layout the reader
// maps read to their own decodes; our files decode in both to the picture saved; hostile files
// end with the aborting byte before anything is allocated.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/formats/jpeg2000/Jpeg2000Reader.h"
#include "engine/formats/jpeg2000/Jpeg2000Writer.h"
#include "tests/engine/formats/SamplePictures.h"
#include "tests/engine/support/IOTestSupport.h"
#include "tests/engine/support/PictureSupport.h"
#include "tests/support/TestSupport.h"

namespace {

void Read(const std::vector<Byte>& File, TReadTarget& T, bool Native = false, bool ParamsOnly = false) {
  TMXORVMemStream stream(File.data(), Int64(File.size()));
  T.Params.NativePixelFormat = Native;
  LoadJpeg2000(stream, &T.Bitmap, T.Params, T.Progress, ParamsOnly);
}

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

void RunTool(const std::vector<std::string>& Command) {
  std::string output;
  ASSERT_EQ(RunProgram(Command, &output), 0) << Command[0] << ": " << output;
}

// A tool's decode of File: PGM or PPM for grey and colour (16-bit samples kept), PNG (8-bit)
// when there is alpha.
TSamples Decode(const std::string& Tool, const std::string& File, int Channels, TempDir& Dir,
                const std::vector<std::string>& Extra = {}) {
  const bool alpha = Channels == 2 || Channels == 4;
  const std::string out = Dir.File(alpha ? "decoded.png" : Channels == 1 ? "decoded.pgm" : "decoded.ppm");
  std::vector<std::string> command = {Tool, "-i", File, "-o", out};
  command.insert(command.end(), Extra.begin(), Extra.end());
  RunTool(command);
  if (!alpha) return ReadPnm(out);
  TRefImage rgba;
  TRefPngInfo info;
  if (!RefDecodePng(out, rgba, info)) return {};
  TSamples s{rgba.Width, rgba.Height, Channels, 255, {}};
  for (int y = 0; y < rgba.Height; ++y)
    for (int x = 0; x < rgba.Width; ++x) {
      const Byte* p = rgba.Pixel(x, y);
      if (Channels == 2)
        s.V.insert(s.V.end(), {p[0], p[3]});
      else
        s.V.insert(s.V.end(), {p[0], p[1], p[2], p[3]});
    }
  return s;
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
    TSamples reference = Decode(decoder, file, c.Channels, dir);
    ASSERT_EQ(reference.Width, 45);

    TReadTarget t;
    Read(ReadFileBytes(file), t, c.Native);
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
    Read(ReadFileBytes(dir.File("twelve.j2k")), t, native);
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
  Read(ReadFileBytes(dir.File("yuv.j2k")), sub);
  ASSERT_EQ(sub.Aborting, 0);
  ASSERT_EQ(sub.Bitmap.Width(), 64);
  const TSamples ours = SamplesOf(sub.Bitmap);
  EXPECT_LE(MaxSampleDifference(ours, Decode("opj_decompress", dir.File("yuv.j2k"), 3, dir, {"-upsample"})), 1);
  EXPECT_LE(MaxSampleDifference(ours, Decode("grk_decompress", dir.File("yuv.j2k"), 3, dir)), 1);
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
    Read(f.File, plain, true);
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
      TSamples opj = Decode("opj_decompress", dir.File("trailed.j2k"), f.Channels, dir);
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
  Read(ReadFileBytes(dir.File("res.jp2")), t, false, true);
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
  Read(ReadFileBytes(dir.File("res.jp2")), full);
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
        TSamples decoded = Decode(tool, path, c.Channels, dir);
        // A 1-bit component comes out as 0 and 1.
        if (c.Channels == 1) decoded = Rescaled(decoded, 255);
        EXPECT_EQ(MaxSampleDifference(decoded, expected), 0);
      }
      TReadTarget back;
      Read(file, back);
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

void Put32(std::vector<Byte>& F, std::size_t At, std::uint32_t V) {
  for (int i = 0; i < 4; ++i) F[At + std::size_t(i)] = Byte(V >> (24 - 8 * i));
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TReadTarget t;
    t.Bitmap.Allocate(2, 2, ie8g);
    const Cardinal allocations = t.Bitmap.AllocationCount();
    Read(c.File, t);
    EXPECT_EQ(t.Aborting, 1);
    EXPECT_EQ(t.Bitmap.AllocationCount(), allocations);
  }
  // The untouched files read.
  for (const std::vector<Byte>* file : {&good, &goodJp2}) {
    TReadTarget t;
    Read(*file, t);
    EXPECT_EQ(t.Aborting, 0);
  }
}

TEST(Jpeg2000Reader, ACutCodestreamKeepsWhatWasDecoded) {
  // Tiles of 1024 come one after another: the cut loses the last ones only.
  auto picture = SmoothPicture(2048, 64, ie24RGB);
  const std::vector<Byte> file = Save(*picture, 1);
  const std::vector<Byte> cut(file.begin(), file.begin() + std::ptrdiff_t(file.size() * 3 / 4));
  TReadTarget t;
  Read(cut, t);
  EXPECT_EQ(t.Aborting, 1);
  ASSERT_EQ(t.Bitmap.Width(), 2048);
  // The first tile is whole.
  TReadTarget whole;
  Read(file, whole);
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
    const TSamples reference = Decode("opj_decompress", whole, 1, dir);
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
      Read(f, t, true);
      EXPECT_EQ(t.Aborting, 1);
      ASSERT_EQ(t.Bitmap.PixelFormat(), ie8g);
      ASSERT_EQ(t.Bitmap.Width(), 8);
      const TSamples ours = SamplesOf(t.Bitmap);
      TSamples expected = reference;
      if (cut.LastTileRead) {
        WriteFileBytes(dir.File(std::string("cut") + extension), f);
        expected = Decode("opj_decompress", dir.File(std::string("cut") + extension), 1, dir, {"-allow-partial"});
      } else {
        for (std::size_t y = 4; y < 8; ++y)
          for (std::size_t x = 4; x < 8; ++x) expected.V[y * 8 + x] = 0;
      }
      EXPECT_EQ(MaxSampleDifference(ours, expected), 0);
    }
  }
}

namespace {

struct TTilePart {
  std::size_t Sot, End;  // where it starts and ends in the file
  int Tile;
};

// The tile-parts of a whole file, stepped over by their lengths from the first SOT marker.
std::vector<TTilePart> TilePartsOf(const std::vector<Byte>& F) {
  const Byte sotHead[4] = {0xFF, 0x90, 0x00, 0x0A};
  std::vector<TTilePart> parts;
  std::size_t at = std::size_t(std::search(F.begin(), F.end(), sotHead, sotHead + 4) - F.begin());
  while (at + 12 <= F.size() && std::equal(sotHead, sotHead + 4, F.begin() + std::ptrdiff_t(at))) {
    const std::size_t length = std::size_t(F[at + 6]) << 24 | std::size_t(F[at + 7]) << 16 |
                               std::size_t(F[at + 8]) << 8 | F[at + 9];
    parts.push_back({at, at + length, F[at + 4] << 8 | F[at + 5]});
    at += length;
  }
  return parts;
}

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
      const TSamples reference = Decode("opj_decompress", whole, 3, dir);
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
        Read(std::vector<Byte>(file.begin(), file.begin() + std::ptrdiff_t(cut)), t);
        EXPECT_EQ(t.Aborting, 1);
        if (complete.empty()) continue;
        ASSERT_EQ(t.Bitmap.Width(), Size);
        const TSamples ours = SamplesOf(t.Bitmap);
        for (const int tile : complete) EXPECT_TRUE(SameTile(ours, reference, tile, TileSize, Columns)) << tile;
      }
    }
  }
}

// libopenjp2 2.5.0's worker threads use memory another job has freed when the data end inside a
// tile of several layers: decoded many times, a file cut in the middle of any of its tiles gives
// the one picture that opj_decompress decodes with one thread, each time (and the sanitizers see
// nothing).
TEST(Jpeg2000Reader, ACutFileGivesTheSamePictureEveryTime) {
  TempDir dir;
  WriteFileBytes(dir.File("in.png"), PngOfSamples(PatternSamples(64, 64, 3, 8)));
  const std::string whole = dir.File("whole.j2k"), cutFile = dir.File("cut.j2k");
  RunTool({"opj_compress", "-i", dir.File("in.png"), "-o", whole, "-t", "32,32", "-r", "40,20,10,5,1", "-p", "LRCP"});
  const std::vector<Byte> file = ReadFileBytes(whole);
  const std::vector<TTilePart> parts = TilePartsOf(file);
  ASSERT_EQ(parts.size(), 4u);
  for (const TTilePart& part : parts) {
    const std::size_t end = (part.Sot + part.End) / 2;
    SCOPED_TRACE("cut at " + std::to_string(end));
    const std::vector<Byte> cut(file.begin(), file.begin() + std::ptrdiff_t(end));
    WriteFileBytes(cutFile, cut);
    const TSamples expected = Decode("opj_decompress", cutFile, 3, dir, {"-allow-partial", "-threads", "1"});
    ASSERT_EQ(expected.Width, 64);
    for (int run = 0; run < 12; ++run) {
      TReadTarget t;
      Read(cut, t);
      EXPECT_EQ(t.Aborting, 1);
      EXPECT_EQ(MaxSampleDifference(SamplesOf(t.Bitmap), expected), 0) << "run " << run;
    }
  }
}
