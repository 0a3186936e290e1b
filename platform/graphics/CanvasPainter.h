// The canvas's drawing work for one operation: its pixels, its clip, its
// tools turned into pixel values, and the shapes that pens and brushes make.
// Coordinates here are bitmap pixels.
#pragma once

#include <vector>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Painter.h"
#include "platform/graphics/Raster.h"

// Raises the canvas's OnChanging and OnChange around drawing done outside its
// own methods (the blits), so a control's canvas presents what they drew.
class TCanvasChange {
 public:
  explicit TCanvasChange(TCanvas& canvas) : canvas_(canvas) { canvas_.Changing(); }
  ~TCanvasChange() { canvas_.Changed(); }
  TCanvasChange(const TCanvasChange&) = delete;
  TCanvasChange& operator=(const TCanvasChange&) = delete;

 private:
  TCanvas& canvas_;
};

class TCanvasPainter {
 public:
  explicit TCanvasPainter(TCanvas& canvas);

  const TPixelView& View() const { return view_; }
  const TRegion& Clip() const { return clip_; }
  TColorMatcher& Matcher() { return matcher_; }
  // The pixel value of a colour (system colours resolved).
  std::uint32_t PixelOf(TColor color);

  bool BrushVisible() const;
  bool PenVisible() const;
  // The brush; with the pen's mix mode, or copying (as fills of rectangles do).
  TFill BrushFill(bool withRop2);
  TFill PenFill();

  void FillRect(const TRect& r, const TFill& fill);
  void FillSpans(const std::vector<TSpan>& spans, const TFill& fill);
  void FillRegion(const TRegion& region, const TFill& fill);
  void InvertPixel(int x, int y);

  // A pen line from a to b without b; styleCounter carries the dash pattern on.
  void Line(TPoint a, TPoint b, int& styleCounter);
  void PolyOutline(const std::vector<TPoint>& points, bool closed);
  void RectangleShape(const TRect& r);
  // An arc of the ellipse in box r from the radial through start counter-clockwise to the
  // radial through end (CanvasArcs.cpp); Pie and Chord close and fill it.
  enum class TArcClose { None, Centre, Chord };
  void ArcShape(const TRect& r, TPoint start, TPoint end, TArcClose close);

  // A convex shape with its outline in the pen and its inside in the brush.
  // rows(box) gives the shape's rows for a box.
  template <class F>
  void ConvexShape(const TRect& r, F&& rows) {
    if (r.Width() <= 0 || r.Height() <= 0) return;
    if (!PenVisible()) {
      if (!BrushVisible()) return;
      std::vector<TSpan> spans;
      ConvexSpans(rows(Rect(r.Left, r.Top, r.Right - 1, r.Bottom - 1)), spans);
      FillSpans(spans, BrushFill(true));
      return;
    }
    const int w = canvas_.Pen()->Width();
    if (w <= 1) {
      std::vector<TSpan> outline, inside;
      ConvexOutline(rows(r), outline, inside);
      if (BrushVisible()) FillSpans(inside, BrushFill(true));
      FillSpans(outline, PenFill());
      return;
    }
    const bool insideFrame = canvas_.Pen()->Style() == psInsideFrame;
    TRect outer = r, inner = r;
    const int grow = insideFrame ? 0 : (w - 1) / 2;
    InflateRect(outer, grow, grow);
    InflateRect(inner, -(w - grow), -(w - grow));
    std::vector<TSpan> spans;
    ConvexSpans(rows(outer), spans);
    TRegion ring = TRegion::FromSpans(spans);
    spans.clear();
    if (inner.Width() > 0 && inner.Height() > 0) ConvexSpans(rows(inner), spans);
    TRegion middle = TRegion::FromSpans(spans);
    if (BrushVisible()) FillRegion(middle, BrushFill(true));
    FillRegion(TRegion::Combine(ring, middle, RGN_DIFF), PenFill());
  }

 private:
  void WideSpans(const std::vector<TPoint>& points, bool closed);

  TCanvas& canvas_;
  TPixelView view_;
  const TRegion& clip_;
  TColorMatcher matcher_;
  TPoint frameOrigin_;
};
