// The IO component's PSD saves: a view's layers written with their flattened picture and read
// into a second view, which then shows the same; the layers themselves unchanged; a failed save
// leaves the old file; a view without a picture saves nothing; the merged image is the layers'
// composite (psd-tools' of the saved layers, blend modes included) over white, whatever the view
// shows, in psd-tools, Pillow and ImageMagick, also for a picture kept in a temporary file, for
// opaque layers hiding others and at 16 bits for a 16-bit document.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Memory.h"
#include "engine/bitmap/Mask.h"
#include "engine/io/CoreMK.h"
#include "engine/render/LayerFlatten.h"
#include "platform/rtl/Files.h"
#include "tests/engine/formats/FormatReferences.h"
#include "tests/engine/formats/PictureReferences.h"
#include "tests/engine/formats/PsdBuilder.h"
#include "tests/engine/support/CodecReference.h"
#include "tests/engine/support/EngineTestSupport.h"
#include "tests/engine/support/PictureSupport.h"
#include "tests/engine/support/ViewTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// A picture with three layers over the image: a half-transparent one with a mask, a hidden one
// and a fading one reaching past the image's right edge. As a document's layers are read, the
// mask layer is not drawn itself and the layers are cut at the image's edges.
void BuildLayers(TMxOrvkCoretampilvcl& View) {
  LoadPattern(View, 80, 60);
  TMXORVLayer& soft = *View.GetLayer(View.AddLayer());
  soft.Bitmap()->Assign(SmoothPicture(30, 20, ie24RGB).get());
  TMXORVBitmap& alpha = *soft.Bitmap()->GetAlphaChannel();
  for (Integer y = 0; y < 20; ++y)
    for (Integer x = 0; x < 30; ++x) alpha.SetPixelByte(x, y, Byte(x * 8 + 10));
  alpha.SetAlphaFull(false);
  soft.PosX = 10;
  soft.PosY = 15;
  soft.Transparency = 200;
  soft.Name = "soft";
  TMXORVLayer& mask = *View.GetLayer(View.AddLayer());
  mask.Bitmap()->Assign(NoisePicture(30, 20, ie8g, 7).get());
  mask.IsMask = true;
  mask.Visible = false;
  mask.PosX = 10;
  mask.PosY = 15;
  TMXORVLayer& hidden = *View.GetLayer(View.AddLayer());
  LoadSolid(*hidden.Bitmap(), 20, 20, clRed);
  hidden.PosX = 5;
  hidden.PosY = 5;
  hidden.Visible = false;
  TMXORVLayer& edge = *View.GetLayer(View.AddLayer());
  edge.Bitmap()->Assign(NoisePicture(25, 12, ie24RGB, 9).get());
  // Fading to the right (psd-tools spreads a layer without a transparency channel over the canvas).
  TMXORVBitmap& fading = *edge.Bitmap()->GetAlphaChannel();
  for (Integer y = 0; y < 12; ++y)
    for (Integer x = 0; x < 25; ++x) fading.SetPixelByte(x, y, Byte(255 - x * 6));
  fading.SetAlphaFull(false);
  edge.PosX = 60;
  edge.PosY = 40;
  edge.Name = "edge";
  for (Integer i = 1; i < View.LayerCount(); ++i) View.GetLayer(i)->Cropped = true;
  View.SelectLayer(0);
  View.Update();
}

// RGBA pixels laid over white, as RGB: c x a + 255 x (1 - a), rounded.
std::vector<Byte> OverWhite(const std::vector<Byte>& Rgba) {
  std::vector<Byte> rgb;
  for (std::size_t i = 0; i + 3 < Rgba.size(); i += 4)
    for (std::size_t c = 0; c < 3; ++c) rgb.push_back(Byte((Rgba[i + c] * Rgba[i + 3] + 255 * (255 - Rgba[i + 3]) + 127) / 255));
  return rgb;
}

