// The GIF reader (one frame as stored, and its record) on files built with giflib's encoder,
// hostile frames, and the GIF writer's files read back by Pillow, ImageMagick, giftext and the
// reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Mask.h"
#include "engine/formats/gif/GifReader.h"
#include "engine/formats/gif/GifWriter.h"
#include "platform/rtl/Streams.h"
#include "tests/engine/formats/GifBuilder.h"
#include "tests/engine/formats/PictureReferences.h"
#include "tests/engine/support/CodecReference.h"
#include "tests/engine/support/IOTestSupport.h"
#include "tests/engine/support/PictureSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Holds what one read leaves: the bitmap, parameters and progress, the mask the reader hands back,
// and LoadGif's return value, which the tests check as the file's frame count.
struct TGifRead {
  TReadTarget Target;
  std::unique_ptr<TMXORVMask> Mask;
  Integer Count = 0;
};

// Frame Index as the reader gives it; the mask becomes the alpha channel.
void ReadGif(const std::vector<Byte>& File, Integer Index, TGifRead& Read, bool ParamsOnly = false) {
  TMXORVMemStream stream(File.data(), Int64(File.size()));
  Read.Target.Params.GifFrameIndex = Index;
  Read.Count = LoadGif(stream, &Read.Target.Bitmap, Read.Target.Params, Read.Target.Progress, Read.Mask, ParamsOnly);
  // A mask exists only when the reader returns one; it is copied into the alpha channel because
  // the tests read transparency from alpha.
  if (Read.Mask) Read.Target.Bitmap.GetAlphaChannel()->CopyFromMask(Read.Mask.get());
}

std::vector<Byte> Ramp(int Count, int Modulo) {
  std::vector<Byte> v(static_cast<std::size_t>(Count));
  // Gives i * 7 mod Modulo. With Modulo 12, since 7 and 12 share no factor, every index 0 .. 11
  // appears in each run of 12 (0, 7, 2, 9, 4, 11, ...).
  for (int i = 0; i < Count; ++i) v[std::size_t(i)] = Byte(i * 7 % Modulo);
  return v;
}

}  // namespace

