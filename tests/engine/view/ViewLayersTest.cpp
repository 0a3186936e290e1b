// The layer stack, its ownership rules, masks, flattening and the base view's observers.
#include "tests/engine/support/EngineTestSupport.h"
#include "tests/engine/support/PictureSupport.h"
#include "tests/engine/support/ViewTestSupport.h"

TEST_F(ViewTest, SelectingSkipsLayersThatCannotBeSelected) {
  TViewForm f = BuildViewForm(100, 100);
  LoadPattern(*f.View, 50, 50);
  int notified = 0;
  // The registration handle is kept so the observer, which captures a local counter, can be
  // removed before the test ends.
  auto* reg = f.View->AddBitmapObserver([&](IMxOrvkViewLink*, bool) { ++notified; });
  // AddLayer returns the new index, makes it current and points the engine bitmap at its bitmap.
  // The new bitmap takes the size of the existing picture.
  Integer one = f.View->AddLayer();
  EXPECT_EQ(one, 1);
  EXPECT_EQ(f.View->CurrentLayerIndex(), 1);
  EXPECT_EQ(f.View->GetEngineBitmap(), f.View->GetLayer(1)->Bitmap());
  EXPECT_EQ(f.View->GetLayer(1)->Bitmap()->Width(), 50);  // the template's size
  f.View->GetLayer(1)->Selectable = false;
  f.View->SelectLayer(0);
  // The unselectable layer is refused, so layer 0 stays current. Adding and selecting together
  // notify the observer at least twice.
  f.View->SelectLayer(1);
  EXPECT_EQ(f.View->CurrentLayerIndex(), 0);
  EXPECT_EQ(f.View->GetEngineBitmap(), f.View->GetLayer(0)->Bitmap());
  EXPECT_GE(notified, 2);
  // Indices past the end or below zero are ignored. GetLayer, however, throws for index 2 when
  // only two layers exist.
  f.View->SelectLayer(7);
  f.View->SelectLayer(-1);
  EXPECT_EQ(f.View->CurrentLayerIndex(), 0);
  EXPECT_THROW(f.View->GetLayer(2), EListError);
  f.View->RemoveBitmapObserver(reg);
}

TEST_F(ViewTest, ClearingAndRemovingLayers) {
  TViewForm f = BuildViewForm(100, 100);
  LoadPattern(*f.View, 40, 30);
  TMXORVLayer* l0 = f.View->GetLayer(0);
  // The base layer starts with no box and locked.
  EXPECT_FALSE(l0->ShowBox);
  EXPECT_TRUE(l0->Locked);
  l0->Name = "base";
  // With a single layer, clearing keeps the same layer object and its Locked flag, but blanks the
  // picture to the button face colour.
  f.View->ClearLayers();
  EXPECT_EQ(f.View->LayerCount(), 1);
  EXPECT_TRUE(l0->Locked);  // not reset with no other layer
  EXPECT_EQ(f.View->GetEngineBitmap()->GetPixelAsRGB(3, 3), ColorToTRGB(clBtnFace));
  f.View->AddLayer();
  f.View->AddLayer();
  // Layer 2 is made a mask, so it belongs to layer 1 before it.
  f.View->GetLayer(2)->IsMask = true;
  f.View->SelectLayer(0);
  // Removing layer 1 also removes its mask, leaving one layer.
  f.View->RemoveLayer(1);  // and its mask
  EXPECT_EQ(f.View->LayerCount(), 1);
  f.View->RemoveLayer(0);  // never the last
  EXPECT_EQ(f.View->LayerCount(), 1);
  f.View->AddLayer();
  f.View->AddLayer();
  // Layer 2 was current after the two additions, so removing layer 0 leaves it current at index 1.
  f.View->RemoveLayer(0);  // the current layer (2) moves down with the list
  EXPECT_EQ(f.View->LayerCount(), 2);
  EXPECT_EQ(f.View->CurrentLayerIndex(), 1);
  // Clearing several layers, unlike clearing one, leaves a fresh base layer with its box shown and
  // unlocked.
  f.View->ClearLayers();
  EXPECT_EQ(f.View->LayerCount(), 1);
  EXPECT_TRUE(f.View->GetLayer(0)->ShowBox);
  EXPECT_FALSE(f.View->GetLayer(0)->Locked);
}