// The RGB of RGBA pixels.
std::vector<Byte> RgbOf(const std::vector<Byte>& Rgba) {
  std::vector<Byte> rgb;
  for (std::size_t i = 0; i + 3 < Rgba.size(); i += 4) rgb.insert(rgb.end(), &Rgba[i], &Rgba[i + 3]);
  return rgb;
}

// A view over a grey background, with its alpha channel shown, as the viewer keeps it.
TViewForm GreyView() {
  TViewForm f = BuildViewForm(120, 100);
  f.View->SetBackground(RGB(190, 190, 190));
  f.View->SetEnableAlphaChannel(true);
  return f;
}

// The view's document with layer 0 selected, saved by its IO component and seen by psd-tools,
// with psd-tools' composite of the layers; layer i is written with the blend mode psd-tools
// names Modes[i].
TPsdToolsView SavedInPsdTools(TViewForm& Form, const std::vector<std::string>& Modes) {
  Form.View->SelectLayer(0);
  TempDir dir;
  const std::string file = dir.File("saved.psd");
  Form.View->IOComponent()->SaveToFile(file);
  EXPECT_EQ(Form.View->IOComponent()->Aborting(), 0);
  TPsdToolsView saved = PsdToolsViewOf(ReadFileBytes(file), true);
  std::vector<std::string> written;
  for (const TPsdToolsLayer& l : saved.Layers) written.push_back(l.BlendMode);
  EXPECT_EQ(written, Modes);
  return saved;
}

}  // namespace

TEST_F(ViewTest, ALayeredViewSavedAndReadIntoASecondViewShowsTheSame) {
  TempDir dir;
  const std::string file = dir.File("layers.psd");
  TViewForm first = BuildViewForm(120, 100);
  first.View->SetBackground(clBlack);
  first.View->SetEnableAlphaChannel(true);
  BuildLayers(*first.View);
  const std::vector<Byte> softBefore = PixelBytes(*first.View->GetLayer(1)->Bitmap());
  first.View->IOComponent()->SaveToFile(file);
  ASSERT_EQ(first.View->IOComponent()->Aborting(), 0);
  // The save changed none of the layers.
  EXPECT_EQ(first.View->LayerCount(), 5);
  EXPECT_EQ(PixelBytes(*first.View->GetLayer(1)->Bitmap()), softBefore);

  TViewForm second = BuildViewForm(120, 100);
  second.View->SetBackground(clBlack);
  second.View->SetEnableAlphaChannel(true);
  TMxOrvkCoreMK& io = *second.View->IOComponent();
  io.Params().PsdLoadLayers = 1;
  io.Params().PsdReplaceLayers = 1;
  io.LoadFromFile(file);
  ASSERT_EQ(io.Aborting(), 0);
  ASSERT_EQ(second.View->LayerCount(), 5);
  EXPECT_EQ(second.View->GetLayer(1)->Name, "soft");
  EXPECT_TRUE(second.View->GetLayer(2)->IsMask);
  EXPECT_FALSE(second.View->GetLayer(3)->Visible);

  TMXORVBitmap a, b;
  first.View->FlattenLayersTo(a);
  second.View->FlattenLayersTo(b);
  EXPECT_EQ(PixelBytes(a), PixelBytes(b));
  Pump();
  SaveShown(first, "psd-layers-saved.png");
  SaveShown(second, "psd-layers-read-back.png");
  for (int y = 0; y < 100; y += 3)
    for (int x = 0; x < 120; x += 3) ASSERT_EQ(Shown(first, x, y), Shown(second, x, y)) << x << "," << y;

  // The merged image, which is what a single-image reader shows, is psd-tools' composite of the
  // saved layers (the soft one through its mask and opacity).
  const TPsdToolsView saved = PsdToolsViewOf(ReadFileBytes(file), true);
  TMxOrvkCoreMK plain(nullptr);
  plain.LoadFromFile(file);
  ASSERT_EQ(plain.Aborting(), 0);
  EXPECT_FALSE(plain.Bitmap()->HasAlphaChannel());
  const std::vector<Byte> expected = OverWhite(saved.Composite.Pixels);
  EXPECT_LE(Difference(RgbOf(RgbaPicture(*plain.Bitmap()).Pixels), expected).largest, 1);
}