TEST(GifReader, ReadsAFrameAsStoredWithTheRecord) {
  TGifRecipe r;
  r.Width = 30, r.Height = 20, r.Background = 2;
  // Background 2 names the third global colour, which the reader reports as GifBackgroundColor (9,
  // 99, 199).
  r.Global = {{0, 0, 0}, {255, 255, 255}, {9, 99, 199}};
  // The 300-byte comment is longer than a 255-byte GIF sub-block, so the reader must join its
  // pieces back together.
  r.Comments = {"first", std::string(300, 'c')};
  TGifFrameRecipe second;
  second.Left = 3, second.Top = 4, second.Width = 13, second.Height = 11, second.Disposal = 3, second.Delay = 7;
  second.Transparent = 5, second.Interlaced = true;
  // Twelve local colours make a 16-entry table, which the reader reports as BitsPerSample 4.
  for (int i = 0; i < 12; ++i) second.Local.push_back({Byte(i * 20), Byte(255 - i * 20), Byte(i * i)});
  second.Indices = Ramp(13 * 11, 12);
  // Frame 1, the frame read below, sits between a full-screen frame and a 2 x 2 one, so the reader
  // must get past the first frame to reach it.
  r.Frames = {SolidFrame(0, 0, 30, 20, 1), second, SolidFrame(0, 0, 2, 2, 0)};
  const std::vector<Byte> file = BuildGif(r).Bytes;

  TGifRead read;
  ReadGif(file, 1, read);
  EXPECT_EQ(read.Count, 3);
  EXPECT_EQ(read.Target.Aborting, 0);
  TMXORVBitmap& b = read.Target.Bitmap;
  ASSERT_EQ(b.PixelFormat(), ie8p);
  ASSERT_EQ(b.Width(), 13);
  ASSERT_EQ(b.Height(), 11);
  // The interlaced rows land in place; the transparent index is alpha 0.
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 13; ++x) {
      const Byte index = second.Indices[std::size_t(y * 13 + x)];
      const auto& c = second.Local[index];
      ASSERT_EQ(PixelRGBA(b, x, y), (std::array<Byte, 4>{c[0], c[1], c[2], Byte(index == 5 ? 0 : 255)})) << x << "," << y;
    }
  const TIOParamsVals& p = read.Target.Params;
  EXPECT_EQ(p.GifScreenWidth, 30);
  EXPECT_EQ(p.GifScreenHeight, 20);
  EXPECT_EQ(p.GifBackgroundColor, MakeRGB(9, 99, 199));
  EXPECT_EQ(p.GifVersion, "GIF89a");
  ASSERT_EQ(p.GifComments.Count(), 2);
  // Strings(1) is the second comment, so the long one must come back whole.
  EXPECT_EQ(p.GifComments.Strings(1), std::string(300, 'c'));
  EXPECT_EQ(p.GifFrameLeft, 3);
  EXPECT_EQ(p.GifFrameTop, 4);
  EXPECT_EQ(p.GifInterlaced, 1);
  EXPECT_EQ(p.GifDelayTime, 7);
  EXPECT_EQ(p.GifDisposal, 3);
  EXPECT_EQ(p.GifHasTransparentColor, 1);
  // Local entry 5 is (5 * 20, 255 - 5 * 20, 5 * 5) = (100, 155, 25).
  EXPECT_EQ(p.GifTransparentColor, MakeRGB(100, 155, 25));
  EXPECT_EQ(p.BitsPerSample, 4);
  EXPECT_EQ(p.GifFrameCount, 3);

  // The record alone; an index outside the frames sets Aborting and reads nothing.
  for (const auto& [index, aborting] : {std::pair{2, 0}, std::pair{3, 1}, std::pair{-1, 1}}) {
    TGifRead only;
    ReadGif(file, index, only, true);
    EXPECT_EQ(only.Count, 3);
    EXPECT_EQ(only.Target.Aborting, aborting) << index;
    EXPECT_EQ(only.Target.Bitmap.Width(), 0) << index;
  }
}

TEST(GifReader, HostileFramesSetAbortingAndKeepTheRowsDecoded) {
  TGifRecipe r;
  r.Width = 64, r.Height = 64, r.Global = {{0, 0, 0}, {250, 0, 0}, {0, 0, 250}};
  TGifFrameRecipe f = SolidFrame(0, 0, 64, 64, 1);
  for (std::size_t i = 0; i < f.Indices.size(); ++i) f.Indices[i] = Byte(i * 2654435761u >> 31);
  r.Frames = {f};
  const TBuiltGif good = BuildGif(r);

  // Cut in the data: the rows that arrived keep their pixels, the rest are transparent.
  std::vector<Byte> cut(good.Bytes.begin(), good.Bytes.begin() + long(good.DataStarts[0] + 300));
  TGifRead read;
  ReadGif(cut, 0, read);
  EXPECT_EQ(read.Target.Aborting, 1);
  ASSERT_EQ(read.Target.Bitmap.Width(), 64);
  EXPECT_EQ(PixelRGBA(read.Target.Bitmap, 5, 0)[3], 255);
  EXPECT_EQ(PixelRGBA(read.Target.Bitmap, 5, 63)[3], 0);

  // A frame promising 30000 x 30000 pixels in a few bytes is refused before it is allocated.
  std::vector<Byte> huge = good.Bytes;
  // With no local table in between, DataStarts - 5 and DataStarts - 3 are the descriptor's width
  // and height; bytes 0x30, 0x75 make each of them little-endian 30000.
  for (std::size_t at : {good.DataStarts[0] - 5, good.DataStarts[0] - 3}) huge[at] = 0x30, huge[at + 1] = 0x75;
  TGifRead refused;
  ReadGif(huge, 0, refused);
  EXPECT_EQ(refused.Target.Aborting, 1);
  EXPECT_EQ(refused.Target.Bitmap.Width(), 0);
  // The refused frame still records its claimed width in the parameters.
  EXPECT_EQ(refused.Target.Params.Width, 30000);

  // Truncated anywhere in the headers: no frame, Aborting, nothing read.
  for (std::size_t length : {std::size_t(0), std::size_t(5), std::size_t(12), good.DataStarts[0] - 4}) {
    TGifRead shortRead;
    ReadGif(std::vector<Byte>(good.Bytes.begin(), good.Bytes.begin() + long(length)), 0, shortRead);
    EXPECT_EQ(shortRead.Target.Aborting, 1) << length;
    EXPECT_EQ(shortRead.Target.Bitmap.Width(), 0) << length;
  }
}

