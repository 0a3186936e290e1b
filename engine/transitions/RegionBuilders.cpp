// The bars, shred, speckle, triangle and sector regions and the point rotation.
#include "engine/transitions/RegionBuilders.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/GdiTypes.h"
#include "platform/rtl/Arith.h"
#include "platform/rtl/Random.h"

// Clamps the rectangle to the frame (0, 0, W_, H_) and keeps it only if something is left.
// AddRect(-5, 10, 20, 10) clamps to (0, 10, 20, 10), which has no height, so nothing is stored.
void TRegionSpans::AddRect(Integer Left, Integer Top, Integer Right, Integer Bottom) {
  const Integer x0 = std::max(Left, 0), x1 = std::min(Right, W_);
  const Integer y0 = std::max(Top, 0), y1 = std::min(Bottom, H_);
  if (x0 < x1 && y0 < y1) rects_.push_back(Rect(x0, y0, x1, y1));
}

void TRegionSpans::AddPolygon(const TPoint* Points, Integer Count) {
  // Only the spans appended from here on are cut below; spans of earlier polygons stay as they
  // are.
  const std::size_t first = spans_.size();
  PolygonSpans(Points, Count, WINDING, spans_, 0, H_);
  // Cut the new spans to the frame's columns, dropping those left empty.
  std::size_t out = first;
  // Compacts in place: each kept span is written at out, which never passes i, and the resize then
  // drops the tail.
  for (std::size_t i = first; i < spans_.size(); ++i) {
    TSpan s = spans_[i];
    s.X0 = std::max(s.X0, 0);
    s.X1 = std::min(s.X1, W_);
    if (s.X0 < s.X1) spans_[out++] = s;
  }
  spans_.resize(out);
}

// Both lists are moved out, so a builder yields one region. With no polygon spans the rectangles
// alone form it; otherwise the rectangle region is OR-ed into the span region.
TRegion TRegionSpans::ToRegion() {
  if (spans_.empty()) return TRegion::FromRects(std::move(rects_));
  TRegion result = TRegion::FromSpans(std::move(spans_));
  if (!rects_.empty()) CombineRgn(result, result, TRegion::FromRects(std::move(rects_)), RGN_OR);
  return result;
}

namespace {
// One pass of BarsRegion along the rows (Along = W, Across = H); the vertical pass calls it
// with the axes exchanged through Add.
template <class AddFn>
void BarsPass(Integer Reach, Integer Along, Integer Across, Integer Snap, Integer Kind, AddFn Add) {
  // A is a copy of Reach because the snap below may raise it to the full length.
  Integer A = Reach;
  // Bands are 5 pixels thick and start every 10. While Reach is within the length, i runs 0, 10, …
  // and the bands [i, i + 5) grow. Once Reach passes the length, i runs 5, 15, …; those bands are
  // added full as [i - 5, i), and the bands between them, [i, i + 5), grow in. So a reach of twice
  // the length fills both sets. The limit Across + 5 reaches a last partial band, which AddRect
  // cuts.
  for (Integer i = Along < A ? 5 : 0; i < Across + 5; i += 10) {
    // In the second phase the other bands grow by A - Along: from the right for kinds 1 and 4,
    // from the left for kinds 2 and 5. Kinds 0 and 3 add only the full bands here.
    if (Along < A) {
      Add(0, i - 5, Along, i);
      if (Kind == 1 || Kind == 4) Add(2 * Along - A, i, Along, i + 5);
      if (Kind == 2 || Kind == 5) Add(0, i, A - Along, i + 5);
    } else {
      // Snap: a front within Snap pixels of the far end jumps to it. Along 200, Snap 5 and A 197
      // give A = 200. With Snap 0 this never fires, as A ≤ Along in this branch.
      if (Along < A + Snap) A = Along;
      if (Kind == 1 || Kind == 5) Add(Along - A, i, Along, i + 5);
      if (Kind == 2 || Kind == 4) Add(0, i, A, i + 5);
      // Kind 3 grows the bands [i + 5, i + 10) from the left and [i, i + 5) from the right, so the
      // two sets interleave and both reach across when A reaches Along.
      if (Kind == 3) {
        Add(0, i + 5, A, i + 10);
        Add(Along - A, i, Along, i + 5);
      }
    }
  }
}

// One pass of ShredRegion; the band ends are given along the pass, the band across it.
template <class AddFn>
void ShredPass(Integer Reach, Integer Along, Integer Across, Integer Kind, AddFn Add) {
  // The jitter bound is a seventh of the length while the reach is short of the length, and drops
  // to 0 once it reaches it.
  const Integer J = Reach < Along ? Along / 7 : 0;
  // Each band is 5 + Across % 5 tall while bands start every 5, so neighbours overlap and the last
  // band reaches the end. Across 103 gives extra 3 and bands [0, 8), [5, 13), …, [100, 108), the
  // last cut to 103.
  const Integer extra = Across % 5;
  for (Integer i = 0; i < Across; i += 5) {
    const Integer end = i + 5 + extra;
    // r1 - r2 shifts the front by up to J either way. The draws are taken band by band, so each
    // call gives a new edge.
    const Integer r1 = Random(J), r2 = Random(J);
    if (Kind == 1) {
      Add(Along - Reach + r1 - r2, i, Along, end);
    } else if (Kind == 2) {
      Add(0, i, Reach + r1 - r2, end);
    } else {
      const Integer r3 = Random(J), r4 = Random(J);
      if (Kind == 3) {
        // Kind 3 grows two halves out from Along / 2, each by about Reach / 2 with halved jitter;
        // kind 4 grows them in from both ends by about Reach / 2.
        Add((r1 + Along - Reach - r2) / 2, i, Along / 2, end);
        Add(Along / 2, i, (r3 + Along + Reach - r4) / 2, end);
      } else {
        Add(Along - (Reach + r1 - r2) / 2, i, Along, end);
        Add(0, i, (Reach + r3 - r4) / 2, end);
      }
    }
  }
}

// E is the depth of the speckled zone ahead of the front: a tenth of the length, and 0 once Reach
// reaches the length, which leaves only the solid band. Cells are C square with C at least 2, so
// the row step C / 2 is never 0 and rows overlap by half. Along 400 and Reach 100 give E 40, C 2,
// T 15, and cells m = 20 down to 1 beyond the front.
template <class AddFn>
void SpecklePass(Integer Reach, Integer Along, Integer Across, Integer Kind, AddFn Add) {
  const Integer E = Reach < Along ? Along / 10 : 0;
  const Integer C = std::max<Integer>(E / 20, 2);
  const Integer T = (3 * E / C) / 4;
  for (Integer y = 0; y < Across; y += C / 2) {
    if (Kind == 1)
      Add(Along - Reach, y, Along, y + C);
    else
      Add(0, y, Reach, y + C);
    for (Integer m = E / C; m >= 1; --m) {
      const Integer r = Random(m);
      // A cell m cells beyond the front is kept when the draw from Random(m) is at most 1 for m up
      // to T, and only when it is 0 beyond T.
      if (r > (m <= T ? 1 : 0)) continue;
      if (Kind == 1)
        Add(Along - Reach - C * m, y, Along - Reach - C * m + C, y + C);
      else
        Add(Reach + C * m - C, y, Reach + C * m, y + C);
    }
  }
}
}  // namespace

