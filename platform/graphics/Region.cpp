/*
 * Keeps a region as bands sorted top to bottom, each band a run of rows sharing one sorted list of
 * disjoint spans stored as x0, x1 pairs in xs_. Each builder here (the rectangle constructor,
 * Combine, FromSpans, FromRects) hands bands to AddBand in top-down order and then calls Finish
 * once to set the bounds. AddBand joins a band onto an identical one just above it, and operator==
 * compares the stored vectors directly, relying on that joining. Queries find a row's band by
 * binary search through BandAtOrBelow.
 */
#include "platform/graphics/Region.h"

#include <algorithm>
#include <climits>

namespace {

TRect Normalized(int left, int top, int right, int bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  return {left, top, right, bottom};
}

// Membership of one point in the result from its membership in a and b; any other mode, RGN_COPY
// included, keeps a.
bool Apply(int mode, bool a, bool b) {
  switch (mode) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
    default: return a;
  }
}

// Combines two sorted span lists (pairs x0, x1) into out.
void CombineSpans(const int* a, int na, const int* b, int nb, int mode, std::vector<int>& out) {
  // Walks both breakpoint lists in x order; each breakpoint flips its list's membership, and an x
  // present in both flips both at once. A span opens where the combined test turns true and closes
  // where it turns false, and one starting where the last output span ends is joined onto it.
  // Example, XOR of [0,5) and [3,8): spans [0,3) and [5,8).
  int i = 0, j = 0;  // indexes of the next breakpoints (2 per span)
  bool inA = false, inB = false;
  bool inside = false;
  int start = 0;
  while (i < 2 * na || j < 2 * nb) {
    int xa = i < 2 * na ? a[i] : INT_MAX;
    int xb = j < 2 * nb ? b[j] : INT_MAX;
    int x = std::min(xa, xb);
    if (xa == x) {
      inA = !inA;
      ++i;
    }
    if (xb == x) {
      inB = !inB;
      ++j;
    }
    bool now = Apply(mode, inA, inB);
    if (now != inside) {
      if (now) {
        start = x;
      } else if (x > start) {
        if (!out.empty() && out.back() == start) {
          out.back() = x;
        } else {
          out.push_back(start);
          out.push_back(x);
        }
      }
      inside = now;
    }
  }
}

}  // namespace

TRegion::TRegion(const TRect& rect) {
  TRect r = Normalized(rect.Left, rect.Top, rect.Right, rect.Bottom);
  if (IsRectEmpty(r)) return;
  int xs[2] = {r.Left, r.Right};
  AddBand(r.Top, r.Bottom, xs, 1);
  Finish();
}

// Bands must come top to bottom without overlap. A band starting where the last one ends, with the
// same spans, just extends it; bands with no spans or no rows are dropped.
void TRegion::AddBand(int top, int bottom, const int* xs, int spanCount) {
  if (spanCount <= 0 || top >= bottom) return;
  if (!bands_.empty()) {
    TBand& last = bands_.back();
    if (last.Bottom == top && last.SpanCount == spanCount &&
        std::equal(xs, xs + 2 * spanCount, xs_.begin() + 2 * last.FirstSpan)) {
      last.Bottom = bottom;
      return;
    }
  }
  bands_.push_back({top, bottom, int(xs_.size() / 2), spanCount});
  xs_.insert(xs_.end(), xs, xs + 2 * spanCount);
}

// Must follow the last AddBand. Left and right come from each band's first and last span, which
// needs spans sorted within a band.
void TRegion::Finish() {
  if (bands_.empty()) {
    bounds_ = TRect{};
    xs_.clear();
    return;
  }
  int left = INT_MAX, right = INT_MIN;
  for (const TBand& b : bands_) {
    left = std::min(left, xs_[2 * b.FirstSpan]);
    right = std::max(right, xs_[2 * (b.FirstSpan + b.SpanCount) - 1]);
  }
  bounds_ = {left, bands_.front().Top, right, bands_.back().Bottom};
}

std::size_t TRegion::BandAtOrBelow(int y) const {
  // The first band whose exclusive Bottom lies past y; as bands are sorted and disjoint, it holds
  // y or lies wholly below it.
  auto it = std::upper_bound(bands_.begin(), bands_.end(), y, [](int v, const TBand& b) { return v < b.Bottom; });
  return std::size_t(it - bands_.begin());
}

