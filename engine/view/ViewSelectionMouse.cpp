// The selection gestures of the mouse: rectangles and their grips, ellipses, polygons, the
// lasso, moving a selection, the zoom rectangle and the magic wand's click.
#include <algorithm>
#include <cstdlib>

#include "engine/bitmap/Bitmap.h"
#include "engine/pixels/MagicWand.h"
#include "engine/view/View.h"
#include "engine/view/ViewCursors.h"
#include "engine/view/ViewGeometry.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtl/Arith.h"

namespace {
// Swaps a value in for the life of the scope.
template <class T>
class TSwapIn {
 public:
  // Saves the old value and sets the new one. The destructor puts the old value back on any way
  // out of the scope.
  TSwapIn(T& Target, T Value) : target_(Target), old_(Target) { target_ = Value; }
  ~TSwapIn() { target_ = old_; }

 private:
  T& target_;
  T old_;
};
}  // namespace

// Returns 1 to 4 when the client point is within gripSize_ of one of the four points, in their
// list order. It returns a side constant when the point lies within 2 pixels of a side and between
// its ends, and -1 otherwise or when there is no resizable rectangle. Corners are tested first, so
// they win where they overlap a side.
Integer TMxOrvkCoretampilvcl::SelectionGripAt(Integer X, Integer Y) {
  if (!selectionExists_ || !selection_.Sizeable || !selection_.IsRectangle()) return -1;
  TMXORVLayer& layer = *CurrentLayer();
  TPoint c[4];
  for (int i = 0; i < 4; ++i) c[i] = Point(layer.LayerToClientX(selection_[i].X), layer.LayerToClientY(selection_[i].Y));
  for (int i = 0; i < 4; ++i)
    if (std::abs(X - c[i].X) <= gripSize_ && std::abs(Y - c[i].Y) <= gripSize_) return i + 1;
  const Integer left = layer.LayerToClientX(selection_.X1), right = layer.LayerToClientX(selection_.X2);
  const Integer top = layer.LayerToClientY(selection_.Y1), bottom = layer.LayerToClientY(selection_.Y2);
  const bool inY = Y >= top && Y <= bottom, inX = X >= left && X <= right;
  if (inY && std::abs(X - left) <= 2) return ieLeftSide;
  if (inY && std::abs(X - right) <= 2) return ieRightSide;
  if (inX && std::abs(Y - top) <= 2) return ieTopSide;
  if (inX && std::abs(Y - bottom) <= 2) return ieBottomSide;
  return -1;
}

// Chooses at the press which gesture runs, by mouse mode: polygon or lasso, then rectangle, zoom
// rectangle, circle, and finally the magic wand. Adding needs both Shift and addWithShift_.
void TMxOrvkCoretampilvcl::PressSelection(TMouseButton, TShiftState Shift, Integer X, Integer Y) {
  const bool add = Shift.Contains(ssShift) && addWithShift_;
  if (mouseInteract_.Contains(miSelectPolygon) || mouseInteract_.Contains(miSelectLasso)) {
    if (Shift.Contains(ssDouble)) return;
    // The first press starts a polygon, after a separator when adding, and lasso_ is set when
    // polygon mode is off. Later presses with Alt snap the new vertex to 45-degree steps from the
    // last vertex.
    if (!drawingPolygon_) {
      DoBeforeSelectionChange();
      if (add && selection_.Count() > 0) {
        selection_.AddSeparator();
      } else {
        selection_.Clear();
        mask_->Clear();
      }
      drawingPolygon_ = true;
      lasso_ = !mouseInteract_.Contains(miSelectPolygon);
    } else if (Shift.Contains(ssAlt) && selection_.Count() > 0 && !IsSeparatorPoint(selection_[selection_.Count() - 1])) {
      const TPoint& p = selection_[selection_.Count() - 1];
      SnapTo45Degrees(CurrentLayer()->LayerToClientX(p.X), CurrentLayer()->LayerToClientY(p.Y), X, Y);
    }
    rubberBandShown_ = false;
    AddSelectionPoint(X, Y);
    return;
  }
  // A grip hit starts a resize. A press inside a movable selection's mask starts a move. Any other
  // press starts a new rectangle.
  if (mouseInteract_.Contains(miSelect)) {
    if ((gripDragged_ = SelectionGripAt(X, Y)) > 0) {
      DoBeforeSelectionChange();
      return;
    }
    gripDragged_ = -1;
    Integer bx = X, by = Y;
    ClientToSelection(bx, by);
    if (selectionExists_ && selectionOptions_.Contains(iesoMoveable) && mask_->IsPointSelected(bx, by)) {
      DoBeforeSelectionChange();
      movingSelection_ = true;
      ApplyCursor(crViewMove);
      return;
    }
    DoBeforeSelectionChange();
    rectGesture_ = true;
    return;
  }
  if (mouseInteract_.Contains(miSelectZoom)) {
    // PushSelectionSnapshot here is paired with PopSelectionSnapshot at the release, around the
    // temporary zoom rectangle.
    PushSelectionSnapshot();
    zoomGesture_ = true;
    return;
  }
  if (mouseInteract_.Contains(miSelectCircle)) {
    DoBeforeSelectionChange();
    circleGesture_ = true;
    return;
  }
  // The magic wand only tests the grips here; its selection is made at the release.
  gripDragged_ = -1;
}

