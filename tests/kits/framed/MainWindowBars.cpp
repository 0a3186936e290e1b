/*
 * Builds a headless main window for tests. A gradient title strip at the top holds spacer panels,
 * a home box, a zoom box with a centred label, and a file-name panel. A gradient bottom bar holds
 * a navigation panel with a rounded zoom panel, and a view area fills the rest. Every control is
 * created in loading state, and Loaded is called on each of the form's components and then on the
 * form before it is shown.
 */
#include "tests/kits/framed/MainWindowBars.h"

#include "platform/controls/Application.h"

namespace {
TMxPanel* NewPanel(TForm* form, TWinControl* parent, TAlign align, TRect bounds) {
  auto* p = new TMxPanel(form);
  // Loading starts before parent, bounds and alignment are set, and the Loaded loop at the end of
  // BuildMainWindowBars ends it.
  p->BeginLoading();
  p->SetParent(parent);
  p->SetBoundsRect(bounds);
  p->SetAlign(align);
  return p;
}

// Passing an empty sides set leaves the flat border with no drawn edges.
void Transparent(TMxPanel* p, TSides sides) {
  p->SetBorderOuter(fsFlat);
  p->SetBorderSides(sides);
  p->SetTransparent(true);
}
}  // namespace

TMainWindowBars BuildMainWindowBars() {
  TMainWindowBars w;
  w.Form = NewForm<TForm>(Application);
  TForm* f = w.Form;
  f->BeginLoading();
  f->SetCaption("Marlox Pixolen 1.0");
  f->SetClientSize(608, 428);
  f->SetColor(clBtnFace);
  f->Font()->SetName("Tahoma");
  f->Font()->SetHeight(-11);

  w.TitleStrip = NewPanel(f, f, alTop, Bounds(0, 0, 608, 28));
  w.TitleStrip->SetBorderOuter(fsFlat);
  w.TitleStrip->SetBorderSides({sdBottom});
  w.TitleStrip->SetFlatColor(0x454545);
  w.TitleStrip->SetVisualStyle(vsGradient);
  w.TitleStrip->SetGradientColorStyle(gcsCustom);
  w.TitleStrip->SetGradientColorStart(0x8C8C8C);
  w.TitleStrip->SetGradientColorStop(clBlack);

  TMxPanel* left = NewPanel(f, w.TitleStrip, alLeft, Bounds(0, 0, 11, 27));
  Transparent(left, {});
  left->SetColor(0x868686);
  TMxPanel* right = NewPanel(f, w.TitleStrip, alRight, Bounds(597, 0, 11, 27));
  Transparent(right, {});
  right->SetColor(0x868686);
  // The right-aligned panels stack from the right edge inward: 608 - 11 = 597, 597 - 46 = 551, and
  // 551 - 74 = 477. This leaves the client-aligned file name the 11 to 477 span, 466 pixels wide.
  w.HomeBox = NewPanel(f, w.TitleStrip, alRight, Bounds(551, 0, 46, 27));
  Transparent(w.HomeBox, {sdLeft});
  w.HomeBox->SetBorderShadow(0x828282);
  w.HomeBox->SetFlatColor(0x696969);
  w.HomeBox->SetFlatColorAdjustment(5);
  w.ZoomBox = NewPanel(f, w.TitleStrip, alRight, Bounds(477, 0, 74, 27));
  Transparent(w.ZoomBox, {sdLeft});
  w.ZoomBox->SetFlatColor(0x696969);
  w.ZoomBox->SetFlatColorAdjustment(5);
  w.FileName = NewPanel(f, w.TitleStrip, alClient, Bounds(11, 0, 466, 27));
  Transparent(w.FileName, {});
  w.FileName->SetColor(0x868686);
  w.FileName->SetAlignment(taLeftJustify);
  w.FileName->SetParentFont(false);
  w.FileName->Font()->SetColor(0xE0E0E0);

  w.ZoomText = new TMxLabel(f);
  w.ZoomText->BeginLoading();
  w.ZoomText->SetParent(w.ZoomBox);
  w.ZoomText->SetBounds(18, 7, 45, 13);
  w.ZoomText->SetAlignment(taCenter);
  w.ZoomText->SetAutoSize(false);
  w.ZoomText->SetParentFont(false);
  w.ZoomText->Font()->SetColor(0xE0E0E0);
  w.ZoomText->SetTransparent(true);

  // 51 rows high from 428 - 51 = 377, with the same start and stop colours as the first gradient
  // test.
  w.BottomBar = NewPanel(f, f, alBottom, Bounds(0, 377, 608, 51));
  w.BottomBar->SetBorderOuter(fsFlat);
  w.BottomBar->SetBorderSides({sdTop});
  w.BottomBar->SetFlatColor(0x454545);
  w.BottomBar->SetVisualStyle(vsGradient);
  w.BottomBar->SetGradientColorStyle(gcsCustom);
  w.BottomBar->SetGradientColorStart(0x8B8B8B);
  w.BottomBar->SetGradientColorStop(clBlack);
  // alNone keeps the given bounds inside the bottom bar instead of aligning.
  w.Navigation = NewPanel(f, w.BottomBar, alNone, Bounds(71, 4, 465, 40));
  Transparent(w.Navigation, {});
  w.Navigation->SetColor(0x868686);
  w.ZoomPanel = NewPanel(f, w.Navigation, alNone, Bounds(319, 8, 138, 27));
  w.ZoomPanel->SetBorderOuter(fsFlatRounded);
  w.ZoomPanel->SetColor(0x868686);

  // The client area spans 28 to 377, that is 428 - 28 - 51 = 349 rows.
  w.ViewArea = NewPanel(f, f, alClient, Bounds(0, 28, 608, 349));
  w.ViewArea->SetBorderOuter(fsNone);
  w.ViewArea->SetColor(0x868686);
  w.ViewArea->SetFlatColor(0x454545);

  // Every component the form owns gets Loaded before the form itself, and all of it before Show.
  for (int i = 0; i < f->ComponentCount(); ++i) f->Components(i)->Loaded();
  f->Loaded();
  f->Show();
  return w;
}
