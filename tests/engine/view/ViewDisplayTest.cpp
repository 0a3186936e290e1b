// What a view on a form shows: the picture at 100 %, fitted, zoomed, scrolled, over each
// background style, and with layers of different transparency and an alpha channel.
#include "tests/engine/support/ViewTestSupport.h"

#include <cmath>

#include "platform/controls/Messages.h"

namespace {
TColor Blend(TColor s, TColor d, int a) {
  TColor out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    int c = (s >> shift) & 0xFF, b = (d >> shift) & 0xFF;
    int v = b + int(std::floor((c - b) * a / 256.0));
    out |= TColor(v) << shift;
  }
  return out;
}
}  // namespace

TEST_F(ViewTest, ShowsThePictureCentredAtActualSize) {
  TViewForm f = BuildViewForm(200, 150);
  LoadPattern(*f.View, 100, 80);
  Pump();
  EXPECT_EQ(f.View->OffsetX(), 50);
  EXPECT_EQ(f.View->OffsetY(), 35);
  for (int y = 0; y < 80; y += 3)
    for (int x = 0; x < 100; x += 3) ASSERT_EQ(Shown(f, 50 + x, 35 + y), PatternColor(x, y)) << x << "," << y;
  EXPECT_EQ(Shown(f, 149, 114), PatternColor(99, 79));
  const TColor bg = ColorToRGB(clBtnFace);
  EXPECT_EQ(Shown(f, 49, 60), bg);
  EXPECT_EQ(Shown(f, 150, 60), bg);
  EXPECT_EQ(Shown(f, 100, 34), bg);
  EXPECT_EQ(Shown(f, 100, 115), bg);
  EXPECT_FALSE(f.View->HorzScrollBarShown());
  SaveShown(f, "view_actual_size.png");
}

TEST_F(ViewTest, FittedZoomedInAndOutByNearestPixels) {
  TViewForm f = BuildViewForm(200, 150);
  LoadPattern(*f.View, 400, 300);
  f.View->FitToClient();
  Pump();
  EXPECT_DOUBLE_EQ(f.View->Zoom(), 50);
  EXPECT_FALSE(f.View->HorzScrollBarShown());
  for (int y = 0; y < 150; y += 7)
    for (int x = 0; x < 200; x += 7) ASSERT_EQ(Shown(f, x, y), PatternColor(2 * x, 2 * y)) << x << "," << y;
  SaveShown(f, "view_fitted.png");

  LoadPattern(*f.View, 50, 40);
  f.View->SetZoomPercent(200);
  Pump();
  EXPECT_EQ(f.View->OffsetX(), 50);
  EXPECT_EQ(f.View->OffsetY(), 35);
  for (int r = 0; r < 40; r += 3)
    for (int c = 0; c < 50; c += 3) {
      ASSERT_EQ(Shown(f, 50 + 2 * c, 35 + 2 * r), PatternColor(c, r));
      ASSERT_EQ(Shown(f, 51 + 2 * c, 36 + 2 * r), PatternColor(c, r));
    }
  SaveShown(f, "view_zoom200.png");

  // 25 %: every fourth pixel.
  LoadPattern(*f.View, 400, 300);
  f.View->SetZoomPercent(25);
  Pump();
  EXPECT_EQ(f.View->OffsetX(), 50);
  EXPECT_EQ(f.View->OffsetY(), 37);
  for (int y = 0; y < 75; y += 5)
    for (int x = 0; x < 100; x += 5) ASSERT_EQ(Shown(f, 50 + x, 37 + y), PatternColor(4 * x, 4 * y));
}

