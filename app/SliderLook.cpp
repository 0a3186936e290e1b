#include "app/SliderLook.h"

#include "kits/office/trackbar/TrackBar.h"

void StoreSliderLook(TVorTrackBar* slider) {
  slider->SetDirection(VorTrackBar::gdHorizontal);
  slider->SetTrackHint(false);
  // The track's own border and background stay clNone: no frame, the panel under it shows through.
  TTrackBarSlider* bar = slider->Slider();
  bar->SetBorderColorDisabled(clBlack);
  bar->SetColor(clWhite);
  bar->SetColorTo(clBlack);
  bar->SetColorDisabled(clBlack);
  bar->SetColorDisabledTo(clBlack);
  bar->SetDirection(VorTrackBar::gdHorizontal);
  // The thumb's and the step buttons' state colours are the kit's; the form stores the rest.
  TTrackBarThumb* thumb = slider->Thumb();
  thumb->SetBorderColor(0x8B4215);
  thumb->SetShape(tsPointer);
  thumb->SetGradient(ggVertical);
  thumb->SetGradientMirror(ggRadial);
  thumb->SetBorderColorDisabled(clBlack);
  thumb->SetColorDisabled(clBlack);
  thumb->SetColorDisabledTo(clBlack);
  thumb->SetColorMirrorDisabled(clBlack);
  thumb->SetColorMirrorDisabledTo(clBlack);
  slider->Buttons()->SetGradientMirror(ggVertical);
  TTrackBarTick* ticks = slider->TickMark();
  ticks->SetColorDisabled(0xEEDBC8);
  ticks->Font()->SetName("Tahoma");
  ticks->Font()->SetHeight(-11);
  ticks->SetShowImageAtSteps(5);
  TTrackBarLabel* label = slider->TrackLabel();
  label->Font()->SetName("Tahoma");
  label->Font()->SetHeight(-11);
  label->SetFormat("%d");
  label->SetSpacing(10);
}