TEST_F(ViewTest, ExternalBitmapsStayTheCallersAndObserversFollow) {
  TViewForm f = BuildViewForm(100, 100);
  LoadPattern(*f.View, 40, 30);
  auto mine = std::make_unique<TMXORVBitmap>();
  LoadSolid(*mine, 10, 10, clRed);
  TMXORVBitmap* seen = nullptr;
  // The observer tracks which bitmap the view currently exposes, and it ignores the destroying
  // call.
  f.View->AddBitmapObserver([&](IMxOrvkViewLink* v, bool destroying) {
    if (!destroying) seen = v->GetEngineBitmap();
  });
  f.View->AddLayer();
  f.View->SetExternalBitmap(mine.get());
  EXPECT_EQ(seen, mine.get());
  // An external bitmap is shown by the current layer but not owned by it. The unique_ptr stays the
  // only owner.
  EXPECT_FALSE(f.View->CurrentLayer()->OwnsBitmap());
  Pump();
  // Clearing the layers and going back to an own bitmap never frees the caller's.
  f.View->ClearLayers();
  f.View->SetExternalBitmap(mine.get());
  // Passing nullptr returns the view to a bitmap of its own. The caller's bitmap must still hold
  // its red pixels afterwards, so it was neither freed nor cleared.
  f.View->SetExternalBitmap(nullptr);
  EXPECT_NE(f.View->GetEngineBitmap(), mine.get());
  EXPECT_EQ(seen, f.View->GetEngineBitmap());
  EXPECT_TRUE(f.View->CurrentLayer()->OwnsBitmap());
  EXPECT_EQ(mine->GetPixelAsRGB(5, 5), ColorToTRGB(clRed));
  Pump();
}

TEST_F(ViewTest, LayerAssignCopiesUserDataAndPixels) {
  TViewForm f = BuildViewForm(100, 100);
  // Both layers are built directly on the view, outside its layer list.
  TMXORVLayer a(f.View, nullptr), b(f.View, nullptr);
  LoadSolid(*a.Bitmap(), 4, 4, clBlue);
  a.UserData = {1, 2, 3};
  a.Name = "top";
  a.PosX = 7;
  b.UserData = {9};
  // Assign replaces b's user data, name, position and pixels with a's. The pixels go into b's own,
  // separate bitmap.
  b.Assign(a);
  EXPECT_EQ(b.UserData, (std::vector<Byte>{1, 2, 3}));
  EXPECT_EQ(b.UserDataLen(), 3);
  a.UserData[0] = 42;
  EXPECT_EQ(b.UserData[0], 1);  // a copy, not a shared block
  EXPECT_EQ(b.Name, "top");
  EXPECT_EQ(b.PosX, 7);
  EXPECT_EQ(b.Bitmap()->Width(), 4);
  EXPECT_NE(b.Bitmap(), a.Bitmap());
  // Reset empties the user data but keeps the name.
  b.Reset();
  EXPECT_TRUE(b.UserData.empty());
  EXPECT_EQ(b.Name, "top");
}

