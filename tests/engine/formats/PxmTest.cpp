// The PBM, PGM and PPM reader and writer against netpbm, Pillow and ImageMagick: plain and raw
// files of every kind, maxvals from 1 to 65535 (16-bit samples against ImageMagick's 16-bit
// decoding), comments, several pictures in one file, and the writer's files read back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/formats/pxm/PxmReader.h"
#include "tests/engine/formats/PictureReferences.h"
#include "tests/engine/formats/RasterFormatsSupport.h"
#include "tests/engine/support/IOTestSupport.h"
#include "tests/engine/support/PictureSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// The size SetUp draws ("37x23"); every file made from the source picture must read back at this
// width and height.
constexpr Integer W = 37, H = 23;

// Each test gets a fresh temporary directory holding src.png, drawn by ImageMagick, and src.ppm,
// netpbm's copy of it.
class PxmFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The PNG must exist before pngtopnm reads it; "-depth 8" keeps its samples at 8 bits, so the
    // netpbm copy has maxval 255 and every filter starts from the same levels.
    Magick({"-size", "37x23", "gradient:red-blue", "-fill", "yellow", "-draw", "circle 18,11 18,4", "-fill",
            "rgb(10,200,30)", "-draw", "rectangle 2,2 9,6", "-depth", "8", Src()});
    // Every netpbm case pipes this file, not the PNG, so it is made once here.
    Shell("pngtopnm '" + Src() + "' > '" + File("src.ppm") + "'");
  }
  std::string Src() const { return dir_.File("src.png"); }
  std::string File(const std::string& Name) const { return dir_.File(Name); }

  TempDir dir_;
};

// Its bytes as a string, for building files.
std::vector<Byte> Bytes(const std::string& Text) { return std::vector<Byte>(Text.begin(), Text.end()); }

}  // namespace

