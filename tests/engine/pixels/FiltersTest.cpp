// The built-in filters and the 3 x 3 convolution against a plain reference, the soft shadow of
// an alpha channel and histogram matching.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/EngineStartup.h"
#include "engine/pixels/Filters.h"
#include "engine/pixels/GaussianBlur.h"
#include "engine/processing/ProcessingInit.h"
#include "tests/engine/support/PictureSupport.h"
#include "tests/support/TestSupport.h"

namespace {

class FiltersTest : public ::testing::Test {
 protected:
  // Each test starts from InitializeEngine, so every test sees the same start-up state, including
  // the preset list and names it reads.
  void SetUp() override { InitializeEngine(); }
};

// numpy-free reference: edge pixels repeat, abs(sum) // divisor, clamped; every built-in preset.
std::vector<Byte> PythonConvolve(TMXORVBitmap& Source, const TMXORVFilterPreset& P, Integer X1, Integer Y1,
                                 Integer X2, Integer Y2) {
  // Builds the expected result outside the engine: writes the source bytes to in.raw, writes a
  // Python script that convolves them as W bytes per row, runs it, and returns the bytes of
  // out.raw. Pixels outside the rectangle are copied through unchanged.
  TempDir dir;
  const std::vector<Byte> in = PixelBytes(Source);
  std::ofstream(dir.File("in.raw"), std::ios::binary).write(reinterpret_cast<const char*>(in.data()), std::streamsize(in.size()));
  std::ofstream py(dir.File("c.py"));
  // The rectangle is clamped to 0..W and 0..H with X2 and Y2 exclusive. Neighbours past an edge
  // repeat the edge pixel. A divisor of 0 becomes 1, and a negative one writes 0. For example,
  // weights all 1 with divisor 9 over a uniform 77 give 693 / 9 = 77.
  py << "import sys\nW, H = " << Source.Width() << ", " << Source.Height() << "\n"
     << "x1, y1, x2, y2 = " << X1 << ", " << Y1 << ", " << X2 << ", " << Y2 << "\n"
     << "k = [";
  for (Integer i = 0; i < 9; ++i) py << P.Weights[i] << ",";
  py << "]\nd = " << P.Divisor << " or 1\n"
     << "p = open(sys.argv[1], 'rb').read()\nout = bytearray(p)\n"
     << "c = lambda v, lo, hi: max(lo, min(hi, v))\n"
     << "for y in range(max(y1, 0), min(y2, H)):\n"
     << "  for x in range(max(x1, 0), min(x2, W)):\n"
     << "    s = 0\n"
     << "    for j in range(3):\n"
     << "      for i in range(3):\n"
     << "        s += k[j * 3 + i] * p[c(y + j - 1, 0, H - 1) * W + c(x + i - 1, 0, W - 1)]\n"
     << "    out[y * W + x] = c(int(abs(s) / d) if d > 0 else 0, 0, 255)\n"
     << "open(sys.argv[2], 'wb').write(out)\n";
  py.close();
  RunPython(dir.File("c.py"), {dir.File("in.raw"), dir.File("out.raw")});
  std::ifstream out(dir.File("out.raw"), std::ios::binary);
  // Reads the whole output file, one byte per pixel, in the same order as the input.
  return std::vector<Byte>(std::istreambuf_iterator<char>(out), {});
}

}  // namespace

TEST_F(FiltersTest, NineBuiltInPresetsInOrder) {
  ASSERT_EQ(FilterPresetList.size(), 9u);
  EXPECT_EQ(FilterPresetNames, (std::vector<std::string>{"None", "Blur", "Edges", "Emboss", "High Pass 1",
                                                          "High Pass 2", "High Pass 3", "Low Pass 1", "Low Pass 2"}));
  // Index 3 is Emboss and index 8 is Low Pass 2, by the order of the names checked above.
  EXPECT_EQ(FilterPresetList[3].Weights[3], -1);
  EXPECT_EQ(FilterPresetList[3].Weights[4], 1);
  EXPECT_EQ(FilterPresetList[8].Divisor, 16);
  // Starting up again must rebuild the list rather than append to it, so the size stays 9.
  InitializeProcessing();  // a second start-up builds the same list
  EXPECT_EQ(FilterPresetList.size(), 9u);
  EXPECT_NE(RawClipboardFormat(), 0u);
}

TEST_F(FiltersTest, EveryPresetMatchesThePlainReference) {
  auto src = NoisePicture(13, 9, ie8g, 21);
  for (std::size_t i = 0; i < FilterPresetList.size(); ++i) {
    TMXORVBitmap b;
    b.Assign(src.get());
    // The rectangle 2,1 to 11,9 leaves columns 0, 1, 11 and 12 and row 0 untouched. Its last row,
    // 8, lies on the bottom edge, so the repeated-edge rule is exercised there.
    ConvolveGray8(b, FilterPresetList[i], 2, 1, 11, 9);
    EXPECT_EQ(PixelBytes(b), PythonConvolve(*src, FilterPresetList[i], 2, 1, 11, 9)) << FilterPresetNames[i];
  }
}