void TMxOrvkCoretampilvcl::DragSelection(TShiftState Shift, Integer X, Integer Y) {
  lastRaw_ = Point(X, Y);
  const bool add = Shift.Contains(ssShift) && addWithShift_;
  const bool square = Shift.Contains(ssAlt) || squareLock_;
  if (lasso_) {
    AutoScrollAtEdges();
    AddSelectionPoint(lastRaw_.X, lastRaw_.Y);
    DoSelectionChanging();
  } else if (drawingPolygon_) {
    DrawPolygonRubberBand(X, Y);
  } else if (rectGesture_ || zoomGesture_) {
    AutoScrollAtEdges();
    // Truncating to the count saved at the press drops the rectangle built on the previous move,
    // while keeping earlier polygons when adding.
    selection_.Truncate(add ? pointCountAtPress_ : 0);
    // In fixed-size mode the rectangle is centred on the cursor. The centre is converted once, and
    // the base is switched to bitmap so BuildSelectionRect does not convert again; clipping keeps
    // the rectangle whole. Otherwise it spans from the press point to the cursor and is clipped
    // only when not sizeable.
    if (aspectRatio_ == 0) {
      Integer cx = lastRaw_.X, cy = lastRaw_.Y;
      ClientToSelection(cx, cy);
      TSwapIn<TMXORVSelectionBase> base(selectionBase_, iesbBitmap);
      BuildSelectionRect(cx - fixedWidth_ / 2, cy - fixedHeight_ / 2, cx - fixedWidth_ / 2 + fixedWidth_,
                         cy - fixedHeight_ / 2 + fixedHeight_, add && selection_.Count() > 0, false, true);
    } else {
      BuildSelectionRect(pressLayer_.X, pressLayer_.Y, lastRaw_.X, lastRaw_.Y, add && selection_.Count() > 0, square,
                         !selectionOptions_.Contains(iesoSizeable));
    }
    dirty_ = true;
    Invalidate();
    DoSelectionChanging();
  } else if (circleGesture_) {
    AutoScrollAtEdges();
    selection_.Truncate(add ? pointCountAtPress_ : 0);
    // The centre is the press point, or the cursor in fixed-size mode. The radii are the raw
    // client distances from the press point.
    Integer cx = pressLayer_.X, cy = pressLayer_.Y;
    if (aspectRatio_ == 0) cx = lastRaw_.X, cy = lastRaw_.Y;
    ClientToSelection(cx, cy);
    BuildSelectionEllipse(cx, cy, lastRaw_.X - pressLayer_.X, lastRaw_.Y - pressLayer_.Y,
                          add && selection_.Count() > 0, square);
    dirty_ = true;
    Invalidate();
    DoSelectionChanging();
  } else if (movingSelection_) {
    AutoScrollAtEdges();
    // The step is the difference between last_ and lastRaw_, each converted to selection
    // coordinates, so a zoomed view moves by image pixels.
    Integer x0 = last_.X, y0 = last_.Y, x1 = lastRaw_.X, y1 = lastRaw_.Y;
    ClientToSelection(x0, y0);
    ClientToSelection(x1, y1);
    MoveSelectionBy(x1 - x0, y1 - y0, selectionOptions_.Contains(iesoCutBorders));
    dirty_ = true;
    Invalidate();
    DoSelectionChanging();
  } else if (gripDragged_ > 0) {
    if (selectionOptions_.Contains(iesoCanScroll)) AutoScrollAtEdges();
    ResizeSelectionByGrip(lastRaw_.X, lastRaw_.Y, Shift.Contains(ssAlt) || squareLock_);
    dirty_ = true;
    Invalidate();
    DoSelectionChanging();
  }
}