TEST_F(PxmFiles, FilesOfOtherProgramsDecodeAsTheyDecodeThem) {
  // netpbm from the picture through Filter.
  auto netpbm = [this](const std::string& Filter) {
    // Makes a maker that writes the result of the shell pipeline Filter, fed with src.ppm, to Out;
    // "cat" gives src.ppm unchanged.
    return [this, Filter](const std::string& Out) { Shell("cat '" + File("src.ppm") + "' | " + Filter + " > '" + Out + "'"); };
  };
  auto magick = [this](std::vector<std::string> Args) {
    // The arguments sit between the source PNG and Out, as ImageMagick's convert takes them.
    return [this, Args](const std::string& Out) {
      std::vector<std::string> args = {Src()};
      args.insert(args.end(), Args.begin(), Args.end());
      args.push_back(Out);
      Magick(args);
    };
  };
  auto pillow = [this](const std::string& Conversion) {
    // Pillow opens the PNG as RGB, runs Conversion, which rebinds im, and saves by Out's
    // extension.
    return [this, Conversion](const std::string& Out) {
      ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                            "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1]).convert('RGB')\n" +
                                Conversion + "\nim.save(sys.argv[2])\n",
                            Src(), Out}),
                0);
    };
  };
  // Format and Bits are what the reader must report; Make writes the file to the path it is given.
  const struct {
    const char* Name;
    std::function<void(const std::string&)> Make;
    const char* Extension;
    TMXORVPixelFormat Format;
    Integer Bits;
    bool Pillow;  // Pillow reads it at these bits (it reads 16-bit pixel maps at 8)
    // Scaled to 8 bits, netpbm's levels are held exactly (rounded half up, as ours are); for a
    // maxval that gives halves ImageMagick rounds them down and Pillow to even: 1 apart.
    int Tolerance = 0;
  } cases[] = {
      {"netpbm raw pixel map", netpbm("cat"), "ppm", ie24RGB, 8, true},
      {"netpbm plain pixel map", netpbm("pnmtoplainpnm"), "ppm", ie24RGB, 8, true},
      {"netpbm raw grey map", netpbm("ppmtopgm"), "pgm", ie8g, 8, true},
      {"netpbm plain grey map", netpbm("ppmtopgm | pnmtoplainpnm"), "pgm", ie8g, 8, true},
      {"netpbm raw bitmap", netpbm("ppmtopgm | pamthreshold -simple | pamtopnm"), "pbm", ie1g, 1, true},
      {"netpbm plain bitmap", netpbm("ppmtopgm | pamthreshold -simple | pamtopnm | pnmtoplainpnm"), "pbm", ie1g, 1,
       true},
      {"netpbm maxval 15", netpbm("pamdepth 15"), "ppm", ie24RGB, 8, true},
      {"netpbm grey maxval 1", netpbm("ppmtopgm | pamdepth 1"), "pgm", ie8g, 8, true},
      {"netpbm plain maxval 200", netpbm("pamdepth 200 | pnmtoplainpnm"), "ppm", ie24RGB, 8, true, 1},
      {"netpbm maxval 1000", netpbm("pamdepth 1000"), "ppm", ieRGB48, 16, false},
      {"netpbm grey maxval 1000", netpbm("ppmtopgm | pamdepth 1000"), "pgm", ie16g, 16, true},
      {"netpbm plain grey maxval 65535", netpbm("ppmtopgm | pamdepth 65535 | pnmtoplainpnm"), "pgm", ie16g, 16, true},
      {"ImageMagick 16-bit pixel map", magick({"-depth", "16"}), "ppm", ieRGB48, 16, false},
      {"ImageMagick plain bitmap", magick({"-monochrome", "-compress", "none"}), "pbm", ie1g, 1, true},
      {"Pillow bitmap", pillow("im = im.convert('1')"), "pbm", ie1g, 1, true},
      {"Pillow grey map", pillow("im = im.convert('L')"), "pgm", ie8g, 8, true},
      {"Pillow 16-bit grey map", pillow("im = im.convert('L').point(lambda v: v * 257 - v // 3, 'I')"), "pgm", ie16g,
       16, true},
  };
  // Cases share file names, so the old file is removed first; a maker that fails then leaves
  // nothing of an earlier case to be read.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = File(std::string("case.") + c.Extension);
    std::remove(path.c_str());
    c.Make(path);
    TReadTarget read;
    ReadRaster(TRaster::Pxm, ReadFileBytes(path), read);
    ASSERT_EQ(read.Aborting, 0);
    EXPECT_EQ(read.Bitmap.PixelFormat(), c.Format);
    EXPECT_EQ(read.Params.Width, W);
    EXPECT_EQ(read.Params.Height, H);
    EXPECT_EQ(read.Params.BitsPerSample, c.Bits);
    // Only the two RGB formats have 3 samples; grey and bilevel pictures have 1.
    EXPECT_EQ(read.Params.SamplesPerPixel, c.Format == ie24RGB || c.Format == ieRGB48 ? 3 : 1);
    // 16-bit pictures are checked sample by sample against ImageMagick's 16-bit decoding, with no
    // tolerance, and skip the 8-bit comparisons below.
    if (c.Bits == 16) {
      const std::vector<Word> ours = Samples16(read.Bitmap);
      EXPECT_EQ(ours, MagickSamples16(path, c.Format == ie16g ? "gray" : "rgb"));
      if (c.Pillow) {
        // Pillow's 16-bit grey, scaled to 65535 as ours is.
        std::string out;
        // Pillow prints its pixel values separated by spaces; ours are written out the same way so
        // the two strings must match exactly.
        ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                              "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
                              "sys.stdout.write(' '.join(str(v) for v in im.getdata()))",
                              path},
                             &out),
                  0);
        std::string expected;
        for (Word v : ours) expected += (expected.empty() ? "" : " ") + std::to_string(v);
        EXPECT_EQ(out, expected);
      }
      continue;
    }
    // netpbm's own rescaling to 255 must match exactly; the tolerance is only for the other two.
    // For maxval 200, level 20 scales to 25.5: ours gives 26, ImageMagick 25, Pillow 26.
    EXPECT_EQ(MaxRgbaDifference(read.Bitmap, NetpbmPicture({"pamdepth", "255", path}), false), 0);
    EXPECT_LE(MaxRgbaDifference(read.Bitmap, MagickPicture(path, W, H), false), c.Tolerance);
    if (c.Pillow) {
      EXPECT_LE(MaxRgbaDifference(read.Bitmap, PillowPicture(path).Image, false), c.Tolerance);
    }
  }
}

