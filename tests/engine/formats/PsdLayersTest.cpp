// PSD layers: records, channels, masks and names read into the layer list, the single-layer
// alpha rule and the copy into a view's layers through the IO component.
#include <iterator>
#include <string>
#include <vector>

#include "engine/EngineStartup.h"
#include "engine/bitmap/ColorSpaces.h"
#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"
#include "tests/engine/formats/FormatReferences.h"
#include "tests/engine/formats/PictureReferences.h"
#include "tests/engine/formats/PsdTestSupport.h"
#include "tests/engine/support/CodecReference.h"
#include "tests/engine/support/IOTestSupport.h"
#include "tests/engine/support/PictureSupport.h"
#include "tests/engine/support/ViewTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// A sample of Depth bits (8 or 16) of channel c at x, y: Sample8 or Sample16.
unsigned Sample(Integer Depth, Integer c, Integer x, Integer y) {
  return Depth == 16 ? Sample16(c, x, y) : Sample8(c, x, y);
}

// An RGB layer of W x H at (Left, Top) whose channel c holds Sample(Depth, c + Seed, x, y), with
// a transparency channel when Alpha, of the byte x * 20 + y (at 16 bits, that byte x 257).
TPsdTestLayer RgbLayer(Integer Left, Integer Top, Integer W, Integer H, Integer Seed, bool Alpha = false,
                       Integer Depth = 8) {
  TPsdTestLayer l;
  l.Left = Left;
  l.Top = Top;
  l.Right = Left + W;
  l.Bottom = Top + H;
  if (Alpha)
    l.Channels.push_back(PsdChannel(-1, W, Depth, PsdPlane(W, H, Depth, [&](Integer x, Integer y) {
                                      return Byte(x * 20 + y) * (Depth == 16 ? 257u : 1u);
                                    })));
  for (Integer c = 0; c < 3; ++c)
    l.Channels.push_back(PsdChannel(SmallInt(c), W, Depth, PsdPlane(W, H, Depth, [&](Integer x, Integer y) {
                                      return Sample(Depth, c + Seed, x, y);
                                    })));
  return l;
}

TPsdTestLayer WithMask(TPsdTestLayer L, Integer Left, Integer Top, Integer W, Integer H, bool RealMask) {
  L.MaskData = PsdMaskData(Top, Left, Top + H, Left + W, RealMask);
  L.Channels.push_back(PsdChannel(-2, W, 8, PsdPlane(W, H, 8, [](Integer x, Integer y) { return 100 + x + y; })));
  return L;
}

TPsdTestDoc RgbDocument(Integer W, Integer H, std::vector<TPsdTestLayer> Layers, Integer Depth = 8) {
  TPsdTestDoc d;
  d.Width = W;
  d.Height = H;
  d.Depth = Word(Depth);
  d.Layers = std::move(Layers);
  for (Integer c = 0; c < 3; ++c)
    d.Planes.push_back(PsdPlane(W, H, Depth, [&](Integer x, Integer y) { return Sample(Depth, c + 40, x, y); }));
  return d;
}

TRGB LayerPixel(TMXORVLayer& L, Integer x, Integer y) {
  return reinterpret_cast<const TRGB*>(L.Bitmap()->Scanline(y))[x];
}

// The green sample of an ie24RGB or ieRGB48 layer at x, y, at the bitmap's depth.
unsigned LayerGreen(TMXORVLayer& L, Integer x, Integer y) {
  if (L.Bitmap()->PixelFormat() == ieRGB48) return reinterpret_cast<const TRGB48*>(L.Bitmap()->Scanline(y))[x].g;
  return LayerPixel(L, x, y).g;
}

class PsdLayers : public ::testing::Test {
 protected:
  void SetUp() override { InitializeEngine(); }
};

TEST_F(PsdLayers, RecordsMasksNamesAndPixelsReachTheList) {
  TPsdTestLayer first = RgbLayer(0, 0, 6, 4, 1, true);
  first.Opacity = 128;
  first.Flags = 2;
  first.Clipping = 1;
  first.Name = "Five5";  // length byte + 5 characters + 2 pad bytes
  TPsdTestLayer second = WithMask(RgbLayer(2, 3, 5, 5, 2), 1, 2, 4, 3, true);  // 36-byte mask data
  second.Name = "\xE9t\xE9";
  second.AdditionalInfo = {'8', 'B', 'I', 'M', 'l', 'u', 'n', 'i', 0, 0, 0, 4, 0, 0, 0, 0};
  TPsdTestLayer third = RgbLayer(4, 1, 3, 2, 3);
  third.Name = "top";
  TPsdLoad load;
  load.Bitmap.Allocate(1, 1, ie8g);
  load.Run(BuildPsd(RgbDocument(10, 8, {first, second, third})).Bytes, true);
  ASSERT_EQ(load.Aborting, 0);
  ASSERT_EQ(load.Layers.size(), 4u);
  TMXORVLayer& a = *load.Layers[0];
  EXPECT_EQ(a.Name, "Five5");
  EXPECT_EQ(a.Transparency, 128);
  EXPECT_FALSE(a.Visible);
  EXPECT_TRUE(a.Cropped);  // clipped, and cut at the document like every layer of it
  EXPECT_EQ(a.Bitmap()->Width(), 6);
  EXPECT_EQ(LayerPixel(a, 5, 3), (TRGB{Byte(Sample8(3, 5, 3)), Byte(Sample8(2, 5, 3)), Byte(Sample8(1, 5, 3))}));
  ASSERT_TRUE(a.Bitmap()->HasAlphaChannel());
  EXPECT_EQ(a.Bitmap()->AlphaChannel()->Scanline(2)[4], 82);

  TMXORVLayer& b = *load.Layers[1];
  EXPECT_EQ(b.Name, "\xC3\xA9t\xC3\xA9");
  EXPECT_TRUE(b.Visible);
  EXPECT_TRUE(b.Cropped);
  EXPECT_EQ(b.PosX, 2);
  EXPECT_EQ(b.PosY, 3);
  EXPECT_EQ(LayerPixel(b, 0, 4), (TRGB{Byte(Sample8(4, 0, 4)), Byte(Sample8(3, 0, 4)), Byte(Sample8(2, 0, 4))}));
  TMXORVLayer& mask = *load.Layers[2];
  EXPECT_TRUE(mask.IsMask);
  EXPECT_FALSE(mask.Visible);
  EXPECT_EQ(mask.PosX, 1);
  EXPECT_EQ(mask.PosY, 2);
  ASSERT_EQ(mask.Bitmap()->PixelFormat(), ie8g);
  EXPECT_EQ(mask.Bitmap()->Width(), 4);
  EXPECT_EQ(mask.Bitmap()->Height(), 3);
  EXPECT_EQ(mask.Bitmap()->Scanline(2)[3], 105);

  TMXORVLayer& c = *load.Layers[3];
  EXPECT_EQ(c.Name, "top");
  EXPECT_EQ(c.PosX, 4);
  EXPECT_EQ(LayerPixel(c, 2, 1), (TRGB{Byte(Sample8(5, 2, 1)), Byte(Sample8(4, 2, 1)), Byte(Sample8(3, 2, 1))}));
  // With the layers taken, the merged image is not read.
  EXPECT_EQ(load.Bitmap.Width(), 1);
}