TEST(CorePsdSave, AFailedSaveLeavesTheOldFile) {
  InitializeEngine();
  TempDir dir;
  const std::string file = dir.File("kept.psd");
  WriteFileBytes(file, {'o', 'l', 'd'});
  TMxOrvkCoreMK io(nullptr);
  int finished = 0;
  io.OnFinishWork = [&](TObject*) { ++finished; };
  // A format the document cannot hold, and a side past the format's limit.
  io.Bitmap()->Allocate(4, 4, ie32f);
  io.SaveToFile(file);
  EXPECT_EQ(io.Aborting(), 1);
  io.Bitmap()->Allocate(30001, 1, ie8g);
  io.SaveToFile(file);
  EXPECT_EQ(io.Aborting(), 1);
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(ReadFileBytes(file), (std::vector<Byte>{'o', 'l', 'd'}));
  EXPECT_EQ(ListFolder(dir.Path()).size(), 1u);
  io.Bitmap()->Allocate(4, 4, ie8g);
  io.SaveToFile(file);
  EXPECT_EQ(io.Aborting(), 0);
  EXPECT_EQ(io.Params().FileType, 24);
  EXPECT_EQ(ReadFileBytes(file).at(0), '8');
}

// A view without a picture (none loaded yet, or one that failed to load) has nothing to save:
// Aborting, one finish event, no bytes, and a file there before stays as it was.
TEST_F(ViewTest, AViewWithoutAPictureSavesNoDocument) {
  TempDir dir;
  WriteFileBytes(dir.File("broken.png"), {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0});
  const std::string file = dir.File("kept.psd");
  for (bool failedLoad : {false, true}) {
    SCOPED_TRACE(failedLoad ? "a picture that failed to load" : "nothing loaded");
    WriteFileBytes(file, {'o', 'l', 'd'});
    TViewForm f = BuildViewForm(120, 100);
    TMxOrvkCoreMK& io = *f.View->IOComponent();
    if (failedLoad) {
      io.LoadFromFile(dir.File("broken.png"));
      ASSERT_EQ(io.Aborting(), 1);
    }
    int finished = 0;
    io.OnFinishWork = [&](TObject*) { ++finished; };
    io.SaveToFile(file);
    EXPECT_EQ(io.Aborting(), 1);
    TMemoryStream stream;
    io.SaveToStreamPSD(stream);
    EXPECT_EQ(io.Aborting(), 1);
    EXPECT_EQ(stream.Size(), 0);
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(ReadFileBytes(file), (std::vector<Byte>{'o', 'l', 'd'}));
    EXPECT_EQ(ListFolder(dir.Path()).size(), 2u);
  }
}

