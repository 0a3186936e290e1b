// The selection's outline: marching ants along the point lists while a gesture runs, along the
// mask's border otherwise, the grips of a rectangle, and the selection timer's work.
#include <algorithm>

#include "engine/bitmap/Bitmap.h"
#include "engine/view/View.h"
#include "platform/controls/Timers.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/Arith.h"
#include "platform/rtl/Clock.h"

namespace {
// Dashes of four pixels in each colour along a line without its end pixel.
void DashedLine(TCanvas* Canvas, TMXORVPointList& List, Integer X1, Integer Y1, Integer X2, Integer Y2) {
  // The counter runs 0..7 and lives in the list, so the dash pattern carries on from one segment
  // to the next: steps 0-3 use Color1 and 4-7 use Color2.
  LineDDA(X1, Y1, X2, Y2, [&](int x, int y) {
    Canvas->SetPixels(x, y, List.DashCounter < 4 ? List.Color1 : List.Color2);
    List.DashCounter = (List.DashCounter + 1) & 7;
  });
}
}  // namespace

// Draws a grip square of half-size gripSize_ on each of the four points in client coordinates.
// With midGrips_ it draws one more at the middle of each side of the points' box.
void TMxOrvkCoretampilvcl::DrawSelectionGrips(TMXORVPointList& List) {
  TCanvas* c = Canvas();
  TMXORVLayer& layer = *CurrentLayer();
  c->Pen()->SetMode(pmCopy);
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetColor(gripPen_);
  c->Brush()->SetColor(gripBrush_);
  c->Brush()->SetStyle(gripBrushStyle_);
  auto grip = [&](Integer x, Integer y) { c->Rectangle(x - gripSize_, y - gripSize_, x + gripSize_, y + gripSize_); };
  const Integer l = layer.LayerToClientX(List.X1), r = layer.LayerToClientX(List.X2);
  const Integer t = layer.LayerToClientY(List.Y1), b = layer.LayerToClientY(List.Y2);
  for (Integer i = 0; i < 4; ++i) grip(layer.LayerToClientX(List[i].X), layer.LayerToClientY(List[i].Y));
  if (!midGrips_) return;
  grip(l, (t + b) / 2);
  grip(r, (t + b) / 2);
  grip((l + r) / 2, t);
  grip((l + r) / 2, b);
}

void TMxOrvkCoretampilvcl::DrawListOutline(TMXORVPointList& List, bool First) {
  TCanvas* c = Canvas();
  TMXORVLayer& layer = *CurrentLayer();
  c->Pen()->SetMode(pmCopy);
  // The dash pattern starts from Phase, which DrawSelection advances on timer ticks, so the ants
  // appear to move. With First set, each rectangle edge starts over at the first colour.
  List.DashCounter = List.Phase % 8;
  auto raise = [&](Integer polygon, Integer index, Integer x, Integer y) {
    if (OnDrawPolygon) OnDrawPolygon(this, polygon, index, c, x, y);
  };
  // A rectangle is drawn from its box, with its right and bottom pulled in by one client pixel.
  // OnDrawPolygon gets polygon 0 and the index of each edge's end corner.
  if (List.IsRectangle()) {
    const Integer x1 = layer.LayerToClientX(List.X1), y1 = layer.LayerToClientY(List.Y1);
    const Integer x2 = layer.LayerToClientX(List.X2) - 1, y2 = layer.LayerToClientY(List.Y2) - 1;
    const TPoint edges[4][2] = {{{x1, y1}, {x2, y1}}, {{x2, y1}, {x2, y2}}, {{x2, y2}, {x1, y2}}, {{x1, y2}, {x1, y1}}};
    for (Integer e = 0; e < 4; ++e) {
      if (First) List.DashCounter = 0;
      DashedLine(c, List, edges[e][0].X, edges[e][0].Y, edges[e][1].X, edges[e][1].Y);
      raise(0, (e + 1) % 4, edges[e][1].X, edges[e][1].Y);
    }
    return;
  }
  // Separators split the list into polygons. Each point joins the next, and a polygon's last point
  // joins back to its first. A one-point polygon draws nothing, and the final polygon stays open
  // while a polygon is being drawn.
  Integer polygon = 0, start = 0;
  const Integer n = List.Count();
  auto client = [&](Integer i) { return Point(layer.LayerToClientX(List[i].X), layer.LayerToClientY(List[i].Y)); };
  for (Integer i = 0; i < n; ++i) {
    if (IsSeparatorPoint(List[i])) {
      ++polygon;
      start = i + 1;
      continue;
    }
    const bool last = i + 1 == n || IsSeparatorPoint(List[i + 1]);
    if (last && (i + 1 == n) && drawingPolygon_) break;  // the polygon being drawn stays open
    const Integer j = last ? start : i + 1;
    if (last && j == i) continue;
    const TPoint a = client(i), b = client(j);
    DashedLine(c, List, a.X, a.Y, b.X, b.Y);
    raise(polygon, j, b.X, b.Y);
  }
}

// Skipped while a delayed outline is still counting down. With intervalControl_ negative, the
// timer interval follows the drawing cost: five times the elapsed milliseconds, at least 210. So
// 60 ms gives 300 and 20 ms gives 210.
void TMxOrvkCoretampilvcl::DrawMaskOutline() {
  if (delayedOutline_ && outlineCountdown_ > 0) return;
  const TRect& box = CurrentLayer()->ClientAreaBox;
  const std::uint32_t started = GetTickCount();
  mask_->DrawSelectionBorder(Canvas(), box.Left, box.Top, box.Right - box.Left, box.Bottom - box.Top,
                             Rect(0, 0, mask_->Width(), mask_->Height()), selection_.Color1, selection_.Color2,
                             antsCounter_);
  if (intervalControl_ < 0) {
    const std::uint32_t ms = GetTickCount() - started;
    selectionTimer_->SetInterval(std::max<Integer>(210, Integer(Trunc(ms * 100.0 / 20))));
  }
}

// Called for repaints and by the selection timer; only a timer tick outside a gesture moves the
// ants. Drawing is skipped for an empty clip rectangle, a nonzero lockCount_ or auto-scrolling.
void TMxOrvkCoretampilvcl::DrawSelection(TObject* Sender, bool) {
  if (!HasParentWindow()) return;
  TMXORVPointList& list = selection_;
  const bool animated = list.Animated;
  if (list.Visible) {
    if (list.Animated && Sender == selectionTimer_.get() && !SelectionGestureRuns()) {
      list.Phase = (list.Phase + 1) % 10;
      ++antsCounter_;
    }
    const TRect clip = Canvas()->ClipRect();
    const bool clipEmpty = clip.Right <= clip.Left || clip.Bottom <= clip.Top;
    if (!clipEmpty && lockCount_ == 0 && !autoScrolling_) {
      if (list.Sizeable && list.IsRectangle() && !rectGesture_ && gripDragged_ < 0) DrawSelectionGrips(list);
      if (mask_->IsEmpty() || SelectionGestureRuns())
        DrawListOutline(list, true);
      else
        DrawMaskOutline();
    }
  }
  // The timer stays on while either countdown runs or the outline is animated. When the zoom
  // filter countdown reaches zero, the view is updated once.
  selectionTimer_->SetEnabled(zoomFilterCountdown_ > 0 || outlineCountdown_ > 0 || animated);
  if (zoomFilterCountdown_ > 0 && --zoomFilterCountdown_ == 0) Update();
  if (outlineCountdown_ > 0) --outlineCountdown_;
}
