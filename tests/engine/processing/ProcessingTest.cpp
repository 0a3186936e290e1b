// The processing component: undo and redo, the format check, the simple operations, rotation
// of the attached view's image with its alpha channel, and the view's component links.
#include <cstring>
#include <set>

#include "engine/bitmap/Mask.h"
#include "engine/io/CoreMK.h"
#include "engine/pixels/Rotation.h"
#include "engine/processing/Processing.h"
#include "tests/engine/support/PictureSupport.h"
#include "tests/engine/support/ViewTestSupport.h"

namespace {

// Records the events an operation raises, in order, so a test can compare the whole sequence with
// one expectation.
struct TEvents {
  std::vector<std::string> log;
  void Wire(TMxOrvkCoreprosedur& p) {
    // Only the final 100 is logged, so the log does not depend on how many intermediate steps an
    // operation reports.
    p.OnProgress = [this](TObject*, Integer v) {
      if (v == 100) log.push_back("progress100");
    };
    p.OnFinishWork = [this](TObject*) { log.push_back("finish"); };
    // The source is logged as its number. ieuImage gives "undo1" and ieuSelection gives "undo2",
    // as the tests below expect.
    p.OnSaveUndo = [this](TObject*, TMXORVUndoSource s) { log.push_back("undo" + std::to_string(int(s))); };
  }
};

// A component whose process area is a given selection mask, as a view with a selection reports.
class TSelectionProcessor : public TMxOrvkCoreprosedur {
 public:
  TSelectionProcessor() : TMxOrvkCoreprosedur(nullptr) {}
  TMXORVMask Mask;
  bool Selected = true;
  // With no selection, or an empty mask, the area is the whole bitmap and the result is false.
  // Otherwise the area is the mask's bounds. M is set in both cases.
  bool GetProcessArea(Integer& X1, Integer& Y1, Integer& X2, Integer& Y2, TMXORVMask*& M) override {
    X1 = Y1 = 0;
    X2 = Bitmap()->Width();
    Y2 = Bitmap()->Height();
    M = &Mask;
    if (!Selected || Mask.IsEmpty()) return false;
    X1 = Mask.X1();
    Y1 = Mask.Y1();
    // The right and bottom edges are exclusive. A mask set on columns 4 to 13 gives X1 = 4 and X2
    // = 14.
    X2 = Mask.X2() + 1;
    Y2 = Mask.Y2() + 1;
    return true;
  }
};

class ProcessingTest : public ::testing::Test {
 protected:
  void SetUp() override { InitializeEngine(); }
};

}  // namespace

TEST_F(ProcessingTest, DefaultsKeepOneCaptionedUndoEntry) {
  // Both defaults hold: undo is on and the limit is one, so the second rotation's entry replaces
  // the first one. Each operation logs its undo event before its progress and finish. The caption
  // shows the angle as given, for example "Rotate 12.5".
  auto b = NoisePicture(6, 4, ie24RGB, 1);
  TMxOrvkCoreprosedur p(nullptr);
  TEvents ev;
  ev.Wire(p);
  p.SetAttachedBitmap(b.get());
  EXPECT_TRUE(p.AutoUndo());
  EXPECT_EQ(p.UndoLimit(), 1);
  p.Rotate(90);
  p.Rotate(-90);
  ASSERT_EQ(p.UndoCount(), 1);
  EXPECT_EQ(p.UndoCaption(0), "Rotate -90");
  EXPECT_EQ(p.UndoSource(0), ieuImage);
  EXPECT_EQ(ev.log, (std::vector<std::string>{"undo1", "progress100", "finish", "undo1", "progress100", "finish"}));
  p.Rotate(12.5);
  EXPECT_EQ(p.UndoCaption(0), "Rotate 12.5");
}