// A document whose layer leaves pixels transparent, as Photoshop stores one, loaded with its
// layers into a view over a grey background and saved: the layers keep the transparency
// (psd-tools composes the same picture), the merged image is that picture over white in
// psd-tools, Pillow and ImageMagick, and our reader gives the transparency back.
TEST_F(ViewTest, TransparentPixelsOfALoadedDocumentStayTransparentWhenSaved) {
  TempDir dir;
  const std::string source = dir.File("holes.psd");
  WriteFileBytes(source, BuildPsd(PsdBlendedDocument(
                             48, 40, [](Integer x, Integer y, Integer c) { return unsigned(x * 5 + y * 3 + c * 70) & 255; },
                             [](Integer x, Integer y) { return (x / 8 + y / 8) % 3 == 0 ? 0u : 255u; }))
                             .Bytes);
  const TPsdToolsView before = PsdToolsViewOf(ReadFileBytes(source), true);
  ASSERT_EQ(before.Composite.Mode, "RGBA");
  TViewForm f = GreyView();
  TMxOrvkCoreMK& io = *f.View->IOComponent();
  io.Params().PsdLoadLayers = 1;
  io.Params().PsdReplaceLayers = 1;
  io.LoadFromFile(source);
  ASSERT_EQ(io.Aborting(), 0);
  const std::string file = dir.File("saved.psd");
  io.SaveToFile(file);
  ASSERT_EQ(io.Aborting(), 0);

  const TPsdToolsView after = PsdToolsViewOf(ReadFileBytes(file), true);
  ASSERT_EQ(after.Composite.Mode, "RGBA");
  EXPECT_EQ(after.Composite.Pixels.size(), before.Composite.Pixels.size());
  for (std::size_t i = 0; i + 3 < before.Composite.Pixels.size() && i + 3 < after.Composite.Pixels.size(); i += 4) {
    const Byte alpha = before.Composite.Pixels[i + 3];
    ASSERT_EQ(after.Composite.Pixels[i + 3], alpha) << i / 4;
    for (std::size_t c = 0; c < 3 && alpha > 0; ++c) ASSERT_EQ(after.Composite.Pixels[i + c], before.Composite.Pixels[i + c]) << i / 4;
  }
  const std::vector<Byte> overWhite = OverWhite(before.Composite.Pixels);
  EXPECT_EQ(after.Merged.Mode, "RGB");
  EXPECT_EQ(after.Merged.Pixels, overWhite);
  EXPECT_EQ(after.Pillow.Mode, "RGB");
  EXPECT_EQ(after.Pillow.Pixels, overWhite);
  const TRefImage magick = MagickPicture(file + "[0]", after.Width, after.Height);
  EXPECT_EQ(RgbOf(magick.Pixels), overWhite);

  TMxOrvkCoreMK plain(nullptr);
  plain.LoadFromFile(file);
  ASSERT_EQ(plain.Aborting(), 0);
  TRefImage composite{after.Width, after.Height, 4, before.Composite.Pixels};
  EXPECT_EQ(MaxRgbaDifference(*plain.Bitmap(), composite, true), 0);
}

// Layers that cover the picture in part, some of them partly: the merged image is their
// picture over white (psd-tools' composite of the written layers laid over white, within the
// rounding of its truncated composite), and white exactly where nothing covers it.
TEST_F(ViewTest, TheMergedImageOfPartlyCoveringLayersIsTheirPictureOverWhite) {
  TViewForm f = GreyView();
  TMXORVBitmap& ground = *f.View->GetEngineBitmap();
  ground.Assign(SmoothPicture(40, 30, ie24RGB).get());
  TMXORVBitmap& fade = *ground.GetAlphaChannel();
  for (Integer y = 0; y < 30; ++y)
    for (Integer x = 0; x < 40; ++x) fade.SetPixelByte(x, y, Byte(x < 10 ? 0 : x < 30 ? (x - 10) * 12 : 255));
  fade.SetAlphaFull(false);
  TMXORVLayer& veil = *f.View->GetLayer(f.View->AddLayer());
  veil.Bitmap()->Assign(NoisePicture(20, 16, ie24RGB, 5).get());
  veil.Bitmap()->GetAlphaChannel()->Fill(128);
  veil.Bitmap()->AlphaChannel()->SetAlphaFull(false);
  veil.PosX = 30;
  veil.PosY = 20;
  TMXORVLayer& patch = *f.View->GetLayer(f.View->AddLayer());
  LoadSolid(*patch.Bitmap(), 6, 5, clGreen);
  // Opaque, with a transparency channel: psd-tools spreads a layer without one over the canvas.
  patch.Bitmap()->GetAlphaChannel();
  patch.PosX = 2;
  patch.PosY = 2;
  f.View->SelectLayer(0);
  TempDir dir;
  const std::string file = dir.File("partly.psd");
  f.View->IOComponent()->SaveToFile(file);
  ASSERT_EQ(f.View->IOComponent()->Aborting(), 0);

  const TPsdToolsView saved = PsdToolsViewOf(ReadFileBytes(file), true);
  ASSERT_EQ(Point(saved.Width, saved.Height), Point(50, 36));
  ASSERT_EQ(saved.Composite.Mode, "RGBA");
  const std::vector<Byte> expected = OverWhite(saved.Composite.Pixels);
  EXPECT_EQ(saved.Merged.Mode, "RGB");
  EXPECT_LE(Difference(saved.Merged.Pixels, expected).largest, 2);
  EXPECT_EQ(saved.Pillow.Pixels, saved.Merged.Pixels);
  for (const TPoint p : {Point(45, 5), Point(0, 29), Point(5, 10)}) {
    const std::size_t at = (std::size_t(p.Y) * 50 + std::size_t(p.X)) * 3;
    EXPECT_EQ(std::vector<Byte>(&saved.Merged.Pixels[at], &saved.Merged.Pixels[at + 3]), (std::vector<Byte>{255, 255, 255}))
        << p.X << "," << p.Y;
  }
  TMxOrvkCoreMK plain(nullptr);
  plain.LoadFromFile(file);
  ASSERT_EQ(plain.Aborting(), 0);
  EXPECT_EQ(RgbOf(RgbaPicture(*plain.Bitmap()).Pixels), saved.Merged.Pixels);
}