// The first picture has maxval 9, so 3 scales to 85, 1 to 28.33 and 2 to 56.67, rounded to 28 and
// 57. Comments lose the '#', the whitespace after it and the line end, tab and CR included, but
// keep trailing spaces; one may follow a number on its line.
TEST(PxmReader, CommentsGoToTheRecordAndTheFirstPictureOfSeveralIsRead) {
  const std::string text = "P2\n# made by hand\n#\tsecond line \r\n3 # width\n2\n#last\n9\n0 3 6\n9 1 2\n"
                           "P5 1 1 255\n\x7f";
  const std::vector<Byte> file = Bytes(text);
  TMXORVMemStream stream(file.data(), Int64(file.size()));
  TReadTarget read;
  LoadPxm(stream, read.Bitmap, read.Params, read.Progress, false);
  ASSERT_EQ(read.Aborting, 0);
  const TStringList& comments = read.Params.PxmComments;
  ASSERT_EQ(comments.Count(), 4);
  EXPECT_EQ(comments.Strings(0), "made by hand");
  EXPECT_EQ(comments.Strings(1), "second line ");
  EXPECT_EQ(comments.Strings(2), "width");
  EXPECT_EQ(comments.Strings(3), "last");
  ASSERT_EQ(read.Bitmap.PixelFormat(), ie8g);
  EXPECT_EQ(PixelBytes(read.Bitmap), (std::vector<Byte>{0, 85, 170, 255, 28, 57}));
  // The second picture is where the stream was left.
  EXPECT_EQ(char(file[std::size_t(stream.Position())]), 'P');
  TReadTarget second;
  // One raw byte after the single whitespace of "P5 1 1 255" is the whole picture.
  LoadPxm(stream, second.Bitmap, second.Params, second.Progress, false);
  EXPECT_EQ(second.Aborting, 0);
  EXPECT_EQ(PixelBytes(second.Bitmap), (std::vector<Byte>{0x7f}));
}

