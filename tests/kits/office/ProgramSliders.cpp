/*
 * Builds the zoom slider on the main window's zoom panel and the JPEG quality slider on a shown
 * dialog form of its own. Each slider is set as stored data and then finished with Loaded.
 * StoreCommon gives both a minimum of 10, a position of 85 and the shared look. The zoom slider
 * runs to 500 with page size 0 and no tick marks. The quality slider runs to 100 with page size 5
 * and a visible label.
 */
#include "tests/kits/office/ProgramSliders.h"

#include "app/SliderLook.h"
#include "platform/controls/Application.h"

namespace {
// The range, then the look both sliders share.
void StoreCommon(TVorTrackBar* s, int max, int pageSize) {
  s->SetMax(max);
  s->SetMin(10);
  s->SetPageSize(pageSize);
  s->SetPosition(85);
  StoreSliderLook(s);
}
}  // namespace

TZoomSlider BuildZoomSlider() {
  TZoomSlider z;
  z.Bars = BuildMainWindowBars();
  z.Slider = AddZoomSlider(z.Bars);
  return z;
}

TVorTrackBar* AddZoomSlider(const TMainWindowBars& bars) {
  auto* s = new TVorTrackBar(bars.Form);
  // The slider is parented before BeginLoading, as the glass buttons are.
  s->SetParent(bars.ZoomPanel);
  s->BeginLoading();
  s->SetName("trbjuum");
  s->SetBounds(4, 0, 130, 25);
  StoreCommon(s, 500, 0);
  s->Slider()->SetBorderColor(clSilver);
  s->TickMark()->SetColor(clSilver);
  s->TickMark()->SetStyle(tsNone);
  s->TrackLabel()->Font()->SetColor(clGray);
  s->Loaded();
  return s;
}

TQualitySlider BuildQualitySlider() {
  TQualitySlider q;
  q.Form = NewForm<TForm>(Application);
  TForm* f = q.Form;
  f->BeginLoading();
  f->SetName("fexptjpg");
  f->SetCaption("Export to JPG Options");
  f->SetBorderStyle(fbsSingle);
  f->SetClientSize(266, 226);
  f->SetColor(clBtnFace);
  f->Font()->SetName("Tahoma");
  f->Font()->SetHeight(-11);
  // The form finishes loading before its slider is created, and it is shown only after the
  // slider's Loaded.
  f->Loaded();
  auto* s = new TVorTrackBar(f);
  s->SetParent(f);
  s->BeginLoading();
  s->SetName("trbQj");
  s->SetBounds(30, 13, 203, 52);
  StoreCommon(s, 100, 5);
  s->Slider()->SetBorderColor(0xA3A3A3);
  s->TickMark()->SetColor(0xA3A3A3);
  s->TrackLabel()->SetVisible(true);
  s->TrackLabel()->Font()->SetColor(clBlack);
  s->Loaded();
  f->Show();
  q.Slider = s;
  return q;
}
