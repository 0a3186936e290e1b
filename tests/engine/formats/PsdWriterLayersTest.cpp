// The PSD writer's layers: records, channels, masks, names and flags read back by psd-tools and
// our reader; each layer written in the document's format at its shown size from a copy, the
// layers themselves left as they were.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineStartup.h"
#include "engine/bitmap/Layer.h"
#include "engine/formats/psd/PsdWriter.h"
#include "tests/engine/formats/FormatReferences.h"
#include "tests/engine/formats/PsdTestSupport.h"
#include "tests/engine/support/PictureSupport.h"

namespace {

// The document of Merged and Layers, written without failing.
std::vector<Byte> WritePsd(TMXORVBitmap& Merged, const TPsdWriteLayers& Layers) {
  TIOParamsVals params(nullptr);
  TAbortingByte aborting{0};
  std::vector<Byte> psd = WrittenPsd(Merged, params, Layers, &aborting);
  EXPECT_EQ(aborting, 0);
  return psd;
}

std::unique_ptr<TMXORVLayer> NewLayer(std::unique_ptr<TMXORVBitmap> Bitmap, Integer X, Integer Y, std::string Name) {
  auto l = std::make_unique<TMXORVLayer>(nullptr, std::move(Bitmap));
  l->PosX = X;
  l->PosY = Y;
  l->Name = std::move(Name);
  return l;
}

// RGBA of an ie24RGB picture (alpha 255 without an alpha channel), as psd-tools gives a layer.
std::vector<Byte> Rgba(TMXORVBitmap& B, bool Alpha) {
  std::vector<Byte> out;
  for (Integer y = 0; y < B.Height(); ++y)
    for (Integer x = 0; x < B.Width(); ++x) {
      const TRGB c = B.GetPixelRGB(x, y);
      out.insert(out.end(), {c.r, c.g, c.b});
      if (Alpha) out.push_back(B.GetAlpha(x, y));
    }
  return out;
}

class PsdWriterLayers : public ::testing::Test {
 protected:
  void SetUp() override { InitializeEngine(); }
};

TEST_F(PsdWriterLayers, RecordsMasksNamesAndFlagsReadBackInPsdToolsAndOurReader) {
  auto merged = NoisePicture(20, 16, ie24RGB, 1);
  auto background = NewLayer(NoisePicture(20, 16, ie24RGB, 2), 0, 0, "Background");
  auto middle = NewLayer(NoisePicture(8, 6, ie24RGB, 3), 3, 4, "Five5");
  middle->Bitmap()->GetAlphaChannel()->AssignImage(*NoisePicture(8, 6, ie8g, 4));
  middle->Transparency = 128;
  middle->Visible = false;
  auto mask = NewLayer(NoisePicture(5, 4, ie8g, 5), 2, 3, "");
  mask->IsMask = true;
  auto top = NewLayer(NoisePicture(6, 5, ie24RGB, 6), -2, 12, std::string(300, 'n'));
  const std::vector<Byte> psd = WritePsd(*merged, {background.get(), middle.get(), mask.get(), top.get()});

  const TPsdToolsView tools = PsdToolsViewOf(psd);
  ASSERT_EQ(tools.Layers.size(), 3u);
  const struct {
    TMXORVLayer* Layer;
    std::string Name;
    bool Alpha;
  } want[] = {{background.get(), "Background", false}, {middle.get(), "Five5", true}, {top.get(), std::string(255, 'n'), false}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(want[i].Name.substr(0, 10));
    const TPsdToolsLayer& l = tools.Layers[i];
    TMXORVLayer& ours = *want[i].Layer;
    EXPECT_EQ(l.Name, want[i].Name);
    EXPECT_EQ(l.Left, ours.PosX);
    EXPECT_EQ(l.Top, ours.PosY);
    EXPECT_EQ(l.Width, ours.Bitmap()->Width());
    EXPECT_EQ(l.Height, ours.Bitmap()->Height());
    EXPECT_EQ(l.Visible, ours.Visible);
    EXPECT_EQ(l.Opacity, ours.Transparency);
    EXPECT_EQ(l.Picture.Mode, want[i].Alpha ? "RGBA" : "RGB");
    EXPECT_EQ(l.Picture.Pixels, Rgba(*ours.Bitmap(), want[i].Alpha));
    EXPECT_EQ(l.HasMask, i == 1);
  }
  const TPsdToolsLayer& masked = tools.Layers[1];
  EXPECT_EQ(masked.MaskLeft, 2);
  EXPECT_EQ(masked.MaskTop, 3);
  EXPECT_EQ(masked.MaskWidth, 5);
  EXPECT_EQ(masked.MaskHeight, 4);
  EXPECT_EQ(masked.Mask, PixelBytes(*mask->Bitmap()));

  TPsdLoad load;
  load.Run(psd, true);
  ASSERT_EQ(load.Aborting, 0);
  ASSERT_EQ(load.Layers.size(), 4u);
  const TMXORVLayer* written[] = {background.get(), middle.get(), mask.get(), top.get()};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    TMXORVLayer& back = *load.Layers[i];
    const TMXORVLayer& ours = *written[i];
    EXPECT_EQ(back.PosX, ours.PosX);
    EXPECT_EQ(back.PosY, ours.PosY);
    EXPECT_EQ(back.IsMask, ours.IsMask);
    EXPECT_EQ(PixelBytes(*back.Bitmap()), PixelBytes(*ours.Bitmap()));
    if (ours.IsMask) continue;
    EXPECT_EQ(back.Visible, ours.Visible);
    EXPECT_EQ(back.Transparency, ours.Transparency);
    EXPECT_EQ(back.Name, i == 3 ? std::string(255, 'n') : ours.Name);
  }
  EXPECT_EQ(PixelBytes(*load.Layers[1]->Bitmap()->AlphaChannel()), PixelBytes(*middle->Bitmap()->AlphaChannel()));
}