// Undo entries are indexed from 0, the newest, up to the oldest. Restoring an entry leaves it on
// the stack.
TEST_F(ProcessingTest, UndoRestoresAndStaysOnTheStack) {
  auto start = NoisePicture(7, 5, ie24RGB, 2);
  TMXORVBitmap b;
  b.Assign(start.get());
  TMxOrvkCoreprosedur p(nullptr);
  p.SetAttachedBitmap(&b);
  p.SetUndoLimit(3);
  p.Fill(MakeRGB(1, 2, 3));
  p.ConvertToGray();
  p.Rotate(90);
  ASSERT_EQ(p.UndoCount(), 3);
  EXPECT_EQ(p.UndoCaption(2), "Fill");
  EXPECT_EQ(p.UndoCaption(1), "ConvertToGray");
  EXPECT_EQ(p.UndoCaption(0), "Rotate 90");
  // The 7 x 5 picture is now 5 wide after the quarter turn.
  EXPECT_EQ(b.Width(), 5);
  // Entry 2 is the oldest. It was saved before the Fill, so it holds the starting picture.
  p.UndoAt(2);
  EXPECT_EQ(PixelBytes(b), PixelBytes(*start));
  // The stack now holds, newest first, "Rotate 90" (the start), "Rotate 90" (the gray picture) and
  // "ConvertToGray" (the filled picture).
  p.Rotate(90);  // a fourth push drops the oldest
  EXPECT_EQ(p.UndoCount(), 3);
  EXPECT_EQ(p.UndoCaption(2), "ConvertToGray");
  // Undo restores entry 0 and keeps it, so both calls bring back the picture saved before the last
  // rotation, which is the start.
  p.Undo();
  p.Undo();
  EXPECT_EQ(PixelBytes(b), PixelBytes(*start));
  EXPECT_EQ(p.UndoCount(), 3);
  p.UndoAt(7);  // beyond the stack: nothing
  p.DropLastUndo();
  // Entry 0 still reads "Rotate 90" because the entry below it has the same caption.
  EXPECT_EQ(p.UndoCaption(0), "Rotate 90");
  // A redo snapshot taken without a caption has an empty one. It holds the starting picture, which
  // Redo later restores over the fill.
  p.SaveRedo(ieuImage);
  EXPECT_EQ(p.RedoCount(), 1);
  EXPECT_EQ(p.RedoCaption(0), "");
  p.Fill(MakeRGB(9, 9, 9));
  p.Redo();
  EXPECT_EQ(PixelBytes(b), PixelBytes(*start));
  p.ClearUndo();
  p.ClearRedo();
  EXPECT_EQ(p.UndoCount() + p.RedoCount(), 0);
}

TEST_F(ProcessingTest, UndoLimitZeroTinyImagesAndOtherSources) {
  // Three cases are checked. A limit of 0 stores nothing and raises no undo event. A plain
  // SaveUndo on a 1 x 1 picture raises the event but stores nothing. A selection snapshot with no
  // view raises the event but stores nothing.
  TMxOrvkCoreprosedur p(nullptr);
  TEvents ev;
  ev.Wire(p);
  auto b = NoisePicture(4, 4, ie24RGB, 1);
  p.SetAttachedBitmap(b.get());
  p.SetUndoLimit(0);
  p.Rotate(90);
  EXPECT_EQ(p.UndoCount(), 0);
  EXPECT_EQ(ev.log, (std::vector<std::string>{"progress100", "finish"}));
  p.SetUndoLimit(1);
  ev.log.clear();
  TMXORVBitmap tiny(1, 1, ie24RGB);
  p.SetAttachedBitmap(&tiny);
  p.SaveUndo(ieuImage);
  EXPECT_EQ(p.UndoCount(), 0);
  EXPECT_EQ(ev.log, (std::vector<std::string>{"undo1"}));
  ev.log.clear();
  p.SaveUndoCaptioned("x", ieuImage);  // below 2 x 2: nothing at all
  EXPECT_TRUE(ev.log.empty());
  p.SetAttachedBitmap(b.get());
  p.SaveUndo(ieuSelection);  // no view keeps a selection snapshot: no entry, still the event
  EXPECT_EQ(p.UndoCount(), 0);
  EXPECT_EQ(ev.log, (std::vector<std::string>{"undo2"}));
}

