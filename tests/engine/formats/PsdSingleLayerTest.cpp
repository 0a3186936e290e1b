// The one layer of a document loaded as the viewer loads it: its transparency, times its
// opacity and fill opacity, becomes the picture's alpha channel where its rows are whole, the
// merged image standing as stored where they are not; and the view shows what the IO
// component's picture holds.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/EngineStartup.h"
#include "engine/view/View.h"
#include "tests/engine/formats/FormatReferences.h"
#include "tests/engine/formats/PsdTestSupport.h"
#include "tests/engine/support/PictureSupport.h"
#include "tests/engine/support/ViewTestSupport.h"

namespace {

constexpr Integer W = 12, H = 9;

// An RGB document of one layer of Colour at (Left, Top), LW x LH, whose transparency channel
// (when Alpha) holds Shape(x, y), with opacity and fill opacity (255: no fill opacity block). Its
// merged image is the layer over white, as Photoshop stores it, without a transparency of its
// own.
struct TLayerDoc {
  Integer Left = 0, Top = 0, LW = W, LH = H;
  bool Alpha = true;
  Byte Opacity = 255, Fill = 255;
  TRGB Colour{0, 0, 255};  // blue, green, red
  std::vector<SmallInt> Order = {-1, 0, 1, 2};  // the channels as the record lists them

  unsigned Shape(Integer x, Integer y) const { return Alpha ? unsigned(x * 23 + y * 11 + 30) & 0xFF : 255u; }
  // The layer's alpha at a document pixel as other programs compose it.
  double Composed(Integer x, Integer y) const {
    const Integer lx = x - Left, ly = y - Top;
    if (lx < 0 || ly < 0 || lx >= LW || ly >= LH) return 0;
    return Shape(lx, ly) * double(Opacity) * Fill / (255.0 * 255);
  }
  Byte ColourOf(Integer c) const { return c == 0 ? Colour.r : c == 1 ? Colour.g : Colour.b; }

  TPsdTestDoc Document() const {
    TPsdTestDoc d;
    d.Width = W;
    d.Height = H;
    TPsdTestLayer l;
    l.Left = Left;
    l.Top = Top;
    l.Right = Left + LW;
    l.Bottom = Top + LH;
    l.Opacity = Opacity;
    if (Fill != 255) l.AdditionalInfo = PsdInfoBlock("iOpa", {Fill, 0, 0, 0});
    for (SmallInt c : Order) {
      if (c < 0 && !Alpha) continue;
      l.Channels.push_back(PsdChannel(c, LW, 8, PsdPlane(LW, LH, 8, [&](Integer x, Integer y) {
                                        return c < 0 ? Shape(x, y) : unsigned(ColourOf(c));
                                      })));
    }
    d.Layers = {l};
    for (Integer c = 0; c < 3; ++c)
      d.Planes.push_back(PsdPlane(W, H, 8, [&](Integer x, Integer y) {
        return PsdOverWhite(ColourOf(c), unsigned(std::lround(Composed(x, y))), 255);
      }));
    return d;
  }
};

class PsdSingleLayer : public ::testing::Test {
 protected:
  void SetUp() override { InitializeEngine(); }
};

// A layer of red at opacity 171 and fill opacity 172 shows red at alpha 115, as psd-tools
// composes it; so every pair of opacities, on layers with and without a transparency channel,
// covering the canvas or inside it: each alpha the layer's times both opacities, rounded (psd-tools
// cuts its floating-point values off, so it may be one less), and the colours un-blended with it.
TEST_F(PsdSingleLayer, ItsTransparencyIsScaledByItsOpacityAndFillOpacity) {
  struct TCase {
    const char* Name;
    TLayerDoc Doc;
  };
  std::vector<TCase> cases;
  for (const auto& [opacity, fill] : {std::pair<Byte, Byte>{171, 172}, {171, 255}, {255, 128}, {90, 200}, {255, 0}}) {
    TLayerDoc red;
    red.Opacity = opacity;
    red.Fill = fill;
    red.Alpha = false;
    cases.push_back({"a fill of red", red});
    TLayerDoc shaped = red;
    shaped.Alpha = true;
    shaped.Left = 2;
    shaped.Top = 1;
    shaped.LW = 7;
    shaped.LH = 6;
    shaped.Colour = {200, 90, 30};
    cases.push_back({"a shape inside the canvas", shaped});
  }
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Name << ", opacity " << int(c.Doc.Opacity) << ", fill " << int(c.Doc.Fill));
    const std::vector<Byte> psd = BuildPsd(c.Doc.Document()).Bytes;
    TPsdComponentLoad load(psd);
    ASSERT_EQ(load.Io.Aborting(), 0);
    TMXORVBitmap& image = load.Image();
    ASSERT_TRUE(image.HasAlphaChannel());
    const TPsdToolsView tools = PsdToolsViewOf(psd, true);
    ASSERT_EQ(tools.Composite.Mode, "RGBA");
    for (Integer y = 0; y < H; ++y)
      for (Integer x = 0; x < W; ++x) {
        const Byte alpha = image.GetAlpha(x, y);
        ASSERT_EQ(alpha, Byte(std::lround(c.Doc.Composed(x, y)))) << x << ", " << y;
        const Byte theirs = tools.Composite.Pixels[(std::size_t(y) * W + std::size_t(x)) * 4 + 3];
        ASSERT_TRUE(alpha == theirs || alpha == theirs + 1) << x << ", " << y << ": psd-tools " << int(theirs);
        if (alpha < 60) continue;  // too thin for its colour to come back from the white
        const TRGB shown = image.GetPixelAsRGB(x, y);
        ASSERT_NEAR(shown.r, c.Doc.Colour.r, 3) << x << ", " << y;
        ASSERT_NEAR(shown.g, c.Doc.Colour.g, 3) << x << ", " << y;
        ASSERT_NEAR(shown.b, c.Doc.Colour.b, 3) << x << ", " << y;
      }
    if (c.Doc.Opacity == 171 && c.Doc.Fill == 172 && !c.Doc.Alpha) {
      EXPECT_EQ(image.GetAlpha(0, 0), 115);
      EXPECT_EQ(image.GetPixelAsRGB(0, 0), (TRGB{0, 0, 255}));
    }
  }
}