TEST_F(PsdLayers, BlendModesBecomeTheOperationsThatComputeThem) {
  // Modes without an operation of the same formula (hue, linear burn, dissolve, a group's pass
  // through, an unknown key) are read as normal.
  const struct {
    const char* Key;
    TMXORVRenderOperation Operation;
  } cases[] = {
      {"norm", 0},  {"lddg", 1},  {"diff", 2},  {"mul ", 4}, {"lite", 8}, {"dark", 9},  {"scrn", 11},
      {"smud", 13}, {"over", 14}, {"hLit", 15}, {"sLit", 16}, {"div ", 18}, {"idiv", 19}, {"hue ", 0},
      {"lbrn", 0},  {"diss", 0},  {"pass", 0},  {"MUL ", 0}, {"\0\0\0\0", 0},
  };
  std::vector<TPsdTestLayer> layers;
  for (const auto& c : cases) {
    layers.push_back(RgbLayer(1, 1, 2, 2, 1));
    layers.back().BlendKey = std::string(c.Key, 4);
  }
  TPsdLoad load;
  load.Run(BuildPsd(RgbDocument(4, 4, layers)).Bytes, true);
  ASSERT_EQ(load.Aborting, 0);
  ASSERT_EQ(load.Layers.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(load.Layers[i]->Operation, cases[i].Operation) << cases[i].Key;
}

// A Unicode name block: "8BIMluni", the length Length, the count Count, the units and Pad zeros.
std::vector<Byte> LuniBlock(Cardinal Length, Cardinal Count, const std::vector<Word>& Units, std::size_t Pad = 0) {
  std::vector<Byte> b{'8', 'B', 'I', 'M', 'l', 'u', 'n', 'i'};
  for (Cardinal v : {Length, Count})
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(Byte(v >> shift));
  for (Word u : Units) b.insert(b.end(), {Byte(u >> 8), Byte(u)});
  b.insert(b.end(), Pad, 0);
  return b;
}

// A block of 4 + 2 x units bytes, padded as Photoshop pads it.
std::vector<Byte> Luni(const std::vector<Word>& Units) {
  const std::size_t length = 4 + 2 * Units.size();
  return LuniBlock(Cardinal((length + 3) / 4 * 4), Cardinal(Units.size()), Units, (4 - length % 4) % 4);
}

std::vector<Byte> Joined(std::initializer_list<std::vector<Byte>> Parts) {
  std::vector<Byte> out;
  for (const auto& p : Parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST_F(PsdLayers, TheUnicodeNameIsTakenBeforeThePascalName) {
  // A block that does not hold what it says leaves the Pascal name, and the layer behind reads
  // as ever.
  const std::string pascal = "pascal";
  const struct {
    const char* Name;
    std::vector<Byte> Info;
    std::string Want;
  } cases[] = {
      {"behind another block", Joined({PsdInfoBlock("lyid", {0, 0, 0, 7}), Luni({0x424, 0x43E, 0x43D})}),
       "\xD0\xA4\xD0\xBE\xD0\xBD"},
      {"without padding", LuniBlock(10, 3, {0x424, 0x43E, 0x43D}), "\xD0\xA4\xD0\xBE\xD0\xBD"},
      {"a surrogate pair", Luni({'a', 0xD83D, 0xDE00}), "a\xF0\x9F\x98\x80"},
      {"a lone surrogate", Luni({0xD800, 'x'}), "\xEF\xBF\xBDx"},
      {"an empty name", Luni({}), pascal},
      {"an odd count past its block", LuniBlock(9, 3, {0x424, 0x43E}, 1), pascal},
      {"a count of 2^32 - 1", LuniBlock(8, 0xFFFFFFFF, {0x424, 0x43E}), pascal},
      {"a count of 2^31", LuniBlock(8, 0x80000000, {0x424, 0x43E}), pascal},
      {"a block shorter than a count", LuniBlock(2, 0, {}), pascal},
      {"a length past the extra data", LuniBlock(0x7FFFFFFF, 1, {0x424}), pascal},
      {"a negative length", LuniBlock(0xFFFFFFFF, 1, {0x424}), pascal},
      {"a block without a signature before it", Joined({{'x', 'x', 'x', 'x', 'l', 'y', 'i', 'd', 0, 0, 0, 0}, Luni({0x424})}),
       pascal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TPsdTestLayer named = RgbLayer(0, 0, 3, 2, 1);
    named.Name = pascal;
    named.AdditionalInfo = c.Info;
    TPsdTestLayer next = RgbLayer(1, 1, 2, 2, 7);
    next.Name = "?";
    next.AdditionalInfo = Luni({0x416});
    TPsdLoad load;
    load.Run(BuildPsd(RgbDocument(6, 4, {named, next})).Bytes, true);
    EXPECT_EQ(load.Aborting, 0);
    ASSERT_EQ(load.Layers.size(), 2u);
    EXPECT_EQ(load.Layers[0]->Name, c.Want);
    EXPECT_EQ(LayerPixel(*load.Layers[0], 2, 1).r, Byte(Sample8(1, 2, 1)));
    EXPECT_EQ(load.Layers[1]->Name, "\xD0\x96");
    EXPECT_EQ(LayerPixel(*load.Layers[1], 1, 1).r, Byte(Sample8(7, 1, 1)));
  }
}

TEST_F(PsdLayers, SeveralLayersWithoutAskingReadOnlyTheMergedImage) {
  TPsdLoad load;
  load.Run(BuildPsd(RgbDocument(10, 8, {RgbLayer(0, 0, 4, 4, 1), RgbLayer(1, 1, 4, 4, 2), RgbLayer(2, 2, 3, 3, 3)}))
               .Bytes);
  EXPECT_EQ(load.Aborting, 0);
  EXPECT_TRUE(load.Layers.empty());
  EXPECT_EQ(load.Bitmap.Width(), 10);
  EXPECT_FALSE(load.Bitmap.HasAlphaChannel());
  EXPECT_EQ(load.Bitmap.Scanline(7)[0], Byte(Sample8(42, 0, 7)));
}

TEST_F(PsdLayers, ChannelsItCannotDecodeAreSteppedOverByTheirLength) {
  TPsdTestLayer l = RgbLayer(0, 0, 5, 3, 1);
  // A ZIP-coded first channel and a channel id the reader does not place.
  l.Channels[0].Compression = 3;
  l.Channels.insert(l.Channels.begin() + 1, PsdChannel(-3, 5, 8, std::vector<Byte>(15, 0x77)));
  TPsdTestLayer next = RgbLayer(1, 1, 2, 2, 7);
  TPsdLoad load;
  load.Run(BuildPsd(RgbDocument(6, 4, {l, next})).Bytes, true);
  EXPECT_EQ(load.Aborting, 0);
  ASSERT_EQ(load.Layers.size(), 2u);
  const TRGB p = LayerPixel(*load.Layers[0], 4, 2);
  EXPECT_EQ(p.r, 0);  // the undecoded channel
  EXPECT_EQ(p.g, Byte(Sample8(2, 4, 2)));
  EXPECT_EQ(p.b, Byte(Sample8(3, 4, 2)));
  EXPECT_EQ(LayerPixel(*load.Layers[1], 1, 1).r, Byte(Sample8(7, 1, 1)));
}

TEST_F(PsdLayers, EmptyLayersGoWithTheirMasks) {
  TPsdTestLayer group = WithMask(RgbLayer(0, 0, 0, 0, 1), 0, 0, 3, 3, false);
  TPsdTestLayer adjustment = WithMask(RgbLayer(5, 5, 0, 0, 1), 0, 0, 4, 4, false);  // the top of the stack
  TPsdLoad load;
  load.Run(BuildPsd(RgbDocument(8, 8, {group, RgbLayer(0, 0, 3, 3, 1), adjustment})).Bytes, true);
  EXPECT_EQ(load.Aborting, 0);
  ASSERT_EQ(load.Layers.size(), 1u);
  EXPECT_FALSE(load.Layers[0]->IsMask);
  EXPECT_EQ(load.Layers[0]->Bitmap()->Width(), 3);
}

// 16-bit documents made elsewhere store user masks at 16 bits a sample: the mask holds their high
// bytes, as psd-tools reads it, raw or PackBits, and the layers after it are read. A mask row cut
// short is damage. (Our writer's 8-bit mask rows in 16-bit documents read back as they are:
// PsdWriterLayers.)
TEST_F(PsdLayers, SixteenBitMasksAreReadAsSixteenBitSamples) {
  const auto mask = [](Integer x, Integer y) { return (100u + unsigned(x + 2 * y)) << 8 | unsigned(x * 37 + 5); };
  for (const Word compression : {Word(0), Word(1)})
    for (const bool cut : {false, true}) {
      if (cut && compression == 0) continue;
      SCOPED_TRACE(testing::Message() << (compression ? "PackBits" : "raw") << (cut ? ", row 2 cut short" : ""));
      TPsdTestLayer masked = RgbLayer(0, 0, 5, 4, 1, false, 16);
      masked.MaskData = PsdMaskData(0, 0, 4, 6);
      masked.Channels.push_back(PsdChannel(-2, 6, 16, PsdPlane(6, 4, 16, mask), compression));
      TPsdTestDoc d = RgbDocument(8, 6, {masked, RgbLayer(1, 1, 3, 3, 7, false, 16)}, 16);
      if (cut)
        d.EditPackedRow = [](const std::string& What, std::size_t Row, std::vector<Byte>& P) {
          if (What == "layer 0 channel 3" && Row == 2) P.resize(P.size() - 3);
        };
      const std::vector<Byte> psd = BuildPsd(d).Bytes;
      TPsdLoad load;
      load.Run(psd, true);
      EXPECT_EQ(load.Aborting, cut ? 1 : 0);
      ASSERT_GE(load.Layers.size(), 2u);
      ASSERT_TRUE(load.Layers[1]->IsMask);
      TMXORVBitmap& got = *load.Layers[1]->Bitmap();
      ASSERT_EQ(got.Width(), 6);
      for (Integer y = 0; y < (cut ? 2 : 4); ++y)
        for (Integer x = 0; x < 6; ++x) ASSERT_EQ(got.Scanline(y)[x], Byte(mask(x, y) >> 8)) << x << ", " << y;
      if (cut) continue;
      ASSERT_EQ(load.Layers.size(), 3u);
      EXPECT_EQ(LayerGreen(*load.Layers[2], 1, 1), Sample16(8, 1, 1));
      const TPsdToolsView tools = PsdToolsViewOf(psd);
      ASSERT_TRUE(tools.Layers[0].HasMask);
      EXPECT_EQ(PixelBytes(got), tools.Layers[0].Mask);
    }
}

// Its pixels cannot be decoded: neither the merged image nor a layer is allocated, and a
// picture held before stays as it was.
TEST_F(PsdLayers, AnIndexedDocumentWithoutItsColourTableIsBad) {
  TPsdTestDoc doc;
  doc.Mode = 2;
  doc.Channels = 1;
  doc.Width = doc.Height = 3;
  doc.Planes = {std::vector<Byte>(9, 1)};
  TPsdTestDoc layered = doc;
  TPsdTestLayer l;
  l.Right = l.Bottom = 3;
  l.Channels = {PsdChannel(0, 3, 8, std::vector<Byte>(9, 1))};
  layered.Layers = {l};
  for (const TPsdTestDoc& d : {doc, layered})
    for (const bool layers : {false, true})
      for (const bool held : {false, true}) {
        SCOPED_TRACE(testing::Message() << (d.Layers.empty() ? "no layer" : "a layer") << (layers ? ", layers asked for" : "")
                                        << (held ? ", a picture held" : ""));
        EXPECT_TRUE(LeftAsItWas(BuildPsd(d).Bytes, held, layers));
      }
}

// ---- through the IO component ----

struct TAlphaCase {
  const char* Name;
  Integer Left, Top, W, H;
  bool LayerAlpha;
  bool Full = false;  // the image's alpha channel is known to be all 255
};

TEST_F(PsdLayers, ASingleLayersTransparencyBecomesTheImagesAlphaCutToTheCanvas) {
  const TAlphaCase cases[] = {
      {"inside", 3, 2, 4, 3, true},  {"inside, no transparency", 3, 2, 4, 3, false},
      {"above and left", -2, -1, 5, 4, true},  {"past right and bottom", 7, 5, 6, 6, true},
      {"the whole canvas shifted", 1, 1, 10, 8, true}, {"the whole canvas", 0, 0, 10, 8, true},
      {"the whole canvas, no transparency", 0, 0, 10, 8, false, true},
  };
  for (const TAlphaCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPsdComponentLoad load(BuildPsd(RgbDocument(10, 8, {RgbLayer(c.Left, c.Top, c.W, c.H, 1, c.LayerAlpha)})).Bytes);
    ASSERT_EQ(load.Io.Aborting(), 0);
    TMXORVBitmap& image = load.Image();
    ASSERT_EQ(image.Width(), 10);
    ASSERT_TRUE(image.HasAlphaChannel());
    EXPECT_EQ(image.AlphaChannel()->AlphaFull(), c.Full);
    for (Integer y = 0; y < 8; ++y)
      for (Integer x = 0; x < 10; ++x) {
        const Integer lx = x - c.Left, ly = y - c.Top;
        const bool in = lx >= 0 && ly >= 0 && lx < c.W && ly < c.H;
        const Byte want = !in ? 0 : c.LayerAlpha ? Byte(lx * 20 + ly) : 255;
        ASSERT_EQ(image.AlphaChannel()->Scanline(y)[x], want) << x << "," << y;
        // The merged image, which has no transparency of its own, was stored over white.
        ASSERT_EQ(reinterpret_cast<const TRGB*>(image.Scanline(y))[x].r, UnblendedFromWhite(Sample8(40, x, y), want));
      }
  }
}

TEST_F(PsdLayers, AnIndexedSingleLayersTransparentIndexBecomesTheImagesAlpha) {
  // Index 5 is transparent: the layer's index channel gives the image its transparency, where
  // the layer has no transparency channel.
  TPsdTestDoc d;
  d.Mode = 2;
  d.Channels = 1;
  d.Width = 6;
  d.Height = 5;
  d.ColorModeData.assign(768, 40);
  d.Resources = {{1047, "", {0, 5}}};
  const auto index = [](Integer x, Integer y) { return (x + y) % 3 == 0 ? 5u : unsigned(x + 10 * y); };
  d.Planes = {PsdPlane(6, 5, 8, [](Integer x, Integer) { return unsigned(x); })};
  TPsdTestLayer l;
  l.Left = 1;
  l.Right = 5;
  l.Bottom = 4;
  l.Channels = {PsdChannel(0, 4, 8, PsdPlane(4, 4, 8, index))};
  d.Layers = {l};
  TPsdComponentLoad load(BuildPsd(d).Bytes);
  ASSERT_EQ(load.Io.Aborting(), 0);
  TMXORVBitmap& image = load.Image();
  ASSERT_TRUE(image.HasAlphaChannel());
  for (Integer y = 0; y < 5; ++y)
    for (Integer x = 0; x < 6; ++x) {
      const bool in = x >= 1 && x < 5 && y < 4;
      ASSERT_EQ(image.GetAlpha(x, y), in && index(x - 1, y) != 5 ? 255 : 0) << x << "," << y;
    }
}

TEST_F(PsdLayers, AMaskKeepsTheSingleLayerRuleAway) {
  TPsdComponentLoad load(BuildPsd(RgbDocument(6, 6, {WithMask(RgbLayer(1, 1, 3, 3, 1), 0, 0, 2, 2, false)})).Bytes);
  EXPECT_EQ(load.Io.Aborting(), 0);
  EXPECT_FALSE(load.Image().HasAlphaChannel());
}

TEST_F(PsdLayers, TheComponentSetsTypeNameAndDefaultResolution) {
  TPsdTestDoc doc = RgbDocument(4, 4, {});
  doc.Resources = {{1005, "", {0, 1, 0x80, 0, 0, 1, 0, 1, 0, 1, 0x80, 0, 0, 1, 0, 1}}};  // 1.5 DPI
  const TempDir dir;
  const std::vector<Byte> psd = BuildPsd(doc).Bytes;
  {
    std::unique_ptr<TFileStream> f = std::make_unique<TFileStream>(dir.File("low.psd"), fmCreate);
    f->WriteBuffer(psd.data(), Int64(psd.size()));
  }
  TMxOrvkCoreMK io(nullptr);
  int finished = 0;
  io.OnFinishWork = [&](TObject*) { ++finished; };
  io.LoadFromFile(dir.File("low.psd"));
  EXPECT_EQ(io.Aborting(), 0);
  EXPECT_EQ(io.Params().DpiX, 300);
  EXPECT_EQ(io.Params().DpiY, 300);
  EXPECT_EQ(io.Params().FileType, ioPSD);
  EXPECT_EQ(io.Params().FileName, dir.File("low.psd"));
  EXPECT_EQ(io.Bitmap()->Width(), 4);
  EXPECT_EQ(finished, 1);

  // A header that fails the check: aborting, the picture kept, the finish event all the same.
  std::vector<Byte> bad = psd;
  bad[5] = 2;
  TMXORVMemStream stream(bad.data(), Int64(bad.size()));
  io.LoadFromStreamPSD(stream);
  EXPECT_EQ(io.Aborting(), 1);
  EXPECT_EQ(io.Bitmap()->Width(), 4);
  EXPECT_EQ(io.Params().FileName, "");
  EXPECT_EQ(finished, 2);

  // A mode it does not decode (16-bit multichannel): aborting, the picture and its alpha
  // channel kept, the finish event all the same.
  io.Bitmap()->GetAlphaChannel()->Fill(7);
  TPsdTestDoc multichannel;
  multichannel.Mode = 7;
  multichannel.Depth = 16;
  multichannel.Channels = 2;
  multichannel.Width = multichannel.Height = 3;
  multichannel.Planes.assign(2, std::vector<Byte>(18, 1));
  const std::vector<Byte> unsupported = BuildPsd(multichannel).Bytes;
  TMXORVMemStream unsupportedStream(unsupported.data(), Int64(unsupported.size()));
  io.LoadFromStreamPSD(unsupportedStream);
  EXPECT_EQ(io.Aborting(), 1);
  EXPECT_EQ(io.Bitmap()->Width(), 4);
  EXPECT_EQ(io.Bitmap()->GetAlpha(1, 1), 7);
  EXPECT_EQ(finished, 3);
}

class PsdViewLayers : public ViewTest {};

TEST_F(PsdViewLayers, LayersGoIntoTheViewReplacingOrAdding) {
  // The view's picture reaches as far as its first layer: a first layer other than the
  // document's rectangle gets a transparent canvas of the document's size beneath it.
  struct Case {
    const char* Name;
    Integer FirstLeft, FirstWidth, FirstHeight;
    bool Replace;
    Integer Before;  // view layers before the load
    Integer After;
    bool Canvas;
  } cases[] = {
      {"first the document's rectangle, replacing", 0, 30, 20, true, 3, 3, false},
      {"first away from the origin, replacing", 10, 6, 5, true, 1, 4, true},
      {"first at the origin but smaller, replacing", 0, 6, 5, true, 1, 4, true},
      {"first at the origin but larger, replacing", 0, 34, 22, true, 1, 4, true},
      {"first the document's rectangle, adding", 0, 30, 20, false, 2, 5, false},
      {"first at the origin but smaller, adding", 0, 30, 5, false, 2, 6, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TViewForm f = BuildViewForm(60, 40);
    LoadPattern(*f.View, 20, 16);
    for (Integer i = 1; i < c.Before; ++i) f.View->AddLayer();
    TPsdTestLayer first = RgbLayer(c.FirstLeft, c.FirstLeft, c.FirstWidth, c.FirstHeight, 1);
    first.Name = "first";
    const std::vector<Byte> psd =
        BuildPsd(RgbDocument(30, 20, {first, WithMask(RgbLayer(2, 2, 4, 4, 2), 2, 2, 4, 4, false)})).Bytes;
    TMxOrvkCoreMK io(nullptr);
    io.SetAttachedMxOrvkCore(f.View);
    io.Params().PsdLoadLayers = 1;
    io.Params().PsdReplaceLayers = c.Replace;
    TMXORVMemStream stream(psd.data(), Int64(psd.size()));
    io.LoadFromStreamPSD(stream);
    EXPECT_EQ(io.Aborting(), 0);
    ASSERT_EQ(f.View->LayerCount(), c.After);
    const Integer base = c.Replace ? 0 : c.Before;
    Integer at = base;
    if (c.Canvas) {
      TMXORVLayer& canvas = *f.View->GetLayer(base);
      EXPECT_TRUE(canvas.Locked);
      EXPECT_EQ(canvas.Bitmap()->Width(), 30);
      EXPECT_EQ(canvas.Bitmap()->Height(), 20);
      ASSERT_TRUE(canvas.Bitmap()->HasAlphaChannel());
      EXPECT_EQ(canvas.Bitmap()->AlphaChannel()->Scanline(19)[29], 0);
      ++at;
    }
    TMXORVLayer& l = *f.View->GetLayer(at);
    EXPECT_EQ(l.Name, "first");
    EXPECT_EQ(l.PosX, c.FirstLeft);
    EXPECT_EQ(l.Bitmap()->Width(), c.FirstWidth);
    EXPECT_EQ(LayerPixel(l, 5, 4).r, Byte(Sample8(1, 5, 4)));
    EXPECT_TRUE(f.View->GetLayer(at + 2)->IsMask);
    delete f.Form;
  }
}

// A view keeping its layers in platform bitmaps cannot hold the layers of a CMYK, Lab or 16-bit
// RGB document read in the file's own pixel format: such a load, replacing the view's layers or
// adding to them, leaves the view as it was and sets Aborting, so a layered save afterwards
// writes the view's picture (as psd-tools reads it). Without the file's own format, the same
// document loads as 8-bit RGB layers.
TEST_F(PsdViewLayers, LayersTheViewCannotHoldLeaveTheViewAsItWas) {
  const struct {
    const char* Name;
    Word Mode, Channels, Depth;
    bool Covering;  // the layer covers the document (else the load puts a canvas beneath it)
    bool Replace;
  } cases[] = {{"CMYK, a small layer, replacing", 4, 4, 8, false, true},
               {"Lab, a covering layer, replacing", 9, 3, 8, true, true},
               {"16-bit RGB, a small layer, adding", 3, 3, 16, false, false},
               {"CMYK, a covering layer, adding", 4, 4, 8, true, false}};
  for (const auto& d : cases) {
    const bool covering = d.Covering, replace = d.Replace;
    SCOPED_TRACE(d.Name);
    TPsdTestDoc doc;
    doc.Channels = d.Channels;
    doc.Width = 30;
    doc.Height = 20;
    doc.Depth = d.Depth;
    doc.Mode = d.Mode;
    TPsdTestLayer layer;
    layer.Name = "layer";
    layer.Right = covering ? 30 : 10;
    layer.Bottom = covering ? 20 : 8;
    for (Integer c = 0; c < d.Channels; ++c) {
      const auto sample = [&](Integer x, Integer y) { return Sample(d.Depth, c, x, y); };
      doc.Planes.push_back(PsdPlane(30, 20, d.Depth, sample));
      layer.Channels.push_back(
          PsdChannel(SmallInt(c), layer.Right, d.Depth, PsdPlane(layer.Right, layer.Bottom, d.Depth, sample)));
    }
    doc.Layers = {layer};
    const std::vector<Byte> psd = BuildPsd(doc).Bytes;
    TViewForm f = BuildViewForm(80, 60);
    f.View->SetLegacyBitmap(true);
    LoadPattern(*f.View, 20, 16);
    const std::vector<Byte> before = PixelBytes(*f.View->GetLayer(0)->Bitmap());
    TMxOrvkCoreMK& io = *f.View->IOComponent();
    io.Params().PsdLoadLayers = 1;
    io.Params().PsdReplaceLayers = replace;
    io.Params().NativePixelFormat = true;
    TMXORVMemStream stream(psd.data(), Int64(psd.size()));
    EXPECT_NO_THROW(io.LoadFromStreamPSD(stream));
    EXPECT_EQ(io.Aborting(), 1);
    ASSERT_EQ(f.View->LayerCount(), 1);
    EXPECT_EQ(f.View->GetLayer(0)->Bitmap()->PixelFormat(), ie24RGB);
    EXPECT_EQ(PixelBytes(*f.View->GetLayer(0)->Bitmap()), before);

    TMemoryStream saved;
    io.SaveToStreamPSD(saved);
    ASSERT_EQ(io.Aborting(), 0);
    const TPsdToolsView tools = PsdToolsViewOf(std::vector<Byte>(saved.Memory(), saved.Memory() + saved.Size()));
    EXPECT_EQ(Point(tools.Width, tools.Height), Point(20, 16));
    ASSERT_EQ(tools.Merged.Mode, "RGB");
    std::vector<Byte> pattern;
    for (Integer y = 0; y < 16; ++y)
      for (Integer x = 0; x < 20; ++x)
        for (const Integer shift : {0, 8, 16}) pattern.push_back(Byte(PatternColor(x, y) >> shift));
    EXPECT_EQ(tools.Merged.Pixels, pattern);

    io.Params().NativePixelFormat = false;
    TMXORVMemStream again(psd.data(), Int64(psd.size()));
    io.LoadFromStreamPSD(again);
    EXPECT_EQ(io.Aborting(), 0);
    ASSERT_EQ(f.View->LayerCount(), (replace ? 0 : 1) + (covering ? 1 : 2));
    TMXORVLayer& read = *f.View->GetLayer(f.View->LayerCount() - 1);
    EXPECT_EQ(read.Name, "layer");
    EXPECT_EQ(read.Bitmap()->PixelFormat(), ie24RGB);
    EXPECT_EQ(read.Bitmap()->Width(), layer.Right);
    delete f.Form;
  }
}

// A document whose bottom layer lies at the origin but is smaller than the document, and whose
// top layer lies beyond it at the far corner: loaded with its layers, saved and loaded again, it
// keeps its size, its depth (8 or 16 bits, the latter read in its native format into a view whose
// picture is not a platform bitmap) and exactly its layers and their pixels, in our reader and in
// psd-tools. The transparent canvas the load puts beneath the layers is not saved as a layer of
// its own, unless something was drawn on it.
TEST_F(PsdViewLayers, ASmallBottomLayerKeepsTheDocumentsSizeDepthAndLayersThroughASaveAndALoad) {
  const struct {
    const char* Name;
    Integer Depth;
    bool Drawn;  // a pixel of the canvas made opaque after each load
  } cases[] = {{"8 bits", 8, false}, {"16 bits", 16, false}, {"8 bits, drawn on the canvas", 8, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const Integer depth = c.Depth;
    TPsdTestLayer bottom = RgbLayer(0, 0, 19, 7, 1, true, depth);
    bottom.Name = "bottom";
    TPsdTestLayer corner = RgbLayer(55, 43, 9, 5, 2, false, depth);
    corner.Name = "corner";
    std::vector<Byte> psd = BuildPsd(RgbDocument(64, 48, {bottom, corner}, depth)).Bytes;
    std::vector<std::vector<Byte>> shown, layerPixels[2];
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "the built document" : "as saved");
      TViewForm f = BuildViewForm(80, 60);
      f.View->SetLegacyBitmap(depth == 8);
      TMxOrvkCoreMK& io = *f.View->IOComponent();
      io.Params().PsdLoadLayers = 1;
      io.Params().PsdReplaceLayers = 1;
      io.Params().NativePixelFormat = depth == 16;
      TMXORVMemStream stream(psd.data(), Int64(psd.size()));
      io.LoadFromStreamPSD(stream);
      ASSERT_EQ(io.Aborting(), 0);
      // The canvas, then the document's layers as they were.
      ASSERT_EQ(f.View->LayerCount(), 3);
      const TPsdTestLayer* built[] = {&bottom, &corner};
      for (Integer i = 0; i < 2; ++i) {
        const TPsdTestLayer& want = *built[i];
        TMXORVLayer& l = *f.View->GetLayer(i + 1);
        EXPECT_EQ(l.Name, want.Name);
        EXPECT_EQ(l.PosX, want.Left);
        EXPECT_EQ(l.PosY, want.Top);
        EXPECT_EQ(l.Bitmap()->Width(), want.Right - want.Left);
        EXPECT_EQ(l.Bitmap()->Height(), want.Bottom - want.Top);
        EXPECT_EQ(l.Bitmap()->PixelFormat(), depth == 16 ? ieRGB48 : ie24RGB);
        EXPECT_EQ(LayerGreen(l, 4, 3), Sample(depth, 2 + i, 4, 3));
        layerPixels[i].push_back(PixelBytes(*l.Bitmap()));
      }
      EXPECT_EQ(f.View->GetLayer(1)->Bitmap()->GetAlpha(18, 6), Byte(18 * 20 + 6));
      if (c.Drawn) f.View->GetLayer(0)->Bitmap()->AlphaChannel()->SetPixelByte(40, 30, 255);
      TMXORVBitmap flat;
      f.View->FlattenLayersTo(flat);
      EXPECT_EQ(flat.Width(), 64);
      EXPECT_EQ(flat.Height(), 48);
      shown.push_back(RgbaPicture(flat).Pixels);

      TMemoryStream saved;
      io.SaveToStreamPSD(saved);
      ASSERT_EQ(io.Aborting(), 0);
      psd.assign(saved.Memory(), saved.Memory() + saved.Size());
      const TPsdToolsView tools = PsdToolsViewOf(psd);
      EXPECT_EQ(Point(tools.Width, tools.Height), Point(64, 48));
      EXPECT_EQ(tools.Depth, depth);
      std::vector<std::string> names;
      for (const TPsdToolsLayer& l : tools.Layers) names.push_back(l.Name);
      EXPECT_EQ(names, c.Drawn ? (std::vector<std::string>{"", "bottom", "corner"})
                               : (std::vector<std::string>{"bottom", "corner"}));
      delete f.Form;
    }
    EXPECT_EQ(shown[1], shown[0]);
    for (const auto& pixels : layerPixels) EXPECT_EQ(pixels[1], pixels[0]);
  }
}

// A document with a layer whose mask reaches past the document's bottom right corner, and a
// clipped layer reaching past it too: loaded with its layers and saved, twice, it keeps its size
// in our view and in psd-tools, and its merged image is psd-tools' composite of the saved layers
// (over white), the same after the second save as after the first.
TEST_F(PsdViewLayers, AMaskAndAClippedLayerPastTheDocumentKeepItsSizeAndMergedImage) {
  TPsdTestLayer ground = RgbLayer(0, 0, 40, 30, 1, true);
  ground.Name = "ground";
  TPsdTestLayer masked = WithMask(RgbLayer(20, 12, 16, 14, 2, true), 24, 16, 24, 20, false);
  masked.Name = "masked";
  masked.Opacity = 200;
  TPsdTestLayer clipped = RgbLayer(30, 22, 18, 14, 3, true);
  clipped.Name = "clipped";
  clipped.Clipping = 1;
  std::vector<Byte> psd = BuildPsd(RgbDocument(40, 30, {ground, masked, clipped})).Bytes;
  std::vector<std::vector<Byte>> merged;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "the built document" : "as saved");
    TViewForm f = BuildViewForm(80, 60);
    TMxOrvkCoreMK& io = *f.View->IOComponent();
    io.Params().PsdLoadLayers = 1;
    io.Params().PsdReplaceLayers = 1;
    TMXORVMemStream stream(psd.data(), Int64(psd.size()));
    io.LoadFromStreamPSD(stream);
    ASSERT_EQ(io.Aborting(), 0);
    ASSERT_EQ(f.View->LayerCount(), 4);
    ASSERT_TRUE(f.View->GetLayer(2)->IsMask);
    TMXORVBitmap flat;
    f.View->FlattenLayersTo(flat);
    EXPECT_EQ(Point(flat.Width(), flat.Height()), Point(40, 30));

    TMemoryStream saved;
    io.SaveToStreamPSD(saved);
    ASSERT_EQ(io.Aborting(), 0);
    psd.assign(saved.Memory(), saved.Memory() + saved.Size());
    const TPsdToolsView tools = PsdToolsViewOf(psd, true);
    ASSERT_EQ(Point(tools.Width, tools.Height), Point(40, 30));
    ASSERT_EQ(tools.Layers.size(), 3u);
    EXPECT_TRUE(tools.Layers[1].HasMask);
    ASSERT_EQ(tools.Composite.Mode, "RGBA");
    std::vector<Byte> overWhite;
    const std::vector<Byte>& rgba = tools.Composite.Pixels;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
      for (std::size_t c = 0; c < 3; ++c)
        overWhite.push_back(Byte((rgba[i + c] * rgba[i + 3] + 255 * (255 - rgba[i + 3]) + 127) / 255));
    ASSERT_EQ(tools.Merged.Mode, "RGB");
    EXPECT_LE(Difference(tools.Merged.Pixels, overWhite).largest, 2);
    merged.push_back(tools.Merged.Pixels);
    delete f.Form;
  }
  EXPECT_EQ(merged[1], merged[0]);
}

}  // namespace

namespace {

// Names psd-tools gives layers: a Unicode name block, and a Pascal string in Mac Roman ('?' for
// what that cannot hold), which our reader would take for Latin-1.
TEST_F(PsdLayers, NamesPsdToolsWritesAreRead) {
  const TempDir dir;
  const char* rename = R"(
import sys
from psd_tools import PSDImage
psd = PSDImage.open(sys.argv[1])
for layer, name in zip(psd, ['\u0424\u043e\u043d', '\u00c4rger \u00fcber \u00d6l']):
    layer.name = name
psd.save(sys.argv[2])
print(' '.join(layer.name.encode('utf-8').hex() for layer in PSDImage.open(sys.argv[2])))
)";
  std::string out;
  ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", rename, TestDataDir() + "psd/im-layers.psd", dir.File("named.psd")}, &out),
            0);
  ASSERT_EQ(out, "d0a4d0bed0bd c3847267657220c3bc62657220c3966c\n");
  TPsdLoad load;
  load.Run(ReadFileBytes(dir.File("named.psd")), true);
  EXPECT_EQ(load.Aborting, 0);
  ASSERT_EQ(load.Layers.size(), 2u);
  EXPECT_EQ(load.Layers[0]->Name, "\xD0\xA4\xD0\xBE\xD0\xBD");
  EXPECT_EQ(load.Layers[1]->Name, "\xC3\x84rger \xC3\xBC" "ber \xC3\x96l");
}