bool TRegion::Contains(int x, int y) const {
  if (!PtInRect(bounds_, {x, y})) return false;
  std::size_t i = BandAtOrBelow(y);
  if (i == bands_.size() || bands_[i].Top > y) return false;
  const int* s = Spans(bands_[i]);
  const int n = bands_[i].SpanCount;
  // Counts breakpoints at or left of x: with span [2,5), x = 2 gives 1 (inside) and x = 5 gives 2
  // (outside).
  const int* it = std::upper_bound(s, s + 2 * n, x);  // breakpoints: inside after an odd count
  return (it - s) & 1;
}

bool TRegion::Intersects(const TRect& rect) const {
  TRect r;
  if (!IntersectRect(r, rect, bounds_)) return false;
  for (std::size_t i = BandAtOrBelow(r.Top); i < bands_.size() && bands_[i].Top < r.Bottom; ++i) {
    const int* s = Spans(bands_[i]);
    for (int k = 0; k < bands_[i].SpanCount; ++k) {
      if (s[2 * k] < r.Right && s[2 * k + 1] > r.Left) return true;
    }
  }
  return false;
}

void TRegion::Offset(int dx, int dy) {
  if (bands_.empty()) return;
  for (TBand& b : bands_) {
    b.Top += dy;
    b.Bottom += dy;
  }
  for (int& x : xs_) x += dx;
  OffsetRect(bounds_, dx, dy);
}

bool TRegion::operator==(const TRegion& other) const {
  // FirstSpan needs no check: with equal xs_ and equal counts it matches too.
  if (bands_.size() != other.bands_.size() || xs_ != other.xs_) return false;
  for (std::size_t i = 0; i < bands_.size(); ++i) {
    const TBand &a = bands_[i], &b = other.bands_[i];
    if (a.Top != b.Top || a.Bottom != b.Bottom || a.SpanCount != b.SpanCount) return false;
  }
  return true;
}

std::vector<TRect> TRegion::Rects() const {
  std::vector<TRect> out;
  for (const TBand& b : bands_) {
    const int* s = Spans(b);
    for (int k = 0; k < b.SpanCount; ++k) out.push_back({s[2 * k], b.Top, s[2 * k + 1], b.Bottom});
  }
  return out;
}

TRegion TRegion::Combine(const TRegion& a, const TRegion& b, int mode) {
  if (mode == RGN_COPY) return a;
  TRegion result;
  std::vector<int> spans;
  std::size_t ia = 0, ib = 0;
  const std::size_t na = a.bands_.size(), nb = b.bands_.size();
  int y = INT_MIN;
  // Sweeps down both band lists; each pass takes the slice from y to the nearest band edge of
  // either region, over which membership in each is fixed. Example: a on rows 0 to 10 and b on
  // rows 5 to 15 give slices [0,5) a only, [5,10) both and [10,15) b only; rows in neither are
  // skipped as y jumps to the next top.
  while (ia < na || ib < nb) {
    int topA = ia < na ? std::max(a.bands_[ia].Top, y) : INT_MAX;
    int topB = ib < nb ? std::max(b.bands_[ib].Top, y) : INT_MAX;
    y = std::min(topA, topB);
    bool inA = ia < na && a.bands_[ia].Top <= y;
    bool inB = ib < nb && b.bands_[ib].Top <= y;
    int endA = inA ? a.bands_[ia].Bottom : (ia < na ? a.bands_[ia].Top : INT_MAX);
    int endB = inB ? b.bands_[ib].Bottom : (ib < nb ? b.bands_[ib].Top : INT_MAX);
    int end = std::min(endA, endB);
    spans.clear();
    CombineSpans(inA ? a.Spans(a.bands_[ia]) : nullptr, inA ? a.bands_[ia].SpanCount : 0,
                 inB ? b.Spans(b.bands_[ib]) : nullptr, inB ? b.bands_[ib].SpanCount : 0, mode, spans);
    // An empty slice, such as AND where one side is absent, adds nothing.
    result.AddBand(y, end, spans.data(), int(spans.size() / 2));
    y = end;
    // A band is left only when the sweep reaches its bottom; otherwise the next pass continues
    // inside it.
    if (inA && a.bands_[ia].Bottom == end) ++ia;
    if (inB && b.bands_[ib].Bottom == end) ++ib;
  }
  result.Finish();
  return result;
}

TRegion TRegion::FromSpans(std::vector<TSpan> spans) {
  // After normalising, each row's spans are contiguous and sorted, so each row becomes a band one
  // pixel tall, and AddBand joins equal neighbouring rows.
  NormalizeSpans(spans);
  TRegion result;
  std::vector<int> row;
  for (std::size_t i = 0; i < spans.size();) {
    int y = spans[i].Y;
    row.clear();
    for (; i < spans.size() && spans[i].Y == y; ++i) {
      row.push_back(spans[i].X0);
      row.push_back(spans[i].X1);
    }
    result.AddBand(y, y + 1, row.data(), int(row.size() / 2));
  }
  result.Finish();
  return result;
}