// Layers with blend operations over a partly transparent picture and over each other, each with
// a transparency channel and an opacity: every layer record names its operation's blend mode,
// psd-tools composes the saved layers as the file describes them into the merged image (laid
// over white), and our reader shows the same. A layer blends only with what lies below it: an
// opaque grey multiply layer over nothing covers fully with its own grey.
TEST_F(ViewTest, TheMergedImageOfBlendedLayersIsTheirCompositeInPsdTools) {
  struct TBlend {
    TMXORVRenderOperation operation;
    const char* mode;  // as psd-tools names it
  };
  const std::vector<std::vector<TBlend>> groups{
      {{0, "NORMAL"}, {4, "MULTIPLY"}, {11, "SCREEN"}, {14, "OVERLAY"}, {9, "DARKEN"}},
      {{8, "LIGHTEN"}, {2, "DIFFERENCE"}, {13, "EXCLUSION"}, {15, "HARD_LIGHT"}, {18, "COLOR_DODGE"},
       {19, "COLOR_BURN"}},
      // Addition clamps the sum: linear dodge.
      {{1, "LINEAR_DODGE"}},
      {{16, "SOFT_LIGHT"}},
  };
  for (const std::vector<TBlend>& blends : groups) {
    SCOPED_TRACE(blends[0].mode);
    TViewForm f = GreyView();
    TMXORVBitmap& ground = *f.View->GetEngineBitmap();
    ground.Assign(SmoothPicture(48, 36, ie24RGB).get());
    TMXORVBitmap& fade = *ground.GetAlphaChannel();
    for (Integer y = 0; y < 36; ++y)
      for (Integer x = 0; x < 48; ++x) fade.SetPixelByte(x, y, Byte(x < 8 ? 0 : x < 40 ? (x - 8) * 8 : 255));
    fade.SetAlphaFull(false);
    std::vector<std::string> modes{"NORMAL"};
    for (const TBlend& b : blends) {
      const Integer i = Integer(modes.size()) - 1;
      TMXORVLayer& layer = *f.View->GetLayer(f.View->AddLayer());
      layer.Bitmap()->Assign(NoisePicture(18, 14, ie24RGB, std::uint32_t(11 + b.operation)).get());
      TMXORVBitmap& alpha = *layer.Bitmap()->GetAlphaChannel();
      for (Integer y = 0; y < 14; ++y)
        for (Integer x = 0; x < 18; ++x) alpha.SetPixelByte(x, y, Byte(x < 2 ? 0 : IMin(255, 60 + x * 12 + y * 3)));
      alpha.SetAlphaFull(false);
      layer.Operation = b.operation;
      layer.Transparency = 255 - 30 * i;
      layer.PosX = 1 + 5 * i;
      layer.PosY = 2 + 3 * i;
      modes.push_back(b.mode);
    }
    TMXORVLayer& grey = *f.View->GetLayer(f.View->AddLayer());
    LoadSolid(*grey.Bitmap(), 6, 6, RGB(128, 128, 128));
    grey.Bitmap()->GetAlphaChannel();
    grey.Operation = 4;
    grey.PosY = 30;
    modes.push_back("MULTIPLY");
    f.View->SelectLayer(0);
    TempDir dir;
    const std::string file = dir.File("blended.psd");
    f.View->IOComponent()->SaveToFile(file);
    ASSERT_EQ(f.View->IOComponent()->Aborting(), 0);

    const TPsdToolsView saved = PsdToolsViewOf(ReadFileBytes(file), true);
    ASSERT_EQ(Point(saved.Width, saved.Height), Point(48, 36));
    std::vector<std::string> written;
    for (const TPsdToolsLayer& l : saved.Layers) written.push_back(l.BlendMode);
    EXPECT_EQ(written, modes);
    ASSERT_EQ(saved.Composite.Mode, "RGBA");
    EXPECT_EQ(saved.Merged.Mode, "RGB");
    EXPECT_LE(Difference(saved.Merged.Pixels, OverWhite(saved.Composite.Pixels)).largest, 2);
    const std::size_t spot = (std::size_t(33) * 48 + 3) * 3;
    EXPECT_EQ(std::vector<Byte>(&saved.Merged.Pixels[spot], &saved.Merged.Pixels[spot + 3]),
              (std::vector<Byte>{128, 128, 128}));
    TMxOrvkCoreMK plain(nullptr);
    plain.LoadFromFile(file);
    ASSERT_EQ(plain.Aborting(), 0);
    EXPECT_EQ(RgbOf(RgbaPicture(*plain.Bitmap()).Pixels), saved.Merged.Pixels);
  }
}

