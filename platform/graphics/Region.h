// Regions: sets of pixels kept as horizontal bands of disjoint spans, built
// from rectangles, rounded rectangles, ellipses and polygons and combined by
// AND, OR, XOR, DIFF and COPY. Regions are values; the window system's
// functions take and return them directly, so nothing needs deleting.
#pragma once

#include <vector>

#include "platform/graphics/Raster.h"
#include "platform/rtl/Types.h"

class TRegion {
 public:
  struct TBand {
    int Top;
    int Bottom;       // exclusive
    int FirstSpan;    // index into Spans(), pairs of x0, x1 (x1 exclusive)
    int SpanCount;
  };

  TRegion() = default;
  explicit TRegion(const TRect& rect);

  bool Empty() const { return bands_.empty(); }
  TRect Bounds() const { return bounds_; }
  // Exactly one rectangle.
  bool IsRect() const { return bands_.size() == 1 && bands_[0].SpanCount == 1; }
  bool Contains(int x, int y) const;
  bool Intersects(const TRect& rect) const;
  void Offset(int dx, int dy);
  bool operator==(const TRegion& other) const;

  const std::vector<TBand>& Bands() const { return bands_; }
  const int* Spans(const TBand& band) const { return xs_.data() + 2 * band.FirstSpan; }
  // Index of the band holding row y, or of the first band below it (Bands().size() when none).
  std::size_t BandAtOrBelow(int y) const;
  std::vector<TRect> Rects() const;

  // Operations: RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF; RGN_COPY copies a.
  static TRegion Combine(const TRegion& a, const TRegion& b, int mode);
  // From pixel spans in any order (overlaps allowed).
  static TRegion FromSpans(std::vector<TSpan> spans);
  // The union of rectangles in any order (empty ones add nothing), built in one sweep down
  // their edges: far cheaper than joining them one by one or as rows of spans.
  static TRegion FromRects(std::vector<TRect> rects);

 private:
  void AddBand(int top, int bottom, const int* xs, int spanCount);
  void Finish();

  std::vector<TBand> bands_;
  std::vector<int> xs_;
  TRect bounds_;
};

enum : int { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
enum : int { ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };

// The region's kind: NULLREGION, SIMPLEREGION or COMPLEXREGION.
int RegionType(const TRegion& region);

TRegion CreateRectRgn(int left, int top, int right, int bottom);
TRegion CreateRectRgnIndirect(const TRect& rect);
// The pixels that RoundRect with a one-pixel pen covers.
TRegion CreateRoundRectRgn(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
// The pixels that Ellipse with a one-pixel pen covers.
TRegion CreateEllipticRgn(int left, int top, int right, int bottom);
TRegion CreateEllipticRgnIndirect(const TRect& rect);
// The polygon's interior by ALTERNATE or WINDING, as Polygon fills it.
TRegion CreatePolygonRgn(const TPoint* points, int count, int fillMode);
bool SetRectRgn(TRegion& region, int left, int top, int right, int bottom);
// dest = a op b (dest may be a or b); returns the result's kind.
int CombineRgn(TRegion& dest, const TRegion& a, const TRegion& b, int mode);
int OffsetRgn(TRegion& region, int dx, int dy);
bool PtInRegion(const TRegion& region, int x, int y);
bool RectInRegion(const TRegion& region, const TRect& rect);
int GetRgnBox(const TRegion& region, TRect& box);
bool EqualRgn(const TRegion& a, const TRegion& b);