TEST_F(ViewTest, LayerHitTestsGripsAndMaps) {
  TViewForm f = BuildViewForm(120, 120);
  LoadSolid(*f.View->GetEngineBitmap(), 100, 100, clBlack);
  Integer i = f.View->AddLayer();
  TMXORVLayer* l = f.View->GetLayer(i);
  // The 300 x 20 bitmap is shown 150 image pixels wide, so one image pixel spans two bitmap
  // columns.
  LoadSolid(*l->Bitmap(), 300, 20, clRed);
  l->Width = 150;
  l->PosX = 10;
  l->PosY = 10;
  TMXORVBitmap* alpha = l->Bitmap()->GetAlphaChannel();
  alpha->Fill(255);
  // The left 100 bitmap columns, that is the first 50 image pixels of the layer, are made fully
  // transparent.
  alpha->FillRect(0, 0, 99, 19, 0);
  f.View->Update();
  Pump();
  EXPECT_EQ(l->GetWidth(), 150);
  EXPECT_EQ(l->GetHeight(), 20);
  // A client point 10 image pixels right of PosX maps to column 20 of the 2:1 bitmap.
  const Integer ox = f.View->OffsetX(), oy = f.View->OffsetY();
  // Image x 20 is 10 past PosX, and 10 × 2 = 20.
  EXPECT_EQ(l->ClientToLayerX(ox + 20), 20);
  // Column 20 is transparent, so the hit falls through to layer 0. Image x 90 is layer column (90
  // − 10) × 2 = 160, which is opaque, so layer 1 is hit.
  EXPECT_EQ(f.View->LayerAt(ox + 20, oy + 15), 0);  // transparent there
  EXPECT_EQ(f.View->LayerAt(ox + 90, oy + 15), 1);
  // A point above and left of PosX and PosY misses the layer and hits the base. A point off the
  // picture hits nothing and gives −1.
  EXPECT_EQ(f.View->LayerAt(ox + 5, oy + 5), 0);
  EXPECT_EQ(f.View->LayerAt(-50, -50), -1);
  f.View->SetSelectionOptions(TMXORVSelectionOptions{iesoSelectTranspLayers});
  // With transparent layers selectable, the transparent column 20 now hits layer 1.
  EXPECT_EQ(f.View->LayerAt(ox + 20, oy + 15), 1);
  const TRect box = l->ClientAreaBox;
  // Grips are found a few pixels around the box corners and sides, and the interior away from the
  // edges reports 0.
  EXPECT_EQ(f.View->LayerGripAt(box.Left, box.Top), 1);
  EXPECT_EQ(f.View->LayerGripAt(box.Right + 4, box.Bottom), 3);
  EXPECT_EQ(f.View->LayerGripAt((box.Left + box.Right) / 2, box.Bottom - 4), 8);
  EXPECT_EQ(f.View->LayerGripAt(box.Left + 30, box.Top + 8), 0);
}

TEST_F(ViewTest, MaskLayersCutTheLayerBeforeThem) {
  TViewForm f = BuildViewForm(60, 60);
  f.View->SetEnableAlphaChannel(true);
  LoadSolid(*f.View->GetEngineBitmap(), 40, 40, clBlack);
  Integer i = f.View->AddLayer();
  LoadSolid(*f.View->GetLayer(i)->Bitmap(), 40, 40, clWhite);
  Integer m = f.View->AddLayer();
  TMXORVLayer* mask = f.View->GetLayer(m);
  // The mask is an 8-bit gray bitmap, fully on but only 20 wide against the layer's 40. It is
  // hidden so that it only cuts the layer and is never drawn itself.
  mask->Bitmap()->Allocate(20, 40, ie8g);
  mask->Bitmap()->Fill(255);
  mask->IsMask = true;
  mask->Visible = false;
  f.View->Update();
  Pump();
  const Integer ox = f.View->OffsetX(), oy = f.View->OffsetY();
  // Inside the mask the white layer is expected as 0xFEFEFE rather than pure white.
  EXPECT_EQ(Shown(f, ox + 5, oy + 5), TColor(0xFEFEFE));   // inside the mask: the layer
  // Past the mask bitmap's 20 columns the layer counts as transparent and the black base shows.
  EXPECT_EQ(Shown(f, ox + 30, oy + 5), clBlack);           // beyond the mask bitmap: transparent
  // Its own alpha channel (made opaque when the mask was applied) is back.
  EXPECT_EQ(f.View->GetLayer(i)->Bitmap()->GetAlpha(30, 5), 255);
  // An empty mask hides the layer and divides by nothing (an empty current image would draw
  // nothing at all, so the image is made current).
  f.View->SelectLayer(0);
  mask->Bitmap()->FreeImage(true);
  f.View->Update();
  Pump();
  // With the mask emptied the white layer is hidden and the base shows black.
  EXPECT_EQ(Shown(f, ox + 5, oy + 5), clBlack);
}

