// Table effects 154 to 163: blinds and rectangles, stripes of one rectangle repeated at a
// fixed period and grown with the progress, the end picture drawn through them.
#include "engine/transitions/EffectRoutines.h"
#include "engine/transitions/RegionBuilders.h"
#include "platform/graphics/Gdi.h"

namespace {
void DrawThrough(TCanvas* Canvas, TBitmap* ToBitmap, TRegionSpans& Spans) {
  const TRegion region = Spans.ToRegion();
  SelectClipRgn(Canvas, &region);
  Canvas->Draw(0, 0, ToBitmap);
  SelectClipRgn(Canvas, nullptr);
}

// A period of at least 1, so that a frame shorter than its step still ends the loops.
Integer Period(Integer Size, Integer k) {
  const Integer p = Size / StepDivisor(k);
  return p > 0 ? p : 1;
}
Integer Uneven(Integer Size) { return Size <= 0 ? 1 : Size; }

// Bands of height Percent x P / 100 from the top of every period.
void Bands(TRegionSpans& Spans, const TEffectGeometry& g, Integer P, Integer Percent) {
  for (Integer top = 0; top < g.H; top += P) Spans.AddRect(0, top, g.W, top + Percent * P / 100);
}
void Stripes(TRegionSpans& Spans, const TEffectGeometry& g, Integer P, Integer Percent) {
  for (Integer left = 0; left < g.W; left += P) Spans.AddRect(left, 0, left + Percent * P / 100, g.H);
}
// From the right (bottom) edge, moved back by P while the stripe's far edge is not below 0.
void StripesFromRight(TRegionSpans& Spans, const TEffectGeometry& g, Integer P, Integer Percent) {
  for (Integer right = g.W; right >= 0; right -= P) Spans.AddRect(right - Percent * P / 100, 0, right, g.H);
}
void BandsFromBottom(TRegionSpans& Spans, const TEffectGeometry& g, Integer P, Integer Percent) {
  for (Integer bottom = g.H; bottom >= 0; bottom -= P) Spans.AddRect(0, bottom - Percent * P / 100, g.W, bottom);
}
// Bands (stripes) of height Percent x Q / 100 centred in every period Q.
void CentredBands(TRegionSpans& Spans, const TEffectGeometry& g, Integer Percent) {
  const Integer Q = Period(g.H, g.k), half = Percent * Q / 200;
  for (Integer j = 0; Q / 2 - half + j < g.H; j += Q) Spans.AddRect(0, Q / 2 - half + j, g.W, Q / 2 + half + j);
}
void CentredStripes(TRegionSpans& Spans, const TEffectGeometry& g, Integer Percent) {
  const Integer Q = Period(g.W, g.k), half = Percent * Q / 200;
  for (Integer j = 0; Q / 2 - half + j < g.W; j += Q) Spans.AddRect(Q / 2 - half + j, 0, Q / 2 + half + j, g.H);
}
}  // namespace

#define BLINDS(name, ...)                          \
  PX_EFFECT(name) {                                \
    const TEffectGeometry g = EffectGeometry(Rect, Step, Percent); \
    TRegionSpans spans(g.W, g.H);                  \
    __VA_ARGS__;                                   \
    DrawThrough(Canvas, ToBitmap, spans);          \
  }

namespace TransitionRoutines {
BLINDS(HorizontalBlinds, Bands(spans, g, Period(g.H, g.k), Percent))
BLINDS(VerticalBlinds, Stripes(spans, g, Period(g.W, g.k), Percent))
BLINDS(UnevenBlindsFromLeft, Stripes(spans, g, Uneven(g.w), Percent))
BLINDS(UnevenBlindsFromRight, StripesFromRight(spans, g, Uneven(g.w), Percent))
BLINDS(UnevenBlindsFromTop, Bands(spans, g, Uneven(g.h), Percent))
BLINDS(UnevenBlindsFromBottom, BandsFromBottom(spans, g, Uneven(g.h), Percent))
BLINDS(RectanglesFromTheLeft, CentredBands(spans, g, Percent); Stripes(spans, g, Uneven(g.w), Percent))
BLINDS(RectanglesFromTheRight, CentredBands(spans, g, Percent); StripesFromRight(spans, g, Uneven(g.w), Percent))
BLINDS(RectanglesFromTheTop, CentredStripes(spans, g, Percent); Bands(spans, g, Uneven(g.h), Percent))
BLINDS(RectanglesFromTheBottom, CentredStripes(spans, g, Percent); BandsFromBottom(spans, g, Uneven(g.h), Percent))
}  // namespace TransitionRoutines
