// Table effects 31 to 76 and 146 to 153: the end picture stretched or copied into rectangles
// that grow with the progress, over the previous frame.
#include "engine/base/NumericHelpers.h"
#include "engine/transitions/EffectRoutines.h"

namespace {
// D of the canvas from S of Bitmap: 1:1 when the sizes agree, else the canvas's stretch.
void Copy(TCanvas* Canvas, TBitmap* Bitmap, const TRect& D, const TRect& S) {
  // Reads from the bitmap's own canvas, so S is in the end picture's pixels and D in the frame's.
  Canvas->CopyRect(D, Bitmap->Canvas(), S);
}
// The same rectangle on both sides, so the end picture shows 1:1 in place.
void Copy(TCanvas* Canvas, TBitmap* Bitmap, const TRect& D) { Copy(Canvas, Bitmap, D, D); }
// The frame's own D from its S.
void Move(TCanvas* Canvas, const TRect& D, const TRect& S) { Canvas->CopyRect(D, Canvas, S); }
// The whole frame from g, used as the source of the squeezes.
TRect Whole(const TEffectGeometry& g) { return Rect(0, 0, g.W, g.H); }
}  // namespace

#define GEOMETRY const TEffectGeometry g = EffectGeometry(Rect, Step, Percent)
// Inside a routine the parameter Rect hides the function, hence ::Rect. A squeeze draws the whole
// end picture into the given rectangle.
#define SQUEEZE(name, l, t, r, b)                            \
  PX_EFFECT(name) {                                          \
    GEOMETRY;                                                \
    Copy(Canvas, ToBitmap, ::Rect(l, t, r, b), Whole(g));    \
  }
// A magnify stretches a part S of the end picture over D, which may reach past the frame so that
// only part of the stretch shows. In ExpandInFromLeft with W 100 at 50%, S is [50, 100) and D is
// [-50, 100), three times as wide, so the canvas shows the right two thirds of S.
#define MAGNIFY(name, dl, dt, dr, db, sl, st, sr, sb)                              \
  PX_EFFECT(name) {                                                                \
    GEOMETRY;                                                                      \
    Copy(Canvas, ToBitmap, ::Rect(dl, dt, dr, db), ::Rect(sl, st, sr, sb));        \
  }
// A wipe shows the end picture 1:1 inside a growing rectangle.
#define WIPE(name, l, t, r, b)                        \
  PX_EFFECT(name) {                                   \
    GEOMETRY;                                         \
    Copy(Canvas, ToBitmap, ::Rect(l, t, r, b));       \
  }

