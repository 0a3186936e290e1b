/*
 * Draws a canvas's shapes onto its bitmap through a pixel view, clipped to the canvas's effective
 * clip, both read from the canvas when the painter is built. PixelOf turns colours into pixel
 * values, and BrushFill and PenFill build fill records from the brush, the pen and the canvas
 * state. Shapes become rectangles, spans or regions that FillRect, FillSpans and FillRegion clip
 * and hand to PaintSpan. One-pixel pens go pixel by pixel through Line with their dash pattern,
 * and wider pens go through WideSpans.
 */
#include "platform/graphics/CanvasPainter.h"

namespace {

// Cosmetic dash patterns: whether pixel i of a styled line is drawn in the pen.
bool StyleOn(TPenStyle style, int i) {
  switch (style) {
    case psDash: return i % 24 < 18;
    case psDot: return i % 6 < 3;
    case psDashDot: {
      int k = i % 24;
      return k < 9 || (k >= 15 && k < 18);
    }
    case psDashDotDot: {
      int k = i % 24;
      return k < 9 || (k >= 12 && k < 15) || (k >= 18 && k < 21);
    }
    case psAlternate: return (i & 1) == 0;
    default: return true;
  }
}

// An empty rectangle gives an empty region, so later combines and fills see nothing to paint.
TRegion RectRegion(const TRect& r) { return IsRectEmpty(r) ? TRegion() : TRegion(r); }

// Without a bitmap the view is empty, which makes every painting method return early.
TPixelView ViewOf(const TCanvas& canvas) {
  return canvas.Bitmap() ? canvas.Bitmap()->View() : TPixelView{};
}

}  // namespace

TCanvasPainter::TCanvasPainter(TCanvas& canvas)
    : canvas_(canvas),
      view_(ViewOf(canvas)),
      clip_(canvas.EffectiveClip()),
      matcher_(view_),
      frameOrigin_(canvas.DeviceOrigin()) {}

std::uint32_t TCanvasPainter::PixelOf(TColor color) {
  // A top byte of 0x01 on a view of 8 bits or fewer is a palette index, masked to the view's
  // depth; any other colour is turned into RGB, its top byte dropped, and matched to a pixel.
  if ((std::uint32_t(color) >> 24) == 0x01 && view_.BitCount <= 8) {
    // A palette index chosen by the caller.
    return std::uint32_t(color) & 0xFF & PixelMask(view_.BitCount);
  }
  return XrgbToPixel(view_, ColorToXrgb(ColorToRGB(color)) & 0xFFFFFF, matcher_);
}

bool TCanvasPainter::BrushVisible() const { return !view_.Empty() && canvas_.Brush()->Style() != bsClear; }

bool TCanvasPainter::PenVisible() const { return !view_.Empty() && canvas_.Pen()->Style() != psClear; }

// Passing false paints with plain copy whatever the mix mode is. Hatch styles index the hatch
// table from bsHorizontal; the gaps take the background colour only in OPAQUE mode. The brush
// origin is moved by the frame origin so the pattern lines up in bitmap coordinates.
TFill TCanvasPainter::BrushFill(bool withRop2) {
  const TCanvas::TState& s = canvas_.State();
  TFill f;
  f.Fore = PixelOf(canvas_.Brush()->Color());
  f.Rop2 = withRop2 ? s.Rop2 : R2_COPYPEN;
  TBrushStyle style = canvas_.Brush()->Style();
  if (style >= bsHorizontal) {
    f.Hatch = HatchPattern(int(style) - int(bsHorizontal));
    f.Back = PixelOf(s.BkColor);
    f.OpaqueBack = s.BkMode == OPAQUE;
    f.OrgX = s.BrushOrg.X + frameOrigin_.X;
    f.OrgY = s.BrushOrg.Y + frameOrigin_.Y;
  }
  return f;
}

TFill TCanvasPainter::PenFill() {
  TFill f;
  f.Fore = PixelOf(canvas_.Pen()->Color());
  f.Rop2 = canvas_.State().Rop2;
  return f;
}

void TCanvasPainter::FillRect(const TRect& r, const TFill& fill) {
  if (view_.Empty()) return;
  ForClippedRect(clip_, r, [&](int y, int x0, int x1) { PaintSpan(view_, y, x0, x1, fill); });
}

void TCanvasPainter::FillSpans(const std::vector<TSpan>& spans, const TFill& fill) {
  if (view_.Empty()) return;
  for (const TSpan& s : spans) {
    ForClippedSpan(clip_, s.Y, s.X0, s.X1, [&](int x0, int x1) { PaintSpan(view_, s.Y, x0, x1, fill); });
  }
}

void TCanvasPainter::FillRegion(const TRegion& region, const TFill& fill) {
  if (view_.Empty() || region.Empty()) return;
  // The region is cut to the clip first, so only visible bands are walked; each band's spans are
  // x0, x1 pairs.
  TRegion r = TRegion::Combine(region, clip_, RGN_AND);
  for (const TRegion::TBand& band : r.Bands()) {
    const int* s = r.Spans(band);
    for (int y = band.Top; y < band.Bottom; ++y) {
      for (int k = 0; k < band.SpanCount; ++k) PaintSpan(view_, y, s[2 * k], s[2 * k + 1], fill);
    }
  }
}

