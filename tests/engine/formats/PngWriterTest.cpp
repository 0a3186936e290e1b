// The PNG writer: every kind of output it makes, checked by pngcheck (with its background),
// decoded by libpng and read by Pillow (pixels, palette, transparency, resolution, texts); and
// the IO component's saves around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <tuple>

#include "engine/EngineStartup.h"
#include "engine/base/EngineStreams.h"
#include "engine/bitmap/ColorSpaces.h"
#include "engine/bitmap/Mask.h"
#include "engine/formats/png/PngWriter.h"
#include "engine/io/CoreMK.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "tests/engine/formats/FormatReferences.h"
#include "tests/engine/formats/GifBuilder.h"
#include "tests/engine/formats/PictureReferences.h"
#include "tests/engine/support/IOTestSupport.h"
#include "tests/engine/support/PictureSupport.h"

namespace {

constexpr Integer W = 13, H = 7;
constexpr TRGB BackgroundColour = MakeRGB(10, 20, 30);

using TRGBA = std::array<Byte, 4>;

// Writes Bitmap as PNG into a memory stream and returns its bytes. When the caller passes no abort
// flag, a local zeroed one is used, so the progress record always points at a flag. The mask, when
// given, goes to SavePng unchanged.
std::vector<Byte> Save(TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVMask* Mask = nullptr, TAbortingByte* Aborting = nullptr) {
  TMemoryStream stream;
  TAbortingByte own{0};
  TMXORVProgressRec progress;
  progress.Aborting = Aborting ? Aborting : &own;
  SavePng(stream, Bitmap, Params, Mask, progress);
  return std::vector<Byte>(stream.Memory(), stream.Memory() + stream.Size());
}

// libpng's decoding, and the header in Info when given.
TRefImage LibpngDecode(const std::vector<Byte>& Png, TRefPngInfo* Info = nullptr) {
  // The reference decoder reads from a path, so the bytes are first written to a file in a
  // temporary folder. The folder lives only for this call.
  TempDir dir;
  WriteFileBytes(dir.File("a.png"), Png);
  TRefImage image;
  TRefPngInfo info;
  // A failed decode is recorded as a test failure but still returns the image, which the callers
  // then check by size.
  EXPECT_TRUE(RefDecodePng(dir.File("a.png"), image, info));
  if (Info) *Info = info;
  return image;
}

// A weighted grey level with weights of 21, 71 and 8 percent. For BackgroundColour (10, 20, 30) it
// is (210 + 1420 + 240) / 100 = 18. This gives the expected bKGD values: 18 at 8 bits, 18 >> 7 = 0
// at 1 bit, and 18 x 257 = 4626 at 16 bits.
Byte Level(TRGB C) { return Byte((C.r * 21 + C.g * 71 + C.b * 8) / 100); }

// Pictures of W x H with a few dozen colours, so that a palette holds them exactly.
TRGB ColourAt(Integer x, Integer y) { return MakeRGB(Byte(x * 40), Byte(y * 30 + 5), Byte((x + y) * 7)); }
// The Byte cast wraps sums above 255. For example, (12, 6) gives 228 + 42 = 270, which becomes 14.
Byte GreyAt(Integer x, Integer y) { return Byte(x * 19 + y * 7); }
// Fully opaque where 37x + 11y is a multiple of 3, otherwise that sum modulo 256. So (0, 0) gives
// 255 and (1, 0) gives 37. Every mask made from it has a mix of opaque and partial values.
Byte AlphaAt(Integer x, Integer y) { return Byte((x * 37 + y * 11) % 3 == 0 ? 255 : (x * 37 + y * 11) % 256); }

// Allocates a W x H bitmap in Format and calls Put once for each pixel, row by row.
std::unique_ptr<TMXORVBitmap> Filled(TMXORVPixelFormat Format, const std::function<void(TMXORVBitmap&, Integer, Integer)>& Put) {
  auto b = std::make_unique<TMXORVBitmap>(W, H, Format);
  for (Integer y = 0; y < H; ++y)
    for (Integer x = 0; x < W; ++x) Put(*b, x, y);
  return b;
}

std::unique_ptr<TMXORVBitmap> Colour() {
  return Filled(ie24RGB, [](TMXORVBitmap& b, Integer x, Integer y) { b.SetPixelRGB(x, y, ColourAt(x, y)); });
}
std::unique_ptr<TMXORVBitmap> Grey24() {
  return Filled(ie24RGB, [](TMXORVBitmap& b, Integer x, Integer y) {
    const Byte g = GreyAt(x, y);
    b.SetPixelRGB(x, y, MakeRGB(g, g, g));
  });
}
std::unique_ptr<TMXORVBitmap> Grey8() {
  return Filled(ie8g, [](TMXORVBitmap& b, Integer x, Integer y) { b.SetPixelByte(x, y, GreyAt(x, y)); });
}
// The Word cast wraps, and the high byte varies, so the 8-bit expectations take Sample16 >> 8. For
// example, (1, 0) gives 5003, whose high byte is 19.
Word Sample16(Integer x, Integer y) { return Word(x * 5003 + y * 301); }
std::unique_ptr<TMXORVBitmap> Grey16() {
  return Filled(ie16g, [](TMXORVBitmap& b, Integer x, Integer y) { b.SetPixelWord(x, y, Sample16(x, y)); });
}
const TRGB TwoColours[2] = {MakeRGB(200, 0, 0), MakeRGB(0, 0, 90)};  // the second is darker
// Picks TwoColours[1] on every third diagonal. The same pattern sets the 1-bit picture's bits and
// the GIF indices.
bool Second(Integer x, Integer y) { return (x + y) % 3 == 0; }
std::unique_ptr<TMXORVBitmap> TwoColour() {
  return Filled(ie24RGB, [](TMXORVBitmap& b, Integer x, Integer y) { b.SetPixelRGB(x, y, TwoColours[Second(x, y)]); });
}
std::unique_ptr<TMXORVBitmap> OneColour(TRGB C) {
  return Filled(ie24RGB, [C](TMXORVBitmap& b, Integer x, Integer y) { b.SetPixelRGB(x, y, C); });
}
std::unique_ptr<TMXORVBitmap> OneBit() {
  // An ie1g picture has its bits set straight in the scanline, with a 1 where Second holds.
  return Filled(ie1g, [](TMXORVBitmap& b, Integer x, Integer y) { SetBit(b.Scanline(y), Cardinal(x), Second(x, y)); });
}
TRGB PaletteEntry(Integer i) { return MakeRGB(Byte(i * 9), Byte(255 - i * 5), Byte(i * 3)); }
// Only indices 0 to 39 are used, although Indexed fills all 256 palette entries.
Byte IndexAt(Integer x, Integer y) { return Byte((x * 3 + y * 5) % 40); }
std::unique_ptr<TMXORVBitmap> Indexed() {
  auto b = Filled(ie8p, [](TMXORVBitmap& b, Integer x, Integer y) { b.Scanline(y)[x] = IndexAt(x, y); });
  for (Integer i = 0; i < 256; ++i) b->SetPaletteEntry(i, PaletteEntry(i));
  return b;
}
// Builds the colour picture and converts it to Format. Expectations read the converted picture
// back through GetPixelAsRGB, so any loss in the conversion does not fail a case.
std::unique_ptr<TMXORVBitmap> Converted(TMXORVPixelFormat Format) {
  auto b = Colour();
  b->SetPixelFormat(Format);
  return b;
}

// An 8-bit mask of W x H holding AlphaAt at each pixel. SetFull(false) is called only after every
// value is set.
TMXORVMask AlphaMask() {
  TMXORVMask m;
  m.Allocate(W, H, 8);
  for (Integer y = 0; y < H; ++y)
    for (Integer x = 0; x < W; ++x) m.SetPixel(x, y, AlphaAt(x, y));
  m.SetFull(false);
  return m;
}

// Samples and Bits are the request put into the save parameters. PillowMode, BitDepth and
// ColorType are what Pillow must report. Masked decides whether AlphaMask goes to the writer.
struct TOutputCase {
  const char* Name;
  std::function<std::unique_ptr<TMXORVBitmap>()> Picture;
  Integer Samples, Bits;
  bool Masked;
  const char* PillowMode;
  int BitDepth, ColorType;
  // The pixel as libpng decodes it to 8-bit RGBA.
  std::function<TRGBA(TMXORVBitmap&, Integer, Integer)> Expected;
  std::vector<Integer> Background;  // bKGD; empty: the palette index of PngBackground
  TRGB PngBackground = BackgroundColour;
};

TRGBA Opaque(TRGB C) { return {C.r, C.g, C.b, 255}; }
TRGBA Grey(Byte V) { return {V, V, V, 255}; }
// The masked palette: entry 0 (the background, transparent) wherever the mask is below 255.
TRGBA MaskedPalette(TRGB C, Integer x, Integer y) {
  // A pixel the mask hides at all, even partly, decodes as BackgroundColour with alpha 0. Any
  // other pixel decodes as its own colour, opaque.
  return AlphaAt(x, y) < 255 ? TRGBA{BackgroundColour.r, BackgroundColour.g, BackgroundColour.b, 0} : Opaque(C);
}

std::vector<TOutputCase> OutputCases() {
  // Computed once: 18 for BackgroundColour. It feeds the grey and 1-bit bKGD expectations as 18,
  // 18 >> 7 and 18 x 257.
  const Byte level = Level(BackgroundColour);
  // The common expectation: the picture's own colour, fully opaque.
  const auto rgb = [](TMXORVBitmap& b, Integer x, Integer y) { return Opaque(b.GetPixelAsRGB(x, y)); };
  return {
      {"RGB", Colour, 3, 8, false, "RGB", 8, 2, rgb, {BackgroundColour.r, BackgroundColour.g, BackgroundColour.b}},
      {"RGB asked at 16 bits stays 8", Colour, 3, 16, false, "RGB", 8, 2, rgb, {BackgroundColour.r, BackgroundColour.g, BackgroundColour.b}},
      {"RGB and alpha", Colour, 4, 8, true, "RGBA", 8, 6,
       [](TMXORVBitmap& b, Integer x, Integer y) {
         const TRGB c = b.GetPixelAsRGB(x, y);
         return TRGBA{c.r, c.g, c.b, AlphaAt(x, y)};
       },
       {BackgroundColour.r, BackgroundColour.g, BackgroundColour.b}},
      {"CMYK through a 24-bit copy", [] { return Converted(ieCMYK); }, 3, 8, false, "RGB", 8, 2, rgb,
       {BackgroundColour.r, BackgroundColour.g, BackgroundColour.b}},
      {"Lab through a 24-bit copy", [] { return Converted(ieCIELab); }, 3, 8, false, "RGB", 8, 2, rgb,
       {BackgroundColour.r, BackgroundColour.g, BackgroundColour.b}},
      // Two colours that are not black and white: a two-entry palette, the darker first.
      {"1 bit of a two-colour picture, the darker 0", TwoColour, 1, 1, false, "P", 1, 3,
       [](TMXORVBitmap&, Integer x, Integer y) { return Opaque(TwoColours[Second(x, y)]); }, {}, TwoColours[1]},
      // One colour: a two-entry palette that holds it; black, as a black-and-white picture.
      {"1 bit of a dark one-colour picture", [] { return OneColour(TwoColours[0]); }, 1, 1, false, "P", 1, 3,
       [](TMXORVBitmap&, Integer, Integer) { return Opaque(TwoColours[0]); }, {}, TwoColours[0]},
      {"1 bit of a light one-colour picture", [] { return OneColour(MakeRGB(255, 255, 0)); }, 1, 1, false, "P", 1, 3,
       [](TMXORVBitmap&, Integer, Integer) { return Opaque(MakeRGB(255, 255, 0)); }, {}, MakeRGB(255, 255, 0)},
      {"1 bit of an all-black picture", [] { return OneColour(MakeRGB(0, 0, 0)); }, 1, 1, false, "1", 1, 0,
       [](TMXORVBitmap&, Integer, Integer) { return Grey(0); }, {level >> 7}},
      {"1 bit of a 1-bit picture", OneBit, 1, 1, false, "1", 1, 0,
       [](TMXORVBitmap&, Integer x, Integer y) { return Grey(Second(x, y) ? 255 : 0); }, {level >> 7}},
      // A mask of other values than 0 and 255 needs alpha.
      {"1 bit of a masked 1-bit picture as grey and alpha", OneBit, 1, 1, true, "LA", 8, 4,
       [](TMXORVBitmap&, Integer x, Integer y) {
         const Byte v = Second(x, y) ? 255 : 0;
         return TRGBA{v, v, v, AlphaAt(x, y)};
       },
       {level}},
      {"grey 8 of ie8g", Grey8, 1, 8, false, "L", 8, 0,
       [](TMXORVBitmap&, Integer x, Integer y) { return Grey(GreyAt(x, y)); }, {level}},
      {"grey 16 of ie8g", Grey8, 1, 16, false, "I", 16, 0,
       [](TMXORVBitmap&, Integer x, Integer y) { return Grey(GreyAt(x, y)); }, {level * 257}},
      {"grey 16 of ie16g", Grey16, 1, 16, false, "I", 16, 0,
       [](TMXORVBitmap&, Integer x, Integer y) { return Grey(Byte(Sample16(x, y) >> 8)); }, {level * 257}},
      {"grey 8 of ie16g", Grey16, 1, 8, false, "L", 8, 0,
       [](TMXORVBitmap&, Integer x, Integer y) { return Grey(Byte(Sample16(x, y) >> 8)); }, {level}},
      {"grey 8 of a grey 24-bit picture", Grey24, 1, 8, false, "L", 8, 0,
       [](TMXORVBitmap&, Integer x, Integer y) { return Grey(GreyAt(x, y)); }, {level}},
      {"grey 16 of a grey 24-bit picture", Grey24, 1, 16, false, "I", 16, 0,
       [](TMXORVBitmap&, Integer x, Integer y) { return Grey(GreyAt(x, y)); }, {level * 257}},
      // A background that is one of the picture's colours has a known index.
      {"palette of a colour picture", Colour, 1, 8, false, "P", 8, 3, rgb, {}, ColourAt(4, 2)},
      {"palette of a colour picture asked at 16 bits", Colour, 1, 16, false, "P", 8, 3, rgb, {}, ColourAt(4, 2)},
      {"palette of a colour picture asked at 4 bits", Colour, 1, 4, false, "P", 8, 3, rgb, {}, ColourAt(4, 2)},
      {"ie8p with its own palette", Indexed, 1, 8, false, "P", 8, 3, rgb, {5}, PaletteEntry(5)},
      {"masked palette", Colour, 1, 8, true, "P", 8, 3,
       [](TMXORVBitmap& b, Integer x, Integer y) { return MaskedPalette(b.GetPixelAsRGB(x, y), x, y); }, {0}},
      {"masked palette of ie8p", Indexed, 1, 8, true, "P", 8, 3,
       [](TMXORVBitmap& b, Integer x, Integer y) { return MaskedPalette(b.GetPixelAsRGB(x, y), x, y); }, {0}},
      {"masked palette of a grey picture", Grey8, 1, 16, true, "P", 8, 3,
       [](TMXORVBitmap&, Integer x, Integer y) { return MaskedPalette(MakeRGB(GreyAt(x, y), GreyAt(x, y), GreyAt(x, y)), x, y); },
       {0}},
  };
}

// Parameterised by interlacing: false writes plain rows, true writes Adam7. Each test in the suite
// runs every output case under both.
class PngWriter : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { InitializeEngine(); }
};

