// The merged image's transparency: which channel after the colours is transparency (only the
// one the file marks so), and its colours un-blended from the white they were stored over;
// checked against psd-tools' composite of the same files.
#include <algorithm>
#include <cmath>

#include "engine/EngineStartup.h"
#include "engine/io/CoreMK.h"
#include "tests/engine/formats/FormatReferences.h"
#include "tests/engine/formats/PsdTestSupport.h"
#include "tests/engine/support/PictureSupport.h"

namespace {

constexpr Integer W = 12, H = 9;

unsigned ColourAt(Integer c, Integer x, Integer y) { return Sample8(c, x, y); }
unsigned AlphaAt(Integer x, Integer y) { return unsigned(x * 21 + y * 3) % 256; }
TPsdTestDoc BlendedDocument() { return PsdBlendedDocument(W, H, ColourAt, AlphaAt); }

// RGBA bytes of what the IO component loads, as psd-tools' topil() gives them.
std::vector<Byte> LoadedRgba(const std::vector<Byte>& Psd, bool& Alpha) {
  TPsdComponentLoad load(Psd);
  EXPECT_EQ(load.Io.Aborting(), 0);
  TMXORVBitmap& b = load.Image();
  Alpha = b.HasAlphaChannel();
  std::vector<Byte> out;
  for (Integer y = 0; y < b.Height(); ++y)
    for (Integer x = 0; x < b.Width(); ++x) {
      const TRGB c = b.GetPixelAsRGB(x, y);
      out.insert(out.end(), {c.r, c.g, c.b});
      if (Alpha) out.push_back(b.GetAlpha(x, y));
    }
  return out;
}

class PsdTransparency : public ::testing::Test {
 protected:
  void SetUp() override { InitializeEngine(); }
};

TEST_F(PsdTransparency, AMergedImageStoredOverWhiteShowsItsOwnColours) {
  const std::vector<Byte> psd = BuildPsd(BlendedDocument()).Bytes;
  bool alpha = false;
  const std::vector<Byte> ours = LoadedRgba(psd, alpha);
  ASSERT_TRUE(alpha);
  const TPsdToolsView tools = PsdToolsViewOf(psd);
  ASSERT_EQ(tools.Merged.Mode, "RGBA");
  EXPECT_LE(Difference(ours, tools.Merged.Pixels).largest, 1);
  // Where the layer is nearly opaque its own colours come back.
  for (Integer y = 0; y < H; ++y)
    for (Integer x = 0; x < W; ++x)
      if (AlphaAt(x, y) > 200) {
        ASSERT_LE(std::abs(int(ours[std::size_t(y * W + x) * 4]) - int(ColourAt(0, x, y))), 1) << x << "," << y;
      }
}

TEST_F(PsdTransparency, UnblendingForEveryModeAndDepth) {
  // Grey, CMYK (255 is no ink) and the 16-bit modes, which psd-tools leaves blended: each
  // stored sample m with alpha a (at the file's full depth) comes back as (m - white x (1 - a))
  // / a within 1. 16-bit CMYK keeps its high bytes, and is un-blended from them.
  const struct {
    const char* Name;
    Word Mode, Depth, Colors;
  } cases[] = {{"grey 8", 1, 8, 1}, {"grey 16", 1, 16, 1}, {"RGB 16", 3, 16, 3}, {"CMYK 8", 4, 8, 4}, {"CMYK 16", 4, 16, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const bool wide = c.Depth == 16;
    const unsigned white = wide ? 65535 : 255;
    const auto colour = [&](Integer ch, Integer x, Integer y) { return wide ? Sample16(ch, x, y) : Sample8(ch, x, y); };
    // 16-bit alpha uses its low byte too.
    const auto alpha = [&](Integer x, Integer y) {
      const unsigned a = AlphaAt(x, y);
      return wide ? a * 257 + (a < 255 ? unsigned(x % 2) : 0) : a;
    };
    const auto stored = [&](Integer ch, Integer x, Integer y) { return PsdOverWhite(colour(ch, x, y), alpha(x, y), white); };
    TPsdTestDoc d;
    d.Mode = c.Mode;
    d.Depth = c.Depth;
    d.Channels = Word(c.Colors + 1);
    d.Width = W;
    d.Height = H;
    d.Resources = {{1053, "", {0, 0, 0, 0}}};
    for (Integer ch = 0; ch < c.Colors; ++ch)
      d.Planes.push_back(PsdPlane(W, H, c.Depth, [&](Integer x, Integer y) { return stored(ch, x, y); }));
    d.Planes.push_back(PsdPlane(W, H, c.Depth, alpha));
    TPsdLoad load;
    load.Run(BuildPsd(d).Bytes);
    ASSERT_EQ(load.Aborting, 0);
    ASSERT_TRUE(load.Bitmap.HasAlphaChannel());
    const bool highBytes = c.Mode == 4 && wide;
    const double top = highBytes ? 255 : white;
    for (Integer y = 0; y < H; ++y)
      for (Integer x = 0; x < W; ++x) {
        ASSERT_EQ(load.Bitmap.GetAlpha(x, y), Byte(alpha(x, y) >> (wide ? 8 : 0)));
        const double a = alpha(x, y) / double(white);
        for (Integer ch = 0; ch < c.Colors; ++ch) {
          const double m = highBytes ? stored(ch, x, y) >> 8 : stored(ch, x, y);
          const double want = a == 0 ? m : std::clamp((m - top * (1 - a)) / a, 0.0, top);
          const Byte* p = load.Bitmap.Scanline(y);
          const double got = c.Mode == 4                ? p[x * 4 + ch]
                             : wide                     ? reinterpret_cast<const Word*>(p)[x * c.Colors + ch]
                                                        : p[x];
          ASSERT_LE(std::abs(got - want), 0.5 + 1e-9) << x << "," << y;
        }
      }
  }
}

TEST_F(PsdTransparency, TheSingleLayerRuleUnblendsAMergedImageWithoutTransparency) {
  // Three merged channels over white and one half-transparent layer: the layer's transparency
  // becomes the image's, and the merged colours are un-blended with it.
  TPsdTestDoc d = BlendedDocument();
  d.Channels = 3;
  d.Planes.pop_back();
  d.NegativeLayerCount = false;
  const std::vector<Byte> psd = BuildPsd(d).Bytes;
  bool alpha = false;
  const std::vector<Byte> ours = LoadedRgba(psd, alpha);
  ASSERT_TRUE(alpha);
  for (Integer y = 0; y < H; ++y)
    for (Integer x = 0; x < W; ++x) {
      const std::size_t at = std::size_t(y * W + x) * 4;
      ASSERT_EQ(ours[at + 3], AlphaAt(x, y));
      ASSERT_EQ(ours[at], UnblendedFromWhite(PsdOverWhite(ColourAt(0, x, y), AlphaAt(x, y), 255), AlphaAt(x, y)));
    }
}

TEST_F(PsdTransparency, TheExtraChannelIsTransparencyOnlyWhenTheFileSaysSo) {
  std::vector<Byte> mtrn = PsdInfoBlock("Mtrn");
  const struct {
    const char* Name;
    std::vector<TPsdTestResource> Resources;
    std::vector<Byte> GlobalInfo;
    bool Layer;  // one layer, counted negative
    bool Transparency;
    bool PsdToolsAgrees;  // psd-tools takes an unmarked extra channel for transparency
  } cases[] = {
      {"a saved selection", {{1053, "", {0, 0, 0, 5}}}, {}, false, false, true},
      {"nothing says so", {}, {}, false, false, false},
      {"a negative layer count", {}, {}, true, true, true},
      {"alpha identifier 0", {{1053, "", {0, 0, 0, 0}}}, {}, false, true, true},
      {"a merged-transparency block", {}, mtrn, false, true, true},
      {"a merged-transparency block after other blocks", {}, [&] {
         std::vector<Byte> blocks = PsdInfoBlock("Zzzz", {1, 2, 3, 4});
         blocks.insert(blocks.end(), mtrn.begin(), mtrn.end());
         return blocks;
       }(), false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TPsdTestDoc d = BlendedDocument();
    d.Resources = c.Resources;
    d.GlobalInfo = c.GlobalInfo;
    d.NegativeLayerCount = c.Layer;
    if (!c.Layer) d.Layers.clear();
    // A selection of zeros where the picture is half transparent: shown, not hidden.
    if (!c.Transparency) d.Planes[3] = PsdPlane(W, H, 8, [](Integer, Integer) { return 0; });
    const std::vector<Byte> psd = BuildPsd(d).Bytes;
    bool alpha = false;
    const std::vector<Byte> ours = LoadedRgba(psd, alpha);
    EXPECT_EQ(alpha, c.Transparency);
    if (!c.Transparency) {
      // The merged image as stored.
      for (Integer y = 0; y < H; ++y)
        for (Integer x = 0; x < W; ++x) ASSERT_EQ(ours[std::size_t(y * W + x) * 3], d.Planes[0][std::size_t(y * W + x)]);
    }
    if (c.PsdToolsAgrees) {
      const TPsdToolsView tools = PsdToolsViewOf(psd);
      EXPECT_EQ(tools.Merged.Mode, c.Transparency ? "RGBA" : "RGB");
      EXPECT_LE(Difference(ours, tools.Merged.Pixels).largest, 1);
    }
  }
}

TEST_F(PsdTransparency, ASpotColourChannelMakesNoHoles) {
  // CMYK with a fifth channel of spot ink, absent in most pixels: the picture is whole.
  TPsdTestDoc d;
  d.Mode = 4;
  d.Channels = 5;
  d.Width = W;
  d.Height = H;
  d.Resources = {{1053, "", {0, 0, 0, 2}}};
  for (Integer c = 0; c < 4; ++c) d.Planes.push_back(PsdPlane(W, H, 8, [c](Integer x, Integer y) { return Sample8(c, x, y); }));
  d.Planes.push_back(PsdPlane(W, H, 8, [](Integer x, Integer) { return x == 3 ? 255 : 0; }));
  const std::vector<Byte> psd = BuildPsd(d).Bytes;
  TPsdLoad load;
  load.Run(psd);
  ASSERT_EQ(load.Aborting, 0);
  EXPECT_FALSE(load.Bitmap.HasAlphaChannel());
  const TPsdToolsView tools = PsdToolsViewOf(psd);
  ASSERT_EQ(tools.Merged.Mode, "CMYK");
  for (Integer y = 0; y < H; ++y)
    for (Integer x = 0; x < W; ++x)
      for (Integer c = 0; c < 4; ++c)
        ASSERT_EQ(tools.Merged.Pixels[std::size_t(y * W + x) * 4 + std::size_t(c)], 255 - load.Bitmap.Scanline(y)[x * 4 + c]);
}

}  // namespace
