// Pictures of the slider to look at: the program's two sliders, enlarged,
// with the zoom slider's thumb in each state; every thumb shape across and
// upright with ticks on either side; and the other parts: step buttons,
// labels on every side, a completed stretch, tick texts and a rating row.
//
//   slider_gallery FOLDER   writes zoom_slider.png, quality_slider.png,
//                           thumb_shapes.png and slider_parts.png into FOLDER
#include <cstdio>
#include <memory>
#include <string>

#include "kits/office/trackbar/TrackBar.h"
#include "platform/controls/Form.h"
#include "platform/graphics/Bitmap.h"
#include "tests/kits/framed/FramedTestSupport.h"
#include "tests/kits/office/ProgramSliders.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/HeadlessSession.h"

namespace {
// Four states of the zoom slider's thumb side by side, each enlarged four times.
void ZoomSlider(THeadlessSession& s, const std::string& folder) {
  // Builds the zoom slider and the bars that hold it. The capture below is taken from the form
  // that holds the bars.
  TZoomSlider z = BuildZoomSlider();
  TVorTrackBar* t = z.Slider;
  const HWND h = z.Bars.Form->Handle();
  const TRect panel = z.Bars.ZoomPanel->BoundsRect();
  // The panel's bounds are relative to its parent, so its top-left corner is mapped through screen
  // coordinates into the form's client coordinates.
  const TPoint o = z.Bars.Form->ScreenToClient(z.Bars.Navigation->ClientToScreen(panel.TopLeft()));
  const TRect area = Rect(o.X, o.Y, o.X + panel.Width(), o.Y + panel.Height());
  // The sheet holds four stacked pictures of the area, each four times larger in both directions.
  TBitmap sheet(area.Width() * 4, area.Height() * 4 * 4, pf32bit);
  // Returns a point 5 right and 4 down from the thumb's top-left, in form client coordinates. It
  // is recomputed on every pass.
  auto thumbAt = [&] {
    const TRect r = t->GetThumbRect();
    return z.Bars.Form->ScreenToClient(t->ClientToScreen(Point(r.Left + 5, r.Top + 4)));
  };
  // State 0 is untouched, 1 hovers over the thumb and 2 presses it. State 3 first releases the
  // press and moves the mouse to (2,2), then disables the slider.
  for (int state = 0; state < 4; ++state) {
    const TPoint p = thumbAt();
    if (state == 1) s.Driver().MouseMove(h, p.X, p.Y);
    if (state == 2) s.Driver().MouseDown(h, p.X, p.Y);
    if (state == 3) {
      s.Driver().MouseUp(h, p.X, p.Y);
      s.Driver().MouseMove(h, 2, 2);
      t->SetEnabled(false);
    }
    s.Driver().Pump();
    auto big = EnlargedWindowPicture(s.Backend(), h, area, 4);
    // State n is drawn at y = n * 4 * area height.
    sheet.Canvas()->Draw(0, state * area.Height() * 4, big.get());
  }
  WritePng(sheet, folder + "/zoom_slider.png");
}

void QualitySlider(THeadlessSession& s, const std::string& folder) {
  TQualitySlider q = BuildQualitySlider();
  s.Driver().Pump();
  // The region from (20,5) to (245,75), 225 by 70 pixels, becomes a 900x280 picture.
  auto big = EnlargedWindowPicture(s.Backend(), q.Form->Handle(), Rect(20, 5, 245, 75), 4);
  WritePng(*big, folder + "/quality_slider.png");
}

// Each test slider runs from 0 to 20 with the thumb at 8, so there are marks on both sides of the
// thumb.
TVorTrackBar* NewSlider(TForm* form, int x, int y, int w, int h) {
  auto* t = new TVorTrackBar(form);
  t->SetParent(form);
  t->SetBounds(x, y, w, h);
  t->SetMin(0);
  t->SetMax(20);
  t->SetPosition(8);
  t->Slider()->SetBorderColor(0xA3A3A3);
  return t;
}

void ThumbShapes(THeadlessSession& s, const std::string& folder) {
  auto* form = NewForm<TForm>(Application);
  form->SetBorderStyle(fbsNone);
  // There are ten 110-pixel columns, one per thumb shape. The form is 1110 by 430: three 60-pixel
  // rows of horizontal sliders, then upright sliders from y = 200.
  form->SetBounds(0, 0, 10 * 110 + 10, 3 * 60 + 2 * 120 + 10);
  form->SetColor(0xE8E8E8);
  for (int shape = 0; shape < 10; ++shape) {
    for (int side = 0; side < 3; ++side) {
      // The horizontal rows sit at y = 10, 70 and 130. They carry ticks below or right, above or
      // left, and on both sides.
      TVorTrackBar* t = NewSlider(form, 10 + shape * 110, 10 + side * 60, 100, 50);
      t->Thumb()->SetShape(TThumbShape(shape));
      t->TickMark()->SetPosition(TTickMark(side == 0 ? tmBottomRight : side == 1 ? tmTopLeft : tmBoth));
    }
    for (int side = 0; side < 2; ++side) {
      TVorTrackBar* t = NewSlider(form, 10 + shape * 110 + side * 50, 200, 40, 100);
      t->SetOrientation(trVertical);
      // After switching to vertical, the bounds are set again to 45x220. The two upright sliders
      // per shape are 50 pixels apart.
      t->SetBounds(10 + shape * 110 + side * 50, 200, 45, 220);
      t->Thumb()->SetShape(TThumbShape(shape));
      t->TickMark()->SetPosition(side == 0 ? tmBottomRight : tmTopLeft);
    }
  }
  form->Show();
  s.Driver().Pump();
  WritePng(*WindowPicture(s.Backend(), form->Handle()), folder + "/thumb_shapes.png");
}

void Parts(THeadlessSession& s, const std::string& folder) {
  auto* form = NewForm<TForm>(Application);
  form->SetBorderStyle(fbsNone);
  form->SetBounds(0, 0, 720, 330);
  form->SetColor(0xE8E8E8);
  // The top row shows round step buttons, rectangular step buttons, and a thicker rounded track
  // with a coloured completed stretch.
  TVorTrackBar* buttons = NewSlider(form, 10, 10, 220, 40);
  buttons->Buttons()->SetVisible(true);
  TVorTrackBar* square = NewSlider(form, 240, 10, 220, 40);
  square->Buttons()->SetVisible(true);
  square->Buttons()->SetShape(bsRectangle);
  TVorTrackBar* completed = NewSlider(form, 470, 10, 220, 40);
  completed->Slider()->SetSize(6);
  completed->Slider()->SetColorCompleted(0x30A030);
  completed->Slider()->SetRounded(true);
  for (int i = 0; i < 6; ++i) {
    // Two rows of three, 230 pixels apart across and 70 down; for example, i = 4 sits at
    // (240,130). Label position i takes each of the first six values. Tick texts show on even i,
    // and the first row has ticks on one side only.
    TVorTrackBar* l = NewSlider(form, 10 + (i % 3) * 230, 60 + (i / 3) * 70, 220, 64);
    l->TrackLabel()->SetVisible(true);
    l->TrackLabel()->SetPosition(TLabelPosition(i));
    l->TickMark()->SetShowText(i % 2 == 0);
    l->TickMark()->SetShowImageAtSteps(5);
    l->TickMark()->SetPosition(i / 3 == 0 ? tmBottomRight : tmBoth);
  }
  TVorTrackBar* vertical = NewSlider(form, 10, 210, 60, 110);
  vertical->SetOrientation(trVertical);
  // Placed after the orientation change, like the upright sliders in ThumbShapes.
  vertical->SetBounds(10, 200, 70, 120);
  vertical->TrackLabel()->SetVisible(true);
  vertical->TickMark()->SetShowText(true);
  vertical->TickMark()->SetShowImageAtSteps(10);
  vertical->TickMark()->SetPosition(tmBoth);
  // An opaque slider with a gradient background, a border and a focus rectangle. It takes focus
  // after the form is shown, so the capture includes the focus drawing.
  TVorTrackBar* focus = NewSlider(form, 100, 220, 220, 40);
  focus->SetShowFocus(true);
  focus->SetTransparent(false);
  focus->SetColor(0xFFF0E0);
  focus->SetColorTo(0xE0C0A0);
  focus->SetBorderColor(0x806040);
  form->Show();
  focus->SetFocus();
  s.Driver().Pump();
  WritePng(*WindowPicture(s.Backend(), form->Handle()), folder + "/slider_parts.png");
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: slider_gallery FOLDER\n");
    return 2;
  }
  // All four sheets are written into the one folder, in one headless session.
  const std::string folder = argv[1];
  THeadlessSession s;
  ZoomSlider(s, folder);
  QualitySlider(s, folder);
  ThumbShapes(s, folder);
  Parts(s, folder);
  std::printf("wrote zoom_slider.png, quality_slider.png, thumb_shapes.png and slider_parts.png\n");
  return 0;
}