// Each row gives the starting format, the allowed set and AutoConvertFormat, then the expected
// result and the format afterwards. Without auto-conversion a disallowed format gives false and
// stays unchanged. An empty set accepts the ie8p-free CMYK row as it is.
TEST_F(ProcessingTest, PixelFormatCheckTable) {
  const struct {
    TMXORVPixelFormat from;
    TMXORVPixelFormats allowed;
    bool autoConvert;
    bool result;
    TMXORVPixelFormat after;
  } cases[] = {
      {ie8p, {ie24RGB}, true, true, ie24RGB},
      {ie24RGB, {ie1g}, true, true, ie1g},  // no candidate of the row: the descending search
      {ie1g, {ie8g, ie24RGB}, true, true, ie8g},
      {ie16g, {ieRGB48, ie24RGB}, true, true, ieRGB48},
      {ie8p, {ie24RGB}, false, false, ie8p},
      {ie24RGB, {ie1g}, false, false, ie24RGB},
      {ieCMYK, {}, false, true, ieCMYK},
  };
  for (const auto& c : cases) {
    auto b = NoisePicture(5, 3, c.from, 1);
    TMxOrvkCoreprosedur p(nullptr);
    p.SetAttachedBitmap(b.get());
    p.SetAutoConvertFormat(c.autoConvert);
    // The format name shows which row failed.
    EXPECT_EQ(p.PrepareBitmap(c.allowed), c.result) << PixelFormatName(c.from);
    EXPECT_EQ(b->PixelFormat(), c.after) << PixelFormatName(c.from);
  }
}

TEST_F(ProcessingTest, ResizeFillGrayAndClear) {
  TMxOrvkCoreprosedur p(nullptr);
  TEvents ev;
  ev.Wire(p);
  p.SetBackground(clRed);
  TMXORVBitmap tiny(1, 1, ie24RGB);
  p.SetAttachedBitmap(&tiny);
  // A zero width is ignored outright, with no events at all.
  p.ImageResize(0, 5);
  EXPECT_TRUE(ev.log.empty());
  // The second resize logs two progress-and-finish pairs. The new area takes the background set
  // above, so pixel (2, 1) is red.
  p.ImageResize(3, 2, 0, 0);
  EXPECT_EQ(ev.log, (std::vector<std::string>{"progress100", "finish", "progress100", "finish"}));
  EXPECT_EQ(tiny.Width(), 3);
  EXPECT_EQ(tiny.GetPixelRGB(2, 1), MakeRGB(255, 0, 0));

  auto one = NoisePicture(12, 3, ie1g, 4);
  p.SetAttachedBitmap(one.get());
  // For a 1-bit picture only the colour's first byte matters. Zero clears every byte of the 12 x 3
  // picture, and any other value sets every byte to 255.
  p.Fill(MakeRGB(0, 255, 0));  // red byte 0 clears
  EXPECT_EQ(PixelBytes(*one), std::vector<Byte>(36, 0));
  p.Fill(MakeRGB(1, 0, 0));
  EXPECT_EQ(PixelBytes(*one), std::vector<Byte>(36, 255));

  auto rgb = PictureOf(2, 1, ie24RGB, {10, 20, 30, 255, 255, 255});
  p.SetAttachedBitmap(rgb.get());
  p.ConvertToGray();
  // Bytes are stored blue, green, red, so byte 30 is weighted as red and byte 10 as blue. White
  // stays white.
  const Byte g = Byte((30 * GrayWeightRed + 20 * GrayWeightGreen + 10 * GrayWeightBlue) / 100);
  EXPECT_EQ(PixelBytes(*rgb), (std::vector<Byte>{g, g, g, 255, 255, 255}));
  // Clear paints with the red background set at the start.
  p.Clear();
  EXPECT_EQ(rgb->GetPixelRGB(1, 0), MakeRGB(255, 0, 0));
}

