/*
 * Builds two track bars that share most of their look: one on the main window bars' zoom panel and
 * one on an export options dialog of its own. StoreCommon sets the range, position, colours,
 * thumb, fonts and label format both share. Each builder then sets its own border colour, tick
 * colour and label look, all between the bar's BeginLoading and Loaded. BuildZoomSlider builds the
 * bars first because AddZoomSlider needs their form as owner and their zoom panel as parent.
 */
#include "tests/officecontrols/ProgramSliders.h"

#include "platform/controls/Application.h"

namespace {
// What both sliders store: colours, the thumb, fonts and the label's format.
void StoreCommon(TVorTrackBar* s, int max, int pageSize) {
  // Max is set first so that the minimum of 10 and the position of 85 lie inside both ranges used:
  // 10 to 500 for zoom and 10 to 100 for quality.
  s->SetMax(max);
  s->SetMin(10);
  s->SetPageSize(pageSize);
  s->SetPosition(85);
  s->SetDirection(VorTrackBar::gdHorizontal);
  s->SetTrackHint(false);
  TTrackBarSlider* bar = s->Slider();
  bar->SetBorderColorDisabled(clBlack);
  bar->SetColor(clWhite);
  bar->SetColorTo(clBlack);
  bar->SetColorDisabled(clBlack);
  bar->SetColorDisabledTo(clBlack);
  bar->SetDirection(VorTrackBar::gdHorizontal);
  TTrackBarThumb* thumb = s->Thumb();
  thumb->SetBorderColor(0x8B4215);
  thumb->SetShape(tsPointer);
  thumb->SetGradient(ggVertical);
  thumb->SetGradientMirror(ggRadial);
  thumb->SetBorderColorDisabled(clBlack);
  thumb->SetColorDisabled(clBlack);
  thumb->SetColorDisabledTo(clBlack);
  thumb->SetColorMirrorDisabled(clBlack);
  thumb->SetColorMirrorDisabledTo(clBlack);
  s->Buttons()->SetGradientMirror(ggVertical);
  TTrackBarTick* ticks = s->TickMark();
  ticks->SetColorDisabled(0xEEDBC8);
  ticks->Font()->SetName("Tahoma");
  ticks->Font()->SetHeight(-11);
  ticks->SetShowImageAtSteps(5);
  TTrackBarLabel* label = s->TrackLabel();
  label->Font()->SetName("Tahoma");
  label->Font()->SetHeight(-11);
  label->SetFormat("%d");
  label->SetSpacing(10);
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
  s->SetParent(bars.ZoomPanel);
  s->BeginLoading();
  s->SetName("trbjuum");
  s->SetBounds(4, 0, 130, 25);
  // Zoom gets a page size of 0; the quality slider passes 5.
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
  // The dialog finishes its own loading before the slider is created on it.
  f->BeginLoading();
  f->SetName("fexptjpg");
  f->SetCaption("Export to JPG Options");
  f->SetBorderStyle(fbsSingle);
  f->SetClientSize(266, 226);
  f->SetColor(clBtnFace);
  f->Font()->SetName("Tahoma");
  f->Font()->SetHeight(-11);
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