TEST_F(PsdWriterLayers, TheChannelListAndNamePadsAsTheFormatHasThem) {
  auto merged = NoisePicture(10, 8, ie24RGB, 1);
  auto layer = NewLayer(NoisePicture(7, 5, ie24RGB, 3), 1, 2, "Five5");
  layer->Bitmap()->GetAlphaChannel()->AssignImage(*NoisePicture(7, 5, ie8g, 4));
  auto mask = NewLayer(NoisePicture(4, 3, ie8g, 5), 0, 0, "");
  mask->IsMask = true;
  const std::vector<Byte> psd = WritePsd(*merged, {layer.get(), mask.get()});
  const std::size_t resources = 26 + 4 + Be32(psd, 26);
  const std::size_t section = resources + 4 + Be32(psd, resources);
  const std::size_t info = section + 4;
  std::size_t at = info + 4;
  EXPECT_EQ(Be16(psd, at), 1);  // one layer: the mask layer is its mask
  at += 2;
  EXPECT_EQ(Be32(psd, at), 2u);       // top
  EXPECT_EQ(Be32(psd, at + 8), 7u);   // bottom
  EXPECT_EQ(Be32(psd, at + 12), 8u);  // right
  at += 16;
  ASSERT_EQ(Be16(psd, at), 5);
  at += 2;
  std::vector<SmallInt> ids;
  std::vector<Cardinal> lengths;
  for (int c = 0; c < 5; ++c, at += 6) {
    ids.push_back(SmallInt(Be16(psd, at)));
    lengths.push_back(Be32(psd, at + 2));
  }
  EXPECT_EQ(ids, (std::vector<SmallInt>{-1, 0, 1, 2, -2}));
  EXPECT_EQ(std::string(psd.begin() + std::ptrdiff_t(at), psd.begin() + std::ptrdiff_t(at) + 8), "8BIMnorm");
  at += 12;
  const Cardinal extra = Be32(psd, at);
  at += 4;
  EXPECT_EQ(Be32(psd, at), 20u);  // mask data
  at += 4 + 20;
  EXPECT_EQ(Be32(psd, at), 0u);  // blending ranges
  at += 4;
  // Length byte, five characters, two pads of 0: the extra data stay a multiple of 4. Then the
  // Unicode name: a count and UTF-16 big-endian, padded to 4 bytes with zeros.
  EXPECT_EQ(std::vector<Byte>(psd.begin() + std::ptrdiff_t(at), psd.begin() + std::ptrdiff_t(at) + 8),
            (std::vector<Byte>{5, 'F', 'i', 'v', 'e', '5', 0, 0}));
  at += 8;
  ASSERT_EQ(extra, 4u + 20 + 4 + 8 + 28);
  EXPECT_EQ(std::vector<Byte>(psd.begin() + std::ptrdiff_t(at), psd.begin() + std::ptrdiff_t(at) + 28),
            (std::vector<Byte>{'8', 'B', 'I', 'M', 'l', 'u', 'n', 'i', 0, 0, 0, 16, 0, 0, 0, 5,
                               0, 'F', 0, 'i', 0, 'v', 0, 'e', 0, '5', 0, 0}));
  at += 28;
  // Each channel's recorded length is its compression code, row counts and rows.
  const Integer rows[] = {5, 5, 5, 5, 3};
  for (int c = 0; c < 5; ++c) {
    SCOPED_TRACE(ids[std::size_t(c)]);
    EXPECT_EQ(Be16(psd, at), 1);
    Cardinal bytes = 2 + 2 * Cardinal(rows[c]);
    for (Integer r = 0; r < rows[c]; ++r) bytes += Be16(psd, at + 2 + 2 * std::size_t(r));
    EXPECT_EQ(lengths[std::size_t(c)], bytes);
    at += bytes;
  }
  EXPECT_EQ(at, info + 4 + Be32(psd, info));
}