TEST_F(ProcessingTest, AreaOperationsChangeOnlyTheSelectedPixels) {
  // Gray conversion must follow the mask pixel by pixel, not just its bounding box. The box's
  // corner pixels are unset, and they must keep their colour.
  auto b = NoisePicture(20, 12, ie24RGB, 8);
  const std::vector<Byte> start = PixelBytes(*b);
  TSelectionProcessor p;
  p.SetAttachedBitmap(b.get());
  p.Mask.Allocate(20, 12, 1);
  // A 10 x 5 box from (4, 3) with its corner pixels left out.
  for (Integer y = 3; y < 8; ++y)
    for (Integer x = 4; x < 14; ++x)
      if (!((x == 4 || x == 13) && (y == 3 || y == 7))) p.Mask.SetPixel(x, y, 1);
  p.ConvertToGray();
  for (Integer y = 0; y < 12; ++y)
    for (Integer x = 0; x < 20; ++x) {
      const TRGB c = b->GetPixelRGB(x, y);
      // Three bytes per pixel and twenty pixels per row, so pixel (4, 3) starts at (3 x 20 + 4) x
      // 3 = 192.
      const std::size_t i = (std::size_t(y) * 20 + std::size_t(x)) * 3;
      if (p.Mask.GetPixel(x, y)) {
        const Byte g = Byte(RGBToGrayLevel(TRGB{start[i], start[i + 1], start[i + 2]}));
        ASSERT_EQ(c, MakeRGB(g, g, g)) << x << "," << y;
      } else {
        ASSERT_EQ(c, (TRGB{start[i], start[i + 1], start[i + 2]})) << x << "," << y;
      }
    }
  // An empty mask limits nothing.
  p.Mask.Clear();
  // With the mask cleared, GetProcessArea returns false and the fill covers the whole picture,
  // corners included.
  p.Fill(MakeRGB(5, 6, 7));
  EXPECT_EQ(b->GetPixelRGB(0, 0), MakeRGB(5, 6, 7));
  EXPECT_EQ(b->GetPixelRGB(19, 11), MakeRGB(5, 6, 7));
}

TEST_F(ProcessingTest, ConvertToAndConvertToPalette) {
  TMxOrvkCoreprosedur p(nullptr);
  auto b = SmoothPicture(20, 10, ie24RGB);
  p.SetAttachedBitmap(b.get());
  // Two colours become 1-bit gray, and the caption records the count.
  p.ConvertTo(2, true);
  EXPECT_EQ(b->PixelFormat(), ie1g);
  EXPECT_EQ(p.UndoCaption(0), "ConvertTo 2");
  TRGB palette[8] = {};
  // A count of 0 leaves both the format and the palette untouched.
  p.ConvertToPalette(0, palette, 8, false);  // nothing at all
  EXPECT_EQ(b->PixelFormat(), ie1g);
  p.ConvertToPalette(8, palette, 8, false);  // back to 24-bit first, then eight colours
  EXPECT_EQ(b->PixelFormat(), ie24RGB);
  EXPECT_EQ(p.UndoCaption(0), "ConvertToPalette");
  std::set<std::vector<Byte>> colours;
  for (Integer y = 0; y < 10; ++y)
    for (Integer x = 0; x < 20; ++x) {
      const TRGB c = b->GetPixelRGB(x, y);
      colours.insert({c.r, c.g, c.b});
    }
  // The quantized 24-bit picture may use no more than the eight requested colours.
  EXPECT_LE(colours.size(), 8u);
  // With two colours, palette entries 0 and 1 come out black and white.
  p.ConvertToPalette(2, palette, 8, false);
  EXPECT_EQ(palette[0], MakeRGB(0, 0, 0));
  EXPECT_EQ(palette[1], MakeRGB(255, 255, 255));
}

