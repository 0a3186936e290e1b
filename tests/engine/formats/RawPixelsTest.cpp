// The raw pixel reader: each layout against ImageMagick reading the same bytes as raw data
// (Pillow for the 1-bit layout, which ImageMagick packs the other way), short data, layouts it
// does not take.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/ColorSpaces.h"
#include "engine/bitmap/Mask.h"
#include "engine/formats/raw/RawPixels.h"
#include "tests/engine/formats/PictureReferences.h"
#include "tests/engine/support/IOTestSupport.h"
#include "tests/engine/support/PictureSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// The reader hands back any mask through the unique_ptr; ReadRaw turns it into the bitmap's alpha
// channel.
struct TRawRead {
  TReadTarget Target;
  std::unique_ptr<TMXORVMask> Mask;
};

// The raw reader takes its layout from the params record, so the width, height, samples and bits
// must be set before LoadRawPixels is called.
void ReadRaw(const std::vector<Byte>& Data, Integer Width, Integer Height, Integer Samples, Integer Bits,
             TRawRead& Read) {
  Read.Target.Params.Width = Width;
  Read.Target.Params.Height = Height;
  Read.Target.Params.SamplesPerPixel = Samples;
  Read.Target.Params.BitsPerSample = Bits;
  TMXORVMemStream stream(Data.data(), Int64(Data.size()));
  LoadRawPixels(stream, Read.Target.Bitmap, Read.Target.Params, Read.Target.Progress, Read.Mask);
  // With no mask, as for 1 or 3 samples, the bitmap gets no alpha channel.
  if (Read.Mask) Read.Target.Bitmap.GetAlphaChannel()->CopyFromMask(Read.Mask.get());
}

// Red, green, blue and alpha of every pixel at 16 bits, rows top first.
std::vector<Word> Rgba16(TMXORVBitmap& Bitmap) {
  std::vector<Word> out;
  for (Integer y = 0; y < Bitmap.Height(); ++y)
    for (Integer x = 0; x < Bitmap.Width(); ++x) {
      // Multiplying by 257 takes 255 to 65535 exactly; a bitmap without alpha counts as fully
      // opaque.
      const Word a = Bitmap.AlphaChannel() ? Word(Bitmap.AlphaChannel()->Scanline(y)[x] * 257) : 65535;
      if (Bitmap.PixelFormat() == ie16g) {
        const Word v = Bitmap.GetPixelWord(x, y);
        out.insert(out.end(), {v, v, v, a});
      } else if (Bitmap.PixelFormat() == ieRGB48) {
        const TRGB48 c = Bitmap.GetPixelRGB48(x, y);
        out.insert(out.end(), {c.r, c.g, c.b, a});
      } else {
        const auto p = PixelRGBA(Bitmap, x, y);
        // Each 8-bit component times 257 repeats its byte, 0xC8 becoming 0xC8C8, so it compares
        // with 16-bit samples.
        out.insert(out.end(), {Word(p[0] * 257), Word(p[1] * 257), Word(p[2] * 257), a});
      }
    }
  return out;
}

}  // namespace

TEST(RawPixels, LayoutsReadAsImageMagickReadsTheSameBytes) {
  TempDir dir;
  const std::string source = dir.File("src.png");
  // A partly transparent gradient with one green pixel at 4,3, so that the alpha and a lone sharp
  // pixel are both tested.
  MagickOutput({"-size", "13x7", "gradient:rgba(250,10,30,1)-rgba(5,90,240,0.2)", "-fill", "rgb(0,200,0)", "-draw",
                "point 4,3", source});
  const struct {
    const char* Name;
    const char* Kind;
    Integer Samples, Bits;
    TMXORVPixelFormat Format;
  } cases[] = {
      {"grey, 8 bits", "gray", 1, 8, ie8g},       {"grey, 16 bits", "gray", 1, 16, ie16g},
      {"RGB, 8 bits", "rgb", 3, 8, ie24RGB},       {"RGB, 16 bits", "rgb", 3, 16, ieRGB48},
      {"RGBA, 8 bits", "rgba", 4, 8, ie24RGB},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string raw = dir.File("pixels.raw");
    MagickOutput({source, "-depth", std::to_string(c.Bits), std::string(c.Kind) + ":" + raw});
    const std::vector<Byte> data = ReadFileBytes(raw);
    // For example, RGB at 16 bits is 13 x 7 x 3 x 16 / 8 = 546 bytes; any other size means
    // ImageMagick wrote another layout.
    ASSERT_EQ(data.size(), std::size_t(13 * 7 * c.Samples * c.Bits / 8));
    TRawRead read;
    ReadRaw(data, 13, 7, c.Samples, c.Bits, read);
    EXPECT_EQ(read.Target.Aborting, 0);
    EXPECT_EQ(read.Target.Bitmap.PixelFormat(), c.Format);
    // RGBA at 8 bits reads into ie24RGB with an alpha channel; only 4 samples make one.
    EXPECT_EQ(read.Target.Bitmap.HasAlphaChannel(), c.Samples == 4);
    // ImageMagick reads the raw bytes back with the same size and depth and writes them to stdout
    // as 16-bit RGBA.
    const std::string reference = MagickOutput({"-size", "13x7", "-depth", std::to_string(c.Bits),
                                                std::string(c.Kind) + ":" + raw, "-depth", "16", "rgba:-"});
    std::vector<Word> expected;
    // Bytes are paired low byte first; the i + 1 bound drops a trailing odd byte.
    for (std::size_t i = 0; i + 1 < reference.size(); i += 2)
      expected.push_back(Word(Byte(reference[i]) | Byte(reference[i + 1]) << 8));
    EXPECT_EQ(Rgba16(read.Target.Bitmap), expected);
  }
}