TEST_F(PsdWriterLayers, NamesBeyondLatin1ReachOtherProgramsAndComeBack) {
  // psd-tools takes the Unicode name block, Pillow the Pascal string (Latin-1, '?' for what it
  // cannot hold); our reader the Unicode name.
  const struct {
    std::string Name, Pascal;
  } cases[] = {
      {"\xD0\xA4\xD0\xBE\xD0\xBD", "???"},                          // Фон
      {"\xC3\x84rger \xC3\xBC" "ber \xC3\x96l", "\xC3\x84rger \xC3\xBC" "ber \xC3\x96l"},  // Ärger über Öl
      {"\xE6\x97\xA5\xE6\x9C\xAC x", "?? x"},                        // 日本 x
      {"a\xF0\x9F\x98\x80" "b", "a?b"},                                // a, a character past the BMP, b
      {"", ""},
      {"Five5", "Five5"},
  };
  auto merged = NoisePicture(8, 6, ie24RGB, 1);
  std::vector<std::unique_ptr<TMXORVLayer>> owned;
  TPsdWriteLayers layers;
  for (const auto& c : cases) {
    owned.push_back(NewLayer(NoisePicture(3, 2, ie24RGB, 2), 1, 1, c.Name));
    layers.push_back(owned.back().get());
  }
  const std::vector<Byte> psd = WritePsd(*merged, layers);
  const TPsdToolsView tools = PsdToolsViewOf(psd);
  ASSERT_EQ(tools.Layers.size(), std::size(cases));
  ASSERT_EQ(tools.PillowLayerNames.size(), std::size(cases));
  TPsdLoad load;
  load.Run(psd, true);
  ASSERT_EQ(load.Aborting, 0);
  ASSERT_EQ(load.Layers.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].Name);
    EXPECT_EQ(tools.Layers[i].Name, cases[i].Name);
    EXPECT_EQ(tools.PillowLayerNames[i], cases[i].Pascal);
    EXPECT_EQ(load.Layers[i]->Name, cases[i].Name);
    EXPECT_EQ(PixelBytes(*load.Layers[i]->Bitmap()), PixelBytes(*layers[i]->Bitmap()));
  }
}