// A document that covers itself fully: its merged image is the layers' picture at 100 % exactly
// as they are flattened for a document, whatever the view's zoom, scroll position, background,
// display filter or alpha switch.
TEST_F(ViewTest, TheMergedImageDoesNotDependOnHowTheViewShowsTheLayers) {
  TViewForm f = BuildViewForm(120, 100);
  f.View->SetEnableAlphaChannel(true);
  BuildLayers(*f.View);
  // Shown at three times its size, partly left of the picture.
  TMXORVLayer& big = *f.View->GetLayer(f.View->AddLayer());
  big.Bitmap()->Assign(NoisePicture(10, 8, ie24RGB, 3).get());
  big.Width = 30;
  big.Height = 24;
  big.PosX = -5;
  big.PosY = 30;
  big.Cropped = true;
  big.Transparency = 150;
  f.View->SelectLayer(0);
  TFlatLayers layers;
  for (Integer i = 0; i < f.View->LayerCount(); ++i) layers.push_back(f.View->GetLayer(i));
  TMXORVBitmap flattened;
  FlattenLayers(layers, flattened);
  ASSERT_FALSE(flattened.HasAlphaChannel());
  TempDir dir;
  TMxOrvkCoreMK& io = *f.View->IOComponent();
  io.SaveToFile(dir.File("plain.psd"));
  ASSERT_EQ(io.Aborting(), 0);

  f.View->SetZoomPercent(237);
  f.View->SetViewOrigin(40, 30);
  f.View->SetBackground(RGB(190, 190, 190));
  f.View->SetZoomFilter(rfBicubic);
  f.View->SetEnableAlphaChannel(false);
  Pump();
  io.SaveToFile(dir.File("shown.psd"));
  ASSERT_EQ(io.Aborting(), 0);
  EXPECT_EQ(ReadFileBytes(dir.File("shown.psd")), ReadFileBytes(dir.File("plain.psd")));
  const TPsdToolsView saved = PsdToolsViewOf(ReadFileBytes(dir.File("plain.psd")));
  EXPECT_EQ(saved.Pillow.Pixels, RgbOf(RgbaPicture(flattened).Pixels));
  EXPECT_DOUBLE_EQ(f.View->Zoom(), 237);
}