TEST_F(ViewTest, FlatteningTakesTheUnionOfTheLayersAt100Percent) {
  TViewForm f = BuildViewForm(100, 100);
  LoadSolid(*f.View->GetEngineBitmap(), 100, 100, clBlack);
  f.View->SetBackground(clWhite);
  // The view is zoomed to 37 % to show that flattening ignores the view zoom.
  f.View->SetZoomPercent(37);
  Integer i = f.View->AddLayer();
  TMXORVLayer* l = f.View->GetLayer(i);
  LoadSolid(*l->Bitmap(), 50, 50, clRed);
  // At PosX −10 the layer covers image x −10 to 39. The output still starts at x 0, so the part
  // left of the base is dropped and columns 0 to 39 are red.
  l->PosX = -10;
  TMXORVBitmap out;
  f.View->FlattenLayersTo(out);
  EXPECT_EQ(Point(out.Width(), out.Height()), Point(100, 100));
  EXPECT_EQ(out.GetPixelAsRGB(0, 0), ColorToTRGB(clRed));
  EXPECT_EQ(out.GetPixelAsRGB(39, 49), ColorToTRGB(clRed));
  EXPECT_EQ(out.GetPixelAsRGB(40, 0), ColorToTRGB(clBlack));
  EXPECT_DOUBLE_EQ(f.View->Zoom(), 37);  // the view's zoom is put back
  // At PosX 80 the layer reaches x 129, so the output widens to 130. Row 60 lies below the
  // 50-pixel layer and right of the base, so it gets the background.
  l->PosX = 80;
  TMXORVBitmap wide;
  f.View->FlattenLayersTo(wide);
  EXPECT_EQ(Point(wide.Width(), wide.Height()), Point(130, 100));
  EXPECT_EQ(wide.GetPixelAsRGB(129, 10), ColorToTRGB(clRed));
  EXPECT_EQ(wide.GetPixelAsRGB(120, 60), ColorToTRGB(clWhite));  // new area in the background
  // A cropped layer no longer widens the output. Its pixels inside the base still show, as at x
  // 99.
  l->Cropped = true;
  TMXORVBitmap cut;
  f.View->FlattenLayersTo(cut);
  EXPECT_EQ(Point(cut.Width(), cut.Height()), Point(100, 100));
  EXPECT_EQ(cut.GetPixelAsRGB(99, 10), ColorToTRGB(clRed));
}

// A picture large enough for a temporary file (threshold 0 sends every new bitmap there) is
// flattened the same as one held in memory.
TEST_F(ViewTest, FlatteningIntoAPictureKeptInAFileDrawsTheLayersToo) {
  TViewForm f = BuildViewForm(100, 100);
  LoadPattern(*f.View, 60, 40);
  TMXORVLayer& l = *f.View->GetLayer(f.View->AddLayer());
  LoadSolid(*l.Bitmap(), 30, 20, clRed);
  TMXORVBitmap& alpha = *l.Bitmap()->GetAlphaChannel();
  // Each column gets its own alpha, x × 8, from 0 to 232, and the channel is then marked as not
  // fully opaque.
  for (Integer x = 0; x < 30; ++x) alpha.FillRect(x, 0, x, 19, x * 8);
  alpha.SetAlphaFull(false);
  l.PosX = 45;
  l.PosY = 10;
  // The layer spans x 45 to 74, so the flattened picture is 75 wide. Rows 10 to 29 lie inside the
  // base's 40.
  l.Transparency = 200;
  f.View->SelectLayer(0);
  TMXORVBitmap memory;
  // The in-memory result is made before the threshold changes and serves as the reference for the
  // file-backed one.
  f.View->FlattenLayersTo(memory);
  ASSERT_EQ(memory.Location(), ieMemory);
  const ScopedThreshold everyBitmapInAFile(0);
  TMXORVBitmap file;
  f.View->FlattenLayersTo(file);
  ASSERT_EQ(file.Location(), ieFile);
  EXPECT_EQ(Point(file.Width(), file.Height()), Point(75, 40));
  // Both storage places must give byte-identical pixels.
  EXPECT_EQ(PixelBytes(file), PixelBytes(memory));
}