void TMxOrvkCoretampilvcl::ReleaseSelection(TShiftState Shift, Integer X, Integer Y) {
  // lasso_ is cleared first because EndPolygonSelection returns while it is set.
  if (lasso_) {
    lasso_ = false;
    EndPolygonSelection(Shift.Contains(ssShift));
    return;
  }
  // ZoomToSelection consumes the zoom rectangle, then the snapshot pushed at the press is popped.
  if (zoomGesture_) {
    if (selection_.Count() > 0) ZoomToSelection(true);
    PopSelectionSnapshot(true, 0);
    return;
  }
  if (rectGesture_ || circleGesture_ || gripDragged_ > 0) {
    // After a grip drag the old mask is cleared, so the refill holds only the resized rectangle.
    if (gripDragged_ > 0) mask_->Clear();
    if (selection_.Count() > 0) {
      ClearGestureFlags();
      gripDragged_ = -1;
      RebuildSelectionMask();
      Update();
    }
    selectionGestureEnded_ = true;
    return;
  }
  if (movingSelection_) {
    selectionGestureEnded_ = true;
    RestoreCursor();
    return;
  }
  // The wand acts only on a click, where the release is at the press point.
  if (mouseInteract_.Contains(miSelectMagicWand) && Point(X, Y) == pressRaw_) {
    DoBeforeSelectionChange();
    MagicWandSelect(X, Y, Shift.Contains(ssShift) && addWithShift_);
    selectionGestureEnded_ = true;
  }
}

// The client point is converted and clamped to the image, then moves the edges that belong to the
// dragged grip. A ratio, fixed or 1 with KeepRatio, then derives the other size: ratio 0.5 with
// x1=10 and x2=110 gives height 50. That height is measured up from y2 for top grips and down from
// y1 for the others, while top and bottom sides set the width from the height.
void TMxOrvkCoretampilvcl::ResizeSelectionByGrip(Integer X, Integer Y, bool KeepRatio) {
  const Integer w = GetEngineBitmap()->Width(), h = GetEngineBitmap()->Height();
  Integer bx = X, by = Y;
  ClientToSelection(bx, by);
  bx = std::clamp(bx, 0, w);
  by = std::clamp(by, 0, h);
  Integer x1 = selection_.X1, y1 = selection_.Y1, x2 = selection_.X2, y2 = selection_.Y2;
  switch (gripDragged_) {
    case ieTopLeft: x1 = bx, y1 = by; break;
    case ieTopRight: x2 = bx, y1 = by; break;
    case ieBottomRight: x2 = bx, y2 = by; break;
    case ieBottomLeft: x1 = bx, y2 = by; break;
    case ieLeftSide: x1 = bx; break;
    case ieRightSide: x2 = bx; break;
    case ieTopSide: y1 = by; break;
    case ieBottomSide: y2 = by; break;
    default: return;
  }
  const double ratio = aspectRatio_ > 0 ? aspectRatio_ : KeepRatio ? 1.0 : 0.0;
  if (ratio > 0) {
    const Integer height = Integer(Round((x2 - x1) * ratio));
    switch (gripDragged_) {
      case ieTopLeft:
      case ieTopRight: y1 = y2 - height; break;
      case ieTopSide:
      case ieBottomSide: x2 = x1 + Integer(Round((y2 - y1) / ratio)); break;
      default: y2 = y1 + height; break;
    }
  }
  // A rectangle that would leave the image or turn inside out keeps its last shape.
  if (x1 < 0 || y1 < 0 || x2 > w || y2 > h || x2 <= x1 || y2 <= y1) return;
  selection_.Clear();
  selection_.Add(x1, y1);
  selection_.Add(x2, y1);
  selection_.Add(x2, y2);
  selection_.Add(x1, y2);
  ShowSelectionOutline();
}