// Layers of files written elsewhere, against what psd-tools reads from them (names, boxes,
// visibility and pixels noted from PSDImage.open(...) and each layer's topil()).
TEST_F(PsdLayers, LayersOfOutsideFilesMatchPsdTools) {
  struct Pixel {
    Integer X, Y;
    Byte R, G, B;
    Integer A;  // -1: the layer has no transparency
  };
  struct Layer {
    const char* Name;
    Integer Left, Top, Width, Height;
    std::vector<Pixel> Pixels;
  };
  struct Case {
    const char* File;
    std::vector<Layer> Layers;
  } cases[] = {
      {"im-layers.psd",
       {{"L1", 0, 0, 80, 60, {{0, 0, 0, 0, 0, -1}, {40, 20, 129, 86, 164, -1}, {79, 59, 255, 255, 44, -1}}},
        {"L2", 10, 15, 30, 20, {{0, 0, 90, 180, 90, -1}, {15, 6, 255, 255, 255, -1}, {29, 19, 89, 179, 188, -1}}}}},
      {"im-rgba.psd",
       {{"L1", 0, 0, 48, 40, {{0, 0, 0, 0, 0, 0}, {24, 13, 130, 85, 147, 255}, {47, 39, 255, 255, 56, 0}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    TPsdLoad load;
    load.Run(ReadFileBytes(TestDataDir() + "psd/" + c.File), true);
    EXPECT_EQ(load.Aborting, 0);
    ASSERT_EQ(load.Layers.size(), c.Layers.size());
    for (std::size_t i = 0; i < c.Layers.size(); ++i) {
      const Layer& want = c.Layers[i];
      TMXORVLayer& got = *load.Layers[i];
      EXPECT_EQ(got.Name, want.Name);
      EXPECT_EQ(got.PosX, want.Left);
      EXPECT_EQ(got.PosY, want.Top);
      EXPECT_EQ(got.Bitmap()->Width(), want.Width);
      EXPECT_EQ(got.Bitmap()->Height(), want.Height);
      EXPECT_TRUE(got.Visible);
      for (const Pixel& p : want.Pixels) {
        EXPECT_EQ(LayerPixel(got, p.X, p.Y), (TRGB{p.B, p.G, p.R})) << p.X << "," << p.Y;
        ASSERT_EQ(got.Bitmap()->HasAlphaChannel(), p.A >= 0);
        if (p.A >= 0) {
          EXPECT_EQ(got.Bitmap()->AlphaChannel()->Scanline(p.Y)[p.X], p.A);
        }
      }
    }
  }
}

}  // namespace
