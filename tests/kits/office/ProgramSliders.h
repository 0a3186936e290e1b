// The program's two sliders as its form data sets them.
//   trbjuum: the zoom slider, 130 x 25 at (4, 0) on the zoom panel pnjuum of
//            the main window's real bars; 10 .. 500 at 85, PageSize 0, no
//            ticks, no label, silver bar border, pointer thumb bordered $8B4215.
//   trbQj:   the JPEG quality slider, 203 x 52 at (30, 13) on a form like the
//            JPEG options dialog (client 266 x 226, button face, Tahoma -11);
//            10 .. 100 at 85, PageSize 5, ticks every 5 below, the label "%d"
//            centred above, bar border and ticks $A3A3A3.
// Both forms are shown.
#pragma once

#include "kits/office/trackbar/TrackBar.h"
#include "platform/controls/Form.h"
#include "tests/kits/framed/MainWindowBars.h"

struct TZoomSlider {
  TMainWindowBars Bars;
  TVorTrackBar* Slider;  // trbjuum
};
TZoomSlider BuildZoomSlider();
// trbjuum on bars already built and shown.
TVorTrackBar* AddZoomSlider(const TMainWindowBars& bars);

struct TQualitySlider {
  TForm* Form;  // fexptjpg
  TVorTrackBar* Slider;  // trbQj
};
TQualitySlider BuildQualitySlider();