TEST_P(PngWriter, EveryOutputKindPassesPngcheckLibpngAndPillow) {
  for (const TOutputCase& c : OutputCases()) {
    // Names the case in every failure message, so a failure inside the loop can be told apart from
    // the others.
    SCOPED_TRACE(testing::Message() << c.Name << (GetParam() ? ", interlaced" : ""));
    auto picture = c.Picture();
    TIOParamsVals params(nullptr);
    params.SamplesPerPixel = c.Samples;
    params.BitsPerSample = c.Bits;
    params.PngInterlaced = GetParam();
    // Each case sets its background colour. For palette cases it is a colour the picture holds, so
    // the quantizer has an entry for it.
    params.PngBackground = c.PngBackground;
    TMXORVMask mask = AlphaMask();
    // The mask is built for every case but handed over only when the case is masked.
    const std::vector<Byte> png = Save(*picture, params, c.Masked ? &mask : nullptr);
    const TPngcheck check = Pngcheck(png);
    EXPECT_TRUE(check.Passed) << check.Report;
    // Other depths at one sample are written at 8 bits and the record says so.
    EXPECT_EQ(params.BitsPerSample, c.Samples == 1 && c.Bits == 4 ? 8 : c.Bits);

    // libpng expands every colour type and depth to 8-bit RGBA, so one comparison serves all
    // cases.
    const TRefImage decoded = LibpngDecode(png);
    ASSERT_EQ(decoded.Width, W);
    ASSERT_EQ(decoded.Height, H);
    for (Integer y = 0; y < H; ++y)
      for (Integer x = 0; x < W; ++x) {
        const TRGBA want = c.Expected(*picture, x, y);
        const Byte* got = decoded.Pixel(x, y);
        // ASSERT stops the case at its first wrong pixel, which keeps the output short.
        ASSERT_EQ(TRGBA({got[0], got[1], got[2], got[3]}), want) << x << "," << y;
      }

    const TPillowPng pillow = PillowView(png);
    EXPECT_EQ(pillow.Mode, c.PillowMode);
    EXPECT_EQ(pillow.BitDepth, c.BitDepth);
    EXPECT_EQ(pillow.ColorType, c.ColorType);
    EXPECT_EQ(pillow.Interlace, GetParam() ? 1 : 0);
    if (c.Background.empty()) {
      // The quantizer's index of the background colour, which is in the picture.
      ASSERT_EQ(check.Background.size(), 1u);
      // Pillow's palette is flat RGB triples, so entry n starts at byte 3n. The following
      // ASSERT_LT keeps the three reads inside it.
      const std::size_t at = std::size_t(check.Background[0]) * 3;
      ASSERT_LT(at + 2, pillow.Palette.size());
      EXPECT_EQ(MakeRGB(pillow.Palette[at], pillow.Palette[at + 1], pillow.Palette[at + 2]), params.PngBackground);
    } else {
      EXPECT_EQ(check.Background, c.Background);
    }
    // Pillow names the first fully transparent palette entry.
    EXPECT_EQ(pillow.Transparency, c.Masked && c.ColorType == 3 ? "0" : "");
    if (std::string(c.PillowMode) == "I") {
      // The whole 16-bit samples: ie16g's own, an 8-bit level L as L x 257.
      for (Integer y = 0; y < H; ++y)
        for (Integer x = 0; x < W; ++x) {
          // Two bytes per pixel, row by row. The next line joins them high byte first, PNG's
          // big-endian order.
          const std::size_t at = 2 * std::size_t(y * W + x);
          const Word got = Word(pillow.Pixels[at] << 8 | pillow.Pixels[at + 1]);
          // An 8-bit level widened by 257 repeats the byte. For example, 18 becomes 4626, which is
          // 0x1212.
          const Word want = picture->PixelFormat() == ie16g ? Sample16(x, y) : Word(GreyAt(x, y) * 257);
          ASSERT_EQ(got, want) << x << "," << y;
        }
    }
  }
}

