// The BMP reader and writer against Pillow, ImageMagick and netpbm: files each of them writes,
// files built here for what they do not write (top-down rows, run-length data with jumps),
// hostile files, and the writer's files read back by all three.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Mask.h"
#include "engine/formats/bmp/BmpReader.h"
#include "engine/formats/bmp/BmpWriter.h"
#include "platform/rtl/Streams.h"
#include "tests/engine/formats/PictureReferences.h"
#include "tests/engine/support/IOTestSupport.h"
#include "tests/engine/support/PictureSupport.h"
#include "tests/support/AviWriter.h"
#include "tests/support/TestSupport.h"

namespace {

// Writes V little-endian at At, as the BMP headers store integers.
void Put32(std::vector<Byte>& Out, std::size_t At, std::uint32_t V) {
  for (int i = 0; i < 4; ++i) Out[At + std::size_t(i)] = Byte(V >> (8 * i));
}
std::uint32_t Get32(const std::vector<Byte>& In, std::size_t At) {
  return std::uint32_t(In[At]) | In[At + 1] << 8 | In[At + 2] << 16 | std::uint32_t(In[At + 3]) << 24;
}

// A BMP file with a 40-byte header: Palette (blue, green, red, 0 each) and Data as given.
std::vector<Byte> MakeBmp(int Width, int HeightField, int Bits, std::uint32_t Compression,
                          const std::vector<std::array<Byte, 4>>& Palette, const std::vector<Byte>& Data) {
  // 14-byte file header, 40-byte info header, then 4 bytes per palette entry.
  const std::size_t offBits = 14 + 40 + Palette.size() * 4;
  std::vector<Byte> file(offBits, 0);
  file[0] = 'B';
  file[1] = 'M';
  // The offsets follow the BMP layout: file size, pixel offset, header size, width, height,
  // planes, bit count, compression, image size and colours used.
  Put32(file, 2, std::uint32_t(offBits + Data.size()));
  Put32(file, 10, std::uint32_t(offBits));
  Put32(file, 14, 40);
  Put32(file, 18, std::uint32_t(Width));
  Put32(file, 22, std::uint32_t(HeightField));
  file[26] = 1;
  file[28] = Byte(Bits);
  Put32(file, 30, Compression);
  Put32(file, 34, std::uint32_t(Data.size()));
  Put32(file, 46, std::uint32_t(Palette.size()));
  for (std::size_t i = 0; i < Palette.size(); ++i) std::memcpy(&file[54 + 4 * i], Palette[i].data(), 4);
  file.insert(file.end(), Data.begin(), Data.end());
  return file;
}

// The same picture with its rows stored top row first.
std::vector<Byte> TopDown(const std::vector<Byte>& Bmp) {
  std::vector<Byte> file = Bmp;
  const int width = int(Get32(file, 18)), height = int(Get32(file, 22)), bits = file[28];
  // Rows pad to 4 bytes. At 37 pixels × 24 bits: (888 + 31) / 32 × 4 = 112 bytes.
  const std::size_t stride = (std::size_t(width) * bits + 31) / 32 * 4, offBits = Get32(file, 10);
  for (int r = 0; r < height; ++r)
    std::memcpy(&file[offBits + stride * std::size_t(r)], &Bmp[offBits + stride * std::size_t(height - 1 - r)], stride);
  // A negative height marks top-down rows.
  Put32(file, 22, std::uint32_t(-height));
  return file;
}

struct TBmpRead {
  TReadTarget Target;
  std::unique_ptr<TMXORVMask> Mask;
};

// Reads as the IO component does: the mask becomes the alpha channel.
void ReadBmp(const std::vector<Byte>& File, TBmpRead& Read, bool IgnoreAlpha = true) {
  TMXORVMemStream stream(File.data(), Int64(File.size()));
  LoadBmp(stream, Read.Target.Bitmap, Read.Target.Params, Read.Target.Progress, IgnoreAlpha, Read.Mask);
  // Copying the mask into the alpha channel lets comparisons include the alpha read from the file.
  if (Read.Mask) Read.Target.Bitmap.GetAlphaChannel()->CopyFromMask(Read.Mask.get());
}

std::vector<std::array<Byte, 4>> GreyRamp(int Count) {
  std::vector<std::array<Byte, 4>> palette;
  // Count must be above 1, or the blue ramp divides by zero.
  for (int i = 0; i < Count; ++i) palette.push_back({Byte(i * 255 / (Count - 1)), Byte(255 - i * 7), Byte(i * 13), 0});
  return palette;
}

// A picture of indices with runs, literals and a part that moves between two versions.
std::vector<Byte> IndexPicture(int Width, int Height, int Colors, int Shift) {
  std::vector<Byte> p(std::size_t(Width) * Height);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) p[std::size_t(y) * Width + x] = Byte(((x + Shift) / 4 + y / 3 + x * y % 5) % Colors);
  return p;
}

class BmpFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    MagickOutput({"-size", "37x23", "gradient:red-blue", "-fill", "yellow", "-draw", "circle 18,11 18,4", "-fill",
                  "rgb(10,200,30)", "-draw", "rectangle 2,2 9,6", Src()});
    ASSERT_TRUE(FileExists(Src()));
    // The alpha grows from the top-left corner to the bottom-right.
    MagickOutput({Src(), "-alpha", "set", "-channel", "A", "-fx", "(i+j)/(w+h)", "+channel", Alpha()});
    ASSERT_TRUE(FileExists(Alpha()));
  }
  std::string Src() const { return dir_.File("src.png"); }
  std::string Alpha() const { return dir_.File("alpha.png"); }
  std::string File(const std::string& Name) const { return dir_.File(Name); }
  // A file that reads as empty counts as missing.
  static bool FileExists(const std::string& Path) { return !ReadFileBytes(Path).empty(); }

  TempDir dir_;
};

}  // namespace

TEST_F(BmpFiles, FilesOfOtherProgramsDecodeAsTheyDecodeThem) {
  const std::string pillowSave = "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1]).convert('RGB')\n"
                                 "mode = sys.argv[3]\nim = im.convert(mode) if mode != 'P' else "
                                 "im.quantize(40)\nim.save(sys.argv[2])\n";
  auto magick = [&](std::vector<std::string> Args) {
    // The last argument is a coder prefix such as "bmp3:". The output path is appended to it.
    return [this, Args](const std::string& Out) {
      // The last argument names the coder: the file follows it.
      std::vector<std::string> args = {Src()};
      args.insert(args.end(), Args.begin(), Args.end());
      args.back() += Out;
      MagickOutput(args);
    };
  };
  auto pillow = [&](const std::string& Mode) {
    return [this, pillowSave, Mode](const std::string& Out) {
      // Mode P is quantized to 40 colours. Every other mode is a plain conversion.
      RunProgram({"/usr/bin/python3", "-c", pillowSave, Src(), Out, Mode});
    };
  };
  auto netpbm = [&](const std::string& Options) {
    return [this, Options](const std::string& Out) {
      RunProgram({"sh", "-c", "pngtopnm '" + Src() + "' | ppmtobmp " + Options + " > '" + Out + "'"});
    };
  };
  // Builds a black-and-white file through grey conversion and simple thresholding.
  auto netpbm1 = [this](const std::string& Out) {
    RunProgram({"sh", "-c", "pngtopnm '" + Src() + "' | ppmtopgm | pamthreshold -simple | pamtopnm | ppmtobmp > '" +
                                Out + "'"});
  };
  auto netpbmQuantized = [this](const std::string& Out) {
    RunProgram({"sh", "-c", "pngtopnm '" + Src() + "' | pnmquant 16 | ppmtobmp -bpp 4 -windows > '" + Out + "'"});
  };
  const struct {
    const char* Name;
    std::function<void(const std::string&)> Make;
    TMXORVPixelFormat Format;
    Integer Bits, Samples;
    bool Rle;
    // The 16-bit subtypes lose low bits of each channel, so a difference of 1 is allowed.
    int Tolerance;
  } cases[] = {
      {"ImageMagick 24 bits", magick({"-type", "truecolor", "bmp3:"}), ie24RGB, 8, 3, false, 0},
      {"ImageMagick 8 bits", magick({"-colors", "100", "-type", "palette", "-compress", "None", "bmp3:"}), ie8p, 8, 1, false, 0},
      {"ImageMagick 4 bits", magick({"-colors", "12", "-type", "palette", "-compress", "None", "bmp3:"}), ie8p, 4, 1, false, 0},
      {"ImageMagick 1 bit", magick({"-monochrome", "bmp3:"}), ie1g, 1, 1, false, 0},
      {"ImageMagick RLE8", magick({"-colors", "30", "-compress", "RLE", "bmp3:"}), ie8p, 8, 1, true, 0},
      {"ImageMagick RGB565", magick({"-type", "truecolor", "-define", "bmp:subtype=RGB565", "bmp:"}), ie24RGB, 8, 3,
       false, 1},
      {"ImageMagick RGB555", magick({"-type", "truecolor", "-define", "bmp:subtype=RGB555", "bmp:"}), ie24RGB, 8, 3,
       false, 1},
      {"Pillow 1 bit", pillow("1"), ie1g, 1, 1, false, 0},
      {"Pillow grey", pillow("L"), ie8p, 8, 1, false, 0},
      {"Pillow palette", pillow("P"), ie8p, 8, 1, false, 0},
      {"Pillow 24 bits", pillow("RGB"), ie24RGB, 8, 3, false, 0},
      {"netpbm 1 bit", netpbm1, ie1g, 1, 1, false, 0},
      {"netpbm 4 bits", netpbmQuantized, ie8p, 4, 1, false, 0},
      {"netpbm 8 bits, OS/2 header", netpbm("-bpp 8 -os2"), ie8p, 8, 1, false, 0},
      {"netpbm 24 bits, OS/2 header", netpbm("-bpp 24 -os2"), ie24RGB, 8, 3, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = File("case.bmp");
    // Removing the old file ensures a failed conversion leaves nothing behind to be read.
    std::remove(path.c_str());
    c.Make(path);
    const std::vector<Byte> file = ReadFileBytes(path);
    ASSERT_FALSE(file.empty());
    TBmpRead read;
    ReadBmp(file, read);
    EXPECT_EQ(read.Target.Aborting, 0);
    EXPECT_EQ(read.Target.Bitmap.PixelFormat(), c.Format);
    EXPECT_EQ(read.Target.Params.BitsPerSample, c.Bits);
    EXPECT_EQ(read.Target.Params.SamplesPerPixel, c.Samples);
    EXPECT_EQ(read.Target.Params.BmpCompressed, c.Rle);
    EXPECT_EQ(read.Target.Params.Width, 37);
    EXPECT_EQ(read.Target.Params.Height, 23);
    EXPECT_LE(MaxRgbaDifference(read.Target.Bitmap, PillowPicture(path).Image, false), c.Tolerance);
    EXPECT_LE(MaxRgbaDifference(read.Target.Bitmap, MagickPicture(path, 37, 23), false), c.Tolerance);
    // RLE cases are compared only with Pillow and ImageMagick.
    if (!c.Rle) {
      EXPECT_LE(MaxRgbaDifference(read.Target.Bitmap, NetpbmPicture({"bmptopnm", path}), false), c.Tolerance);
    }
  }
}

TEST_F(BmpFiles, TopDownRowsAndRunLengthJumpsDecodeAsPillowAndImageMagickDecodeThem) {
  const std::string path = File("case.bmp");
  MagickOutput({Src(), "-type", "truecolor", "bmp3:" + path});
  const std::vector<Byte> bottomUp24 = ReadFileBytes(path);
  MagickOutput({Src(), "-colors", "100", "-type", "palette", "-compress", "None", "bmp3:" + path});
  const std::vector<Byte> bottomUp8 = ReadFileBytes(path);
  const int width = 29, height = 17;
  // before holds the pixels the jumps leave in place. after is the picture the encoder writes.
  const std::vector<Byte> before = IndexPicture(width, height, 16, 0), after = IndexPicture(width, height, 16, 5);
  // Pillow takes the last pixel of an odd literal run of RLE4 data for index 0, where
  // ImageMagick (and the format) take its nibble: those files are held against ImageMagick.
  const struct {
    const char* Name;
    std::vector<Byte> File;
    bool TopDown;
    bool Pillow;
  } cases[] = {
      {"24 bits top-down", TopDown(bottomUp24), true, true},
      {"8 bits top-down", TopDown(bottomUp8), true, true},
      // Runs, literals, jumps over pixels left as they are, and an early end.
      {"RLE8 with jumps", MakeBmp(width, height, 8, 1, GreyRamp(16), EncodeRle(after, width, height, 8, &before)), false,
       true},
      {"RLE4", MakeBmp(width, height, 4, 2, GreyRamp(16), EncodeRle(after, width, height, 4, nullptr)), false, false},
      {"RLE4 with jumps", MakeBmp(width, height, 4, 2, GreyRamp(16), EncodeRle(after, width, height, 4, &before)), false,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteFileBytes(path, c.File);
    TBmpRead read;
    ReadBmp(c.File, read);
    EXPECT_EQ(read.Target.Aborting, 0);
    EXPECT_EQ(read.Target.Params.BmpTopDown, c.TopDown);
    const Integer w = read.Target.Bitmap.Width(), h = read.Target.Bitmap.Height();
    if (c.Pillow) {
      // RLE4 cases skip Pillow; see the comment above the cases.
      EXPECT_EQ(MaxRgbaDifference(read.Target.Bitmap, PillowPicture(path).Image, false), 0);
    }
    EXPECT_EQ(MaxRgbaDifference(read.Target.Bitmap, MagickPicture(path, w, h), false), 0);
  }
}

TEST_F(BmpFiles, AlphaIsReadOnlyWhenAsked) {
  const std::string path = File("alpha.bmp");
  MagickOutput({Alpha(), "bmp:" + path});
  const std::vector<Byte> file = ReadFileBytes(path);
  ASSERT_FALSE(file.empty());
  const TPillowPicture pillow = PillowPicture(path);
  ASSERT_EQ(pillow.Mode, "RGBA");
  {
    TBmpRead read;
    ReadBmp(file, read, false);
    ASSERT_TRUE(read.Mask);
    // Four samples per pixel mark the alpha as read.
    EXPECT_EQ(read.Target.Params.SamplesPerPixel, 4);
    EXPECT_EQ(MaxRgbaDifference(read.Target.Bitmap, pillow.Image, true), 0);
    EXPECT_EQ(MaxRgbaDifference(read.Target.Bitmap, MagickPicture(path, 37, 23), true), 0);
  }
  TBmpRead read;
  ReadBmp(file, read, true);
  EXPECT_FALSE(read.Mask);
  EXPECT_EQ(read.Target.Params.SamplesPerPixel, 3);
}

TEST_F(BmpFiles, TheResolutionComesFromThePixelsPerMetre) {
  const std::string path = File("dpi.bmp");
  MagickOutput({Src(), "-units", "PixelsPerInch", "-density", "150x75", "-type", "truecolor", "bmp3:" + path});
  TBmpRead read;
  ReadBmp(ReadFileBytes(path), read);
  // Both readers must recover 150 and 75 dpi from the pixels-per-metre fields.
  EXPECT_EQ(read.Target.Params.DpiX, 150);
  EXPECT_EQ(read.Target.Params.DpiY, 75);
  const TPillowPicture pillow = PillowPicture(path);
  EXPECT_EQ(pillow.DpiX, 150);
  EXPECT_EQ(pillow.DpiY, 75);
}

TEST(BmpReader, HostileFilesSetAbortingAndKeepWhatWasRead) {
  std::vector<Byte> rows;
  for (int i = 0; i < 8 * 6; ++i) rows.push_back(Byte(i % 16));
  const std::vector<Byte> good = MakeBmp(8, 6, 8, 0, GreyRamp(16), rows);
  // Returns a copy of the good file with one change applied.
  auto with = [&](auto Change) {
    std::vector<Byte> f = good;
    Change(f);
    return f;
  };
  // The encoder takes the picture top row first; rows above are stored bottom row first.
  std::vector<Byte> picture;
  for (int y = 5; y >= 0; --y) picture.insert(picture.end(), rows.begin() + y * 8, rows.begin() + y * 8 + 8);
  const std::vector<Byte> rle = MakeBmp(8, 6, 8, 1, GreyRamp(16), EncodeRle(picture, 8, 6, 8, nullptr));
  const struct {
    const char* Name;
    std::vector<Byte> File;
    Integer RowsKept;  // -1: nothing read, the bitmap as it was
  } cases[] = {
      {"empty", {}, -1},
      {"no BM", with([](auto& f) { f[0] = 'X'; }), -1},
      {"cut in the header", std::vector<Byte>(good.begin(), good.begin() + 30), -1},
      {"cut in the palette", std::vector<Byte>(good.begin(), good.begin() + 60), -1},
      {"header size 41", with([](auto& f) { Put32(f, 14, 41); }), -1},
      {"70000 wide", with([](auto& f) { Put32(f, 18, 70000); }), -1},
      {"65535 x 65535: past the readers' pixel limit", with([](auto& f) { Put32(f, 18, 65535), Put32(f, 22, 65535); }), -1},
      {"20000 x 20000 in a few bytes", with([](auto& f) { Put32(f, 18, 20000), Put32(f, 22, 20000); }), -1},
      {"no height", with([](auto& f) { Put32(f, 22, 0); }), -1},
      {"height -2^31", with([](auto& f) { Put32(f, 22, 0x80000000u); }), -1},
      {"300 colours for 8 bits", with([](auto& f) { Put32(f, 46, 300); }), -1},
      {"planes 2", with([](auto& f) { f[26] = 2; }), -1},
      {"JPEG compression", with([](auto& f) { Put32(f, 30, 4); }), -1},
      {"pixels past the end", with([](auto& f) { Put32(f, 10, 100000); }), -1},
      {"pixels inside the palette", with([](auto& f) { Put32(f, 10, 60); }), -1},
      {"two rows and a half", std::vector<Byte>(good.begin(), good.begin() + 54 + 64 + 20), 2},
      // Rows of eight literal pixels take 12 bytes: five of six are there.
      {"RLE cut short", std::vector<Byte>(rle.begin(), rle.end() - 10), 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TBmpRead read;
    // A prefilled 3×3 picture shows whether a rejected file left the bitmap untouched.
    read.Target.Bitmap.Allocate(3, 3, ie24RGB);
    read.Target.Bitmap.Fill(0x123456);
    ReadBmp(c.File, read);
    EXPECT_EQ(read.Target.Aborting, 1);
    if (c.RowsKept < 0) {
      EXPECT_EQ(read.Target.Bitmap.Width(), 3);
      EXPECT_EQ(PixelRGBA(read.Target.Bitmap, 1, 1)[0], 0x56);
      continue;
    }
    ASSERT_EQ(read.Target.Bitmap.Height(), 6);
    // Rows are stored bottom first: the last rows of the picture were read, the others are black.
    for (Integer y = 0; y < 6; ++y) {
      // File rows come bottom first, so the picture's last RowsKept rows hold data.
      const bool kept = y >= 6 - c.RowsKept;
      for (Integer x = 0; x < 8; ++x) {
        // Palette entries are (blue, green, red, 0), so [2] is the red channel that PixelRGBA
        // returns first.
        const Byte expected = kept ? GreyRamp(16)[rows[std::size_t((5 - y) * 8 + x)]][2] : 0;
        EXPECT_EQ(PixelRGBA(read.Target.Bitmap, x, y)[0], expected) << x << "," << y;
      }
    }
  }
}

TEST_F(BmpFiles, OtherProgramsReadWhatTheWriterWrites) {
  // Pictures of every kind a BMP holds directly or through a converted copy.
  TMXORVBitmap colour;
  {
    TBmpRead read;
    MagickOutput({Alpha(), "bmp:" + File("a.bmp")});
    // The alpha source is read with its alpha, so one picture covers both the 24- and 32-bit
    // cases.
    ReadBmp(ReadFileBytes(File("a.bmp")), read, false);
    colour.Assign(&read.Target.Bitmap);
  }
  auto palette = PictureOf(5, 3, ie8p, {0, 1, 2, 3, 4, 4, 3, 2, 1, 0, 9, 9, 9, 9, 9});
  for (Integer i = 0; i < 10; ++i) palette->SetPaletteEntry(i, MakeRGB(Byte(i * 25), Byte(200 - i * 9), Byte(i * i)));
  auto grey = SmoothPicture(19, 7, ie8g);
  auto mono = NoisePicture(21, 5, ie1g);
  // Two colours, as a 1-bit palette file loads (blue, green, red), and as palette indices past 1.
  std::vector<Byte> redBlue, twoIndices;
  for (int i = 0; i < 13 * 5; ++i) {
    // Every third pixel is red and the others are blue.
    const bool red = i * 7 % 3 == 0;
    for (Byte b : red ? std::array<Byte, 3>{0, 0, 200} : std::array<Byte, 3>{255, 0, 0}) redBlue.push_back(b);
    twoIndices.push_back(red ? 2 : 7);
  }
  auto twoColours = PictureOf(13, 5, ie24RGB, redBlue);
  // One colour, dark or light (blue, green, red).
  std::vector<Byte> red, yellow;
  for (int i = 0; i < 13 * 5; ++i) red.insert(red.end(), {0, 0, 200}), yellow.insert(yellow.end(), {0, 255, 255});
  auto oneDark = PictureOf(13, 5, ie24RGB, red), oneLight = PictureOf(13, 5, ie24RGB, yellow);
  auto twoEntries = PictureOf(13, 5, ie8p, twoIndices);
  for (Integer i = 0; i < 10; ++i) twoEntries->SetPaletteEntry(i, palette->Palette()[i]);
  auto rgb48 = NoisePicture(6, 4, ieRGB48);
  const struct {
    const char* Name;
    TMXORVBitmap* Picture;
    Integer Bits, Samples;
    bool UseAlpha;
    // The bit count byte expected at offset 28 of the written file.
    Byte FileBits;
    bool Exact;  // the file holds the picture's own colours
  } cases[] = {
      {"24 bits", &colour, 8, 3, false, 24, true},
      {"32 bits with alpha", &colour, 8, 3, true, 32, true},
      {"8 bits from the quantizer", &colour, 8, 1, false, 8, false},
      {"4 bits from the quantizer", &colour, 4, 1, false, 4, false},
      {"1 bit by the black-and-white conversion", &colour, 1, 1, false, 1, false},
      {"a palette picture at 8 bits", palette.get(), 8, 1, false, 8, true},
      {"a palette picture at 4 bits", palette.get(), 4, 1, false, 4, true},
      {"grey at 8 bits", grey.get(), 8, 1, false, 8, true},
      {"black and white at 1 bit", mono.get(), 1, 1, false, 1, true},
      {"two colours at 1 bit", twoColours.get(), 1, 1, false, 1, true},
      {"a palette picture of two colours at 1 bit", twoEntries.get(), 1, 1, false, 1, true},
      {"one dark colour at 1 bit", oneDark.get(), 1, 1, false, 1, true},
      {"one light colour at 1 bit", oneLight.get(), 1, 1, false, 1, true},
      {"black and white at 24 bits", mono.get(), 8, 3, false, 24, true},
      {"48 bits at 24", rgb48.get(), 16, 3, false, 24, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TIOParamsVals params(nullptr);
    params.BitsPerSample = c.Bits;
    params.SamplesPerPixel = c.Samples;
    params.DpiX = 300;
    params.DpiY = 150;
    TAbortingByte aborting{0};
    TMXORVProgressRec progress;
    progress.Aborting = &aborting;
    TMemoryStream out;
    SaveBmp(out, *c.Picture, params, progress, c.UseAlpha);
    ASSERT_EQ(aborting, 0);
    const std::vector<Byte> file(out.Memory(), out.Memory() + out.Size());
    ASSERT_GT(file.size(), 54u);
    EXPECT_EQ(file[28], c.FileBits);
    const std::string path = File("written.bmp");
    WriteFileBytes(path, file);
    TBmpRead read;
    // Alpha is read back only for the case that wrote it.
    ReadBmp(file, read, !c.UseAlpha);
    EXPECT_EQ(read.Target.Aborting, 0);
    const Integer w = c.Picture->Width(), h = c.Picture->Height();
    const TPillowPicture pillow = PillowPicture(path);
    EXPECT_EQ(pillow.DpiX, 300);
    EXPECT_EQ(pillow.DpiY, 150);
    EXPECT_EQ(MaxRgbaDifference(read.Target.Bitmap, pillow.Image, c.UseAlpha), 0);
    EXPECT_EQ(MaxRgbaDifference(read.Target.Bitmap, MagickPicture(path, w, h), c.UseAlpha), 0);
    if (!c.UseAlpha) {
      EXPECT_EQ(MaxRgbaDifference(read.Target.Bitmap, NetpbmPicture({"bmptopnm", path}), false), 0);
    }
    if (c.Exact) {
      // For exact cases the read pixels must equal the source picture's own RGBA values.
      TRefImage source{w, h, 4, {}};
      for (Integer y = 0; y < h; ++y)
        for (Integer x = 0; x < w; ++x) {
          const auto p = PixelRGBA(*c.Picture, x, y);
          source.Pixels.insert(source.Pixels.end(), p.begin(), p.end());
        }
      EXPECT_EQ(MaxRgbaDifference(read.Target.Bitmap, source, c.UseAlpha), 0);
    }
  }
}

TEST(BmpWriter, WritesNothingOfAnEmptyPictureOrPastAShortWrite) {
  // The shared helper checks that empty pictures and short writes produce failures through this
  // SaveBmp call.
  ExpectEmptyAndShortSavesFail([](TStream& Stream, TMXORVBitmap& Picture, TMXORVProgressRec& Progress) {
    TIOParamsVals params(nullptr);
    SaveBmp(Stream, Picture, params, Progress, false);
  });
}