// A new picture is the background wherever no layer covers it, its first pixel as well as the
// rest (layer 0 is fully transparent here), whether it is held in memory or in a file.
TEST_F(ViewTest, FlatteningIntoANewPictureLeavesNoPixelUnset) {
  const TColor background = RGB(20, 200, 90);
  // Two passes: one with a threshold far above the picture's size, kept in memory, and one with
  // threshold 0, sent to a file.
  for (const Int64 threshold : {Int64(1) << 40, Int64(0)}) {
    SCOPED_TRACE(threshold == 0 ? "in a file" : "in memory");
    TViewForm f = BuildViewForm(100, 100);
    f.View->SetBackground(background);
    f.View->SetEnableAlphaChannel(true);
    LoadSolid(*f.View->GetEngineBitmap(), 6, 4, clRed);
    TMXORVBitmap& alpha = *f.View->GetEngineBitmap()->GetAlphaChannel();
    // Alpha 0 everywhere makes the base layer fully transparent, so every output pixel must be the
    // background.
    alpha.Fill(0);
    alpha.SetAlphaFull(false);
    // The threshold is scoped to the pass, so the memory pass does not inherit the file setting.
    const ScopedThreshold storage(threshold);
    TMXORVBitmap out;
    f.View->FlattenLayersTo(out);
    ASSERT_EQ(Point(out.Width(), out.Height()), Point(6, 4));
    for (Integer y = 0; y < 4; ++y)
      for (Integer x = 0; x < 6; ++x) EXPECT_EQ(out.GetPixelAsRGB(x, y), ColorToTRGB(background)) << x << "," << y;
  }
}

TEST_F(ViewTest, FlatteningAViewWithoutAPictureGivesAnEmptyPicture) {
  TViewForm f = BuildViewForm(100, 100);
  ASSERT_TRUE(f.View->GetEngineBitmap()->IsEmpty());
  TMXORVBitmap out;
  f.View->FlattenLayersTo(out);
  // With no picture, flattening gives a 0 x 0 result.
  EXPECT_EQ(Point(out.Width(), out.Height()), Point(0, 0));
}

TEST_F(ViewTest, SmallAndEmptyImagesDrawNothingOrOnlyTheBackground) {
  TViewForm f = BuildViewForm(50, 50);
  f.View->SetBackground(clWhite);
  LoadSolid(*f.View->GetEngineBitmap(), 1, 1, clRed);
  f.View->Update();
  Pump();
  // A 1 x 1 picture counts as empty and is not drawn, so only the white background shows.
  EXPECT_TRUE(f.View->IsEmpty());
  EXPECT_EQ(Shown(f, 25, 25), clWhite);  // a 1 x 1 layer is never drawn
  LoadSolid(*f.View->GetEngineBitmap(), 2, 1, clRed);
  f.View->Update();
  Pump();
  // Two pixels are enough for the picture to count and be drawn.
  EXPECT_FALSE(f.View->IsEmpty());
  EXPECT_EQ(Shown(f, 24, 24), clRed);
  // Clearing leaves a 1-pixel-wide bitmap, which again counts as empty.
  f.View->ClearImage();
  EXPECT_EQ(f.View->GetEngineBitmap()->Width(), 1);
  EXPECT_TRUE(f.View->IsEmpty());
}

