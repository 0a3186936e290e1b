// Channel data longer than the reader's buffer, so that every channel is read in several pieces
// and rows straddle the pieces: the merged image, layers and a single layer's transparency, raw
// and PackBits, 8 and 16 bits, whole and cut short, against psd-tools' and Pillow's pictures.
#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <string>

#include "engine/EngineStartup.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Layer.h"
#include "engine/formats/psd/PsdInput.h"
#include "tests/engine/formats/FormatReferences.h"
#include "tests/engine/formats/PsdTestSupport.h"
#include "tests/engine/support/PictureSupport.h"

namespace {

// Rows of 700 bytes or 1400 (16 bits) do not divide the buffer, and 900 of them fill it more
// than twice.
constexpr Integer W = 700, H = 900;
static_assert(Int64(W) * H > 2 * Int64(PsdRowBufferSize), "every channel spans more than two pieces");

// Runs and literals whose lengths change from row to row, so that packed rows vary in length;
// 16-bit samples repeat their high byte in the runs.
unsigned Mixed(Integer Depth, Integer C, Integer X, Integer Y) {
  const bool run = (X + Y * 3) % (4 + Y % 13) < 3;
  const unsigned v = run ? unsigned(C * 50 + Y) & 0xFF : unsigned(X * 37 + Y * 11 + C * 91) & 0xFF;
  if (Depth == 8) return v;
  return v << 8 | (run ? v : unsigned(X * 5 + Y + C) & 0xFF);
}

std::vector<Byte> Plane(Integer Width, Integer Height, Integer Depth, Integer C) {
  return PsdPlane(Width, Height, Depth, [&](Integer x, Integer y) { return Mixed(Depth, C, x, y); });
}

// Transparency of its own kind: a ramp across the layer with holes.
std::vector<Byte> AlphaPlane(Integer Width, Integer Height, Integer Depth) {
  return PsdPlane(Width, Height, Depth, [&](Integer x, Integer y) {
    const unsigned a = (x / 50 + y / 40) % 5 == 0 ? 0 : unsigned(x + y) % 256;
    return Depth == 16 ? a * 257 : a;
  });
}

TPsdTestLayer Layer(Integer Left, Integer Top, Integer Width, Integer Height, Word Depth, Word Compression,
                    bool Alpha) {
  TPsdTestLayer l;
  l.Left = Left;
  l.Top = Top;
  l.Right = Left + Width;
  l.Bottom = Top + Height;
  if (Alpha) l.Channels.push_back(PsdChannel(-1, Width, Depth, AlphaPlane(Width, Height, Depth), Compression));
  for (Integer c = 0; c < 3; ++c)
    l.Channels.push_back(PsdChannel(SmallInt(c), Width, Depth, Plane(Width, Height, Depth, c + 3), Compression));
  return l;
}

TPsdTestDoc RgbDocument(Word Depth, Word Compression, std::vector<TPsdTestLayer> Layers = {}) {
  TPsdTestDoc d;
  d.Width = W;
  d.Height = H;
  d.Depth = Depth;
  d.Compression = Compression;
  d.Layers = std::move(Layers);
  for (Integer c = 0; c < 3; ++c) d.Planes.push_back(Plane(W, H, Depth, c));
  return d;
}

struct TPieceCase {
  const char* Name;
  Word Depth;
  Word Compression;
};
const TPieceCase Cases[] = {
    {"8 bits PackBits", 8, 1}, {"8 bits raw", 8, 0}, {"16 bits PackBits", 16, 1}, {"16 bits raw", 16, 0}};

// Where Ours first differs from Want by more than Tolerance, as "at N: ours, want"; "" when nowhere.
std::string FirstDifference(const std::vector<Byte>& Ours, const std::vector<Byte>& Want, int Tolerance) {
  if (Ours.size() != Want.size()) return "sizes " + std::to_string(Ours.size()) + " and " + std::to_string(Want.size());
  for (std::size_t i = 0; i < Ours.size(); ++i)
    if (std::abs(int(Ours[i]) - int(Want[i])) > Tolerance)
      return "at " + std::to_string(i) + ": " + std::to_string(Ours[i]) + ", " + std::to_string(Want[i]);
  return "";
}

class PsdPieces : public ::testing::Test {
 protected:
  void SetUp() override { InitializeEngine(); }
};

TEST_F(PsdPieces, TheMergedImageAndTheLayersAreReadWhole) {
  for (const TPieceCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    // Two layers: the merged image is read without asking for them, the layers when asked.
    const std::vector<Byte> psd = BuildPsd(RgbDocument(c.Depth, c.Compression,
                                                       {Layer(0, 0, W, H, c.Depth, c.Compression, true),
                                                        Layer(40, 30, W - 90, H - 50, c.Depth, c.Compression, false)}))
                                      .Bytes;
    const TPsdToolsView tools = PsdToolsViewOf(psd);
    const int tolerance = c.Depth == 16 ? 1 : 0;
    TPsdLoad merged;
    merged.Run(psd);
    ASSERT_EQ(merged.Aborting, 0);
    ASSERT_EQ(tools.Merged.Mode, "RGB");
    EXPECT_EQ(FirstDifference(LibraryForm(merged.Bitmap, false), tools.Merged.Pixels, tolerance), "");
    if (c.Depth == 8) {
      ASSERT_EQ(tools.Pillow.Mode, "RGB");
      EXPECT_EQ(FirstDifference(LibraryForm(merged.Bitmap, false), tools.Pillow.Pixels, 0), "");
    }
    TPsdLoad layers;
    layers.Run(psd, true);
    ASSERT_EQ(layers.Aborting, 0);
    ASSERT_EQ(layers.Layers.size(), 2u);
    ASSERT_EQ(tools.Layers.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      TMXORVBitmap& ours = *layers.Layers[i]->Bitmap();
      const bool alpha = tools.Layers[i].Picture.Mode == "RGBA";
      ASSERT_EQ(ours.HasAlphaChannel(), alpha);
      EXPECT_EQ(FirstDifference(LibraryForm(ours, alpha), tools.Layers[i].Picture.Pixels, tolerance), "");
    }
  }
}

// The rows of the merged image whose bytes are in a file cut inside its last channel: every row
// before the one the cut falls in, 0 from there on.
TEST_F(PsdPieces, AFileCutInTheLastChannelKeepsEveryRowItHolds) {
  for (const TPieceCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    const TPsdTestDoc doc = RgbDocument(c.Depth, c.Compression);
    const std::vector<Byte> whole = BuildPsd(doc).Bytes;
    const TPsdToolsView tools = PsdToolsViewOf(whole);
    ASSERT_EQ(tools.Merged.Mode, "RGB");
    // The bytes of the last channel's rows, which end the file.
    const std::size_t rowLen = std::size_t(W) * c.Depth / 8;
    std::vector<std::size_t> rowBytes;
    for (Integer y = 0; y < H; ++y) {
      const Byte* row = doc.Planes[2].data() + std::size_t(y) * rowLen;
      rowBytes.push_back(c.Compression == 1 ? PackBitsRow(row, rowLen).size() : rowLen);
    }
    const std::size_t lastChannel = whole.size() - std::accumulate(rowBytes.begin(), rowBytes.end(), std::size_t(0));
    const Integer cutRow = H * 3 / 5;
    const std::size_t cut = lastChannel + std::accumulate(rowBytes.begin(), rowBytes.begin() + cutRow, std::size_t(0)) +
                            rowBytes[cutRow] / 2;
    TPsdLoad load;
    load.Run(std::vector<Byte>(whole.begin(), whole.begin() + std::ptrdiff_t(cut)));
    EXPECT_EQ(load.Aborting, 1);
    ASSERT_EQ(load.Bitmap.Width(), W);
    // From the row the cut falls in on, no row is whole in every channel.
    std::vector<Byte> want = tools.Merged.Pixels;
    std::fill(want.begin() + std::ptrdiff_t(std::size_t(cutRow) * W * 3), want.end(), Byte(0));
    EXPECT_EQ(FirstDifference(LibraryForm(load.Bitmap, false), want, c.Depth == 16 ? 1 : 0), "");
  }
}

// A one-layer document through the IO component: the layer's transparency, read without its
// colours, becomes the image's alpha channel, handed over whole or placed at the layer's place.
TEST_F(PsdPieces, ASingleLayersTransparencyBecomesTheImagesAlpha) {
  struct TPlaceCase {
    const char* Name;
    Integer Left, Top, Width, Height;
  };
  const TPlaceCase places[] = {{"the whole canvas", 0, 0, W, H}, {"inside it", 25, 35, W - 60, H - 45}};
  for (const TPieceCase& c : Cases)
    for (const TPlaceCase& p : places) {
      SCOPED_TRACE(::testing::Message() << c.Name << ", " << p.Name);
      const TPsdTestLayer layer = Layer(p.Left, p.Top, p.Width, p.Height, c.Depth, c.Compression, true);
      const std::vector<Byte> psd = BuildPsd(RgbDocument(c.Depth, c.Compression, {layer})).Bytes;
      const TPsdToolsView tools = PsdToolsViewOf(psd);
      ASSERT_EQ(tools.Layers.size(), 1u);
      ASSERT_EQ(tools.Layers[0].Picture.Mode, "RGBA");
      TPsdComponentLoad load(psd);
      ASSERT_EQ(load.Io.Aborting(), 0);
      TMXORVBitmap& image = load.Image();
      ASSERT_TRUE(image.HasAlphaChannel());
      std::vector<Byte> want(std::size_t(W) * H, 0);
      const std::vector<Byte>& rgba = tools.Layers[0].Picture.Pixels;
      for (Integer y = 0; y < p.Height; ++y)
        for (Integer x = 0; x < p.Width; ++x)
          want[std::size_t(y + p.Top) * W + std::size_t(x + p.Left)] =
              rgba[(std::size_t(y) * std::size_t(p.Width) + std::size_t(x)) * 4 + 3];
      EXPECT_EQ(FirstDifference(PixelBytes(*image.AlphaChannel()), want, 0), "");
    }
}

}  // namespace