// The passes name rectangles as (start along, start across, end along, end across); the
// vertical pass turns them into columns.
#define HORIZONTAL [&](Integer a0, Integer b0, Integer a1, Integer b1) { spans.AddRect(a0, b0, a1, b1); }
// Both lambdas capture the local named spans by reference. The vertical one swaps the axes, so a
// pass along the columns yields rectangles whose x range is the across span.
#define VERTICAL [&](Integer a0, Integer b0, Integer a1, Integer b1) { spans.AddRect(b0, a0, b1, a1); }

// Both passes always run, the horizontal one first. A kind 0 pass adds nothing while its reach
// stays within its length.
TRegion BarsRegion(Integer HorizontalReach, Integer VerticalReach, Integer W, Integer H, Integer Snap,
                   Integer HorizontalKind, Integer VerticalKind) {
  TRegionSpans spans(W, H);
  BarsPass(HorizontalReach, W, H, Snap, HorizontalKind, HORIZONTAL);
  BarsPass(VerticalReach, H, W, Snap, VerticalKind, VERTICAL);
  return spans.ToRegion();
}

TRegion ShredRegion(Integer HorizontalReach, Integer VerticalReach, Integer W, Integer H, Integer HorizontalKind,
                    Integer VerticalKind) {
  TRegionSpans spans(W, H);
  // A kind 0 pass is skipped, so it draws no random numbers; the horizontal pass draws first.
  if (HorizontalKind != 0) ShredPass(HorizontalReach, W, H, HorizontalKind, HORIZONTAL);
  if (VerticalKind != 0) ShredPass(VerticalReach, H, W, VerticalKind, VERTICAL);
  return spans.ToRegion();
}

TRegion SpeckleRegion(Integer HorizontalReach, Integer VerticalReach, Integer W, Integer H, Integer HorizontalKind,
                      Integer VerticalKind) {
  TRegionSpans spans(W, H);
  if (HorizontalKind != 0) SpecklePass(HorizontalReach, W, H, HorizontalKind, HORIZONTAL);
  if (VerticalKind != 0) SpecklePass(VerticalReach, H, W, VerticalKind, VERTICAL);
  return spans.ToRegion();
}

TRegion TriangleRegion(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3) {
  const TPoint points[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
  return CreatePolygonRgn(points, 3, WINDING);
}

// Count ≤ 0 gives an empty region. Arc points sit at StartAngle + i × step for i below Count, and
// the polygon closes through the centre. Count 25 from -π/2 to 0 gives 25 points, the last at -π/2
// + 24π/50.
TRegion SectorRegion(Integer CenterX, Integer CenterY, Integer Radius, double StartAngle, double EndAngle,
                     Integer Count) {
  if (Count <= 0) return TRegion();
  std::vector<TPoint> points;
  points.reserve(std::size_t(Count) + 1);
  points.push_back(TPoint{CenterX, CenterY});
  const double step = (EndAngle - StartAngle) / Count;
  double a = StartAngle;
  for (Integer i = 0; i < Count; ++i) {
    // y adds the sine and screen y grows downward, so growing angles turn clockwise, and -π/2
    // points straight up.
    points.push_back(TPoint{CenterX + Integer(Round(Radius * std::cos(a))), CenterY + Integer(Round(Radius * std::sin(a)))});
    a += step;
  }
  return CreatePolygonRgn(points.data(), Integer(points.size()), WINDING);
}

// Rotates points 0 to LastIndex inclusive about the centre, clockwise on screen for positive
// angles, rounding each coordinate. Each point is computed from its own offsets, so rounding does
// not build up from point to point.
void RotatePoints(TPoint* Points, Integer LastIndex, Integer CenterX, Integer CenterY, double Angle) {
  const double c = std::cos(Angle), s = std::sin(Angle);
  for (Integer i = 0; i <= LastIndex; ++i) {
    const Integer dx = Points[i].X - CenterX, dy = Points[i].Y - CenterY;
    Points[i].X = CenterX + Integer(Round(dx * c - dy * s));
    Points[i].Y = CenterY + Integer(Round(dx * s + dy * c));
  }
}