// Samples above the maxval read as the maxval: with maxval 9, 3 gives 85 and 40 or 70000 give 255.
TEST(PxmReader, ASampleAboveTheMaxvalCountsAsIt) {
  const struct {
    const char* Name;
    std::string File;
    std::vector<Byte> Pixels;  // the bitmap's bytes
  } cases[] = {
      {"plain, maxval 9", "P2 3 1 9\n3 40 70000\n", {85, 255, 255}},
      {"raw, maxval 9", std::string("P5 2 1 9\n\x03\xc8", 11), {85, 255}},
      // 16-bit samples in memory order: 65535 is FF FF, 1000 of 1000 too.
      {"raw, maxval 1000", std::string("P5 2 1 1000\n\x03\xe8\xea\x60", 16), {0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TReadTarget read;
    ReadRaster(TRaster::Pxm, Bytes(c.File), read);
    EXPECT_EQ(read.Aborting, 0);
    EXPECT_EQ(PixelBytes(read.Bitmap), c.Pixels);
  }
}

// The writer's files must read back through our reader and through ImageMagick, netpbm and Pillow
// alike.
TEST_F(PxmFiles, OtherProgramsReadWhatTheWriterWrites) {
  TReadTarget colour;
  ReadRaster(TRaster::Pxm, ReadFileBytes(File("src.ppm")), colour);
  auto mono = NoisePicture(21, 5, ie1g);
  auto grey = SmoothPicture(19, 7, ie8g);
  auto rgb48 = NoisePicture(6, 4, ieRGB48);
  auto grey16 = NoisePicture(5, 3, ie16g);
  auto palette = NoisePicture(7, 4, ie8p);
  auto greyPalette = NoisePicture(7, 4, ie8p);
  // Red 200,0,0 is dark and yellow is light, so the bilevel file is all black or all white.
  TMXORVBitmap oneDark(9, 4, ie24RGB), oneLight(9, 4, ie24RGB);
  oneDark.Fill(RGB(200, 0, 0));
  oneLight.Fill(RGB(255, 255, 0));
  for (Integer i = 0; i < 256; ++i) {
    // Byte(i * 7) wraps, so entry 40 has a green of 24; the second palette is all greys, 255 for
    // entry 0 down to 0.
    palette->SetPaletteEntry(i, MakeRGB(Byte(i), Byte(i * 7), Byte(255 - i)));
    greyPalette->SetPaletteEntry(i, MakeRGB(Byte(255 - i), Byte(255 - i), Byte(255 - i)));
  }
  const struct {
    const char* Name;
    TMXORVBitmap* Picture;
    Integer Samples, Bits;  // of the record
    char Kind;
    bool Wide;
    // Samples and Bits ask for a kind; Kind is the digit after 'P' the writer must choose. The
    // source's kind wins for bilevel and grey sources, and one sample of a coloured palette still
    // gives a pixel map.
    int Level = -1;  // when set, the grey of every pixel of the file
  } cases[] = {
      {"24 bits", &colour.Bitmap, 3, 8, '6', false},
      {"24 bits as grey levels", &colour.Bitmap, 1, 8, '5', false},
      {"24 bits as black and white", &colour.Bitmap, 1, 1, '4', false},
      // One colour is black or white by its brightness.
      {"one dark colour as black and white", &oneDark, 1, 1, '4', false, 0},
      {"one light colour as black and white", &oneLight, 1, 1, '4', false, 255},
      {"black and white", mono.get(), 3, 8, '4', false},
      {"grey", grey.get(), 3, 8, '5', false},
      {"48 bits", rgb48.get(), 3, 16, '6', true},
      {"48 bits as grey levels", rgb48.get(), 1, 16, '5', true},
      {"16-bit grey", grey16.get(), 1, 16, '5', true},
      {"a palette through 24 bits", palette.get(), 3, 8, '6', false},
      // One sample of a palette is an index: colours stay colours, greys may be levels.
      {"a palette at one sample", palette.get(), 1, 8, '6', false},
      {"a palette at one sample of one bit", palette.get(), 1, 1, '6', false},
      {"a grey palette at one sample", greyPalette.get(), 1, 8, '5', false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TIOParamsVals params(nullptr);
    params.SamplesPerPixel = c.Samples;
    params.BitsPerSample = c.Bits;
    // One comment line cannot hold a line break; it must come back as one comment with a space in
    // its place.
    params.PxmComments.Add("first\nsecond");
    Byte aborting = 0;
    const std::vector<Byte> file = WriteRaster(TRaster::Pxm, *c.Picture, params, &aborting);
    ASSERT_EQ(aborting, 0);
    ASSERT_GT(file.size(), 2u);
    EXPECT_EQ(file[1], c.Kind);
    const std::string path = File("written.pnm");
    // Written to disk for the other programs, and read by ours straight from memory.
    WriteFileBytes(path, file);
    TReadTarget read;
    ReadRaster(TRaster::Pxm, file, read);
    ASSERT_EQ(read.Aborting, 0);
    ASSERT_EQ(read.Params.PxmComments.Count(), 1);
    EXPECT_EQ(read.Params.PxmComments.Strings(0), "first second");
    const Integer w = c.Picture->Width(), h = c.Picture->Height();
    if (c.Wide) {
      // Wide files go through ImageMagick's 16-bit samples and must carry maxval 65535; samples
      // match the source only when the read format is the source's.
      EXPECT_EQ(Samples16(read.Bitmap), MagickSamples16(path, c.Kind == '5' ? "gray" : "rgb"));
      std::string pam;
      ASSERT_EQ(RunProgram({"pamfile", path}, &pam), 0);
      EXPECT_NE(pam.find("maxval 65535"), std::string::npos) << pam;
      if (c.Picture->PixelFormat() == read.Bitmap.PixelFormat()) {
        EXPECT_EQ(Samples16(read.Bitmap), Samples16(*c.Picture));
      }
      continue;
    }
    // Every program must decode exactly what ours reads.
    EXPECT_EQ(MaxRgbaDifference(read.Bitmap, MagickPicture(path, w, h), false), 0);
    EXPECT_EQ(MaxRgbaDifference(read.Bitmap, NetpbmPicture({"pamtopnm", path}), false), 0);
    const TRefImage pillow = PillowPicture(path).Image;
    EXPECT_EQ(MaxRgbaDifference(read.Bitmap, pillow, false), 0);
    if (c.Level >= 0) {
      // Pillow's pixels are 4 bytes each, RGBA; each must be the case's grey level.
      ASSERT_EQ(pillow.Pixels.size(), std::size_t(w * h * 4));
      for (std::size_t i = 0; i < pillow.Pixels.size(); i += 4)
        ASSERT_EQ(MakeRGB(pillow.Pixels[i], pillow.Pixels[i + 1], pillow.Pixels[i + 2]),
                  MakeRGB(Byte(c.Level), Byte(c.Level), Byte(c.Level)))
            << i / 4;
    }
    // Bilevel and palette sources and pixel-map files must read back as the picture's own colours.
    if (c.Picture->PixelFormat() == ie1g || c.Picture->PixelFormat() == ie8p || c.Kind == '6') {
      EXPECT_EQ(MaxRgbaDifference(read.Bitmap, RgbaPicture(*c.Picture), false), 0);
    }
  }
}
