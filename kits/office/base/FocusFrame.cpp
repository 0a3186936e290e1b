/*
 * Draws a one-pixel outline of alternate dots around a rectangle, one edge per line, and then
 * hands the canvas back the pen it had, now in the given colour.
 */
#include "kits/office/base/FocusFrame.h"

void DrawFocusFrameDotted(TCanvas* canvas, const TRect& r, TColor color) {
  // The dotted pen is only borrowed; the canvas keeps the colour.
  TPen kept;
  kept.Assign(canvas->Pen());
  kept.SetColor(color);
  canvas->Pen()->SetColor(color);
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetStyle(psAlternate);
  auto line = [canvas](int x1, int y1, int x2, int y2) {
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
  };
  line(r.Left, r.Top, r.Right, r.Top);
  line(r.Right, r.Top, r.Right, r.Bottom);
  line(r.Right, r.Bottom, r.Left, r.Bottom);
  line(r.Left, r.Top, r.Left, r.Bottom);
  canvas->Pen()->Assign(&kept);
}
