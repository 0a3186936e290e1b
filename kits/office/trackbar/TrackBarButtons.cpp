// How the slider's minus and plus buttons paint: a picture of their state,
// or a round or square antialiased face with its rings and the glyph.
#include "kits/office/base/RoundRect.h"
#include "kits/office/trackbar/TrackBar.h"
#include "kits/office/trackbar/TrackBarDrawing.h"
#include "platform/gdiplus/GPGraphics.h"
#include "platform/graphics/Gdi.h"

void TCustomVorTrackBar::PaintButtons() {
  // Nothing is drawn in rating mode or while the buttons are hidden.
  if (RatingMode() || !buttons_->Visible()) return;
  PaintDownButton();
  PaintUpButton();
}

void TCustomVorTrackBar::PaintDownButton() { PaintStepButton(false); }
void TCustomVorTrackBar::PaintUpButton() { PaintStepButton(true); }

void TCustomVorTrackBar::PaintStepButton(bool plus) {
  TTrackBarButtons& b = *buttons_;
  if (RatingMode() || !b.Visible()) return;
  TCanvas* c = Canvas();
  const bool vertical = orientation_ == trVertical;
  const TRect box = plus ? GetUpButtonRect() : GetDownButtonRect();
  const bool pressed = plus ? plusPressed_ : minusPressed_, hot = plus ? plusHot_ : minusHot_;
  TGradientShape shape;
  shape.Vertical = vertical;
  shape.Gradient = b.Gradient();
  shape.GradientMirror = b.GradientMirror();
  TGDIPPicture* picture;
  TColor border;
  // Pressed wins over hot, and hot over normal. That state's picture, border and colours are
  // chosen together.
  if (pressed) {
    picture = plus ? b.MaxPictureDown() : b.MinPictureDown();
    border = b.BorderColorDown();
    shape.Color = b.ColorDown();
    shape.ColorTo = b.ColorDownTo();
    shape.Mirror = b.ColorMirrorDown();
    shape.MirrorTo = b.ColorMirrorDownTo();
  } else if (hot) {
    picture = plus ? b.MaxPictureHot() : b.MinPictureHot();
    border = b.BorderColorHot();
    shape.Color = b.ColorHot();
    shape.ColorTo = b.ColorHotTo();
    shape.Mirror = b.ColorMirrorHot();
    shape.MirrorTo = b.ColorMirrorHotTo();
  } else {
    picture = plus ? b.MaxPicture() : b.MinPicture();
    border = b.BorderColor();
    shape.Color = b.Color();
    shape.ColorTo = b.ColorTo();
    shape.Mirror = b.ColorMirror();
    shape.MirrorTo = b.ColorMirrorTo();
  }

  // A picture for the state replaces the drawn face and glyph entirely.
  if (HoldsImage(picture)) {
    if (vertical) {
      const int top = plus && picture->Height() > b.Size() ? box.Bottom - picture->Width() : box.Top;
      c->Draw(box.Left, top, picture);
    } else {
      // When horizontal, the picture is clipped to the button box and the device context is
      // restored afterwards. The vertical branch draws without clipping.
      const int saved = SaveDC(c);
      IntersectClipRect(c, box.Left, box.Top, box.Right, box.Bottom);
      c->Draw(box.Left, box.Top, picture);
      RestoreDC(c, saved);
    }
    return;
  }

  const int s = b.Size();
  shape.InnerRing = border;
  shape.OuterRing = BlendColors(border, clWhite, 30);
  TGPGraphics g(c);
  if (b.Shape() == bsRound) {
    // The round face is a circle of diameter Size, centred across the slider's axis. For example,
    // a horizontal box 20 px tall with Size 16 gives a circle starting at Top + 2.
    const int e = vertical ? box.Left + (box.Width() - s) / 2 : box.Top + (box.Height() - s) / 2;
    shape.Rect = vertical ? Rect(e, box.Top, e + s, box.Bottom) : Rect(box.Left, e, box.Right, e + s);
    const auto circle = RoundRectPath(MakeRect(shape.Rect.Left, shape.Rect.Top, s, s), s / 2);
    // Clipping to the circle keeps the gradient's square corners from painting outside it.
    const TGPRegion clip(circle.get());
    g.SetClip(&clip);
    shape.Shape = 0;
    PaintGradientShape(&g, c, shape);
    g.ResetClip();
  } else {
    shape.Rect = box;
    shape.Shape = 1;
    PaintGradientShape(&g, c, shape);
  }
  const TRect& a = shape.Rect;
  c->Brush()->SetStyle(bsClear);
  if (!plus) {
    // The minus bar is k = s / 2 long, with its start offset by gap. For example, s = 16 gives k 8
    // and gap 6, so the bar runs from a.Left + 5 to a.Left + 13 and is 4 px thick around the
    // middle.
    const int k = s / 2, gap = (s + 4 - k) / 2;
    // The bar is outlined in the face colour, then filled by two border-coloured lines inside it.
    SetPen(c, shape.Color);
    // With RotateText on a vertical slider, the minus bar stands upright.
    if (vertical && b.RotateText()) {
      const int f = a.Width() / 2;
      const TRect r = Rect(a.Left + f - 1, a.Top + gap - 1, a.Left + f + 3, a.Top + k + gap - 1);
      c->Rectangle(r);
      c->Pen()->SetColor(border);
      DrawLine(c, r.Left + 1, r.Top + 1, r.Left + 1, r.Bottom - 1);
      DrawLine(c, r.Left + 2, r.Top + 1, r.Left + 2, r.Bottom - 1);
    } else {
      const int f = a.Height() / 2;
      const TRect r = Rect(a.Left + gap - 1, a.Top + f - 1, a.Left + k + gap - 1, a.Top + f + 3);
      c->Rectangle(r);
      c->Pen()->SetColor(border);
      DrawLine(c, r.Left + 1, r.Top + 1, r.Right - 1, r.Top + 1);
      DrawLine(c, r.Left + 1, r.Top + 2, r.Right - 1, r.Top + 2);
    }
    return;
  }
  // The plus bar's inner length is s / 2 - 4, rounded up to even. For example, s = 16 gives 4, and
  // s = 18 gives 5, which becomes 6.
  int h = s / 2 - 4;
  if (h % 2 != 0) ++h;
  const int barLeft = a.Left + (a.Width() - h) / 2 - 1, barTop = a.Top + a.Height() / 2 - 1;
  const TRect bar = Rect(barLeft, barTop, barLeft + h + 4, barTop + 4);
  SetPen(c, shape.Color);
  c->Rectangle(bar);
  c->Pen()->SetColor(border);
  DrawLine(c, bar.Left + 1, bar.Top + 1, bar.Right - 1, bar.Top + 1);
  DrawLine(c, bar.Left + 1, bar.Top + 2, bar.Right - 1, bar.Top + 2);
  // The upright is four pixels wide (x0 .. x0 + 3) and h + 2 tall, centred on the face.
  const int x0 = a.Left + (a.Width() - 4) / 2 + 1, x1 = x0 + 3;
  const int y0 = a.Top + (a.Height() - h - 2) / 2, y1 = y0 + h + 2;
  // The upright's outline stays open where it crosses the bar.
  c->Pen()->SetColor(shape.Color);
  // The upright's side lines are drawn in two pieces, above and below the bar.
  DrawLine(c, x0, y0, x0, y1 - h / 2 - 1);
  DrawLine(c, x1, y0, x1, y1 - h / 2 - 1);
  DrawLine(c, x0, y0 + h / 2 + 4, x0, y1 + 2);
  DrawLine(c, x1, y0 + h / 2 + 4, x1, y1 + 2);
  DrawLine(c, x0, y0, x1, y0);
  DrawLine(c, x0, y1 + 1, x1, y1 + 1);
  c->Pen()->SetColor(border);
  // Two border-coloured lines fill the upright between its outlines.
  DrawLine(c, x0 + 1, y0 + 1, x0 + 1, y1 + 1);
  DrawLine(c, x0 + 2, y0 + 1, x0 + 2, y1 + 1);
}