// A frame cut inside its data, stored in order or interlaced (its rows then come in four
// passes): every row that arrived holds its indices, every other row is 0 and transparent,
// whether the bitmap's storage is new or held a picture before.
TEST(GifReader, RowsThatDidNotArriveAreZeroAndTransparent) {
  for (const bool interlaced : {false, true}) {
    TGifRecipe r;
    r.Width = 64, r.Height = 64, r.Global = {{0, 0, 0}, {250, 0, 0}, {0, 0, 250}, {0, 250, 0}};
    TGifFrameRecipe f = SolidFrame(0, 0, 64, 64, 1);
    std::uint32_t noise = 1;
    for (Byte& index : f.Indices) {
      noise = noise * 1103515245 + 12345;
      // Indices run from 1 to 3 and are never 0, so a row that arrived differs from a zeroed one.
      index = Byte(1 + (noise >> 16) % 3);
    }
    f.Interlaced = interlaced;
    r.Frames = {f};
    const TBuiltGif good = BuildGif(r);
    // The cut falls halfway between the start of the frame's data and the file's end, so some rows
    // arrive and some do not.
    const std::size_t half = (good.DataStarts[0] + good.Bytes.size()) / 2;
    const std::vector<Byte> cut(good.Bytes.begin(), good.Bytes.begin() + long(half));
    for (const bool used : {false, true}) {
      SCOPED_TRACE(std::string(interlaced ? "interlaced" : "in order") + (used ? ", used storage" : ", new storage"));
      TGifRead read;
      // The used case checks that missing rows are cleared, not left as the storage held them.
      if (used) GiveUsedStorage(read.Target.Bitmap, 64, 64, ie8p, false);
      ReadGif(cut, 0, read);
      TMXORVBitmap& b = read.Target.Bitmap;
      EXPECT_EQ(read.Target.Aborting, 1);
      ASSERT_EQ(b.Height(), 64);
      ASSERT_TRUE(b.HasAlphaChannel());
      Integer arrived = 0;
      for (Integer y = 0; y < 64; ++y) {
        // Alpha 0 in a row's first pixel marks a row that did not arrive; every pixel of such a
        // row must be 0.
        if (b.GetAlphaChannel()->Scanline(y)[0] == 0) {
          EXPECT_TRUE(RowsAreZero(b, y, y + 1));
          continue;
        }
        ++arrived;
        ASSERT_TRUE(std::equal(b.Scanline(y), b.Scanline(y) + 64, f.Indices.begin() + 64 * y)) << y;
      }
      EXPECT_GT(arrived, 0);
      // Fewer than 60 of the 64 rows, so the cut really lost rows.
      EXPECT_LT(arrived, 60);
    }
  }
}