TEST_F(FiltersTest, RectangleIsClampedAndUniformEdgesGiveZero) {
  auto src = NoisePicture(10, 6, ie8g, 5);
  TMXORVBitmap b;
  b.Assign(src.get());
  // A rectangle reaching far outside is clamped to the whole 10 x 6 picture, so the reference is
  // given the clamped rectangle directly.
  ConvolveGray8(b, FilterPresetList[1], -5, -3, 400, 300);
  EXPECT_EQ(PixelBytes(b), PythonConvolve(*src, FilterPresetList[1], 0, 0, 10, 6));
  TMXORVBitmap u(8, 8, ie8g);
  u.Fill(77);
  // Edges over a uniform picture must give 0 everywhere, with no pixel at the border treated
  // differently.
  ConvolveGray8(u, FilterPresetList[2], 0, 0, 8, 8);
  EXPECT_EQ(PixelBytes(u), std::vector<Byte>(64, 0));
  TMXORVBitmap rgb(4, 4, ie24RGB);  // other formats: unchanged
  rgb.Fill(0x102030);
  ConvolveGray8(rgb, FilterPresetList[2], 0, 0, 4, 4);
  // Fill's 0x102030 reads back with 0x30 as red, so an unchanged pixel is expected as
  // MakeRGB(0x30, 0x20, 0x10).
  EXPECT_EQ(rgb.GetPixelRGB(1, 1), MakeRGB(0x30, 0x20, 0x10));
}

TEST_F(FiltersTest, GaussianKernelWeightsAndEffectiveRadius) {
  TGaussianKernel k;
  BuildGaussianKernel(k, 1);
  EXPECT_EQ(k.Radius, 4);
  const Integer expected[] = {9, 290, 3538, 15858, 26145, 15858, 3538, 290, 9};
  for (Integer d = -4; d <= 4; ++d) EXPECT_EQ(k.At(d), expected[d + 4]) << d;
  BuildGaussianKernel(k, 2.5);
  // A wider sigma widens the kernel: sigma 1 gives 9 weights, from -4 to 4, and sigma 2.5 gives a
  // radius of 11.
  EXPECT_EQ(k.Radius, 11);
}

TEST_F(FiltersTest, FeatherAlphaGaussianMovesTheShadow) {
  TMXORVBitmap b(30, 30, ie24RGB);
  b.Fill(0xFFFFFF);
  TMXORVBitmap& alpha = *b.GetAlphaChannel();
  alpha.Fill(0);
  alpha.FillRect(10, 10, 14, 14, 255);
  // The margin returned for these arguments is 13, written as 2 * 3 + 7.
  const Integer margin = FeatherAlpha(b, 3, 2, 1.5, 10, 10, 14, 14);
  EXPECT_EQ(margin, 2 * 3 + 7);
  EXPECT_EQ(b.GetAlpha(12, 12), 255);  // the object keeps its alpha
  // The shadow lies down and to the right: more below-right than above-left of the object.
  EXPECT_GT(b.GetAlpha(17, 16), b.GetAlpha(8, 8));
  EXPECT_GT(b.GetAlpha(17, 16), 0);
  // Wherever the shadow adds alpha, the colour is replaced with black.
  EXPECT_EQ(b.GetPixelRGB(17, 16), MakeRGB(0, 0, 0));
}

TEST_F(FiltersTest, FeatherAlphaBlackensTheShadowAndKeepsTheObject) {
  TMXORVBitmap b(20, 20, ie24RGB);
  b.Fill(0xFFFFFF);
  TMXORVBitmap& alpha = *b.GetAlphaChannel();
  alpha.Fill(0);
  alpha.FillRect(8, 8, 11, 11, 255);
  const Integer margin = FeatherAlpha(b, 0, 0, 0, 8, 8, 11, 11);
  EXPECT_EQ(margin, 10);
  for (Integer y = 8; y <= 11; ++y)
    for (Integer x = 8; x <= 11; ++x) EXPECT_EQ(b.GetAlpha(x, y), 255);
  // Next to the object: the box blur of a 3 x 3 block with three opaque pixels.
  EXPECT_EQ(b.GetAlpha(7, 9), 255 * 3 / 9);
  EXPECT_EQ(b.GetPixelRGB(7, 9), MakeRGB(0, 0, 0));
  // Far from the object, both the alpha (0) and the white colour stay as they were.
  EXPECT_EQ(b.GetAlpha(2, 2), 0);
  EXPECT_EQ(b.GetPixelRGB(2, 2), MakeRGB(255, 255, 255));
}

TEST_F(FiltersTest, MatchingAPictureToItselfChangesLittle) {
  auto b = SmoothPicture(40, 30, ie24RGB);
  auto ref = SmoothPicture(40, 30, ie24RGB);
  // The first argument is the reference and the second is rewritten to match it. Here the two
  // pictures are built alike.
  MatchHistogram(*ref, *b);
  // Only the sparse dark tail, whose equalised levels truncate to 0, moves far.
  const TDifference d = Difference(PixelBytes(*b), PixelBytes(*ref));
  EXPECT_LT(d.mean, 0.5);
  // A dark picture matched to a bright one becomes bright.
  auto dark = PictureOf(4, 1, ie24RGB, {10, 10, 10, 20, 20, 20, 30, 30, 30, 40, 40, 40});
  auto bright = PictureOf(4, 1, ie24RGB, {200, 200, 200, 210, 210, 210, 220, 220, 220, 230, 230, 230});
  // A 4 x 1 dark picture is pulled toward the reference's levels of 200 to 230, so its first pixel
  // is expected at 190 or more.
  MatchHistogram(*bright, *dark);
  EXPECT_GE(dark->GetPixelRGB(0, 0).r, 190);
  Integer none[256] = {};
  // An empty reference histogram with a count of 0 must simply return; the test only needs the
  // call to come back.
  MatchChannelHistogram(*dark, 0, none, 0);  // no reference pixels: nothing
}
