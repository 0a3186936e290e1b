/*
 * Draws a push-button face with a frame, fill and raised or pressed bevel, and returns the
 * rectangle left for the content.
 */
#include "platform/controls/ButtonFace.h"

#include "platform/graphics/Gdi.h"

TRect DrawButtonFace(TCanvas* canvas, const TRect& client, int bevelWidth, bool isRounded, bool isDown) {
  TRect r = client;
  // Rectangles under 2×2 pixels are returned untouched and nothing is drawn.
  if (r.Width() < 2 || r.Height() < 2) return r;
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clWindowFrame);
  // The top and bottom edges are shortened by the corner and the sides start one pixel down, so a
  // rounded face never paints its four corner pixels.
  const int corner = isRounded ? 1 : 0;
  canvas->FillRect(Rect(r.Left + corner, r.Top, r.Right - corner, r.Top + 1));
  canvas->FillRect(Rect(r.Left + corner, r.Bottom - 1, r.Right - corner, r.Bottom));
  canvas->FillRect(Rect(r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1));
  canvas->FillRect(Rect(r.Right - 1, r.Top + 1, r.Right, r.Bottom - 1));
  InflateRect(r, -1, -1);
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(r);
  if (isDown) {
    canvas->Brush()->SetColor(clBtnShadow);
    canvas->FillRect(Rect(r.Left, r.Top, r.Right, r.Top + 1));
    canvas->FillRect(Rect(r.Left, r.Top + 1, r.Left + 1, r.Bottom));
    // The pressed face shifts the content one pixel: (1,1,74,24) becomes (2,2,74,24).
    r.Left += 1;
    r.Top += 1;
  } else {
    Frame3D(canvas, r, clBtnHighlight, clBtnShadow, bevelWidth);
  }
  return r;
}