// Draws a pmNot line from the last point, in client coordinates, to End and returns true. It draws
// nothing and returns false when there is no last point or it is a separator.
bool TMxOrvkCoretampilvcl::StrokeRubberBand(TPoint End) {
  if (!HasParentWindow() || selection_.Count() == 0) return false;
  const TPoint& p = selection_[selection_.Count() - 1];
  if (IsSeparatorPoint(p)) return false;
  TCanvas* c = Canvas();
  c->Pen()->SetMode(pmNot);
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetWidth(1);
  c->MoveTo(CurrentLayer()->LayerToClientX(p.X), CurrentLayer()->LayerToClientY(p.Y));
  c->LineTo(End.X, End.Y);
  c->Pen()->SetMode(pmCopy);
  return true;
}

void TMxOrvkCoretampilvcl::DrawPolygonRubberBand(Integer X, Integer Y) {
  // pmNot undoes itself: the previous band is drawn again to erase it.
  if (rubberBandShown_) StrokeRubberBand(rubberBandEnd_);
  // The end is recorded only when the band was drawn, so the next erase redraws a line that is
  // really on screen.
  if (!StrokeRubberBand(Point(X, Y))) return;
  rubberBandEnd_ = Point(X, Y);
  rubberBandShown_ = true;
}

// Mode 0 traces a contour, stores it as a polygon in the point list and fills the mask from it.
// Other modes write the mask directly (mode 1 through MagicWandFill, others through
// SelectSimilarColors), leaving the points cleared or unchanged. Without Add, the previous
// selection is cleared first.
void TMxOrvkCoretampilvcl::MagicWandSelect(Integer X, Integer Y, bool Add) {
  ClientToSelection(X, Y);
  TMXORVBitmap& image = *GetEngineBitmap();
  if (X < 0 || Y < 0 || X > image.Width() || Y > image.Height()) return;
  if (wandMode_ == 0) {
    const std::vector<TPoint> outline = MagicWandContour(image, X, Y, wandOption_ != 0, wandTolerance_);
    if (!outline.empty()) {
      selectionExists_ = true;
      if (Add && selection_.Count() > 0) {
        selection_.AddSeparator();
      } else {
        selection_.Clear();
        mask_->Clear();
      }
      for (const TPoint& p : outline)
        selection_.Add(std::clamp(p.X, 0, image.Width()), std::clamp(p.Y, 0, image.Height()));
      if (!Add) mask_->Clear();
      RebuildSelectionMask();
      ShowSelectionOutline();
    }
  } else {
    if (!Add) {
      selection_.Clear();
      mask_->Clear();
    }
    if (wandMode_ == 1)
      MagicWandFill(image, X, Y, wandOption_ != 0, wandTolerance_, *mask_, 1);
    else
      SelectSimilarColors(image, X, Y, wandTolerance_, *mask_, 1);
    if (!mask_->IsEmpty()) selectionExists_ = true;
    ShowSelectionOutline();
  }
  dirty_ = true;
  Paint();
}