TEST(RawPixels, OneBitRowsAsPillowPacksThem) {
  auto picture = NoisePicture(11, 5, ie1g);
  const std::string script =
      "import sys\nfrom PIL import Image\nim = Image.frombytes('1', (11, 5), open(sys.argv[1], 'rb').read())\n"
      "print(''.join('1' if im.getpixel((x, y)) else '0' for y in range(5) for x in range(11)))\n";
  std::vector<Byte> data;
  // Each row of 11 pixels takes 2 bytes, the 11 bits rounded up to whole bytes, which is how
  // Pillow's '1' mode reads rows.
  for (Integer y = 0; y < 5; ++y) data.insert(data.end(), picture->Scanline(y), picture->Scanline(y) + 2);
  TempDir dir;
  WriteFileBytes(dir.File("mono.raw"), data);
  std::string out;
  ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", script, dir.File("mono.raw")}, &out), 0);
  TRawRead read;
  ReadRaw(data, 11, 5, 1, 1, read);
  EXPECT_EQ(read.Target.Bitmap.PixelFormat(), ie1g);
  std::string ours;
  for (Integer y = 0; y < 5; ++y)
    for (Integer x = 0; x < 11; ++x) ours += PixelRGBA(read.Target.Bitmap, x, y)[0] ? '1' : '0';
  // print ends its line with a newline, which the built string lacks.
  EXPECT_EQ(ours + "\n", out);
}

TEST(RawPixels, ShortDataKeepsItsRowsAndOtherLayoutsReadNothing) {
  // 4 x 3 pixels of 3 samples, 36 bytes of 10 to 45, each nonzero and different, so a misplaced or
  // missing byte shows.
  std::vector<Byte> data(4 * 3 * 3);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = Byte(10 + i);
  {
    TRawRead read;
    // 20 bytes hold the first row's 12 and 8 of the second row's 12; data[11] is the first row's
    // last byte.
    ReadRaw(std::vector<Byte>(data.begin(), data.begin() + 20), 4, 3, 3, 8, read);
    EXPECT_EQ(read.Target.Aborting, 1);
    EXPECT_EQ(PixelRGBA(read.Target.Bitmap, 3, 0)[2], data[11]);  // the first row, blue of its last pixel
    EXPECT_EQ(PixelRGBA(read.Target.Bitmap, 0, 1)[0], 0);       // the second row was not all there
  }
  const struct {
    const char* Name;
    Integer Width, Height, Samples, Bits;
  } refused[] = {
      {"2 samples", 4, 3, 2, 8},         {"4 bits", 4, 3, 1, 4},       {"12 bits", 4, 3, 3, 12},
      {"no width", 0, 3, 3, 8},          {"negative height", 4, -3, 3, 8},
      {"65535 x 65535", 65535, 65535, 4, 8},  // beyond the readers' pixel limit: nothing allocated
      {"20000 x 20000 in 36 bytes", 20000, 20000, 3, 8},
  };
  for (const auto& c : refused) {
    TRawRead read;
    // A 2 x 2 bitmap that a refused layout must leave at width 2, showing that the reader
    // allocated nothing.
    read.Target.Bitmap.Allocate(2, 2, ie8g);
    ReadRaw(data, c.Width, c.Height, c.Samples, c.Bits, read);
    EXPECT_EQ(read.Target.Aborting, 1) << c.Name;
    EXPECT_EQ(read.Target.Bitmap.Width(), 2) << c.Name;
  }
}