// Layer channels made wrong: the transparency channel's length 0 or one byte short, a row of it
// cut short, a colour channel before it whose compression code is none of the format's. The
// layer's transparency is the alpha in its rows from the top that are whole; in its other rows
// the merged image stands as stored (opaque, or with its own transparency), and outside the
// layer the picture is transparent as ever. Aborting is set.
TEST_F(PsdSingleLayer, TheMergedImageStandsInTheRowsOfTheLayerThatAreNotWhole) {
  struct TDamage {
    const char* Name;
    Integer Rows;  // of the layer's transparency, whole from the top
    std::function<void(TPsdTestDoc&)> Edit;  // on the document before it is built
    std::function<void(std::vector<Byte>&, const TPsdBuilt&)> Patch;  // on its bytes
    bool ColourFirst = false;  // a colour channel listed before the transparency
  };
  const auto length = [](const TPsdBuilt& B, const std::string& What) {
    for (const TPsdLengthField& f : B.Lengths)
      if (f.What == What) return f.Offset;
    ADD_FAILURE() << "no " << What;
    return std::size_t(0);
  };
  const auto put32 = [](std::vector<Byte>& B, std::size_t At, Cardinal V) {
    for (int i = 3; i >= 0; --i, V >>= 8) B[At + std::size_t(i)] = Byte(V);
  };
  const TDamage damages[] = {
      {"the transparency channel's length 0", 0, nullptr,
       [&](std::vector<Byte>& B, const TPsdBuilt& Built) { put32(B, length(Built, "layer 0 channel 0 length"), 0); }},
      {"the transparency channel's length one short", 5, nullptr,
       [&](std::vector<Byte>& B, const TPsdBuilt& Built) {
         const std::size_t at = length(Built, "layer 0 channel 0 length");
         put32(B, at, Be32(B, at) - 1);
       }},
      {"the transparency's row 3 cut short", 3,
       [](TPsdTestDoc& D) {
         D.EditPackedRow = [](const std::string& What, std::size_t Row, std::vector<Byte>& P) {
           if (What == "layer 0 channel 0" && Row == 3) P.resize(P.size() / 2);
         };
       },
       nullptr},
      {"a colour channel before it with compression code 0x0100", 0,
       [](TPsdTestDoc& D) { D.Layers[0].Channels[0].Compression = 0x0100; }, nullptr, true},
  };
  for (const bool mergedAlpha : {false, true})
    for (const TDamage& damage : damages) {
      SCOPED_TRACE(testing::Message() << damage.Name << (mergedAlpha ? ", the merged image with its transparency" : ""));
      TLayerDoc layer;
      layer.Left = 2;
      layer.Top = 2;
      layer.LW = 8;
      layer.LH = 6;
      if (damage.ColourFirst) layer.Order = {1, -1, 0, 2};
      TPsdTestDoc d = layer.Document();
      if (mergedAlpha) {
        // Its own transparency, less than the layer's: a document whose merged image says otherwise.
        d.Channels = 4;
        d.NegativeLayerCount = true;
        d.Planes.push_back(PsdPlane(W, H, 8, [](Integer x, Integer y) { return 100u + unsigned(x * y); }));
      }
      const TPsdBuilt whole = BuildPsd(d);
      TPsdLoad merged;
      merged.Run(whole.Bytes);
      ASSERT_EQ(merged.Aborting, 0);
      if (damage.Edit) damage.Edit(d);
      TPsdBuilt built = BuildPsd(d);
      if (damage.Patch) damage.Patch(built.Bytes, built);
      TPsdComponentLoad load(built.Bytes);
      EXPECT_EQ(load.Io.Aborting(), 1);
      TMXORVBitmap& image = load.Image();
      ASSERT_EQ(image.Width(), W);
      ASSERT_TRUE(image.HasAlphaChannel());
      for (Integer y = 0; y < H; ++y)
        for (Integer x = 0; x < W; ++x) {
          const Integer ly = y - layer.Top;
          const bool inLayer = x >= layer.Left && x < layer.Left + layer.LW && ly >= 0 && ly < layer.LH;
          Byte want = inLayer ? Byte(layer.Shape(x - layer.Left, ly)) : 0;
          if (ly >= damage.Rows && ly < layer.LH) want = mergedAlpha ? merged.Bitmap.GetAlpha(x, y) : 255;
          ASSERT_EQ(image.GetAlpha(x, y), want) << x << ", " << y;
          // Un-blended from white with that alpha (255 keeps the colours as stored); the merged
          // image with its own transparency was un-blended with that by the reader.
          const TRGB stored = reinterpret_cast<const TRGB*>(merged.Bitmap.Scanline(y))[x];
          const TRGB shown = image.GetPixelAsRGB(x, y);
          if (mergedAlpha) {
            ASSERT_EQ(shown, stored) << x << ", " << y;
          } else {
            ASSERT_EQ(shown.r, UnblendedFromWhite(stored.r, want)) << x << ", " << y;
          }
        }
    }
}