TEST(GifWriter, OtherProgramsReadWhatItWrites) {
  TempDir dir;
  auto few = std::make_unique<TMXORVBitmap>(7, 5, ie24RGB);
  const TRGB colours[] = {{10, 20, 30}, {200, 0, 0}, {0, 200, 0}, {255, 255, 255}, {1, 2, 3}};
  for (Integer y = 0; y < 5; ++y)
    for (Integer x = 0; x < 7; ++x) reinterpret_cast<TRGB*>(few->Scanline(y))[x] = colours[(x * 3 + y) % 5];
  // Each masked copy has the same colours plus an alpha channel that is 255 except where it is set
  // below.
  TMXORVBitmap fewMasked;
  fewMasked.Assign(few.get());
  fewMasked.GetAlphaChannel()->Fill(255);
  for (Integer x = 0; x < 7; ++x) fewMasked.GetAlphaChannel()->Scanline(x % 5)[x] = Byte(x * 20);  // below 128: clear
  auto palette = std::make_unique<TMXORVBitmap>(16, 16, ie8p);
  for (Integer i = 0; i < 256; ++i) {
    palette->SetPaletteEntry(i, MakeRGB(Byte(i), Byte(255 - i), Byte(i * 7)));
    // Each of the 256 indices is used once, which fills the palette, so the masked copy has no
    // free entry for transparency and must be quantized.
    palette->Scanline(i / 16)[i % 16] = Byte(i);
  }
  TMXORVBitmap paletteMasked;
  paletteMasked.Assign(palette.get());
  paletteMasked.GetAlphaChannel()->Fill(255);
  paletteMasked.GetAlphaChannel()->Scanline(3)[3] = 0;
  auto smooth = SmoothPicture(40, 30, ie24RGB);
  auto mono = NoisePicture(21, 5, ie1g);
  TMXORVBitmap monoMasked;
  monoMasked.Assign(mono.get());
  monoMasked.GetAlphaChannel()->Fill(255);
  monoMasked.GetAlphaChannel()->Scanline(2)[20] = 0;
  // PngSuite's basn6a16 at 8 bits: 196 colours among its shown pixels, 676 in all.
  TRefImage suite;
  TRefPngInfo suiteInfo;
  ASSERT_TRUE(RefDecodePng(TestDataDir() + "/pngsuite/basn6a16.png", suite, suiteInfo));
  ASSERT_EQ(suite.Channels, 4);
  TMXORVBitmap hiddenColours(suite.Width, suite.Height, ie24RGB);
  for (int y = 0; y < suite.Height; ++y)
    for (int x = 0; x < suite.Width; ++x) {
      const Byte* p = suite.Pixel(x, y);
      reinterpret_cast<TRGB*>(hiddenColours.Scanline(y))[x] = MakeRGB(p[0], p[1], p[2]);
      hiddenColours.GetAlphaChannel()->Scanline(y)[x] = p[3];
    }

  const struct {
    const char* Name;
    TMXORVBitmap* Picture;
    bool Interlaced;
    std::string Version;
    const char* Header;
    bool Exact;  // the file holds the picture's own colours
  } cases[] = {
      {"a few colours, exactly", few.get(), false, "GIF87a", "GIF87a", true},
      {"a few colours with transparent pixels", &fewMasked, true, "GIF87a", "GIF89a", true},
      {"a palette picture keeps its indices", palette.get(), false, "GIF89a", "GIF89a", true},
      {"a full palette with a transparent pixel is quantized", &paletteMasked, false, "GIF89a", "GIF89a", false},
      {"many colours through the quantizer", smooth.get(), true, "GIF89a", "GIF89a", false},
      {"black and white", mono.get(), false, "GIF89a", "GIF89a", true},
      {"black and white with a transparent pixel", &monoMasked, true, "GIF89a", "GIF89a", true},
      {"hidden pixels' colours take no entry from the shown ones", &hiddenColours, false, "GIF89a", "GIF89a", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TIOParamsVals params(nullptr);
    params.GifInterlaced = c.Interlaced;
    params.GifVersion = c.Version;
    // Each save gets its own aborting flag, which the writer sets when it fails.
    TAbortingByte aborting{0};
    TMXORVProgressRec progress;
    progress.Aborting = &aborting;
    TMemoryStream out;
    SaveGif(out, *c.Picture, params, progress);
    ASSERT_EQ(aborting, 0);
    const std::vector<Byte> file(out.Memory(), out.Memory() + out.Size());
    ASSERT_GT(file.size(), 13u);
    // The header is the one the writer chose: a picture with transparency is written as GIF89a
    // even when GIF87a is asked for.
    EXPECT_EQ(std::string(file.begin(), file.begin() + 6), c.Header);
    const std::string path = dir.File("w.gif");
    WriteFileBytes(path, file);

    TGifRead read;
    ReadGif(file, 0, read);
    EXPECT_EQ(read.Target.Aborting, 0);
    EXPECT_EQ(read.Target.Params.GifInterlaced, c.Interlaced);
    const bool masked = c.Picture->HasAlphaChannel();
    const Integer w = c.Picture->Width(), h = c.Picture->Height();
    // The reader's pixels must equal Pillow's and ImageMagick's exactly.
    EXPECT_EQ(MaxRgbaDifference(read.Target.Bitmap, PillowPicture(path).Image, masked), 0);
    EXPECT_EQ(MaxRgbaDifference(read.Target.Bitmap, MagickPicture(path, w, h), masked), 0);
    if (c.Exact) {
      TRefImage source = RgbaPicture(*c.Picture);
      // GIF transparency is only on or off, so the source's alpha is cut at 128: 120 becomes 0 and
      // 200 becomes 255.
      for (std::size_t i = 3; i < source.Pixels.size(); i += 4) source.Pixels[i] = source.Pixels[i] < 128 ? 0 : 255;
      EXPECT_EQ(MaxRgbaDifference(read.Target.Bitmap, source, masked), 0);
    } else {
      const TDifference d = Difference(RgbaPicture(read.Target.Bitmap).Pixels, RgbaPicture(*c.Picture).Pixels);
      // Quantized cases only need to stay close: a mean difference under 3 per sample.
      EXPECT_LT(d.mean, 3.0);
    }
    std::string text;
    ASSERT_EQ(RunProgram({"/usr/bin/giftext", path}, &text), 0);
    // giftext's text must say the file is interlaced only for interlaced cases, and that
    // transparency is on only for masked ones.
    EXPECT_EQ(text.find("Image is Interlaced") != std::string::npos, c.Interlaced);
    EXPECT_EQ(text.find("Transparency on: yes") != std::string::npos, masked);
  }
}

TEST(GifWriter, WritesTheRecordsCommentsDelayAndDisposal) {
  auto picture = NoisePicture(9, 4, ie8p);
  TIOParamsVals params(nullptr);
  params.GifVersion = "GIF87a";  // comments need GIF89a
  params.GifComments.Add("made here");
  params.GifDelayTime = 25;
  params.GifDisposal = 3;
  TAbortingByte aborting{0};
  TMXORVProgressRec progress;
  progress.Aborting = &aborting;
  TMemoryStream out;
  SaveGif(out, *picture, params, progress);
  ASSERT_EQ(aborting, 0);
  TempDir dir;
  const std::vector<Byte> file(out.Memory(), out.Memory() + out.Size());
  WriteFileBytes(dir.File("c.gif"), file);
  std::string text;
  ASSERT_EQ(RunProgram({"/usr/bin/giftext", dir.File("c.gif")}, &text), 0);
  EXPECT_NE(text.find("GIF89 comment"), std::string::npos);
  // ImageMagick's %c gives the comment text itself, while giftext only reports that a comment is
  // there.
  EXPECT_EQ(MagickOutput({dir.File("c.gif"), "-format", "%c", "info:"}), "made here");
  EXPECT_NE(text.find("Disposal Mode: 3"), std::string::npos);
  EXPECT_NE(text.find("DelayTime: 25"), std::string::npos);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 6), "GIF89a");
}

TEST(GifWriter, WritesNothingOfAnEmptyOrOversizedPictureAndFailsPastAShortWrite) {
  // The shared helper's empty-picture and short-write checks run with default parameters.
  ExpectEmptyAndShortSavesFail([](TStream& Stream, TMXORVBitmap& Picture, TMXORVProgressRec& Progress) {
    TIOParamsVals params(nullptr);
    SaveGif(Stream, Picture, params, Progress);
  });
  // A side beyond the format's 16 bits.
  TIOParamsVals params(nullptr);
  TAbortingByte aborting{0};
  TMXORVProgressRec progress;
  progress.Aborting = &aborting;
  TMXORVBitmap wide;
  // A single row of 1-bit pixels keeps the picture small; the writer must refuse it before writing
  // anything, so the stream stays at size 0.
  wide.Allocate(65536, 1, ie1g);
  TMemoryStream out;
  SaveGif(out, wide, params, progress);
  EXPECT_EQ(aborting, 1);
  EXPECT_EQ(out.Size(), 0);
}