TEST_F(PsdWriterLayers, LayersAreWrittenInTheDocumentsFormatFromCopies) {
  // A grey document: a colour layer becomes grey, a layer shown at twice its size is doubled,
  // a mask layer in colour gives its grey levels; the layers stay as they were.
  auto merged = NoisePicture(12, 10, ie8g, 1);
  auto colour = NewLayer(NoisePicture(6, 4, ie24RGB, 2), 0, 0, "colour");
  auto mask = NewLayer(NoisePicture(3, 2, ie24RGB, 3), 0, 0, "");
  mask->IsMask = true;
  auto doubled = NewLayer(NoisePicture(3, 2, ie8g, 4), 5, 5, "doubled");
  doubled->Width = 6;
  doubled->Height = 4;
  const std::vector<Byte> before = PixelBytes(*colour->Bitmap());
  TPsdLoad load;
  load.Run(WritePsd(*merged, {colour.get(), mask.get(), doubled.get()}), true);
  ASSERT_EQ(load.Aborting, 0);
  ASSERT_EQ(load.Layers.size(), 3u);
  EXPECT_EQ(colour->Bitmap()->PixelFormat(), ie24RGB);
  EXPECT_EQ(PixelBytes(*colour->Bitmap()), before);
  EXPECT_EQ(doubled->Bitmap()->Width(), 3);

  TMXORVBitmap grey;
  grey.Assign(colour->Bitmap());
  grey.SetPixelFormat(ie8g);
  EXPECT_EQ(load.Layers[0]->Bitmap()->PixelFormat(), ie8g);
  EXPECT_EQ(PixelBytes(*load.Layers[0]->Bitmap()), PixelBytes(grey));
  TMXORVBitmap greyMask;
  greyMask.Assign(mask->Bitmap());
  greyMask.SetPixelFormat(ie8g);
  EXPECT_EQ(PixelBytes(*load.Layers[1]->Bitmap()), PixelBytes(greyMask));
  TMXORVBitmap& big = *load.Layers[2]->Bitmap();
  ASSERT_EQ(big.Width(), 6);
  ASSERT_EQ(big.Height(), 4);
  for (Integer y = 0; y < 4; ++y)
    for (Integer x = 0; x < 6; ++x) EXPECT_EQ(big.Scanline(y)[x], doubled->Bitmap()->Scanline(y / 2)[x / 2]);
}

TEST_F(PsdWriterLayers, AFilteredOneBitLayerComesBackInTheDocumentsFormat) {
  auto merged = NoisePicture(16, 16, ie1g, 1);
  auto layer = NewLayer(NoisePicture(4, 4, ie1g, 2), 0, 0, "line art");
  layer->Width = layer->Height = 8;
  layer->UseOwnFilter = true;
  layer->Filter = rfFastLinear;  // filters make 1-bit pictures 24-bit
  TPsdLoad load;
  load.Run(WritePsd(*merged, {layer.get()}), true);
  ASSERT_EQ(load.Aborting, 0);
  ASSERT_EQ(load.Layers.size(), 1u);
  EXPECT_EQ(load.Layers[0]->Bitmap()->PixelFormat(), ie1g);
  EXPECT_EQ(load.Layers[0]->Bitmap()->Width(), 8);
  EXPECT_EQ(layer->Bitmap()->PixelFormat(), ie1g);
  EXPECT_EQ(layer->Bitmap()->Width(), 4);
}

TEST_F(PsdWriterLayers, AnIndexedDocumentMapsEveryLayerToItsColourTable) {
  // Layers beside an indexed picture are written with it, each over the document's one table.
  TMXORVBitmap merged(4, 4, ie8p);
  for (Integer i = 0; i < 256; ++i) merged.SetPaletteEntry(i, MakeRGB(Byte(i), 0, Byte(255 - i)));
  merged.Fill(0);
  // A layer with its own palette, half transparent: index 1 is the document's colour 200.
  auto own = NewLayer(std::make_unique<TMXORVBitmap>(2, 1, ie8p), 0, 0, "own");
  own->Bitmap()->SetPaletteEntry(1, MakeRGB(200, 0, 55));
  own->Bitmap()->SetPaletteEntry(2, MakeRGB(10, 0, 244));
  own->Bitmap()->Scanline(0)[0] = 1;
  own->Bitmap()->Scanline(0)[1] = 2;
  own->Bitmap()->GetAlphaChannel()->Fill(128);
  auto colour = NewLayer(std::make_unique<TMXORVBitmap>(1, 1, ie24RGB), 0, 0, "colour");
  colour->Bitmap()->SetPixelRGB(0, 0, MakeRGB(99, 0, 156));
  TPsdLoad load;
  load.Run(WritePsd(merged, {own.get(), colour.get()}), true);
  ASSERT_EQ(load.Aborting, 0);
  ASSERT_EQ(load.Layers.size(), 2u);
  TMXORVBitmap& back = *load.Layers[0]->Bitmap();
  EXPECT_EQ(back.Scanline(0)[0], 200);
  EXPECT_EQ(back.Scanline(0)[1], 10);
  EXPECT_EQ(back.GetPixelAsRGB(0, 0), MakeRGB(200, 0, 55));
  ASSERT_TRUE(back.HasAlphaChannel());
  EXPECT_EQ(back.GetAlpha(1, 0), 128);
  EXPECT_EQ(load.Layers[1]->Bitmap()->Scanline(0)[0], 99);
  EXPECT_EQ(own->Bitmap()->Scanline(0)[0], 1);  // the layer keeps its own palette and indices
}