// Names the two instantiations Plain and Adam7 rather than by index.
INSTANTIATE_TEST_SUITE_P(Interlace, PngWriter, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Adam7" : "Plain"; });

// With one sample and no bit depth given, an ie8p picture must be written with its own indices and
// palette, not requantized.
TEST(PngWriterDetails, AnIndexedPictureKeepsItsIndicesAndPalette) {
  InitializeEngine();
  auto picture = Indexed();
  TIOParamsVals params(nullptr);
  params.SamplesPerPixel = 1;
  const TPillowPng pillow = PillowView(Save(*picture, params));
  ASSERT_EQ(pillow.Mode, "P");
  ASSERT_EQ(pillow.Pixels.size(), std::size_t(W * H));
  for (Integer y = 0; y < H; ++y)
    for (Integer x = 0; x < W; ++x) ASSERT_EQ(pillow.Pixels[std::size_t(y * W + x)], IndexAt(x, y));
  // The palette may hold more than the 40 used entries; only those 40 are compared.
  ASSERT_GE(pillow.Palette.size(), 3u * 40);
  for (Integer i = 0; i < 40; ++i)
    EXPECT_EQ(MakeRGB(pillow.Palette[std::size_t(i) * 3], pillow.Palette[std::size_t(i) * 3 + 1],
                      pillow.Palette[std::size_t(i) * 3 + 2]),
              PaletteEntry(i));
}

// A GIF of two colours loads with one sample of one bit, and the component's PNG save keeps its
// colours and its transparent index: a 1-bit palette with tRNS, as libpng and Pillow read it.
// Black and white without transparency stays 1-bit grey.
TEST(PngWriterDetails, ATwoColourGifKeepsItsColoursAndItsTransparentIndex) {
  InitializeEngine();
  // Transparent is the GIF's transparent index, or -1 for none. ColorType is 0 for grey or 3 for
  // palette.
  const struct {
    const char* Name;
    TGifColors Colours;
    int Transparent;
    int ColorType;  // of the PNG
    bool OneColour = false;  // every pixel of index 0
  } cases[] = {
      {"red and blue", {{200, 0, 0}, {0, 0, 255}}, -1, 3},
      {"red and blue, blue transparent", {{200, 0, 0}, {0, 0, 255}}, 1, 3},
      {"red and blue, red transparent", {{200, 0, 0}, {0, 0, 255}}, 0, 3},
      {"two greys", {{192, 192, 192}, {64, 64, 64}}, -1, 3},
      {"black and white, white transparent", {{0, 0, 0}, {255, 255, 255}}, 1, 3},
      {"white and black, black transparent", {{255, 255, 255}, {0, 0, 0}}, 1, 3},
      {"white and black", {{255, 255, 255}, {0, 0, 0}}, -1, 0},
      {"all black", {{0, 0, 0}, {0, 0, 255}}, -1, 0, true},
      {"all red", {{200, 0, 0}, {0, 0, 255}}, -1, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TGifFrameRecipe frame;
    frame.Width = W;
    frame.Height = H;
    frame.Transparent = c.Transparent;
    for (Integer y = 0; y < H; ++y)
      for (Integer x = 0; x < W; ++x) frame.Indices.push_back(!c.OneColour && Second(x, y));
    TGifRecipe recipe;
    recipe.Width = W;
    recipe.Height = H;
    recipe.Global = c.Colours;
    recipe.Frames = {frame};
    const std::vector<Byte> gif = BuildGif(recipe).Bytes;
    // A component with no owner; loading and saving go through its own bitmap and parameters.
    TMxOrvkCoreMK io(nullptr);
    TMXORVMemStream in(gif.data(), Int64(gif.size()));
    io.LoadFromStreamGIF(in);
    // A failed load shows as a nonzero abort flag rather than an exception, so each step checks it
    // before going on.
    ASSERT_EQ(io.Aborting(), 0);
    // The checks below count on the GIF loading as one sample of one bit. Without that, the save
    // would not face the 1-bit choice under test.
    ASSERT_EQ(io.Params().SamplesPerPixel, 1);
    ASSERT_EQ(io.Params().BitsPerSample, 1);
    TMemoryStream out;
    io.SaveToStreamPNG(out);
    ASSERT_EQ(io.Aborting(), 0);
    const std::vector<Byte> png(out.Memory(), out.Memory() + out.Size());

    const TPngcheck check = Pngcheck(png);
    EXPECT_TRUE(check.Passed) << check.Report;
    TRefPngInfo info;
    const TRefImage decoded = LibpngDecode(png, &info);
    ASSERT_EQ(decoded.Width, W);
    EXPECT_EQ(info.BitDepth, 1);
    EXPECT_EQ(info.ColorType, c.ColorType);
    // tRNS is expected exactly when the GIF had a transparent index.
    EXPECT_EQ(info.Transparency, c.Transparent >= 0);
    const TPillowPng pillow = PillowView(png);
    // A 1-bit grey PNG opens in Pillow's mode 1. Palette output opens in mode P, whose pixels are
    // indices, hence the size check that follows.
    EXPECT_EQ(pillow.Mode, c.ColorType == 0 ? "1" : "P");
    if (c.ColorType == 3) {
      ASSERT_EQ(pillow.Pixels.size(), std::size_t(W * H));
    }
    for (Integer y = 0; y < H; ++y)
      for (Integer x = 0; x < W; ++x) {
        const Integer index = !c.OneColour && Second(x, y);
        const std::array<Byte, 3>& colour = c.Colours[std::size_t(index)];
        // A pixel is transparent when its GIF index is the transparent one. Its colour is then not
        // compared, only its alpha of 0.
        const bool clear = index == c.Transparent;
        const Byte* got = decoded.Pixel(x, y);
        ASSERT_EQ(got[3], clear ? 0 : 255) << x << "," << y;
        if (!clear) {
          ASSERT_EQ(TRGBA({got[0], got[1], got[2], 255}), TRGBA({colour[0], colour[1], colour[2], 255}));
        }
        // Grey output has no palette or index to check in Pillow.
        if (c.ColorType == 0) continue;
        // Pillow's palette index of the pixel, and the entry it names transparent.
        const Byte p = pillow.Pixels[std::size_t(y * W + x)];
        ASSERT_LT(std::size_t(p) * 3 + 2, pillow.Palette.size());
        // Pillow reports one transparent index as a string. It must name this pixel's entry
        // exactly when the pixel is hidden.
        EXPECT_EQ(pillow.Transparency == std::to_string(p), clear) << x << "," << y;
        if (!clear) {
          const Byte* entry = &pillow.Palette[std::size_t(p) * 3];
          ASSERT_EQ(TRGBA({entry[0], entry[1], entry[2], 255}), TRGBA({colour[0], colour[1], colour[2], 255}));
        }
      }
  }
}

// A 16 x 16 picture at one bit a pixel with a mask keeps the mask: the palette of two entries
// with tRNS where the mask hides exactly the pixels of one bit value, a 2-bit palette with a
// clear entry for each bit value it hides where it hides others, grey with alpha (black and
// white) or RGB with alpha (two other colours) where it holds values between 0 and 255.
// libpng and Pillow read every pixel's colour and the mask's value as its alpha.
TEST(PngWriterDetails, OneBitPicturesKeepTheirMask) {
  InitializeEngine();
  constexpr Integer S = 16;
  // Alternates set and clear bits. On 16 x 16 each value takes 128 pixels, half of them in the top
  // 8 rows.
  const auto checker = [](Integer x, Integer y) { return (x + y) % 2 == 1; };
  const auto bits = [&] {
    auto b = std::make_unique<TMXORVBitmap>(S, S, ie1g);
    for (Integer y = 0; y < S; ++y)
      for (Integer x = 0; x < S; ++x) SetBit(b->Scanline(y), Cardinal(x), checker(x, y));
    return b;
  };
  const auto colours = [&](TRGB Set, TRGB Clear) {
    auto b = std::make_unique<TMXORVBitmap>(S, S, ie24RGB);
    for (Integer y = 0; y < S; ++y)
      for (Integer x = 0; x < S; ++x) b->SetPixelRGB(x, y, checker(x, y) ? Set : Clear);
    return b;
  };
  const TRGB red = MakeRGB(200, 0, 0), blue = MakeRGB(0, 0, 255);
  // PaletteEntries is how many RGB triples Pillow's palette holds, 0 when the output has no
  // palette. The ramp alpha x * 16 + y goes from 0 at (0, 0) to 255 at (15, 15), so each value
  // appears once.
  const struct {
    const char* Name;
    std::function<std::unique_ptr<TMXORVBitmap>()> Picture;
    std::function<Byte(Integer, Integer)> Alpha;
    int BitDepth, ColorType, PaletteEntries;
  } cases[] = {
      // The top half, black and white pixels alike: the icon of 128 hidden pixels.
      {"the top half hidden", bits, [](Integer, Integer y) { return Byte(y < 8 ? 0 : 255); }, 2, 3, 4},
      {"black pixels hidden in the top half", bits,
       [&](Integer x, Integer y) { return Byte(y < 8 && !checker(x, y) ? 0 : 255); }, 2, 3, 3},
      {"every white pixel hidden", bits, [&](Integer x, Integer y) { return Byte(checker(x, y) ? 0 : 255); }, 1, 3, 2},
      {"two colours, the top half hidden", [&] { return colours(red, blue); },
       [](Integer, Integer y) { return Byte(y < 8 ? 0 : 255); }, 2, 3, 4},
      {"one colour, the top half hidden", [&] { return colours(red, red); },
       [](Integer, Integer y) { return Byte(y < 8 ? 0 : 255); }, 2, 3, 3},
      {"black and white, half transparent", bits, [](Integer x, Integer y) { return Byte(x * 16 + y); }, 8, 4, 0},
      {"two colours, half transparent", [&] { return colours(red, blue); },
       [](Integer x, Integer y) { return Byte(x * 16 + y); }, 8, 6, 0},
      {"nothing hidden", bits, [](Integer, Integer) { return Byte(255); }, 1, 0, 0},
  };
  for (const auto& c : cases) {
    for (const bool interlaced : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.Name << (interlaced ? ", interlaced" : ""));
      auto picture = c.Picture();
      // An 8-bit mask built from the case's Alpha, so the same function gives the expected alpha
      // below.
      TMXORVMask mask;
      mask.Allocate(S, S, 8);
      for (Integer y = 0; y < S; ++y)
        for (Integer x = 0; x < S; ++x) mask.SetPixel(x, y, c.Alpha(x, y));
      mask.SetFull(false);
      TIOParamsVals params(nullptr);
      params.SamplesPerPixel = 1;
      params.BitsPerSample = 1;
      params.PngInterlaced = interlaced;
      const std::vector<Byte> png = Save(*picture, params, &mask);
      const TPngcheck check = Pngcheck(png);
      EXPECT_TRUE(check.Passed) << check.Report;
      TRefPngInfo info;
      const TRefImage decoded = LibpngDecode(png, &info);
      ASSERT_EQ(decoded.Width, S);
      EXPECT_EQ(info.BitDepth, c.BitDepth);
      EXPECT_EQ(info.ColorType, c.ColorType);
      // Palette bytes divided by 3 gives the entry count. For example, 4 entries is 12 bytes.
      EXPECT_EQ(PillowView(png).Palette.size(), std::size_t(c.PaletteEntries) * 3);
      TempDir dir;
      WriteFileBytes(dir.File("a.png"), png);
      // Pillow's full RGBA decode needs a file, so the bytes go to a temporary folder first.
      const TRefImage pillow = PillowPicture(dir.File("a.png")).Image;
      ASSERT_EQ(pillow.Width, S);
      for (Integer y = 0; y < S; ++y)
        for (Integer x = 0; x < S; ++x) {
          const TRGB colour = picture->GetPixelAsRGB(x, y);
          // Every pixel, hidden or not, must keep its own colour and take the mask value as alpha.
          // A hidden pixel's colour is compared too.
          const TRGBA want{colour.r, colour.g, colour.b, c.Alpha(x, y)};
          const Byte *got = decoded.Pixel(x, y), *seen = pillow.Pixel(x, y);
          ASSERT_EQ(TRGBA({got[0], got[1], got[2], got[3]}), want) << "libpng " << x << "," << y;
          ASSERT_EQ(TRGBA({seen[0], seen[1], seen[2], seen[3]}), want) << "Pillow " << x << "," << y;
        }
    }
  }
}

// A GIF of 255 colours and a transparent index of another colour loads with one sample of
// eight bits; the component's PNG save gives the transparent pixels entry 0 and every visible
// pixel its own colour, as Pillow decodes the GIF: the hidden colour takes no room from them.
TEST(PngWriterDetails, TransparentPixelsTakeNoColourFromTheVisibleOnes) {
  InitializeEngine();
  TGifRecipe recipe;
  recipe.Width = 32;
  recipe.Height = 16;
  // Entry i is (i, i x 7 wrapped, 255 - i). The first component alone makes entries 0 to 254
  // distinct.
  for (int i = 0; i < 255; ++i) recipe.Global.push_back({Byte(i), Byte(i * 7), Byte(255 - i)});
  // Entry 255, the transparent index, is a green of its own, so it is a 256th colour the picture
  // could otherwise have to fit.
  recipe.Global.push_back({0, 255, 0});
  TGifFrameRecipe frame;
  frame.Width = recipe.Width;
  frame.Height = recipe.Height;
  frame.Transparent = 255;
  // Index i x 5 modulo 256 over 512 pixels. It reaches 255 only at i = 51 (255) and i = 307 (1535
  // - 1280), which are the two hidden pixels expected below.
  for (int i = 0; i < frame.Width * frame.Height; ++i) frame.Indices.push_back(Byte(i * 5 % 256));
  recipe.Frames = {frame};
  TempDir dir;
  const std::string gifPath = dir.File("a.gif"), pngPath = dir.File("a.png");
  WriteFileBytes(gifPath, BuildGif(recipe).Bytes);
  TMxOrvkCoreMK io(nullptr);
  io.LoadFromFileGIF(gifPath);
  ASSERT_EQ(io.Aborting(), 0);
  ASSERT_EQ(io.Params().SamplesPerPixel, 1);
  ASSERT_EQ(io.Params().BitsPerSample, 8);
  io.SaveToFilePNG(pngPath);
  ASSERT_EQ(io.Aborting(), 0);

  // Both files are decoded by Pillow to RGBA, so the PNG is judged against Pillow's own reading of
  // the GIF.
  const TRefImage gif = PillowPicture(gifPath).Image, png = PillowPicture(pngPath).Image;
  ASSERT_EQ(png.Pixels.size(), gif.Pixels.size());
  int moved = 0, hidden = 0;
  for (int y = 0; y < gif.Height; ++y)
    for (int x = 0; x < gif.Width; ++x) {
      const Byte *g = gif.Pixel(x, y), *p = png.Pixel(x, y);
      // Alpha must match at every pixel. The colour of hidden pixels is not compared.
      ASSERT_EQ(p[3], g[3]) << x << "," << y;
      if (g[3] == 0) ++hidden;
      else if (!std::equal(g, g + 3, p)) ++moved;
    }
  EXPECT_EQ(hidden, 2);
  EXPECT_EQ(moved, 0);
}

TEST(PngWriterDetails, ResolutionOnlyWhenBothValuesArePositive) {
  InitializeEngine();
  const struct {
    Integer DpiX, DpiY;
    Integer PillowX, PillowY;  // 0: no pHYs
  } cases[] = {{300, 300, 300, 300}, {72, 150, 72, 150}, {0, 300, 0, 0}, {300, 0, 0, 0}, {-5, -5, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.DpiX << " x " << c.DpiY);
    auto picture = Colour();
    TIOParamsVals params(nullptr);
    params.DpiX = c.DpiX;
    params.DpiY = c.DpiY;
    const std::vector<Byte> png = Save(*picture, params);
    const TPillowPng pillow = PillowView(png);
    EXPECT_EQ(pillow.DpiX, c.PillowX);
    EXPECT_EQ(pillow.DpiY, c.PillowY);
    // 300 DPI is 11811 pixels per metre.
    const Byte ppm300[4] = {0, 0, 0x2E, 0x23};
    // Searches the whole file for those four bytes; only the 300 x 300 case should hold them.
    const bool has300 = std::search(png.begin(), png.end(), ppm300, ppm300 + 4) != png.end();
    EXPECT_EQ(has300, c.DpiX == 300 && c.DpiY == 300);
  }
}

// pngcheck's pixels per metre of the pHYs chunk, "XxY"; empty without one.
std::string PngcheckResolution(const TPngcheck& Check) {
  // Finds the pHYs entry in pngcheck's report text. The value runs from the next ": " to "
  // pixels/meter".
  const std::size_t chunk = Check.Report.find("chunk pHYs");
  if (chunk == std::string::npos) return {};
  const std::size_t start = Check.Report.find(": ", chunk) + 2;
  return Check.Report.substr(start, Check.Report.find(" pixels/meter", start) - start);
}

// Resolutions as high as PNG holds come back from a load and a save as they were; higher ones
// are written as PNG's highest value, 2^31 - 1.
TEST(PngWriterDetails, AResolutionAsHighAsPngHoldsIsSavedAgainAndHigherOnesAreClamped) {
  InitializeEngine();
  // Pixels per metre for the source file: the 300 DPI value, a large one, and PNG's highest. Each
  // must come back unchanged from a load and a save.
  for (const std::uint32_t ppm : {11811u, 1000000000u, 2147483647u}) {
    SCOPED_TRACE(ppm);
    TPngRecipe recipe;
    recipe.Width = 2;
    recipe.Height = 2;
    recipe.Rows.assign(12, 90);
    recipe.PixelsPerMeter = ppm;
    // A reference encoder writes the source PNG with the given pHYs, so the component's loader
    // reads a value no DPI round trip produced.
    const std::vector<Byte> source = RefEncodePng(recipe);
    TMxOrvkCoreMK io(nullptr);
    TMXORVMemStream in(source.data(), Int64(source.size()));
    io.LoadFromStreamPNG(in);
    ASSERT_EQ(io.Aborting(), 0);
    TMemoryStream out;
    io.SaveToStreamPNG(out);
    ASSERT_EQ(io.Aborting(), 0);
    const TPngcheck check = Pngcheck(std::vector<Byte>(out.Memory(), out.Memory() + out.Size()));
    EXPECT_TRUE(check.Passed) << check.Report;
    EXPECT_EQ(PngcheckResolution(check), std::to_string(ppm) + "x" + std::to_string(ppm));
  }
  const Integer highest = std::numeric_limits<Integer>::max();
  for (const auto& [dpiX, dpiY, want] :
       {std::tuple{highest, 300, "2147483647x11811"}, std::tuple{54546084, highest, "2147483622x2147483647"}}) {
    SCOPED_TRACE(want);
    auto picture = Colour();
    TIOParamsVals params(nullptr);
    params.DpiX = dpiX;
    params.DpiY = dpiY;
    const TPngcheck check = Pngcheck(Save(*picture, params));
    EXPECT_TRUE(check.Passed) << check.Report;
    EXPECT_EQ(PngcheckResolution(check), want);
  }
}

TEST(PngWriterDetails, TextsAsTextOrInternationalTextAndKeywordsThatLibpngTakes) {
  InitializeEngine();
  auto picture = Colour();
  TIOParamsVals params(nullptr);
  // A keyword of 100 characters; PNG keywords hold 1 to 79 bytes, so it comes back cut to 79.
  const std::string longKey(100, 'k');
  // Keys and values pair by position. The empty key and the all-blank one are dropped with their
  // values, and the UTF-8 keyword comes back as a Latin-1 one.
  for (const char* key : {"Title", "", "   ", "Caf\xc3\xa9", "Price", "Extra"}) params.PngTextKeys.Add(key);
  params.PngTextKeys.Add(longKey);
  for (const char* value : {"A picture", "dropped", "dropped too", "cr\xc3\xa8me", "5 \xe2\x82\xac", "", "long"})
    params.PngTextValues.Add(value);
  // A value with no key at its position; it appears nowhere in the output.
  params.PngTextValues.Add("one more value than keys");
  const std::vector<Byte> png = Save(*picture, params);
  const TPngcheck check = Pngcheck(png);
  EXPECT_TRUE(check.Passed) << check.Report;
  const TPillowPng pillow = PillowView(png);
  // Pillow's texts in file order. The blank-key pairs and the unpaired value are absent.
  const std::vector<std::pair<std::string, std::string>> want = {
      {"Title", "A picture"},
      {"Caf\xe9", "cr\xc3\xa8me"},   // a Latin-1 keyword; the value as tEXt
      {"Price", "5 \xe2\x82\xac"},   // the euro sign only in iTXt
      {"Extra", ""},
      {std::string(79, 'k'), "long"},
  };
  EXPECT_EQ(pillow.Texts, want);
  // Counts every place the chunk's four-letter type occurs in the file's bytes, not only at chunk
  // starts.
  const auto count = [&png](const char* Chunk) {
    Integer n = 0;
    for (auto it = png.begin(); (it = std::search(it, png.end(), Chunk, Chunk + 4)) != png.end(); ++it) ++n;
    return n;
  };
  // Title, Café, Extra and the long key are written as tEXt; only Price, which holds the euro
  // sign, is written as iTXt.
  EXPECT_EQ(count("tEXt"), 4);
  EXPECT_EQ(count("iTXt"), 1);
}

TEST(PngWriterDetails, FailuresAbortOrRaise) {
  InitializeEngine();
  // A stream that takes only part of the file: aborting, no exception.
  class TShortStream : public TMemoryStream {
   public:
    Int64 Write(const void* Buffer, Int64 Count) override {
      // Accepts writes only until the stream holds 100 bytes. After that it takes 0 bytes, because
      // the clamp keeps the count between 0 and Count.
      return TMemoryStream::Write(Buffer, std::clamp<Int64>(100 - Size(), 0, Count));
    }
  } shortStream;
  // A 300 x 200 noise picture is far larger than 100 bytes, so the write falls short during the
  // save.
  auto picture = NoisePicture(300, 200, ie24RGB);
  TIOParamsVals params(nullptr);
  TAbortingByte aborting{0};
  TMXORVProgressRec progress;
  progress.Aborting = &aborting;
  EXPECT_NO_THROW(SavePng(shortStream, *picture, params, nullptr, progress));
  // A short write is reported through the abort flag, set to 1, and not as an exception.
  EXPECT_EQ(aborting, 1);
  // An empty picture is refused by libpng.
  TMXORVBitmap empty;
  try {
    // A default-constructed bitmap has nothing to encode; the error from libpng reaches the caller
    // as EInvalidGraphic.
    Save(empty, params);
    FAIL() << "no exception";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "Error on creating PNG");
  }
}