// A document of one layer without a transparency channel of its own, cut inside the merged
// image's last channel, in a view as the viewer shows it: the rows not decoded show the view's
// background, as the IO component's picture has them transparent, not black.
class PsdSingleLayerView : public ViewTest {};

TEST_F(PsdSingleLayerView, RowsNotDecodedShowTheBackground) {
  for (const bool alpha : {false, true}) {
    SCOPED_TRACE(alpha ? "with a transparency channel" : "without a transparency channel");
    TLayerDoc layer;
    layer.Alpha = alpha;
    layer.Colour = {30, 160, 90};
    const TPsdBuilt built = BuildPsd(layer.Document());
    // Cut inside row H - 4 of the last channel: where its bytes start, by the count table.
    std::size_t table = 0;
    for (const TPsdLengthField& l : built.Lengths)
      if (l.What == "merged first row count") table = l.Offset;
    ASSERT_GT(table, 0u);
    std::size_t end = table + 2 * 3 * H;
    for (Integer i = 0; i < 3 * H - 4; ++i) end += Be16(built.Bytes, table + 2 * std::size_t(i));
    const std::vector<Byte> cut(built.Bytes.begin(), built.Bytes.begin() + std::ptrdiff_t(end + 1));
    TViewForm f = BuildViewForm(40, 30);
    const TColor background = RGB(0x40, 0x80, 0xC0);
    f.View->SetBackground(background);
    f.View->SetEnableAlphaChannel(true);
    TMXORVMemStream stream(cut.data(), Int64(cut.size()));
    f.View->IOComponent()->LoadFromStreamPSD(stream);
    EXPECT_EQ(f.View->IOComponent()->Aborting(), 1);
    TMXORVBitmap& image = *f.View->IOComponent()->Bitmap();
    ASSERT_EQ(image.Height(), H);
    Pump();
    for (Integer y = 0; y < H; ++y) {
      const int cy = int(f.View->OffsetY() + y), cx = int(f.View->OffsetX() + 5);
      ASSERT_EQ(f.View->ClientToBitmapY(cy), y);
      ASSERT_EQ(image.GetAlpha(5, y) == 0, y >= H - 4 || (alpha && layer.Shape(5, y) == 0)) << y;
      const TColor shown = Shown(f, cx, cy);
      if (y >= H - 4) {
        EXPECT_EQ(shown, background) << "row " << y;
      } else if (!alpha) {
        // The layer's colour, as the view lays an opaque pixel of a picture with alpha.
        for (const int shift : {0, 8, 16})
          EXPECT_NEAR(int(shown >> shift & 0xFF), int(TColor(RGB(90, 160, 30)) >> shift & 0xFF), 1) << "row " << y;
      }
    }
    delete f.Form;
  }
}

}  // namespace