namespace TransitionRoutines {

// The whole picture is squeezed into a band w wide at the left. The slides below keep it at full
// size and move it; SlideInFromLeft spans (w - W) to w, so only its right part is on the canvas
// before 100%.
SQUEEZE(ExpandFromLeft, 0, 0, g.w, g.H)
SQUEEZE(ExpandFromRight, g.W - g.w, 0, g.W, g.H)
SQUEEZE(ExpandFromTop, 0, 0, g.W, g.h)
SQUEEZE(ExpandFromBottom, 0, g.H - g.h, g.W, g.H)
SQUEEZE(ExpandFromTopLeft, 0, 0, g.w, g.h)
SQUEEZE(ExpandFromTopRight, g.W - g.w, 0, g.W, g.h)
SQUEEZE(ExpandFromBottomLeft, 0, g.H - g.h, g.w, g.H)
SQUEEZE(ExpandFromBottomRight, g.W - g.w, g.H - g.h, g.W, g.H)
SQUEEZE(ExpandOutFromHorizon, 0, (g.H - g.h) / 2, g.W, (g.H + g.h) / 2)
SQUEEZE(ExpandOutFromVerticalCenter, (g.W - g.w) / 2, 0, (g.W + g.w) / 2, g.H)
SQUEEZE(SlideInFromLeft, g.w - g.W, 0, g.w, g.H)
SQUEEZE(SlideInFromRight, g.W - g.w, 0, 2 * g.W - g.w, g.H)
SQUEEZE(SlideInFromTop, 0, g.h - g.H, g.W, g.h)
SQUEEZE(SlideInFromBottom, 0, g.H - g.h, g.W, 2 * g.H - g.h)

MAGNIFY(ExpandInFromLeft, g.w - g.W, 0, g.W, g.H, g.W - g.w, 0, g.W, g.H)
MAGNIFY(ExpandInFromRight, 0, 0, 2 * g.W - g.w, g.H, 0, 0, g.w, g.H)
MAGNIFY(ExpandInFromTop, 0, g.h - g.H, g.W, g.H, 0, g.H - g.h, g.W, g.H)
MAGNIFY(ExpandInFromBottom, 0, 0, g.W, 2 * g.H - g.h, 0, 0, g.W, g.h)
MAGNIFY(ExpandInToVerticalCenter, g.w - g.W, 0, 2 * g.W - g.w, g.H, (g.W - g.w) / 2, 0, (g.W + g.w) / 2, g.H)
MAGNIFY(ExpandInToHorizon, 0, g.h - g.H, g.W, 2 * g.H - g.h, 0, (g.H - g.h) / 2, g.W, (g.H + g.h) / 2)
MAGNIFY(ShrinkToTopLeft, 0, 0, 2 * g.W - g.w, 2 * g.H - g.h, 0, 0, g.w, g.h)
MAGNIFY(ShrinkToTopRight, g.w - g.W, 0, g.W, 2 * g.H - g.h, g.W - g.w, 0, g.W, g.h)
MAGNIFY(ShrinkToBottomLeft, 0, g.h - g.H, 2 * g.W - g.w, g.H, 0, g.H - g.h, g.w, g.H)
MAGNIFY(ShrinkToBottomRight, g.w - g.W, g.h - g.H, g.W, g.H, g.W - g.w, g.H - g.h, g.W, g.H)
MAGNIFY(ShrinkToCenter, g.w - g.W, g.h - g.H, 2 * g.W - g.w, 2 * g.H - g.h, (g.W - g.w) / 2, (g.H - g.h) / 2,
        (g.W + g.w) / 2, (g.H + g.h) / 2)

PX_EFFECT(ExpandInFromSides) {
  // The left half of the picture goes into a band w / 2 + 1 wide at the left, the right half into
  // a band as wide at the right. The + 1 makes the bands overlap by a column: W 101 at 100% gives
  // [0, 51) and [50, 101).
  GEOMETRY;
  Copy(Canvas, ToBitmap, ::Rect(0, 0, g.w / 2 + 1, g.H), ::Rect(0, 0, g.W / 2 + 1, g.H));
  Copy(Canvas, ToBitmap, ::Rect(g.W - g.w / 2 - 1, 0, g.W, g.H), ::Rect(g.W / 2, 0, g.W, g.H));
}

PX_EFFECT(ExpandInFromTopAndBottom) {
  GEOMETRY;
  // The same for the top and bottom halves, the + 1 again closing the middle row.
  Copy(Canvas, ToBitmap, ::Rect(0, 0, g.W, g.h / 2 + 1), ::Rect(0, 0, g.W, g.H / 2 + 1));
  Copy(Canvas, ToBitmap, ::Rect(0, g.H - g.h / 2 - 1, g.W, g.H), ::Rect(0, g.H / 2, g.W, g.H));
}

WIPE(WipeFromTopLeft, 0, 0, g.w, g.h)
WIPE(WipeFromTopRight, g.W - g.w, 0, g.W, g.h)
WIPE(WipeFromBottomLeft, 0, g.H - g.h, g.w, g.H)
WIPE(WipeFromBottomRight, g.W - g.w, g.H - g.h, g.W, g.H)
WIPE(WipeFromHorizon, 0, (g.H - g.h) / 2, g.W, (g.H + g.h) / 2)
WIPE(WipeOutFromVerticalCenter, (g.W - g.w) / 2, 0, (g.W + g.w) / 2, g.H)

PX_EFFECT(WipeInFromSides) {
  // Two 1:1 bands from the sides, each w / 2 + 1 wide, so they still meet at 100% for odd widths.
  GEOMETRY;
  Copy(Canvas, ToBitmap, ::Rect(0, 0, g.w / 2 + 1, g.H));
  Copy(Canvas, ToBitmap, ::Rect(g.W - g.w / 2 - 1, 0, g.W, g.H));
}

PX_EFFECT(SlideInFromTopAndBottom) {
  GEOMETRY;
  Copy(Canvas, ToBitmap, ::Rect(0, 0, g.W, g.h / 2 + 1));
  Copy(Canvas, ToBitmap, ::Rect(0, g.H - g.h / 2 - 1, g.W, g.H));
}

PX_EFFECT(QuartersWipeInToCenter) {
  GEOMETRY;
  // Four 1:1 corner rectangles, a by b, that meet at the centre at 100% with the same + 1 overlap.
  const Integer a = g.w / 2 + 1, b = g.h / 2 + 1;
  Copy(Canvas, ToBitmap, ::Rect(0, 0, a, b));
  Copy(Canvas, ToBitmap, ::Rect(0, g.H - b, a, g.H));
  Copy(Canvas, ToBitmap, ::Rect(g.W - a, g.H - b, g.W, g.H));
  Copy(Canvas, ToBitmap, ::Rect(g.W - a, 0, g.W, b));
}

// The build-up effects fill the rest of the frame with the strip next to the copied band,
// W div k (H div k) pixels wide, stretched over it.
PX_EFFECT(BuildUpFromLeft) {
  GEOMETRY;
  // strip is W / k. The band [W - w, W) is copied 1:1, and the gap [0, W - w) is filled with the
  // strip just left of the band, stretched. W 900, k 10 at 50% give strip 90, band [450, 900), and
  // source [360, 450) stretched five times over [0, 450). Once W - w is below strip, IMax makes
  // the source the whole gap, which is then copied 1:1; at 100% the gap is empty.
  const Integer strip = g.W / StepDivisor(g.k);
  Copy(Canvas, ToBitmap, ::Rect(g.W - g.w, 0, g.W, g.H));
  Copy(Canvas, ToBitmap, ::Rect(0, 0, g.W - g.w, g.H), ::Rect(IMax(g.W - g.w - strip, 0), 0, g.W - g.w, g.H));
}

PX_EFFECT(BuildUpFromRight) {
  GEOMETRY;
  const Integer strip = g.W / StepDivisor(g.k);
  Copy(Canvas, ToBitmap, ::Rect(0, 0, g.w, g.H));
  // The mirror of BuildUpFromLeft: band [0, w) 1:1, and the strip right of it, cut at W by IMin,
  // stretched over [w, W).
  Copy(Canvas, ToBitmap, ::Rect(g.w, 0, g.W, g.H), ::Rect(g.w, 0, IMin(strip + g.w, g.W), g.H));
}

PX_EFFECT(BuildUpFromTop) {
  GEOMETRY;
  // The vertical forms use H / k and the same clamps along the rows.
  const Integer strip = g.H / StepDivisor(g.k);
  Copy(Canvas, ToBitmap, ::Rect(0, g.H - g.h, g.W, g.H));
  Copy(Canvas, ToBitmap, ::Rect(0, 0, g.W, g.H - g.h), ::Rect(0, IMax(g.H - g.h - strip, 0), g.W, g.H - g.h));
}

PX_EFFECT(BuildUpFromBottom) {
  GEOMETRY;
  const Integer strip = g.H / StepDivisor(g.k);
  Copy(Canvas, ToBitmap, ::Rect(0, 0, g.W, g.h));
  Copy(Canvas, ToBitmap, ::Rect(0, g.h, g.W, g.H), ::Rect(0, g.h, g.W, IMin(strip + g.h, g.H)));
}

// The unroll effects: the unrolled part 1:1 and beside it the roll, the following strip of
// the end picture mirrored across it.
PX_EFFECT(UnrollFromLeft) {
  GEOMETRY;
  // D and S take Top and Bottom from Rect; only their horizontal edges are set here.
  TRect D = Rect;
  D.Left = g.w;
  // The roll D starts at the front w and is w / 2 wide near the start, half of what is left near
  // the end, and W / 10 between. S is the next strip of the same width, mirrored into D. With W
  // 1000, 10% gives D [100, 150) from S [150, 200), 50% gives [500, 600) from [600, 700), and 90%
  // gives [900, 950) from [950, 1000). In each case S stays within the frame.
  if (g.w < g.W / 5)
    D.Right = g.w + g.w / 2;
  else if (g.w + g.W / 5 > g.W)
    D.Right = g.w + (g.W - g.w) / 2;
  else
    D.Right = g.w + g.W / 10;
  TRect S = Rect;
  S.Left = D.Right;
  S.Right = 2 * D.Right - D.Left;
  MirrorStretchDraw(Canvas, D, ToBitmap, S, true, false);
  // The unrolled part is copied after the roll; the two do not overlap, since D starts at w.
  Copy(Canvas, ToBitmap, ::Rect(0, 0, g.w, g.H));
}

PX_EFFECT(UnrollFromTop) {
  GEOMETRY;
  TRect D = Rect;
  // The same steps as UnrollFromLeft along the rows, mirrored vertically.
  D.Top = g.h;
  if (g.h < g.H / 5)
    D.Bottom = g.h + g.h / 2;
  else if (g.h + g.H / 5 > g.H)
    D.Bottom = g.h + (g.H - g.h) / 2;
  else
    D.Bottom = g.h + g.H / 10;
  TRect S = Rect;
  S.Top = D.Bottom;
  S.Bottom = 2 * D.Bottom - D.Top;
  MirrorStretchDraw(Canvas, D, ToBitmap, S, false, true);
  Copy(Canvas, ToBitmap, ::Rect(0, 0, g.W, g.h));
}

PX_EFFECT(UnrollFromRight) {
  GEOMETRY;
  // d is the front, moving left from W. The roll D ends at d, and S is the strip of the same width
  // left of D. The width rules mirror UnrollFromLeft, and S.Left stays at or above 0 in each case.
  const Integer d = g.W - g.w;
  TRect D = Rect;
  D.Right = d;
  if (d + g.W / 5 > g.W)
    D.Left = d - g.w / 2;
  else if (d < g.W / 5)
    D.Left = d - d / 2;
  else
    D.Left = d - g.W / 10;
  TRect S = Rect;
  S.Right = D.Left;
  S.Left = 2 * D.Left - D.Right;
  MirrorStretchDraw(Canvas, D, ToBitmap, S, true, false);
  Copy(Canvas, ToBitmap, ::Rect(g.W - g.w, 0, g.W, g.H));
}

PX_EFFECT(UnrollFromBottom) {
  GEOMETRY;
  const Integer d = g.H - g.h;
  TRect D = Rect;
  D.Bottom = d;
  if (d + g.H / 5 > g.H)
    D.Top = d - g.h / 2;
  else if (d < g.H / 5)
    D.Top = d - d / 2;
  else
    D.Top = d - g.H / 10;
  TRect S = Rect;
  S.Bottom = D.Top;
  S.Top = 2 * D.Top - D.Bottom;
  MirrorStretchDraw(Canvas, D, ToBitmap, S, false, true);
  Copy(Canvas, ToBitmap, ::Rect(0, g.H - g.h, g.W, g.H));
}

PX_EFFECT(QuartersExpandToCenter) {
  GEOMETRY;
  // Each quarter of the picture, split at W / 2 + 1 and H / 2 + 1, is squeezed into a corner
  // rectangle of about w / 2 by h / 2. The left and top ones are a pixel larger, so at 100% they
  // meet the others: W 101 gives [0, 51) and [51, 101).
  const Integer a = g.w / 2, b = g.h / 2, cx = g.W / 2 + 1, cy = g.H / 2 + 1;
  Copy(Canvas, ToBitmap, ::Rect(0, 0, a + 1, b + 1), ::Rect(0, 0, cx, cy));
  Copy(Canvas, ToBitmap, ::Rect(0, g.H - b, a + 1, g.H), ::Rect(0, cy, cx, g.H));
  Copy(Canvas, ToBitmap, ::Rect(g.W - a, g.H - b, g.W, g.H), ::Rect(cx, cy, g.W, g.H));
  Copy(Canvas, ToBitmap, ::Rect(g.W - a, 0, g.W, b + 1), ::Rect(cx, 0, g.W, cy));
}

PX_EFFECT(QuartersSlideInToCenter) {
  GEOMETRY;
  // Each quarter keeps about its own size and slides in from outside: top-left from the left,
  // top-right from the top, bottom-right from the right and bottom-left from the bottom. Where
  // rounding makes D and S differ by a pixel, the copy stretches.
  const Integer W = g.W, H = g.H, w = g.w, h = g.h;
  Copy(Canvas, ToBitmap, ::Rect((w - W) / 2, 0, w / 2 + 1, H / 2 + 1), ::Rect(0, 0, W / 2 + 1, H / 2 + 1));
  Copy(Canvas, ToBitmap, ::Rect(W / 2 - 1, (h - H) / 2, W, h / 2 + 1), ::Rect(W / 2 - 1, 0, W, H / 2 + 1));
  Copy(Canvas, ToBitmap, ::Rect(W - w / 2, H / 2 - 1, (W - w) / 2 + W, H), ::Rect(W / 2 + 1, H / 2 - 1, W, H));
  Copy(Canvas, ToBitmap, ::Rect(0, H - h / 2, W / 2 + 1, (H - h) / 2 + H), ::Rect(0, H / 2 + 1, W / 2 + 1, H));
}

// The push effects move (or squeeze) the previous frame first, then copy the entering part.
#define PUSH(name, dl, dt, dr, db, fl, ft, fr, fb, el, et, er, eb, sl, st, sr, sb)  \
  PX_EFFECT(name) {                                                                 \
    GEOMETRY;                                                                       \
    Move(Canvas, ::Rect(dl, dt, dr, db), ::Rect(fl, ft, fr, fb));                   \
    Copy(Canvas, ToBitmap, ::Rect(el, et, er, eb), ::Rect(sl, st, sr, sb));         \
  }

// The move runs first because it reads the canvas as it stands; copying the entering part first
// would have it moved along. PushLeftAndSlideOut shifts [w, W) to [0, W - w) and copies the
// picture's left w columns 1:1 into the freed right band. The squeeze forms instead fit the whole
// canvas into W - w, squeezing the previous content.
PUSH(PushLeftAndSlideOut, 0, 0, g.W - g.w, g.H, g.w, 0, g.W, g.H, g.W - g.w, 0, g.W, g.H, 0, 0, g.w, g.H)
PUSH(PushRightAndSlideOut, g.w, 0, g.W, g.H, 0, 0, g.W - g.w, g.H, 0, 0, g.w, g.H, g.W - g.w, 0, g.W, g.H)
PUSH(PushUpAndSlideOut, 0, 0, g.W, g.H - g.h, 0, g.h, g.W, g.H, 0, g.H - g.h, g.W, g.H, 0, 0, g.W, g.h)
PUSH(PushDownAndSlideOut, 0, g.h, g.W, g.H, 0, 0, g.W, g.H - g.h, 0, 0, g.W, g.h, 0, g.H - g.h, g.W, g.H)
PUSH(PushAndSqueezeLeft, 0, 0, g.W - g.w, g.H, 0, 0, g.W, g.H, g.W - g.w, 0, g.W, g.H, 0, 0, g.w, g.H)
PUSH(PushAndSqueezeRight, g.w, 0, g.W, g.H, 0, 0, g.W, g.H, 0, 0, g.w, g.H, g.W - g.w, 0, g.W, g.H)
PUSH(PushAndSqueezeUp, 0, 0, g.W, g.H - g.h, 0, 0, g.W, g.H, 0, g.H - g.h, g.W, g.H, 0, 0, g.W, g.h)
PUSH(PushAndSqueezeDown, 0, g.h, g.W, g.H, 0, 0, g.W, g.H, 0, 0, g.W, g.h, 0, g.H - g.h, g.W, g.H)

}  // namespace TransitionRoutines