TEST_F(ProcessingTest, QuarterTurnOfEveryFormatSwapsTheSizeAndTurnsTheAlpha) {
  // Every format has its size swapped, and the alpha channel turns with the picture.
  for (TMXORVPixelFormat f : {ie1g, ie8p, ie8g, ie16g, ie24RGB, ie32f, ieCMYK, ieRGB48, ieCIELab}) {
    auto b = NoisePicture(9, 4, f, 3);
    auto alpha = NoisePicture(9, 4, ie8g, 5);
    b->GetAlphaChannel()->AssignImage(*alpha);
    TMxOrvkCoreprosedur p(nullptr);
    p.SetAttachedBitmap(b.get());
    p.Rotate(90);
    ASSERT_EQ(b->Width(), 4) << PixelFormatName(f);
    ASSERT_EQ(b->Height(), 9) << PixelFormatName(f);
    ASSERT_TRUE(b->HasAlphaChannel());
    EXPECT_EQ(b->AlphaChannel()->Width(), 4);
    EXPECT_EQ(b->AlphaChannel()->Height(), 9);
    // A turn of +90 sends the top-left pixel to the bottom-left, so alpha (0, 0) moves to (0, 8)
    // in the 4 x 9 result.
    EXPECT_EQ(b->AlphaChannel()->GetPixelByte(0, 8), alpha->GetPixelByte(0, 0)) << PixelFormatName(f);
    // Turning back restores the alpha bytes exactly.
    p.Rotate(-90);
    EXPECT_EQ(PixelBytes(*b->AlphaChannel()), PixelBytes(*alpha)) << PixelFormatName(f);
  }
}

TEST_F(ProcessingTest, FreeRotationKeepsAlphaTheImageSizeWithTransparentCorners) {
  // A free turn of 30 degrees keeps the picture's size. The corners outside the turned content
  // become transparent, while the middle stays nearly opaque.
  const struct {
    TMXORVPixelFormat f;
    Byte method;
  } cases[] = {{ie24RGB, 0}, {ie24RGB, 1}, {ie24RGB, 2}, {ie1g, 0}, {ie8g, 0}, {ieRGB48, 0}};
  for (const auto& c : cases) {
    auto b = NoisePicture(30, 20, c.f, 3);
    // The alpha channel is requested so the picture has one before the turn.
    b->GetAlphaChannel();
    TMxOrvkCoreprosedur p(nullptr);
    p.SetAttachedBitmap(b.get());
    p.Rotate(30, true, c.method, clWhite);
    ASSERT_TRUE(b->HasAlphaChannel());
    EXPECT_EQ(b->AlphaChannel()->Width(), b->Width()) << PixelFormatName(c.f) << int(c.method);
    EXPECT_EQ(b->AlphaChannel()->Height(), b->Height()) << PixelFormatName(c.f) << int(c.method);
    EXPECT_EQ(b->GetAlpha(0, 0), 0) << PixelFormatName(c.f) << int(c.method);
    // Bicubic weights sum to one only up to rounding, and samples are truncated.
    EXPECT_GE(b->GetAlpha(b->Width() / 2, b->Height() / 2), 254);
    // The transparent corners mean the channel is no longer fully opaque.
    EXPECT_FALSE(b->AlphaChannel()->AlphaFull());
  }
}

TEST_F(ProcessingTest, AnAngleOfZeroDoesNothingAndATinyOneStillReports) {
  // An angle of exactly 0 returns before saving undo or reporting anything. An angle of 0.0004
  // still saves undo and finishes, although no pixel changes.
  auto b = NoisePicture(6, 4, ie24RGB, 1);
  const std::vector<Byte> start = PixelBytes(*b);
  TMxOrvkCoreprosedur p(nullptr);
  TEvents ev;
  ev.Wire(p);
  p.SetAttachedBitmap(b.get());
  p.Rotate(0);
  EXPECT_TRUE(ev.log.empty());
  p.Rotate(0.0004);
  EXPECT_EQ(PixelBytes(*b), start);
  EXPECT_EQ(p.UndoCount(), 1);
  EXPECT_EQ(ev.log.back(), "finish");
}

