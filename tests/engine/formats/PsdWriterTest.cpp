// The PSD writer: every mode and depth read back by psd-tools, Pillow and our reader; the bytes
// the format fixes (PackBits runs, pads, resources, channel lists); the transparent index; and
// the ruled faults (sizes past the format, resolution range, lengths in a longer stream).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include "engine/EngineStartup.h"
#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Layer.h"
#include "engine/formats/psd/PsdOutput.h"
#include "engine/io/CoreMK.h"
#include "engine/formats/psd/PsdWriter.h"
#include "engine/metadata/ICC.h"
#include "tests/engine/formats/FormatReferences.h"
#include "tests/engine/formats/PictureReferences.h"
#include "tests/engine/formats/PsdTestSupport.h"
#include "tests/engine/support/PictureSupport.h"
#include "tests/support/CpuLevels.h"
#include "tests/support/TestSupport.h"

namespace {

// Where the sections of a written document begin.
struct TSections {
  std::size_t Resources, Layers, Merged;
};
TSections SectionsOf(const std::vector<Byte>& Psd) {
  TSections s{};
  s.Resources = 26 + 4 + Be32(Psd, 26);
  s.Layers = s.Resources + 4 + Be32(Psd, s.Resources);
  s.Merged = s.Layers + 4 + Be32(Psd, s.Layers);
  return s;
}

// The resources of a written document: ID and data.
std::vector<std::pair<Word, std::vector<Byte>>> ResourcesOf(const std::vector<Byte>& Psd) {
  std::vector<std::pair<Word, std::vector<Byte>>> out;
  const TSections s = SectionsOf(Psd);
  std::size_t at = s.Resources + 4;
  while (at + 12 <= s.Layers) {
    EXPECT_EQ(std::string(Psd.begin() + std::ptrdiff_t(at), Psd.begin() + std::ptrdiff_t(at) + 4), "8BIM");
    const Word id = Be16(Psd, at + 4);
    const Cardinal size = Be32(Psd, at + 8);
    out.emplace_back(id, std::vector<Byte>(Psd.begin() + std::ptrdiff_t(at) + 12,
                                           Psd.begin() + std::ptrdiff_t(at + 12 + size)));
    at += 12 + size + size % 2;
  }
  EXPECT_EQ(at, s.Layers);
  return out;
}

std::unique_ptr<TMXORVBitmap> Picture(TMXORVPixelFormat Format, Integer W, Integer H, bool Alpha) {
  auto b = NoisePicture(W, H, Format, 11);
  if (Format == ie8p)
    for (Integer i = 0; i < 256; ++i) b->SetPaletteEntry(i, MakeRGB(Byte(i * 7), Byte(i * 13 + 1), Byte(255 - i)));
  if (Alpha) b->GetAlphaChannel()->AssignImage(*NoisePicture(W, H, ie8g, 12));
  return b;
}

class PsdWriter : public ::testing::Test {
 protected:
  void SetUp() override { InitializeEngine(); }
};

TEST_F(PsdWriter, EveryModeAndDepthReadsBackInPsdToolsPillowAndOurReader) {
  const struct {
    TMXORVPixelFormat Format;
    Integer Mode, Depth, Channels;
    const char* PsdToolsMode;
    bool Alpha;
  } cases[] = {
      {ie1g, 0, 1, 1, "L", false},         {ie8p, 2, 8, 1, "RGB", true},      {ie8g, 1, 8, 1, "L", true},
      {ie16g, 1, 16, 1, "L", true},        {ie24RGB, 3, 8, 3, "RGB", true},   {ieRGB48, 3, 16, 3, "RGB", true},
      {ieCMYK, 4, 8, 4, "CMYK", false},    {ieCIELab, 9, 8, 3, "LAB", false},
  };
  // A width that is a multiple of 8: psd-tools reads 1-bit rows of width / 8 bytes only.
  constexpr Integer W = 16, H = 5;
  for (const auto& c : cases) {
    SCOPED_TRACE(PixelFormatName(c.Format));
    auto merged = Picture(c.Format, W, H, c.Alpha);
    TIOParamsVals params(nullptr);
    const std::vector<Byte> psd = WrittenPsd(*merged, params);
    ASSERT_FALSE(psd.empty());
    const int tolerance = c.Depth == 16 ? 1 : 0;

    const TPsdToolsView tools = PsdToolsViewOf(psd);
    EXPECT_EQ(tools.Mode, c.Mode);
    EXPECT_EQ(tools.Depth, c.Depth);
    EXPECT_EQ(tools.Channels, c.Channels);
    EXPECT_EQ(tools.Merged.Mode, c.PsdToolsMode);
    // The merged image of a picture with transparency is stored over white.
    const bool overWhite = c.Alpha && c.Format != ie8p;
    EXPECT_LE(Difference(tools.Merged.Pixels, LibraryForm(*merged, false, overWhite)).largest, overWhite ? 1 : tolerance);
    // The one layer is the picture, its alpha channel the layer's transparency (an indexed
    // picture's too, which no transparent index could hold).
    ASSERT_EQ(tools.Layers.size(), 1u);
    const TPsdToolsLayer& layer = tools.Layers[0];
    EXPECT_EQ(layer.Width, W);
    EXPECT_EQ(layer.Height, H);
    EXPECT_EQ(layer.Name, "");
    // psd-tools cannot merge the channels of an indexed layer.
    if (c.Format != ie8p) {
      const bool withAlpha = layer.Picture.Mode == "RGBA" || layer.Picture.Mode == "LA";
      EXPECT_EQ(withAlpha, c.Alpha);
      EXPECT_LE(Difference(layer.Picture.Pixels, LibraryForm(*merged, withAlpha)).largest, tolerance);
    }
    // Pillow reads 8-bit documents only, without grey layers with transparency, and takes a
    // bitmap-mode bit 1 for white. Its picture is the merged image.
    if (c.Depth == 8) {
      TMXORVBitmap opaque;
      opaque.Assign(merged.get());
      opaque.RemoveAlphaChannel(false, 0);
      const TPsdToolsView pillow = PsdToolsViewOf(WrittenPsd(opaque, params));
      ASSERT_FALSE(pillow.Pillow.Mode.empty());
      EXPECT_EQ(pillow.Pillow.Pixels, LibraryForm(*merged, false));
    }

    for (bool layers : {false, true}) {
      TPsdLoad load;
      load.Run(psd, layers);
      ASSERT_EQ(load.Aborting, 0);
      TMXORVBitmap& back = layers ? *load.Layers.at(0)->Bitmap() : load.Bitmap;
      ASSERT_EQ(back.PixelFormat(), c.Format);
      if (layers || !overWhite) {
        EXPECT_EQ(PixelBytes(back), PixelBytes(*merged));
      }
      if (c.Format == ie8p) {
        EXPECT_EQ(0, std::memcmp(back.Palette(), merged->Palette(), 256 * sizeof(TRGB)));
      }
      // The merged image has no transparency; the layer has the picture's (bitmap mode none).
      const bool alpha = layers && c.Alpha && c.Format != ie1g;
      ASSERT_EQ(back.HasAlphaChannel(), alpha);
      if (alpha) {
        EXPECT_EQ(PixelBytes(*back.AlphaChannel()), PixelBytes(*merged->AlphaChannel()));
      }
    }
  }
}

TEST_F(PsdWriter, APictureWithTransparencyKeepsItsColoursThroughTheComponent) {
  // Saved without layers and loaded as a viewer loads it: the one layer's transparency and the
  // merged colours, stored over white and taken off again.
  for (TMXORVPixelFormat format : {ie24RGB, ie8g, ieRGB48}) {
    SCOPED_TRACE(PixelFormatName(format));
    TMxOrvkCoreMK io(nullptr);
    io.SetNativePixelFormat(true);
    io.Bitmap()->Assign(Picture(format, 40, 30, true).get());
    TMemoryStream stream;
    io.SaveToStream(stream, 24);
    ASSERT_EQ(io.Aborting(), 0);
    TMxOrvkCoreMK back(nullptr);
    back.SetNativePixelFormat(true);
    stream.SetPosition(0);
    back.LoadFromStream(stream);
    ASSERT_EQ(back.Aborting(), 0);
    TMXORVBitmap& a = *io.Bitmap();
    TMXORVBitmap& b = *back.Bitmap();
    ASSERT_EQ(b.PixelFormat(), format);
    EXPECT_EQ(PixelBytes(*b.AlphaChannel()), PixelBytes(*a.AlphaChannel()));
    // Eight bits over white keep a colour to about half a step divided by its alpha.
    for (Integer y = 0; y < 30; ++y)
      for (Integer x = 0; x < 40; ++x) {
        const Integer alpha = a.GetAlpha(x, y);
        if (alpha == 0) continue;
        const TRGB want = a.GetPixelAsRGB(x, y), got = b.GetPixelAsRGB(x, y);
        const int limit = 1 + 128 / alpha;
        ASSERT_LE(std::abs(want.r - got.r), limit) << x << "," << y << " alpha " << alpha;
        ASSERT_LE(std::abs(want.g - got.g), limit) << x << "," << y << " alpha " << alpha;
        ASSERT_LE(std::abs(want.b - got.b), limit) << x << "," << y << " alpha " << alpha;
      }
  }
}

TEST_F(PsdWriter, BitmapModeRowsAreInvertedAndPaddedWithWhite) {
  auto merged = NoisePicture(10, 3, ie1g, 5);
  TIOParamsVals params(nullptr);
  const std::vector<Byte> psd = WrittenPsd(*merged, params);
  TPsdLoad load;
  load.Run(psd);
  EXPECT_EQ(PixelBytes(load.Bitmap), PixelBytes(*merged));
  // Row 0 of the merged image: 2 bytes, packed as one literal; the bits past the tenth are 0.
  const TSections s = SectionsOf(psd);
  EXPECT_EQ(Be16(psd, s.Merged), 1);
  const std::size_t row = s.Merged + 2 + 3 * 2;
  ASSERT_EQ(Be16(psd, s.Merged + 2), 3);
  EXPECT_EQ(psd[row], 1);
  EXPECT_EQ(psd[row + 1], Byte(~merged->Scanline(0)[0]));
  EXPECT_EQ(psd[row + 2], Byte(~merged->Scanline(0)[1] & 0xC0));
}

TEST_F(PsdWriter, PackBitsRunsAndLiterals) {
  const auto literal = [](std::size_t n, Byte start) {
    std::vector<Byte> v;
    for (std::size_t i = 0; i < n; ++i) v.push_back(Byte(start + i));
    return v;
  };
  const auto concat = [](std::initializer_list<std::vector<Byte>> parts) {
    std::vector<Byte> v;
    for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
  };
  const struct {
    const char* Name;
    std::vector<Byte> Row, Packed;
  } cases[] = {
      {"200 equal bytes: 128 and 72", std::vector<Byte>(200, 7), {0x81, 7, 0xB9, 7}},
      {"a run of 3 stays literal", {1, 5, 5, 5, 2}, {4, 1, 5, 5, 5, 2}},
      {"a run of 4 ends the literal", {1, 5, 5, 5, 5, 2}, {0, 1, 0xFD, 5, 0, 2}},
      {"one byte", {9}, {0, 9}},
      {"130 different bytes: 128 and 2", literal(130, 0),
       concat({{127}, literal(128, 0), {1}, literal(2, 128)})},
      {"a literal of 128 then a run", concat({literal(128, 0), std::vector<Byte>(5, 200)}),
       concat({{127}, literal(128, 0), {0xFC, 200}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<Byte> out(PsdPackedRoom(c.Row.size()));
    out.resize(PsdPackBitsRow(c.Row.data(), c.Row.size(), out.data()));
    EXPECT_EQ(out, c.Packed);
    // Unpacked with room to spare: exactly the row, no run past its end and nothing after it.
    std::vector<Byte> back(c.Row.size() + 256);
    back.resize(std::size_t(PsdUnpackBits(out.data(), Integer(out.size()), back.data(), Integer(back.size()))));
    EXPECT_EQ(back, c.Row);
  }
  // Long rows of every kind unpack to themselves; the header -128 is never written.
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    std::vector<Byte> row(30000);
    for (std::size_t i = 0; i < row.size(); ++i) {
      seed = seed * 1103515245u + 12345u;
      row[i] = (seed >> 28) < 6 ? Byte(i / 37) : Byte(seed >> 16);
    }
    std::vector<Byte> out(PsdPackedRoom(row.size()));
    out.resize(PsdPackBitsRow(row.data(), row.size(), out.data()));
    std::vector<Byte> back(row.size() + 256);
    back.resize(std::size_t(PsdUnpackBits(out.data(), Integer(out.size()), back.data(), Integer(back.size()))));
    EXPECT_EQ(back, row);
    for (std::size_t at = 0; at < out.size(); at += out[at] < 128 ? out[at] + 2u : 2u) ASSERT_NE(out[at], 0x80);
  }
}

// The run search of every level packs a row as the byte loop does: runs that begin at every offset
// of a 16-byte window, at the row's end, and rows shorter than one window.
class PsdPackBitsLevels : public AtEachCpuLevel {};
PX_AT_EACH_CPU_LEVEL(PsdPackBitsLevels);

TEST_P(PsdPackBitsLevels, GiveTheScalarBytes) {
  for (std::size_t length : {std::size_t(3), std::size_t(18), std::size_t(19), std::size_t(35), std::size_t(4099)})
    for (std::uint32_t seed : {1u, 2u, 3u}) {
      std::vector<Byte> row(length);
      std::uint32_t state = seed;
      for (std::size_t i = 0; i < row.size(); ++i) {
        state = state * 1103515245u + 12345u;
        row[i] = (state >> 29) < 3 ? Byte(i / 5) : Byte(state >> 16);
      }
      const auto pack = [&row] {
        std::vector<Byte> out(PsdPackedRoom(row.size()));
        out.resize(PsdPackBitsRow(row.data(), row.size(), out.data()));
        return out;
      };
      EXPECT_EQ(pack(), AtScalar(pack)) << length << " bytes, seed " << seed;
    }
}

TEST_F(PsdWriter, ResourcesInOrderAndReadBack) {
  auto merged = Picture(ie24RGB, 8, 4, false);
  TIOParamsVals params(nullptr);
  params.DpiX = 72;
  params.DpiY = 150;
  params.IptcInfo.AddRecord(2, 5, 7, "caption");
  std::vector<Byte> profile(41);  // the profile's bytes are kept whatever they hold
  for (std::size_t i = 0; i < profile.size(); ++i) profile[i] = Byte(i * 5);
  params.GetInputICC()->LoadFromBuffer(profile.data(), Integer(profile.size()));
  params.ExifThumbnail = Picture(ie24RGB, 16, 12, false);
  params.XmpPacket = "<x:xmpmeta/>";  // 12 characters and a zero: an odd size
  const std::vector<Byte> psd = WrittenPsd(*merged, params);

  const auto resources = ResourcesOf(psd);
  std::vector<Word> ids;
  for (const auto& r : resources) ids.push_back(r.first);
  EXPECT_EQ(ids, (std::vector<Word>{1005, 1028, 1039, 1036, 1060}));
  EXPECT_EQ(resources[0].second, (std::vector<Byte>{0, 72, 0, 0, 0, 1, 0, 1, 0, 150, 0, 0, 0, 1, 0, 1}));
  EXPECT_EQ(resources[4].second.size(), 13u);
  EXPECT_EQ(SectionsOf(psd).Layers % 2, 0u);

  TPsdLoad load;
  load.Run(psd);
  EXPECT_EQ(load.Aborting, 0);
  EXPECT_EQ(load.Params.DpiX, 72);
  EXPECT_EQ(load.Params.DpiY, 150);
  // The record version comes first.
  ASSERT_EQ(load.Params.IptcInfo.Count(), 2);
  EXPECT_EQ(load.Params.IptcInfo.GetDataSet(1), 5);
  EXPECT_EQ(load.Params.IptcInfo.GetData(1), (std::vector<Byte>{'c', 'a', 'p', 't', 'i', 'o', 'n'}));
  ASSERT_TRUE(load.Params.InputICC());
  const TMXORVICC& icc = *load.Params.InputICC();
  EXPECT_EQ(std::vector<Byte>(icc.ProfileData(), icc.ProfileData() + icc.ProfileSize()), profile);
  ASSERT_TRUE(load.Params.ExifThumbnail);
  EXPECT_EQ(load.Params.ExifThumbnail->Width(), 16);
  EXPECT_EQ(load.Params.ExifThumbnail->Height(), 12);
  EXPECT_EQ(load.Params.XmpPacket, std::string("<x:xmpmeta/>") + '\0');
}

TEST_F(PsdWriter, TheTransparentIndexOnlyWhenOneIndexAloneIsTransparent) {
  const struct {
    const char* Name;
    // Alpha of a pixel with index i at column x; -1: no alpha channel.
    std::function<Integer(Integer Index, Integer X)> Alpha;
    Integer Resource;  // -1: none
  } cases[] = {
      {"no alpha channel", [](Integer, Integer) { return -1; }, -1},
      {"every pixel opaque", [](Integer, Integer) { return 255; }, -1},
      {"exactly index 5 clear", [](Integer i, Integer) { return i == 5 ? 0 : 255; }, 5},
      {"index 255 clear", [](Integer i, Integer) { return i == 255 ? 0 : 255; }, 255},
      {"two indices clear", [](Integer i, Integer) { return i == 5 || i == 6 ? 0 : 255; }, -1},
      {"index 5 clear and once opaque", [](Integer i, Integer x) { return i == 5 && x > 0 ? 0 : 255; }, -1},
      {"half transparency", [](Integer i, Integer) { return i == 5 ? 128 : 255; }, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every one of the 256 colours, each twice.
    TMXORVBitmap merged(2, 256, ie8p);
    for (Integer i = 0; i < 256; ++i) {
      merged.SetPaletteEntry(i, MakeRGB(Byte(i), Byte(255 - i), 7));
      merged.Scanline(i)[0] = merged.Scanline(i)[1] = Byte(i);
      if (c.Alpha(i, 0) >= 0) {
        merged.GetAlphaChannel()->Scanline(i)[0] = Byte(c.Alpha(i, 0));
        merged.GetAlphaChannel()->Scanline(i)[1] = Byte(c.Alpha(i, 1));
      }
    }
    TIOParamsVals params(nullptr);
    const std::vector<Byte> psd = WrittenPsd(merged, params);
    Integer written = -1;
    for (const auto& r : ResourcesOf(psd))
      if (r.first == 1047) written = Be16(r.second, 0);
    EXPECT_EQ(written, c.Resource);
    // Read back, index 255 is transparent only when the picture says so.
    TPsdLoad load;
    load.Params.PsdLoadLayers = false;
    load.Run(psd);
    if (c.Resource == -1 && c.Alpha(255, 0) == 255) {
      EXPECT_EQ(load.Bitmap.GetAlpha(0, 255), 255);
    }
  }
  // A file read with index 5 writes index 5.
  TPsdTestDoc doc;
  doc.Mode = 2;
  doc.Channels = 1;
  doc.Width = 3;
  doc.Height = 3;
  doc.ColorModeData.resize(768);
  doc.Resources = {{1047, "", {0, 5}}};
  doc.Planes = {PsdPlane(3, 3, 8, [](Integer x, Integer y) { return x + y * 3; })};
  TPsdLoad read;
  read.Run(BuildPsd(doc).Bytes);
  ASSERT_EQ(read.Aborting, 0);
  TIOParamsVals params(nullptr);
  Integer written = -1;
  for (const auto& r : ResourcesOf(WrittenPsd(read.Bitmap, params)))
    if (r.first == 1047) written = Be16(r.second, 0);
  EXPECT_EQ(written, 5);
}

// An indexed picture is written without layers, as Photoshop writes it and Pillow and psd-tools
// read it, only where that loses nothing: every pixel opaque or of the one fully transparent
// index (resource 1047), and no layer but the picture itself. Any other transparency goes into
// the layer section, as in every other mode. Our reader, also as the viewer loads a picture,
// gives the transparency back either way.
TEST_F(PsdWriter, AnIndexedPictureIsWrittenWithoutLayersOnlyWhereThatLosesNothing) {
  const auto OnlyIndex3Clear = [](Integer i, Integer) { return Byte(i == 3 ? 0 : 255); };
  const struct {
    const char* Name;
    std::function<Byte(Integer Index, Integer Y)> Alpha;
    bool PictureAsItsLayer;  // given as the one layer as well
    bool Layered;
  } cases[] = {
      {"index 3 alone clear", OnlyIndex3Clear, false, false},
      {"index 3 alone clear, the picture its one layer", OnlyIndex3Clear, true, false},
      {"indices 0-3 clear and 4-7 half", [](Integer i, Integer) { return Byte(i < 4 ? 0 : i < 8 ? 128 : 255); }, false,
       true},
      {"indices 3 and 4 clear", [](Integer i, Integer) { return Byte(i == 3 || i == 4 ? 0 : 255); }, false, true},
      {"index 3 clear but opaque in row 0", [](Integer i, Integer y) { return Byte(i == 3 && y > 0 ? 0 : 255); }, false,
       true},
  };
  constexpr Integer W = 16, H = 8;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMXORVBitmap merged(W, H, ie8p);
    for (Integer i = 0; i < 256; ++i) merged.SetPaletteEntry(i, MakeRGB(Byte(i * 7), Byte(i * 13 + 1), Byte(255 - i)));
    for (Integer y = 0; y < H; ++y)
      for (Integer x = 0; x < W; ++x) {
        const Byte index = Byte((x + y * 3) % 16);
        merged.Scanline(y)[x] = index;
        merged.GetAlphaChannel()->Scanline(y)[x] = c.Alpha(index, y);
      }
    TMXORVLayer own(nullptr, nullptr);
    own.SetExternalBitmap(&merged);
    TIOParamsVals params(nullptr);
    TAbortingByte aborting{0};
    const std::vector<Byte> psd =
        WrittenPsd(merged, params, c.PictureAsItsLayer ? TPsdWriteLayers{&own} : TPsdWriteLayers{}, &aborting);
    ASSERT_EQ(aborting, 0);
    EXPECT_EQ(Be32(psd, SectionsOf(psd).Layers) != 0, c.Layered);

    const std::vector<Byte> colours = LibraryForm(merged, false);
    const TPsdToolsView tools = PsdToolsViewOf(psd);
    EXPECT_EQ(tools.Mode, 2);
    EXPECT_EQ(tools.Merged.Pixels, colours);
    EXPECT_EQ(tools.Layers.size(), c.Layered ? 1u : 0u);
    EXPECT_EQ(tools.TransparentIndex, c.Layered ? -1 : 3);
    if (!c.Layered) {
      EXPECT_EQ(tools.Pillow.Mode, "RGB");
      EXPECT_EQ(tools.Pillow.Pixels, colours);
      // ImageMagick 6.9.11 refuses every indexed PSD ("improper image header"), its own as well:
      // it is asked only where it reads the indexed document it made.
      if (!MagickPicture(TestDataDir() + "psd/im-indexed.psd", 50, 50).Pixels.empty()) {
        TempDir dir;
        WriteFileBytes(dir.File("indexed.psd"), psd);
        const TRefImage magick = MagickPicture(dir.File("indexed.psd"), W, H);
        ASSERT_FALSE(magick.Pixels.empty());
        EXPECT_EQ(MaxRgbaDifference(merged, magick, false), 0);
      }
    }

    TPsdComponentLoad viewer(psd);
    ASSERT_EQ(viewer.Io.Aborting(), 0);
    ASSERT_TRUE(viewer.Image().HasAlphaChannel());
    EXPECT_EQ(LibraryForm(viewer.Image(), true), LibraryForm(merged, true));
  }
}

// Bitmap mode holds no transparency: a 1-bit picture (a GIF or an icon) with hidden pixels, or
// with a layer that has them, is written in 8-bit grey with its transparency and reads back with
// it in psd-tools and in our reader; one whose alpha hides nothing stays in bitmap mode.
TEST_F(PsdWriter, AOneBitPictureWithTransparencyIsWrittenInGreyAndKeepsIt) {
  constexpr Integer W = 16, H = 16;
  const auto HalfHidden = [](TMXORVBitmap& B) {
    for (Integer y = 0; y < H; ++y)
      for (Integer x = 0; x < W; ++x) B.GetAlphaChannel()->Scanline(y)[x] = Byte((x + y) % 2 ? 0 : 255);
  };
  auto icon = NoisePicture(W, H, ie1g, 21);
  HalfHidden(*icon);
  auto allShown = NoisePicture(W, H, ie1g, 22);
  allShown->GetAlphaChannel()->Fill(255);
  auto flat = NoisePicture(W, H, ie1g, 23);
  auto bottom = std::make_unique<TMXORVLayer>(nullptr, NoisePicture(W, H, ie1g, 24));
  auto top = std::make_unique<TMXORVLayer>(nullptr, NoisePicture(W, H, ie1g, 25));
  HalfHidden(*top->Bitmap());
  const struct {
    const char* Name;
    TMXORVBitmap* Picture;
    TPsdWriteLayers Layers;
    bool Transparent;
  } cases[] = {
      {"a picture with hidden pixels", icon.get(), {}, true},
      {"a layer with hidden pixels over an opaque one", flat.get(), {bottom.get(), top.get()}, true},
      {"an alpha channel that hides nothing", allShown.get(), {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TIOParamsVals params(nullptr);
    TAbortingByte aborting{0};
    const std::vector<Byte> psd = WrittenPsd(*c.Picture, params, c.Layers, &aborting);
    ASSERT_EQ(aborting, 0);
    const std::vector<TMXORVBitmap*> layers =
        c.Layers.empty() ? std::vector<TMXORVBitmap*>{c.Picture}
                         : std::vector<TMXORVBitmap*>{bottom->Bitmap(), top->Bitmap()};

    const TPsdToolsView tools = PsdToolsViewOf(psd);
    EXPECT_EQ(tools.Mode, c.Transparent ? 1 : 0);
    EXPECT_EQ(tools.Depth, c.Transparent ? 8 : 1);
    ASSERT_EQ(tools.Layers.size(), layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i) {
      SCOPED_TRACE(i);
      const bool hidden = HasTransparentPixels(*layers[i]);
      EXPECT_EQ(tools.Layers[i].Picture.Mode, hidden ? "LA" : "L");
      EXPECT_EQ(tools.Layers[i].Picture.Pixels, LibraryForm(*layers[i], hidden));
    }

    TPsdLoad load;
    load.Run(psd, true);
    ASSERT_EQ(load.Aborting, 0);
    ASSERT_EQ(load.Layers.size(), layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i) {
      SCOPED_TRACE(i);
      TMXORVBitmap& back = *load.Layers[i]->Bitmap();
      const bool hidden = HasTransparentPixels(*layers[i]);
      ASSERT_EQ(HasTransparentPixels(back), hidden);
      EXPECT_EQ(LibraryForm(back, hidden), LibraryForm(*layers[i], hidden));
    }
    // As the viewer opens it: the hidden pixels stay hidden, the shown ones keep their colours.
    if (c.Layers.empty()) {
      TPsdComponentLoad viewer(psd);
      ASSERT_EQ(viewer.Io.Aborting(), 0);
      EXPECT_EQ(HasTransparentPixels(viewer.Image()), c.Transparent);
      EXPECT_EQ(MaxRgbaDifference(viewer.Image(), RgbaPicture(*c.Picture), c.Transparent), 0);
    }
  }
}

TEST_F(PsdWriter, SizesPastTheFormatAbortAndWriteNothing) {
  const struct {
    const char* Name;
    Integer Width, Height;
    Integer LayerWidth, LayerHeight, LayerX;
  } cases[] = {
      {"a document too wide", 30001, 1, 0, 0, 0},
      {"a document too high", 1, 30001, 0, 0, 0},
      {"a layer shown too wide", 4, 4, 30001, 2, 0},
      {"a layer past 32-bit coordinates", 4, 4, 2, 2, MaxInt - 1},
      {"an empty picture", 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMXORVBitmap merged;
    if (c.Width > 0) merged.Allocate(c.Width, c.Height, ie8g);
    TMXORVLayer layer(nullptr, std::make_unique<TMXORVBitmap>(2, 2, ie8g));
    layer.Width = c.LayerWidth;
    layer.Height = c.LayerHeight;
    layer.PosX = c.LayerX;
    TIOParamsVals params(nullptr);
    TAbortingByte aborting{0};
    const std::vector<Byte> psd = WrittenPsd(merged, params, c.LayerWidth > 0 ? TPsdWriteLayers{&layer} : TPsdWriteLayers{}, &aborting);
    EXPECT_EQ(aborting, 1);
    EXPECT_TRUE(psd.empty());
  }
  // The largest side is written.
  TMXORVBitmap wide(30000, 1, ie8g);
  wide.Fill(3);
  TIOParamsVals params(nullptr);
  TAbortingByte aborting{0};
  TPsdLoad load;
  load.Run(WrittenPsd(wide, params, {}, &aborting));
  EXPECT_EQ(aborting, 0);
  EXPECT_EQ(load.Bitmap.Width(), 30000);
}

TEST_F(PsdWriter, ResolutionIsHeldTo1To32767) {
  const struct {
    Integer Dpi;
    Byte High, Low;
  } cases[] = {{0, 0, 1}, {-20, 0, 1}, {300, 1, 44}, {32767, 0x7F, 0xFF}, {40000, 0x7F, 0xFF}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Dpi);
    auto merged = Picture(ie8g, 2, 2, false);
    TIOParamsVals params(nullptr);
    params.DpiX = params.DpiY = c.Dpi;
    const auto resources = ResourcesOf(WrittenPsd(*merged, params));
    ASSERT_EQ(resources.at(0).first, 1005);
    const std::vector<Byte>& d = resources[0].second;
    EXPECT_EQ(std::vector<Byte>(d.begin(), d.begin() + 4), (std::vector<Byte>{c.High, c.Low, 0, 0}));
    EXPECT_EQ(std::vector<Byte>(d.begin() + 8, d.begin() + 12), (std::vector<Byte>{c.High, c.Low, 0, 0}));
  }
}

TEST_F(PsdWriter, LengthsAreRightInTheMiddleOfALongerStream) {
  auto merged = Picture(ie24RGB, 300, 200, true);
  TIOParamsVals params(nullptr);
  params.XmpPacket = "<x/>";
  const std::vector<Byte> alone = WrittenPsd(*merged, params);
  // Written after 1000 bytes of a stream that already holds 5000: the document's bytes are the
  // same, and the bytes after it untouched.
  TMemoryStream stream;
  const std::vector<Byte> filler(5000, 0xEE);
  stream.WriteBuffer(filler.data(), 5000);
  stream.SetPosition(1000);
  TAbortingByte aborting{0};
  TMXORVProgressRec progress;
  progress.Aborting = &aborting;
  SavePsd(stream, params, progress, *merged, {});
  ASSERT_EQ(aborting, 0);
  EXPECT_EQ(stream.Position(), Int64(1000 + alone.size()));
  ASSERT_GE(stream.Size(), Int64(1000 + alone.size()));
  EXPECT_EQ(std::vector<Byte>(stream.Memory() + 1000, stream.Memory() + 1000 + alone.size()), alone);
  if (stream.Size() > Int64(1000 + alone.size())) {
    EXPECT_EQ(stream.Memory()[1000 + alone.size()], 0xEE);
  }
}

}  // namespace