void TCanvasPainter::InvertPixel(int x, int y) {
  if (view_.Empty() || !clip_.Contains(x, y)) return;
  // All bits within the depth are flipped, so inverting a pixel twice restores it.
  SetPixelValue(view_, x, y, ~GetPixelValue(view_, x, y) & PixelMask(view_.BitCount));
}

// The counter is shared by reference so a dash pattern runs on across the segments of one outline.
// Wide pens ignore the style and the counter.
void TCanvasPainter::Line(TPoint a, TPoint b, int& styleCounter) {
  if (!PenVisible()) return;
  if (canvas_.Pen()->Width() > 1) {
    WideSpans({a, b}, false);
    return;
  }
  const TFill pen = PenFill();
  TFill gap = pen;
  gap.Fore = PixelOf(canvas_.State().BkColor);
  const bool opaqueGaps = canvas_.State().BkMode == OPAQUE;
  const TPenStyle style = canvas_.Pen()->Style();
  LinePixels(a, b, [&](int x, int y) {
    bool on = StyleOn(style, styleCounter++);
    if (!on && !opaqueGaps) return;
    if (clip_.Contains(x, y)) PaintSpan(view_, y, x, x + 1, on ? pen : gap);
  });
}

void TCanvasPainter::WideSpans(const std::vector<TPoint>& points, bool closed) {
  // Only the rows the clip holds are made: a long wide line costs what shows.
  if (clip_.Empty()) return;
  const int top = clip_.Bounds().Top, bottom = clip_.Bounds().Bottom;
  std::vector<TSpan> spans;
  const int w = canvas_.Pen()->Width();
  const std::size_t n = points.size();
  // A single point still gets a dot of the pen's width; the closing edge is added only for more
  // than two points.
  if (n == 1) WideLineSpans(points[0], points[0], w, spans, top, bottom);
  for (std::size_t i = 0; i + 1 < n; ++i) WideLineSpans(points[i], points[i + 1], w, spans, top, bottom);
  if (closed && n > 2) WideLineSpans(points[n - 1], points[0], w, spans, top, bottom);
  NormalizeSpans(spans);
  FillSpans(spans, PenFill());
}

void TCanvasPainter::PolyOutline(const std::vector<TPoint>& points, bool closed) {
  if (!PenVisible() || points.empty()) return;
  if (canvas_.Pen()->Width() > 1) {
    WideSpans(points, closed);
    return;
  }
  int& counter = canvas_.styleCounter_;
  // Each outline starts its dash pattern afresh, and the closing edge carries it on.
  counter = 0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) Line(points[i], points[i + 1], counter);
  if (closed && points.size() > 1) Line(points.back(), points.front(), counter);
}

// With a one-pixel pen, (0, 0, 10, 10) outlines columns and rows 0 and 9 and fills 1 to 8 with the
// brush. Boxes 2 pixels wide or high are all pen. psInsideFrame keeps a w-pixel band inside r;
// other wide pens centre their lines on the outer pixel path.
void TCanvasPainter::RectangleShape(const TRect& r) {
  if (r.Width() <= 0 || r.Height() <= 0 || view_.Empty()) return;
  if (!PenVisible()) {
    // Without a pen the brush covers one pixel less at the right and bottom.
    if (BrushVisible()) FillRect(Rect(r.Left, r.Top, r.Right - 1, r.Bottom - 1), BrushFill(true));
    return;
  }
  const int w = canvas_.Pen()->Width();
  if (w <= 1) {
    if (r.Width() <= 2 || r.Height() <= 2) {
      FillRect(r, PenFill());
      return;
    }
    if (BrushVisible()) FillRect(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1), BrushFill(true));
    PolyOutline({{r.Left, r.Top}, {r.Right - 1, r.Top}, {r.Right - 1, r.Bottom - 1}, {r.Left, r.Bottom - 1}}, true);
    return;
  }
  TRegion outline;
  TRect inside;
  if (canvas_.Pen()->Style() == psInsideFrame) {
    inside = r;
    InflateRect(inside, -w, -w);
    outline = TRegion::Combine(RectRegion(r), RectRegion(inside), RGN_DIFF);
  } else {
    std::vector<TSpan> spans;
    TPoint c[4] = {{r.Left, r.Top}, {r.Right - 1, r.Top}, {r.Right - 1, r.Bottom - 1}, {r.Left, r.Bottom - 1}};
    for (int i = 0; i < 4; ++i) WideLineSpans(c[i], c[(i + 1) % 4], w, spans);
    outline = TRegion::FromSpans(std::move(spans));
    inside = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
  }
  if (BrushVisible()) FillRegion(TRegion::Combine(RectRegion(inside), outline, RGN_DIFF), BrushFill(true));
  FillRegion(outline, PenFill());
}