TEST_F(ProcessingTest, ResampleSizesUndoAndReports) {
  // A size of -1 keeps the aspect: 400 x 200 with height 100 gives width 200. Zero on both sides
  // keeps 400 x 200. Width -30 gives 30. Width 1 with -1 gives height 1.
  const struct {
    Integer NewWidth, NewHeight, Width, Height;
  } sizes[] = {{-1, 100, 200, 100}, {150, -1, 150, 75}, {0, 0, 400, 200}, {-30, 7, 30, 7}, {1, -1, 1, 1}};
  for (const auto& c : sizes) {
    SCOPED_TRACE(testing::Message() << c.NewWidth << "," << c.NewHeight);
    auto b = NoisePicture(400, 200, ie24RGB, 2);
    TMxOrvkCoreprosedur p(nullptr);
    TEvents ev;
    ev.Wire(p);
    p.SetAttachedBitmap(b.get());
    p.Resample(c.NewWidth, c.NewHeight, rfFastLinear);
    EXPECT_EQ(b->Width(), c.Width);
    EXPECT_EQ(b->Height(), c.Height);
    EXPECT_EQ(b->PixelFormat(), ie24RGB);
    // The caption holds the requested numbers, not the resulting size.
    EXPECT_EQ(p.UndoCaption(0), "Resample " + std::to_string(c.NewWidth) + "," + std::to_string(c.NewHeight));
    // ResampleTo reports its end, then Resample its own.
    EXPECT_EQ(ev.log, (std::vector<std::string>{"undo1", "progress100", "finish", "progress100", "finish"}));
    p.Undo();
    EXPECT_EQ(b->Width(), 400);
  }
  auto b = NoisePicture(40, 20, ie24RGB, 2);
  TMxOrvkCoreprosedur p(nullptr);
  TEvents ev;
  ev.Wire(p);
  p.SetAttachedBitmap(b.get());
  // Both sizes at -1 change nothing and report nothing. ResampleTo with -5 and -1 leaves its
  // target unchanged.
  p.Resample(-1, -1, rfNone);
  TMXORVBitmap untouched(3, 3, ie8g);
  p.ResampleTo(untouched, -5, -1, rfNone);
  EXPECT_TRUE(ev.log.empty());
  EXPECT_EQ(b->Width(), 40);
  EXPECT_EQ(untouched.Width(), 3);
}

TEST_F(ProcessingTest, ResampleToLeavesTheSourceAndCarriesFormatPaletteAndAlpha) {
  // rfNone takes source pixel Trunc(W / w x i): halving picks the even columns and rows.
  for (TMXORVPixelFormat f : {ie8p, ie16g, ieCMYK, ieRGB48}) {
    SCOPED_TRACE(PixelFormatName(f));
    // Alpha comes from a second noise picture, so the copied channel can be checked for size.
    auto b = NoisePicture(8, 6, f, 7);
    if (f == ie8p) b->SetPaletteEntry(3, MakeRGB(1, 2, 3));
    b->GetAlphaChannel()->AssignImage(*NoisePicture(8, 6, ie8g, 8));
    const std::vector<Byte> before = PixelBytes(*b);
    TMxOrvkCoreprosedur p(nullptr);
    p.SetAttachedBitmap(b.get());
    TMXORVBitmap half;
    p.ResampleTo(half, 4, 3, rfBicubic);  // only ie1g, ie24RGB and ie8g are filtered
    EXPECT_EQ(PixelBytes(*b), before);
    ASSERT_EQ(half.PixelFormat(), f);
    ASSERT_EQ(half.Width(), 4);
    const Integer bytes = PixelFormatBytes(f);
    for (Integer y = 0; y < 3; ++y)
      for (Integer x = 0; x < 4; ++x)
        EXPECT_EQ(0, std::memcmp(half.Scanline(y) + x * bytes, b->Scanline(2 * y) + 2 * x * bytes, std::size_t(bytes)));
    if (f == ie8p) {
      EXPECT_EQ(half.Palette()[3], MakeRGB(1, 2, 3));
    }
    ASSERT_TRUE(half.HasAlphaChannel());
    EXPECT_EQ(half.AlphaChannel()->Width(), 4);
    EXPECT_EQ(half.AlphaChannel()->Height(), 3);
  }
}