TEST_F(ViewTest, ScrollsByOriginScrollBarsAndWheel) {
  TViewForm f = BuildViewForm(200, 150);
  LoadPattern(*f.View, 400, 300);
  Pump();
  ASSERT_TRUE(f.View->HorzScrollBarShown());
  ASSERT_TRUE(f.View->VertScrollBarShown());
  EXPECT_EQ(f.View->ViewWidth(), 200 - 16);
  EXPECT_EQ(f.View->ViewHeight(), 150 - 16);
  f.View->SetViewOrigin(30, 40);
  Pump();
  for (int y = 0; y < 134; y += 5)
    for (int x = 0; x < 184; x += 5) ASSERT_EQ(Shown(f, x, y), PatternColor(x + 30, y + 40));
  // The bar's line step is one bitmap pixel; a page is the view's size.
  f.View->Perform(WM_HSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(f.View->ViewX(), 31);
  f.View->Perform(WM_VSCROLL, SB_TOP, 0);
  f.View->Perform(WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(f.View->ViewY(), 134);
  f.View->Perform(WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(f.View->ViewY(), 0);
  f.View->Perform(WM_HSCROLL, SB_BOTTOM, 0);
  Integer mx, my;
  f.View->GetMaxViewOrigin(mx, my);
  EXPECT_EQ(f.View->ViewX(), mx);
  EXPECT_EQ(mx, 401 - 184);
  Pump();
  // The last column shows whole at the end.
  EXPECT_EQ(Shown(f, 183, 10), PatternColor(399, 10));
  // Thumb messages carry bar units, scaled back to displayed pixels; tracking can be off.
  f.View->HScrollParams().Tracking = false;
  f.View->Perform(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0), 0);
  EXPECT_EQ(f.View->ViewX(), mx);
  f.View->Perform(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
  EXPECT_EQ(f.View->ViewX(), 0);
  f.View->Perform(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 32768), 0);
  EXPECT_EQ(f.View->ViewX(), Integer((184 + mx) / 65536.0 * 32768));
  // The wheel zooms by 8 % around the centre.
  session_.Driver().Wheel(f.Form->Handle(), 50, 50, -120);
  EXPECT_DOUBLE_EQ(f.View->Zoom(), 108);
  SaveShown(f, "view_scrolled.png");
}

TEST_F(ViewTest, LayersBlendByTransparencyAndAlpha) {
  TViewForm f = BuildViewForm(120, 100);
  LoadSolid(*f.View->GetEngineBitmap(), 100, 80, clBlack);
  f.View->SetBackground(clWhite);
  Integer i = f.View->AddLayer();
  TMXORVLayer* l = f.View->GetLayer(i);
  LoadSolid(*l->Bitmap(), 20, 20, clWhite);
  l->PosX = 10;
  l->PosY = 10;
  l->Transparency = 128;
  Integer j = f.View->AddLayer();
  TMXORVLayer* a = f.View->GetLayer(j);
  LoadSolid(*a->Bitmap(), 20, 20, clRed);
  a->PosX = 50;
  a->PosY = 10;
  TMXORVBitmap* alpha = a->Bitmap()->GetAlphaChannel();
  alpha->Fill(0);
  alpha->FillRect(0, 0, 9, 19, 255);
  alpha->SetAlphaFull(false);
  f.View->Update();
  Pump();
  const int ox = 10, oy = 10;  // the image is centred
  EXPECT_EQ(Shown(f, ox + 5, oy + 5), clBlack);
  EXPECT_EQ(Shown(f, ox + 15, oy + 15), Blend(clWhite, clBlack, 128));
  EXPECT_EQ(Shown(f, ox + 15, oy + 15), TColor(0x7F7F7F));
  // Without EnableAlphaChannel the alpha channel is not used.
  EXPECT_EQ(Shown(f, ox + 65, oy + 15), clRed);
  f.View->SetEnableAlphaChannel(true);
  Pump();
  EXPECT_EQ(Shown(f, ox + 55, oy + 15), Blend(clRed, clBlack, 255));
  EXPECT_EQ(Shown(f, ox + 65, oy + 15), clBlack);
  EXPECT_EQ(a->DrawnRect, (TMXORVRectXYWH{ox + 50, oy + 10, 20, 20}));
  EXPECT_EQ(a->ClientAreaBox, Rect(ox + 50, oy + 10, ox + 70, oy + 30));
  // A transparent image shows the background under it.
  TMXORVLayer* base = f.View->GetLayer(0);
  base->Bitmap()->GetAlphaChannel()->Fill(0);
  base->Bitmap()->AlphaChannel()->SetAlphaFull(false);
  f.View->Update();
  Pump();
  EXPECT_EQ(Shown(f, ox + 5, oy + 5), clWhite);
  SaveShown(f, "view_layers.png");
}

TEST_F(ViewTest, BackgroundStyles) {
  TViewForm f = BuildViewForm(100, 80);
  f.View->SetBackground(TColor(0x204060));
  const TColor bg = 0x204060, complement = 0xDFBF9F;
  LoadSolid(*f.View->GetEngineBitmap(), 40, 20, clLime);
  Pump();
  const TRect image = Rect(30, 30, 70, 50);
  for (int s = iebsSolid; s <= iebsPhotoLike; ++s) {
    f.View->SetBackgroundStyle(TMXORVBackgroundStyle(s));
    Pump();
    EXPECT_EQ(Shown(f, 35, 35), clLime) << s;
    SaveShown(f, "view_background_" + std::to_string(s) + ".png");
  }
  f.View->SetBackgroundStyle(iebsSolid);
  Pump();
  EXPECT_EQ(Shown(f, 2, 2), bg);
  f.View->SetBackgroundStyle(iebsDiagonals);
  Pump();
  EXPECT_EQ(Shown(f, 10, 8), complement);
  EXPECT_EQ(Shown(f, 10, 20), bg);
  f.View->SetBackgroundStyle(iebsCropped);
  Pump();
  EXPECT_EQ(Shown(f, 2, 2), ColorToRGB(clBtnFace));
  EXPECT_NE(Shown(f, image.Left - 1, 40), ColorToRGB(clBtnFace));  // the sunken edge
  f.View->SetBackgroundStyle(iebsCropShadow);
  Pump();
  EXPECT_EQ(Shown(f, 2, 2), bg);
  EXPECT_NE(Shown(f, image.Right, 45), bg);  // shadow right of the image
  EXPECT_NE(Shown(f, 50, image.Bottom), bg);
  f.View->SetBackgroundStyle(iebsGradient);
  Pump();
  EXPECT_EQ(Shown(f, 2, 0), bg);
  EXPECT_NE(Shown(f, 2, 79), bg);
  f.View->SetBackgroundStyle(iebsSoftShadow);
  Pump();
  EXPECT_EQ(Shown(f, 2, 2), bg);
  EXPECT_NE(Shown(f, image.Right + 1, 45), bg);
  // The chessboard's bands start with the background at the top left, cells of 16.
  f.View->SetBackgroundStyle(iebsChessboard);
  Pump();
  EXPECT_EQ(Shown(f, 0, 0), bg);
  EXPECT_EQ(Shown(f, 15, 15), bg);
  EXPECT_EQ(Shown(f, 16, 0), complement);
  EXPECT_EQ(Shown(f, 0, 16), complement);
  EXPECT_EQ(Shown(f, 16, 16), bg);
  // Drawn through the canvas (a non-solid cell brush) the first cell is the complement.
  f.View->SetChessboardStyle(8, bsCross);
  f.View->Update();
  Pump();
  SaveShown(f, "view_background_chess_cells.png");
  f.View->SetChessboardStyle(16, bsSolid);
  f.View->SetBackgroundStyle(iebsPhotoLike);
  Pump();
  EXPECT_EQ(Shown(f, 2, 2), TColor(0xB0B0B0));
  EXPECT_EQ(Shown(f, image.Left - 1, image.Top - 1), clBlack);
  EXPECT_EQ(Shown(f, image.Right, image.Bottom), clBlack);
}

TEST_F(ViewTest, ChessboardCellsStartWithTheComplementOnACanvas) {
  TViewForm f = BuildViewForm(64, 64);
  f.View->SetBackground(clWhite);
  LoadSolid(*f.View->GetEngineBitmap(), 2, 2, clRed);
  f.View->SetChessboardStyle(16, bsCross);
  f.View->SetBackgroundStyle(iebsChessboard);
  Pump();
  // Hatched cells: the first cell's hatch lines are black (the complement), the next white.
  bool sawBlack = false;
  for (int x = 0; x < 16; ++x) sawBlack |= Shown(f, x, 0) == clBlack || Shown(f, x, 8) == clBlack;
  EXPECT_TRUE(sawBlack);
  for (int x = 16; x < 32; ++x) ASSERT_NE(Shown(f, x, 8), clBlack);
}

TEST_F(ViewTest, VersionTextAndPaintEvents) {
  TViewForm f = BuildViewForm(300, 100);
  LoadSolid(*f.View->GetEngineBitmap(), 300, 100, clBlack);
  int paints = 0, backBuffers = 0;
  f.View->OnPaint = [&](TObject*) { ++paints; };
  f.View->OnDrawBackBuffer = [&](TObject*) { ++backBuffers; };
  f.View->SetDrawVersion(true);
  Pump();
  EXPECT_GE(paints, 1);
  EXPECT_EQ(backBuffers, 1);
  EXPECT_EQ(Shown(f, 299, 99), clWhite);  // the text's white box at the corner
  EXPECT_EQ(Shown(f, 0, 0), clBlack);
}

TEST_F(ViewTest, ALockedViewPaintsNothingButTellsOnPaint) {
  TViewForm f = BuildViewForm(60, 40);
  LoadSolid(*f.View->GetEngineBitmap(), 60, 40, clBlack);
  f.View->Update();
  Pump();
  int paints = 0, renders = 0, presents = 0;
  f.View->OnPaint = [&](TObject*) { ++paints; };
  f.View->OnDrawBackBuffer = [&](TObject*) { ++renders; };
  f.View->OnDrawCanvas = [&](TObject*, TCanvas*, const TRect&) { ++presents; };
  // A new picture under the lock: the back buffer is dirty and the view asks to be painted.
  f.View->LockRefresh();
  LoadSolid(*f.View->GetEngineBitmap(), 60, 40, clRed);
  f.View->Update();
  Pump();
  EXPECT_GE(paints, 1);
  EXPECT_EQ(renders, 0);
  EXPECT_EQ(presents, 0);
  EXPECT_EQ(Shown(f, 30, 20), clBlack);
  // Unlocked, it is rendered once and shown.
  EXPECT_EQ(f.View->UnlockRefresh(), 0);
  Pump();
  EXPECT_EQ(renders, 1);
  EXPECT_GE(presents, 1);
  EXPECT_EQ(Shown(f, 30, 20), clRed);
  // An unchanged view is presented again without rendering.
  const int before = presents;
  f.View->Invalidate();
  Pump();
  EXPECT_EQ(renders, 1);
  EXPECT_GT(presents, before);
}

// Over a system colour the second colour is the complement of the colour shown, not of the
// colour's reference: the complement of clWindow's reference would be white on white.
TEST_F(ViewTest, ChessboardAndDiagonalsOverASystemColourUseItsComplement) {
  TViewForm f = BuildViewForm(64, 48);
  LoadSolid(*f.View->GetEngineBitmap(), 2, 2, clRed);
  for (TColor system : {clWindow, clBtnFace, clWindowText}) {
    f.View->SetBackground(system);
    const TColor shown = ColorToRGB(system), complement = shown ^ 0xFFFFFF;
    f.View->SetBackgroundStyle(iebsChessboard);
    Pump();
    EXPECT_EQ(Shown(f, 0, 0), shown) << std::hex << system;
    EXPECT_EQ(Shown(f, 16, 0), complement) << std::hex << system;
    f.View->SetBackgroundStyle(iebsDiagonals);
    Pump();
    EXPECT_EQ(Shown(f, 0, 0), complement) << std::hex << system;  // on the line from the top left corner
    EXPECT_EQ(Shown(f, 10, 0), shown) << std::hex << system;
  }
}

// Update lays nothing out while the view's form data is read (as a form's constructor sets its
// views up) or while it is being destroyed; the layout follows once loading ends.
TEST_F(ViewTest, UpdateWhileLoadingOrDestroyingDoesNothing) {
  TForm* form = NewForm<TForm>(Application);
  form->SetBorderStyle(fbsNone);
  form->SetBounds(0, 0, 100, 80);
  auto* view = new TMxOrvkCoretampilvcl(form);
  view->BeginLoading();
  view->SetParent(form);
  view->SetBounds(0, 0, 100, 80);
  view->SetAutoFit(true);
  int changes = 0;
  view->OnViewChange = [&](TObject*, Integer) { ++changes; };
  LoadPattern(*view, 400, 320);  // its Update while loading
  EXPECT_DOUBLE_EQ(view->Zoom(), 100);
  EXPECT_EQ(view->DisplayedWidth(), 0);
  EXPECT_EQ(changes, 0);
  view->Loaded();
  view->Update();
  const double fitted = view->Zoom();
  EXPECT_LT(fitted, 26);
  const int afterLoading = changes;
  EXPECT_GT(afterLoading, 0);
  view->Destroying();
  LoadPattern(*view, 800, 320);
  EXPECT_DOUBLE_EQ(view->Zoom(), fitted);
  EXPECT_EQ(changes, afterLoading);
  delete form;
}

TEST_F(ViewTest, CroppedStylesAroundAnImageUnderTwoPixelsPaintOnlyTheFill) {
  TViewForm f = BuildViewForm(40, 30);
  f.View->SetBackground(TColor(0x204060));
  for (const TRect& size : {Rect(0, 0, 1, 20), Rect(0, 0, 20, 1)}) {
    LoadSolid(*f.View->GetEngineBitmap(), size.Right, size.Bottom, clLime);
    for (auto [style, fill] : {std::pair{iebsCropped, ColorToRGB(clBtnFace)}, std::pair{iebsCropShadow, TColor(0x204060)}}) {
      f.View->SetBackgroundStyle(style);
      Pump();
      int other = 0;
      for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
          const TColor c = Shown(f, x, y);
          other += c != fill && c != clLime;
        }
      EXPECT_EQ(other, 0) << style << " " << size.Right << " x " << size.Bottom;
    }
  }
}
