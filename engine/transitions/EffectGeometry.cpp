// The geometry shared by the table routines and the mirrored stretch of the unroll effects.
#include "engine/transitions/EffectTable.h"
#include "platform/graphics/Blit.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/Arith.h"

TEffectGeometry EffectGeometry(const TRect& Rect, Integer Step, Integer Percent) {
  TEffectGeometry g;
  g.W = Rect.Right - Rect.Left;
  g.H = Rect.Bottom - Rect.Top;
  // The longer side sets the scale: w (or h) is Percent of it and k is Step ninetieths of it,
  // while the other side follows the aspect ratio. Example: a 400 x 300 Rect at Percent 50 and
  // Step 45 gives w = 200, h = MulDiv(200, 300, 400) = 150 and k = MulDiv(400, 45, 90) = 200.
  if (g.W >= g.H) {
    g.w = MulDiv(g.W, Percent, 100);
    g.h = MulDiv(g.w, g.H, g.W);
    g.k = MulDiv(g.W, Step, 90);
  } else {
    g.h = MulDiv(g.H, Percent, 100);
    g.w = MulDiv(g.h, g.W, g.H);
    g.k = MulDiv(g.H, Step, 90);
  }
  return g;
}

void MirrorStretchDraw(TCanvas* Canvas, TRect D, TBitmap* Bitmap, TRect S, bool MirrorHorizontal,
                       bool MirrorVertical) {
  // S is cut to the bitmap's bounds first, so the source extent handed to StretchBlt never reaches
  // past the bitmap.
  IntersectRect(S, S, Rect(0, 0, Bitmap->Width(), Bitmap->Height()));
  SetStretchBltMode(Canvas, HALFTONE);
  // Swapping the edges gives StretchBlt a negative width (or height), which makes it draw the
  // source mirrored along that axis.
  if (MirrorHorizontal) {
    const Integer left = D.Left;
    D.Left = D.Right + 1;
    D.Right = left - 1;
  }
  if (MirrorVertical) {
    const Integer top = D.Top;
    D.Top = D.Bottom + 1;
    D.Bottom = top - 1;
  }
  StretchBlt(Canvas, D.Left, D.Top, D.Right - D.Left, D.Bottom - D.Top, Bitmap->Canvas(), S.Left, S.Top, S.Width(),
             S.Height(), SRCCOPY);
}