// Opaque normal layers overlapping each other and a partly transparent picture, one with a
// transparent hole and one reaching past the picture's right edge, under a half-transparent
// multiply layer and a half-transparent normal one: where an opaque layer covers, what lies below
// it is hidden, and the merged image is still psd-tools' composite of the saved layers.
TEST_F(ViewTest, TheMergedImageOfOverlappingOpaqueLayersIsTheirCompositeInPsdTools) {
  TViewForm f = GreyView();
  TMXORVBitmap& ground = *f.View->GetEngineBitmap();
  ground.Assign(SmoothPicture(60, 40, ie24RGB).get());
  TMXORVBitmap& fade = *ground.GetAlphaChannel();
  for (Integer y = 0; y < 40; ++y)
    for (Integer x = 0; x < 60; ++x) fade.SetPixelByte(x, y, Byte(y < 20 ? 255 : 255 - x * 4));
  fade.SetAlphaFull(false);
  struct TPlace {
    Integer x, y, w, h;
    TMXORVRenderOperation operation;
    Integer alpha;  // of every pixel (255: opaque, with a transparency channel)
  };
  const TPlace places[] = {{4, 3, 30, 20, 0, 255}, {20, 10, 30, 24, 0, 255}, {45, 25, 30, 10, 0, 255},
                           {10, 8, 40, 20, 4, 140}, {0, 30, 35, 8, 0, 100}};
  std::vector<std::string> modes{"NORMAL"};
  for (const TPlace& p : places) {
    TMXORVLayer& layer = *f.View->GetLayer(f.View->AddLayer());
    layer.Bitmap()->Assign(NoisePicture(p.w, p.h, ie24RGB, std::uint32_t(p.x + p.y)).get());
    layer.Bitmap()->GetAlphaChannel()->Fill(p.alpha);
    layer.Bitmap()->AlphaChannel()->SetAlphaFull(false);
    layer.PosX = p.x;
    layer.PosY = p.y;
    layer.Operation = p.operation;
    modes.push_back(p.operation == 4 ? "MULTIPLY" : "NORMAL");
  }
  // A hole in the second layer, where the first and the picture show through.
  f.View->GetLayer(2)->Bitmap()->AlphaChannel()->FillRect(5, 4, 12, 9, 0);
  const TPsdToolsView saved = SavedInPsdTools(f, modes);
  ASSERT_EQ(Point(saved.Width, saved.Height), Point(75, 40));
  ASSERT_EQ(saved.Composite.Mode, "RGBA");
  EXPECT_LE(Difference(saved.Merged.Pixels, OverWhite(saved.Composite.Pixels)).largest, 1);
}