TEST(PngWriterDetails, TheComponentSavesTheAlphaChannelAndReplacesFilesOnlyOnSuccess) {
  InitializeEngine();
  TempDir dir;
  const std::string file = dir.File("kept.png");
  // A file that already exists. A failed save must leave its three bytes in place.
  WriteFileBytes(file, {'o', 'l', 'd'});
  TMxOrvkCoreMK io(nullptr);
  int finished = 0;
  // Counts the finish events; every save below raises one, whether it fails or succeeds.
  io.OnFinishWork = [&](TObject*) { ++finished; };
  io.Params().SamplesPerPixel = 3;
  // Nothing to write: libpng's error leaves the old file and no temporary one.
  EXPECT_THROW(io.SaveToFile(file), EInvalidGraphic);
  EXPECT_EQ(io.Aborting(), 1);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(ReadFileBytes(file), (std::vector<Byte>{'o', 'l', 'd'}));
  // One file in the folder means no temporary file was left behind by the failed save.
  EXPECT_EQ(ListFolder(dir.Path()).size(), 1u);

  // An alpha channel that is all 255 gives plain RGB; one that is not gives RGB and alpha.
  io.Bitmap()->Assign(Colour().get());
  // SetAlphaFull(false) is called with the alpha values left as they are; the save must still come
  // out as plain RGB.
  io.Bitmap()->GetAlphaChannel()->SetAlphaFull(false);
  io.SaveToFile(file);
  EXPECT_EQ(io.Aborting(), 0);
  // The file type recorded after a save to a .png path is 8; SaveToStream below asks for the same
  // type by number.
  EXPECT_EQ(io.Params().FileType, 8);
  EXPECT_EQ(ListFolder(dir.Path()).size(), 1u);
  EXPECT_EQ(PillowView(ReadFileBytes(file)).Mode, "RGB");
  // A single alpha value of 17 is enough for the save to write RGB and alpha; its neighbour stays
  // 255.
  io.Bitmap()->SetAlpha(3, 4, 17);
  TMemoryStream stream;
  io.SaveToStream(stream, 8);
  EXPECT_EQ(io.Aborting(), 0);
  const TRefImage decoded = LibpngDecode(std::vector<Byte>(stream.Memory(), stream.Memory() + stream.Size()));
  EXPECT_EQ(decoded.Pixel(3, 4)[3], 17);
  EXPECT_EQ(decoded.Pixel(2, 4)[3], 255);
  // Three saves so far: the failed one and two that succeeded.
  EXPECT_EQ(finished, 3);
}

}  // namespace