TEST_F(PsdWriterLayers, EachLayerKeepsItsOperationAsItsBlendMode) {
  // Operations computed as a PSD blend mode are written as that mode, which psd-tools names and
  // our reader turns back into the operation; every other operation is written as normal.
  const std::map<TMXORVRenderOperation, std::string> modes{
      {0, "NORMAL"},     {1, "LINEAR_DODGE"}, {2, "DIFFERENCE"}, {4, "MULTIPLY"},    {8, "LIGHTEN"},
      {9, "DARKEN"},     {11, "SCREEN"},      {13, "EXCLUSION"}, {14, "OVERLAY"},    {15, "HARD_LIGHT"},
      {16, "SOFT_LIGHT"}, {18, "COLOR_DODGE"}, {19, "COLOR_BURN"},
  };
  auto merged = NoisePicture(8, 6, ie24RGB, 1);
  std::vector<std::unique_ptr<TMXORVLayer>> owned;
  TPsdWriteLayers layers;
  for (Integer op = 0; op <= 38; ++op) {
    owned.push_back(NewLayer(NoisePicture(3, 2, ie24RGB, std::uint32_t(op)), 1, 1, std::to_string(op)));
    owned.back()->Operation = TMXORVRenderOperation(op);
    layers.push_back(owned.back().get());
  }
  const std::vector<Byte> psd = WritePsd(*merged, layers);
  const TPsdToolsView tools = PsdToolsViewOf(psd);
  TPsdLoad load;
  load.Run(psd, true);
  ASSERT_EQ(load.Aborting, 0);
  ASSERT_EQ(tools.Layers.size(), layers.size());
  ASSERT_EQ(load.Layers.size(), layers.size());
  for (std::size_t i = 0; i < layers.size(); ++i) {
    const TMXORVRenderOperation op = layers[i]->Operation;
    SCOPED_TRACE(int(op));
    const bool mapped = modes.count(op) > 0;
    EXPECT_EQ(tools.Layers[i].BlendMode, mapped ? modes.at(op) : "NORMAL");
    EXPECT_EQ(load.Layers[i]->Operation, mapped ? op : 0);
  }
}

TEST_F(PsdWriterLayers, SixteenBitDocumentsKeepEightBitMaskRows) {
  // psd-tools wants 16-bit mask rows in 16-bit documents; our reader takes these back.
  auto merged = NoisePicture(6, 6, ieRGB48, 1);
  auto layer = NewLayer(NoisePicture(6, 6, ieRGB48, 2), 0, 0, "deep");
  auto mask = NewLayer(NoisePicture(5, 3, ie8g, 3), 1, 1, "");
  mask->IsMask = true;
  TPsdLoad load;
  load.Run(WritePsd(*merged, {layer.get(), mask.get()}), true);
  ASSERT_EQ(load.Aborting, 0);
  ASSERT_EQ(load.Layers.size(), 2u);
  EXPECT_EQ(PixelBytes(*load.Layers[0]->Bitmap()), PixelBytes(*layer->Bitmap()));
  EXPECT_TRUE(load.Layers[1]->IsMask);
  EXPECT_EQ(PixelBytes(*load.Layers[1]->Bitmap()), PixelBytes(*mask->Bitmap()));
}

}  // namespace