// A 16-bit document is composed at 16 bits: colour dodge over dark colours and colour burn over
// light ones, where rounding the layer to bytes would move the result by many levels, give
// psd-tools' composite of the saved layers, the layer opaque on the left and half-transparent on
// the right. Soft light of light colours over dark ones takes Photoshop's square root there.
TEST_F(ViewTest, TheMergedImageOfA16BitDocumentIsComposedAt16Bits) {
  constexpr Integer W = 40, H = 24;
  struct TCase {
    TMXORVRenderOperation operation;
    const char* mode;  // as psd-tools names it
    bool light;  // the ground light and the layer dark, or the other way round
  };
  // A 16-bit picture of Value (x, y, channel: 0 red, 1 green, 2 blue) near black, or near white,
  // held in memory as a loaded 16-bit document is.
  const auto deep = [](TMXORVBitmap& B, bool Light, Integer Spread, Integer (*Value)(Integer, Integer, Integer)) {
    B.SetLocation(ieMemory);
    B.Allocate(W, H, ieRGB48);
    for (Integer y = 0; y < H; ++y)
      for (Integer x = 0; x < W; ++x)
        for (Integer c = 0; c < 3; ++c) {
          const Word v = Word(Light ? 65535 - Value(x, y, c) % Spread : Value(x, y, c) % Spread);
          std::memcpy(B.Scanline(y) + 6 * x + 2 * c, &v, 2);
        }
  };
  for (const TCase& k : {TCase{18, "COLOR_DODGE", false}, TCase{19, "COLOR_BURN", true},
                       TCase{16, "SOFT_LIGHT", false}}) {
    SCOPED_TRACE(k.mode);
    TViewForm f = GreyView();
    deep(*f.View->GetEngineBitmap(), k.light, 1600, [](Integer x, Integer y, Integer c) { return x * 41 + y * 13 + c * 211; });
    TMXORVLayer& layer = *f.View->GetLayer(f.View->AddLayer());
    deep(*layer.Bitmap(), !k.light, 1400, [](Integer x, Integer y, Integer c) { return 1 + x * 29 + y * 7 + c * 97; });
    TMXORVBitmap& alpha = *layer.Bitmap()->GetAlphaChannel();
    for (Integer y = 0; y < H; ++y)
      for (Integer x = 0; x < W; ++x) alpha.SetPixelByte(x, y, Byte(x < W / 2 ? 255 : 120 + y));
    alpha.SetAlphaFull(false);
    layer.Operation = k.operation;
    const TPsdToolsView saved = SavedInPsdTools(f, {"NORMAL", k.mode});
    ASSERT_EQ(saved.Depth, 16);
    ASSERT_EQ(saved.Composite.Mode, "RGBA");
    EXPECT_EQ(saved.Merged.Mode, "RGB");
    // psd-tools makes bytes of both by truncating, the composite from 255 x c, the merged
    // image from 16-bit values / 256.
    EXPECT_LE(Difference(saved.Merged.Pixels, RgbOf(saved.Composite.Pixels)).largest, 2);
  }
}

// A picture too large for memory goes to a temporary file; its merged image is still drawn
// (threshold 0 sends every new bitmap to a file), the same as one held in memory, and while the
// document is written the merged image stays in its temporary file like any picture of its size.
TEST_F(ViewTest, TheMergedImageOfAPictureKeptInAFileIsDrawnToo) {
  TViewForm f = BuildViewForm(120, 100);
  BuildLayers(*f.View);
  TempDir dir;
  TMxOrvkCoreMK& io = *f.View->IOComponent();
  io.SaveToFile(dir.File("memory.psd"));
  ASSERT_EQ(io.Aborting(), 0);
  {
    const ScopedThreshold everyBitmapInAFile(0);
    TempDir temporary;
    const std::string oldFolder = EngineTempFolder;
    EngineTempFolder = temporary.Path();
    // The largest temporary file held there while the layers are written.
    Int64 largest = 0;
    io.OnProgress = [&](TObject*, Integer) {
      for (Int64 size : OpenFileSizesIn(temporary.Path())) largest = std::max(largest, size);
    };
    io.SaveToFile(dir.File("file.psd"));
    io.OnProgress = nullptr;
    EngineTempFolder = oldFolder;
    ASSERT_EQ(io.Aborting(), 0);
    EXPECT_GE(largest, 80 * 3 * 60);
    // The temporary files lose their names as they are made: the open ones are what is left.
    EXPECT_TRUE(OpenFilesIn(temporary.Path()).empty());
  }
  std::vector<std::vector<Byte>> merged;
  for (const char* name : {"memory.psd", "file.psd"}) {
    TMxOrvkCoreMK plain(nullptr);
    plain.LoadFromFile(dir.File(name));
    ASSERT_EQ(plain.Aborting(), 0) << name;
    merged.push_back(RgbaPicture(*plain.Bitmap()).Pixels);
  }
  EXPECT_EQ(merged[1], merged[0]);
  EXPECT_NE(std::count(merged[0].begin(), merged[0].end(), Byte(255)), std::ptrdiff_t(merged[0].size()));
}