TEST_F(ViewTest, ImageSizeChangesResizeMaskAndAlpha) {
  TViewForm f = BuildViewForm(80, 80);
  LoadSolid(*f.View->GetEngineBitmap(), 20, 10, clRed);
  f.View->Update();
  EXPECT_EQ(f.View->SelectionMask().Width(), 20);
  TMXORVBitmap& image = *f.View->GetEngineBitmap();
  image.SetWidth(30);
  auto small = std::make_unique<TMXORVBitmap>(5, 5, ie8g);
  small->Fill(7);
  // A 5 x 5 alpha channel replaces the picture's own, so it no longer matches the 30-pixel width.
  image.ReplaceAlphaChannel(std::move(small));
  // Update brings the selection mask and the alpha channel to the new width. At x 25, beyond the
  // old 5 x 5 data, alpha reads 255.
  f.View->Update();
  EXPECT_EQ(f.View->SelectionMask().Width(), 30);
  ASSERT_TRUE(image.HasAlphaChannel());
  EXPECT_EQ(image.AlphaChannel()->Width(), 30);
  EXPECT_EQ(image.GetAlpha(25, 5), 255);
}

TEST_F(ViewTest, LegacyBitmapModeMovesThePixelsKeepingOneOwner) {
  TViewForm f = BuildViewForm(80, 80);
  LoadPattern(*f.View, 20, 10);
  ASSERT_NE(f.View->GetTBitmap(), nullptr);
  // Leaving legacy mode drops the platform bitmap. The pixels move to the engine's own storage
  // with the pattern intact.
  f.View->SetLegacyBitmap(false);
  EXPECT_EQ(f.View->GetTBitmap(), nullptr);
  EXPECT_NE(f.View->GetEngineBitmap()->Location(), ieTBitmap);
  EXPECT_EQ(TRGBToColor(f.View->GetEngineBitmap()->GetPixelAsRGB(7, 3)), PatternColor(7, 3));
  f.View->SetLegacyBitmap(true);
  ASSERT_NE(f.View->GetTBitmap(), nullptr);
  EXPECT_EQ(f.View->GetTBitmap()->Width(), 20);
  Pump();
  // Back in legacy mode the 20 x 10 picture is centred in the 80 x 80 form at ((80 − 20) / 2, (80
  // − 10) / 2) = (30, 35), so pixel 7, 3 appears at 37, 38.
  EXPECT_EQ(Shown(f, 30 + 7, 35 + 3), PatternColor(7, 3));
}

TEST_F(ViewTest, BaseViewObserversAndResolution) {
  TViewForm f = BuildViewForm(80, 80);
  EXPECT_EQ(f.View->DpiX(), 300);
  // A zero horizontal resolution is ignored, but the two-axis setter takes −4 as given.
  f.View->SetDpiX(0);
  EXPECT_EQ(f.View->DpiX(), 300);
  f.View->SetDpi(-4, 72);
  EXPECT_EQ(Point(f.View->DpiX(), f.View->DpiY()), Point(-4, 72));
  std::vector<std::string> log;
  auto* a = f.View->AddBitmapObserver([&](IMxOrvkViewLink*, bool d) { log.push_back(d ? "a!" : "a"); });
  f.View->AddBitmapObserver([&](IMxOrvkViewLink*, bool d) { log.push_back(d ? "b!" : "b"); });
  // Observers are notified in the order they were added.
  f.View->NotifyBitmapObservers();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  // Removing nullptr, or a handle that belongs to another view, leaves both registrations in
  // place.
  f.View->RemoveBitmapObserver(nullptr);
  TViewForm g = BuildViewForm(10, 10);
  g.View->RemoveBitmapObserver(a);  // another view's registration
  EXPECT_EQ(f.View->BitmapObserverCount(), 2);
  log.clear();
  // Destroying the form calls every observer once with the destroying flag, in registration order.
  delete f.Form;
  EXPECT_EQ(log, (std::vector<std::string>{"a!", "b!"}));
}