TRegion TRegion::FromRects(std::vector<TRect> rects) {
  std::erase_if(rects, [](const TRect& r) { return IsRectEmpty(r); });
  std::sort(rects.begin(), rects.end(), [](const TRect& a, const TRect& b) { return a.Top < b.Top; });
  std::vector<int> edges;
  edges.reserve(rects.size() * 2);
  for (const TRect& r : rects) {
    edges.push_back(r.Top);
    edges.push_back(r.Bottom);
  }
  // Between two neighbouring distinct edges no rectangle starts or ends, so each active rectangle
  // covers the whole band.
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  TRegion result;
  std::vector<const TRect*> active;  // covering the current band, sorted by Left
  std::vector<int> xs;
  std::size_t next = 0;
  for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
    const int top = edges[e], bottom = edges[e + 1];
    // Pointers into rects stay valid because rects is not resized after sorting.
    std::erase_if(active, [top](const TRect* r) { return r->Bottom <= top; });
    for (; next < rects.size() && rects[next].Top == top; ++next) {
      auto at = std::upper_bound(active.begin(), active.end(), rects[next].Left,
                                 [](int left, const TRect* r) { return left < r->Left; });
      active.insert(at, &rects[next]);
    }
    xs.clear();
    for (const TRect* r : active) {
      // Overlapping or touching rectangles merge, e.g. [0,5) and [5,8) into [0,8); active being
      // sorted by Left makes one pass enough.
      if (!xs.empty() && r->Left <= xs.back()) {
        xs.back() = std::max(xs.back(), r->Right);
      } else {
        xs.push_back(r->Left);
        xs.push_back(r->Right);
      }
    }
    result.AddBand(top, bottom, xs.data(), int(xs.size() / 2));
  }
  result.Finish();
  return result;
}

int RegionType(const TRegion& region) {
  if (region.Empty()) return NULLREGION;
  return region.IsRect() ? SIMPLEREGION : COMPLEXREGION;
}

TRegion CreateRectRgn(int left, int top, int right, int bottom) { return TRegion(Rect(left, top, right, bottom)); }

TRegion CreateRectRgnIndirect(const TRect& rect) { return TRegion(rect); }

TRegion CreateRoundRectRgn(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
  std::vector<TSpan> spans;
  ConvexSpans(RoundRectRows(Rect(left, top, right, bottom), cornerWidth, cornerHeight), spans);
  return TRegion::FromSpans(std::move(spans));
}

TRegion CreateEllipticRgn(int left, int top, int right, int bottom) {
  std::vector<TSpan> spans;
  ConvexSpans(EllipseRows(Rect(left, top, right, bottom)), spans);
  return TRegion::FromSpans(std::move(spans));
}

TRegion CreateEllipticRgnIndirect(const TRect& rect) {
  return CreateEllipticRgn(rect.Left, rect.Top, rect.Right, rect.Bottom);
}

TRegion CreatePolygonRgn(const TPoint* points, int count, int fillMode) {
  std::vector<TSpan> spans;
  PolygonSpans(points, count, fillMode, spans);
  return TRegion::FromSpans(std::move(spans));
}

bool SetRectRgn(TRegion& region, int left, int top, int right, int bottom) {
  region = CreateRectRgn(left, top, right, bottom);
  return true;
}

int CombineRgn(TRegion& dest, const TRegion& a, const TRegion& b, int mode) {
  // The result is built in full before it is assigned, which is why dest may be a or b; bad modes
  // leave dest as it was.
  if (mode < RGN_AND || mode > RGN_COPY) return ERROR;
  dest = TRegion::Combine(a, b, mode);
  return RegionType(dest);
}

int OffsetRgn(TRegion& region, int dx, int dy) {
  region.Offset(dx, dy);
  return RegionType(region);
}

bool PtInRegion(const TRegion& region, int x, int y) { return region.Contains(x, y); }

bool RectInRegion(const TRegion& region, const TRect& rect) {
  TRect r = Normalized(rect.Left, rect.Top, rect.Right, rect.Bottom);
  return region.Intersects(r);
}

int GetRgnBox(const TRegion& region, TRect& box) {
  box = region.Bounds();
  return RegionType(region);
}

bool EqualRgn(const TRegion& a, const TRegion& b) { return a == b; }