// The view creates one processing component, owns it, and hands it the view's current bitmap.
TEST_F(ViewTest, ProcessingComponentFollowsTheViewAndForgetsIt) {
  TViewForm f = BuildViewForm(80, 60);
  LoadPattern(*f.View, 30, 20);
  int progress = 0, undo = 0;
  // Handlers set on the view are the ones the component raises.
  f.View->SetOnProgress([&](TObject*, Integer) { ++progress; });
  TMxOrvkCoreprosedur* p = f.View->ProcComponent();
  EXPECT_EQ(p, f.View->ProcComponent());
  EXPECT_EQ(p->Owner(), f.View);
  EXPECT_EQ(p->Bitmap(), f.View->GetEngineBitmap());
  f.View->SetOnSaveUndo([&](TObject*, TMXORVUndoSource) { ++undo; });
  p->Rotate(90);
  EXPECT_GT(progress, 0);
  EXPECT_EQ(undo, 1);
  // The 30 x 20 pattern is 20 wide after the turn.
  EXPECT_EQ(f.View->ImageWidth(), 20);
  EXPECT_EQ(p->GetBackground(), f.View->Background());
  // Another layer becomes current: the component follows the view's bitmap.
  f.View->AddLayer();
  EXPECT_EQ(p->Bitmap(), f.View->GetEngineBitmap());
  // A view that goes leaves the component with a bitmap of its own.
  TMxOrvkCoreprosedur standalone(nullptr);
  // A component attached by hand notices when the view is destroyed with its form. It keeps
  // working on a bitmap it owns.
  standalone.SetAttachedMxOrvkCore(f.View);
  delete f.Form;
  EXPECT_EQ(standalone.AttachedMxOrvkCore(), nullptr);
  EXPECT_TRUE(standalone.OwnsBitmap());
  standalone.Rotate(90);
}

TEST_F(ViewTest, UndoOfARemovedLayerIsDropped) {
  // The entry saved for layer 1 refers to a layer that has been removed. Undo therefore drops that
  // entry instead of writing onto layer 0.
  TViewForm f = BuildViewForm(80, 60);
  LoadPattern(*f.View, 30, 20);
  f.View->AddLayer();
  TMxOrvkCoreprosedur* p = f.View->ProcComponent();
  p->SetUndoLimit(2);
  // AddLayer made the new layer current, so the fill acts on layer 1.
  p->Fill(MakeRGB(1, 1, 1));  // layer 1's picture
  f.View->SelectLayer(0);
  const std::vector<Byte> base = PixelBytes(*f.View->GetLayer(0)->Bitmap());
  f.View->RemoveLayer(1);
  p->Undo();
  EXPECT_EQ(p->UndoCount(), 0);
  EXPECT_EQ(PixelBytes(*f.View->GetLayer(0)->Bitmap()), base);
  // An entry of a layer that is still there goes back to that layer, wherever it now is.
  p->Fill(MakeRGB(2, 2, 2));
  // The added layer becomes current, yet Undo still restores layer 0.
  f.View->AddLayer();
  p->Undo();
  EXPECT_EQ(PixelBytes(*f.View->GetLayer(0)->Bitmap()), base);
}

TEST_F(ViewTest, PlacedViewHasBothComponentsWithTheViewsHandlers) {
  // A newly placed view has both components attached. Its handlers reach both of them.
  TForm* form = NewForm<TForm>(Application);
  auto* view = new TMxOrvkCore(form);
  TMxOrvkCoreMK* io = view->IOComponent();
  TMxOrvkCoreprosedur* proc = view->ProcComponent();
  EXPECT_EQ(io->AttachedMxOrvkCore(), view);
  EXPECT_EQ(proc->AttachedMxOrvkCore(), view);
  int finished = 0;
  view->SetOnFinishWork([&](TObject*) { ++finished; });
  view->SetOnSaveUndo([](TObject*, TMXORVUndoSource) {});
  EXPECT_TRUE(bool(proc->OnSaveUndo));
  proc->Clear();
  io->DoFinishWork();
  // Clear finishes once through the processing component, and DoFinishWork once through the I/O
  // component.
  EXPECT_EQ(finished, 2);
  delete proc;
  // After its processing component is deleted, the view supplies one again when asked.
  EXPECT_NE(view->ProcComponent(), nullptr);
  delete form;
}
