// The IO component's PSD saves: a view's layers written with their flattened picture and read
// into a second view, which then shows the same; the layers themselves unchanged; a failed save
// leaves the old file.
#include <memory>

#include "engine/bitmap/Mask.h"
#include "engine/io/CoreMK.h"
#include "platform/rtl/Files.h"
#include "tests/engine/support/CodecReference.h"
#include "tests/engine/support/PictureSupport.h"
#include "tests/engine/support/ViewTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// A picture with three layers over the image: a half-transparent one with a mask, a hidden
// one and one reaching past the image's right edge. As a document's layers are read, the mask
// layer is not drawn itself and the layers are cut at the image's edges.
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
  edge.PosX = 60;
  edge.PosY = 40;
  edge.Name = "edge";
  for (Integer i = 1; i < View.LayerCount(); ++i) View.GetLayer(i)->Cropped = true;
  View.SelectLayer(0);
  View.Update();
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

  // The merged image is the flattened picture, which is what a single-image reader shows.
  TMxOrvkCoreMK plain(nullptr);
  plain.LoadFromFile(file);
  ASSERT_EQ(plain.Aborting(), 0);
  EXPECT_EQ(PixelBytes(*plain.Bitmap()), PixelBytes(a));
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
