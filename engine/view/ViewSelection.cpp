// Selections made by code and by the gestures: rectangles, ellipses, polygons, moving, the mask
// rebuilt from the point list, the selection's box and zooming to it.
#include <algorithm>
#include <cmath>

#include "engine/bitmap/Bitmap.h"
#include "engine/view/View.h"
#include "platform/rtl/Arith.h"

// Converts client-area coordinates to layer coordinates through the current layer, but only while
// the selection base is the client area. With any other base, X and Y pass through unchanged,
// which is why DragSelection converts a point itself and then switches the base to bitmap with
// TSwapIn before building the fixed-size rectangle.
void TMxOrvkCoretampilvcl::ClientToSelection(Integer& X, Integer& Y) {
  if (selectionBase_ != iesbClientArea) return;
  TMXORVLayer* layer = CurrentLayer();
  X = layer->ClientToLayerX(X);
  Y = layer->ClientToLayerY(Y);
}

void TMxOrvkCoretampilvcl::ShowSelectionOutline() {
  selection_.Visible = true;
  DrawSelection(this, false);
}

// Builds one rectangle of four points in the order (X1,Y1), (X2,Y1), (X2,Y2), (X1,Y2), which
// SelectionGripAt and ResizeSelectionByGrip rely on. With Add it follows a separator as a further
// polygon; otherwise it replaces the list. Only the points change and the outline is shown:
// filling the mask is left to the caller.
void TMxOrvkCoretampilvcl::BuildSelectionRect(Integer X1, Integer Y1, Integer X2, Integer Y2, bool Add, bool Square,
                                              bool Clip) {
  if (X1 == X2 || Y1 == Y2) return;
  ClientToSelection(X1, Y1);
  ClientToSelection(X2, Y2);
  selectionExists_ = true;
  if (Add && selection_.Count() > 0)
    selection_.AddSeparator();
  else
    selection_.Clear();
  if (!Add) mask_->Clear();
  const Integer w = GetEngineBitmap()->Width(), h = GetEngineBitmap()->Height();
  // Square applies only when aspectRatio_ is -1. A positive ratio sets the height from the width,
  // e.g. ratio 0.5 with X1=10 and X2=110 gives Y2 = Y1 + 50. When that height passes the bottom or
  // the top, X2 is recomputed as the width whose height just reaches row h-1 or row 0.
  if (Square && aspectRatio_ == -1) {
    Y2 = Y1 + (X2 - X1);
  } else if (aspectRatio_ > 0) {
    const double r = aspectRatio_;
    Y2 = Integer(Round(r * (X2 - X1))) + Y1;
    if (Y2 >= h) X2 = Integer(Round((h - Y1 - 1 + X1 * r) / r));
    if (Y2 < 0) X2 = Integer(Round((X1 * r - Y1) / r));
  }
  // Clip shifts the whole rectangle back inside the image without changing its size: X1=-5, X2=45
  // becomes X1=0, X2=50.
  if (Clip) {
    if (X1 < 0) X2 -= X1, X1 = 0;
    if (Y1 < 0) Y2 -= Y1, Y1 = 0;
    if (X2 >= w) X1 -= X2 - (w - 1), X2 = w - 1;
    if (Y2 >= h) Y1 -= Y2 - (h - 1), Y2 = h - 1;
  }
  // Ordering first lets the clamps work on a normal box. X1 and Y1 stay on a pixel (at most
  // size-1), while X2 and Y2 may equal the width and height, being the right and bottom edges one
  // past the last pixel.
  if (X1 > X2) std::swap(X1, X2);
  if (Y1 > Y2) std::swap(Y1, Y2);
  X1 = std::clamp(X1, 0, std::max(w - 1, 0));
  Y1 = std::clamp(Y1, 0, std::max(h - 1, 0));
  X2 = std::clamp(X2, 0, w);
  Y2 = std::clamp(Y2, 0, h);
  selection_.Add(X1, Y1);
  selection_.Add(X2, Y1);
  selection_.Add(X2, Y2);
  selection_.Add(X1, Y2);
  ShowSelectionOutline();
}

// Replaces or extends the selection by a rectangle given in the current selection base, with no
// squaring or clipping. It then fills the mask from the whole point list and repaints.
void TMxOrvkCoretampilvcl::SetSelectionRect(Integer X1, Integer Y1, Integer X2, Integer Y2, bool Add) {
  if (X1 == X2 || Y1 == Y2) return;
  if (!Add) mask_->Clear();
  BuildSelectionRect(X1, Y1, X2, Y2, Add, false, false);
  RebuildSelectionMask();
  dirty_ = true;
  Paint();
}

// CentreX and CentreY are already in selection coordinates, while Dx and Dy are client-pixel radii
// that are divided by the zoom below: at zoom 200%, Dx=40 gives rx=20.
void TMxOrvkCoretampilvcl::BuildSelectionEllipse(Integer CentreX, Integer CentreY, Integer Dx, Integer Dy, bool Add,
                                                 bool Square) {
  Dx = std::abs(Dx);
  Dy = std::abs(Dy);
  // With a zero ratio the radii come from the fixed size scaled to the client, so after the
  // division they are half the fixed width and height in image pixels. A positive ratio takes the
  // larger radius as horizontal and derives the vertical one. Otherwise Square makes a circle.
  if (aspectRatio_ == 0) {
    Dx = Integer(Trunc(fixedWidth_ * zoomX_ / 100)) / 2;
    Dy = Integer(Trunc(fixedHeight_ * zoomY_ / 100)) / 2;
  } else if (aspectRatio_ > 0) {
    Dx = std::max(Dx, Dy);
    Dy = Integer(Round(Dx * aspectRatio_));
  } else if (Square) {
    Dx = Dy = std::max(Dx, Dy);
  }
  const Integer rx = Integer(Trunc(Dx * 100 / zoomX_)), ry = Integer(Trunc(Dy * 100 / zoomY_));
  // The outline has about one point per pixel of the smaller radius's circumference, and never
  // fewer than 50: rx=ry=20 gives 125 points.
  const Integer n = std::max(Integer(Trunc(std::min(rx, ry) * 2 * M_PI)), 50);
  const Integer w = GetEngineBitmap()->Width(), h = GetEngineBitmap()->Height();
  if (Add && selection_.Count() > 0) {
    selection_.AddSeparator();
  } else {
    selection_.Clear();
    mask_->Clear();
  }
  selectionExists_ = true;
  for (Integer k = 0; k < n; ++k) {
    const double a = 2 * M_PI * k / n;
    // Each point is clamped to 0..width and 0..height, so the part of an ellipse past an edge is
    // flattened along that edge.
    selection_.Add(std::clamp(Integer(Round(std::cos(a) * rx + CentreX)), 0, w),
                   std::clamp(Integer(Round(std::sin(a) * ry + CentreY)), 0, h));
  }
  ShowSelectionOutline();
}

// Appends one vertex for both polygon clicks and every lasso move. The client point goes through
// ClientToSelection and is clamped to the image box before it is added and painted.
void TMxOrvkCoretampilvcl::AddSelectionPoint(Integer X, Integer Y) {
  ClientToSelection(X, Y);
  X = std::clamp(X, 0, GetEngineBitmap()->Width());
  Y = std::clamp(Y, 0, GetEngineBitmap()->Height());
  selection_.Add(X, Y);
  selectionExists_ = true;
  ShowSelectionOutline();
  dirty_ = true;
  Paint();
}

// Does nothing while lasso_ is set, so ReleaseSelection clears lasso_ before calling it. Trailing
// separators are dropped before the fill. The old mask survives only when adding with Shift is
// enabled, and the fill then paints the points over it.
void TMxOrvkCoretampilvcl::EndPolygonSelection(bool Add) {
  if (!drawingPolygon_ || lasso_) return;
  selection_.DropTrailingSeparators();
  if (!(Add && addWithShift_)) mask_->Clear();
  drawingPolygon_ = false;
  rubberBandShown_ = false;
  RebuildSelectionMask();
  Update();
  DoSelectionChange();
}

void TMxOrvkCoretampilvcl::ClearGestureFlags() {
  drawingPolygon_ = lasso_ = false;
  rectGesture_ = circleGesture_ = zoomGesture_ = movingSelection_ = false;
  pendingRebuild_ = false;
  rubberBandShown_ = false;
}

// Resets everything about the selection: flags, points, mask, the dragged grip (-1) and the
// cursor. The invalidate is skipped while lockCount_ is nonzero.
void TMxOrvkCoretampilvcl::DropSelection() {
  if (selectionExists_) {
    selectionExists_ = false;
    selection_.Visible = false;
    if (lockCount_ == 0) Invalidate();
  }
  selection_.Clear();
  mask_->Clear();
  ClearGestureFlags();
  gripDragged_ = -1;
  RestoreCursor();
}

void TMxOrvkCoretampilvcl::ClearSelection() {
  DropSelection();
  Update();
}

// True while any gesture runs or a non-rectangular move still waits for its mask refill. In that
// state the point list, not the mask, holds the current shape.
bool TMxOrvkCoretampilvcl::SelectionGestureRuns() const {
  return drawingPolygon_ || lasso_ || rectGesture_ || circleGesture_ || zoomGesture_ || movingSelection_ ||
         gripDragged_ >= 0 || pendingRebuild_;
}

// Bounds come from the point list during a gesture and from the mask otherwise. The points' X2 and
// Y2 can equal the image width and height, so Right and Bottom take 1 off them.
Integer TMxOrvkCoretampilvcl::SelectionLeft() { return SelectionGestureRuns() ? selection_.X1 : mask_->X1(); }
Integer TMxOrvkCoretampilvcl::SelectionTop() { return SelectionGestureRuns() ? selection_.Y1 : mask_->Y1(); }
Integer TMxOrvkCoretampilvcl::SelectionRight() { return SelectionGestureRuns() ? selection_.X2 - 1 : mask_->X2(); }
Integer TMxOrvkCoretampilvcl::SelectionBottom() { return SelectionGestureRuns() ? selection_.Y2 - 1 : mask_->Y2(); }

// Fills every polygon of the point list into the mask with value 1. If nothing ends up selected,
// the points are discarded as well, so points and mask agree.
void TMxOrvkCoretampilvcl::RebuildSelectionMask() {
  mask_->FillPolygons(1, selection_.Points(), selection_.Count());
  if (!mask_->IsEmpty()) return;
  selectionExists_ = false;
  selection_.Clear();
  if (lockCount_ == 0) Invalidate();
}

// A rectangle's mask is translated in place, with Cut passed on. Any other shape clears the mask
// and sets pendingRebuild_, so until the mask is refilled the bounds and the outline come from the
// points.
void TMxOrvkCoretampilvcl::MoveSelectionBy(Integer Dx, Integer Dy, bool Cut) {
  if (!selection_.IsRectangle() && selection_.Count() > 0) {
    pendingRebuild_ = true;
    mask_->Clear();
  } else {
    mask_->Translate(Dx, Dy, Cut);
  }
  if (Dx == 0 && Dy == 0) return;
  // In the clamps below, max keeps each upper bound at or above the lower one, as std::clamp
  // requires. For example, X1=10, X2=50, width 100 and Dx=70 give Dx=50, moving X2 to 100.
  const Integer w = GetEngineBitmap()->Width(), h = GetEngineBitmap()->Height();
  // The points' box stays inside the image: x2 and y2 may reach the width and height.
  Dx = std::clamp(Dx, -selection_.X1, std::max(w - selection_.X2, -selection_.X1));
  Dy = std::clamp(Dy, -selection_.Y1, std::max(h - selection_.Y2, -selection_.Y1));
  selection_.Translate(Dx, Dy);
  ShowSelectionOutline();
}

// Moves the selection from code: shifts the points, then refills the mask from them at once and
// invalidates.
void TMxOrvkCoretampilvcl::MoveSelection(Integer Dx, Integer Dy) {
  MoveSelectionBy(Dx, Dy, selectionOptions_.Contains(iesoCutBorders));
  pendingRebuild_ = false;
  if (selection_.Count() > 0) RebuildSelectionMask();
  dirty_ = true;
  Invalidate();
}

// Reads the box before ClearSelection drops it. The zoom is then set so the box fills the client
// area; with OneZoom, the smaller of the two ratios is used so all of it fits. The origin centres
// the box: l=100, width 200, zoom 400% and a view 800 wide give origin X 400.
void TMxOrvkCoretampilvcl::ZoomToSelection(bool OneZoom) {
  if (!selectionExists_) return;
  const Integer l = SelectionLeft(), t = SelectionTop(), r = SelectionRight(), b = SelectionBottom();
  if (l < 0 || t < 0) return;
  const Integer width = r - l + 1, height = b - t + 1;
  if (width < 2 || height < 2) return;
  ClearSelection();
  const double cw = ClientWidth(), ch = ClientHeight();
  if (OneZoom) {
    SetZoomPercent(std::min(ch / (height / 100.0), cw / (width / 100.0)));
  } else {
    SetZoomPercentX(cw / (width / 100.0));
    SetZoomPercentY(ch / (height / 100.0));
  }
  const double zx = zoomX_ / 100, zy = zoomY_ / 100;
  SetViewOrigin(Integer(Trunc(l * zx)) - (ViewWidth() - Integer(Trunc(width * zx))) / 2,
                Integer(Trunc(t * zy)) - (ViewHeight() - Integer(Trunc(height * zy))) / 2);
}

// A nonzero ratio, including -1, makes the selection resizable by grips. Zero, which the
// rectangle, ellipse and drag code treat as fixed-size mode, turns grips off.
void TMxOrvkCoretampilvcl::SetSelectionAspectRatio(double Ratio) {
  if (Ratio == aspectRatio_) return;
  aspectRatio_ = Ratio;
  if (Ratio != 0)
    selectionOptions_.Include(iesoSizeable);
  else
    selectionOptions_.Exclude(iesoSizeable);
  selection_.Sizeable = selectionOptions_.Contains(iesoSizeable);
}

void TMxOrvkCoretampilvcl::SetSelectionFixedSize(Integer Width, Integer Height) {
  fixedWidth_ = Width;
  fixedHeight_ = Height;
}

void TMxOrvkCoretampilvcl::SetSelectionColor1(TColor Color) { selColor1_ = selection_.Color1 = Color; }
void TMxOrvkCoretampilvcl::SetSelectionColor2(TColor Color) { selColor2_ = selection_.Color2 = Color; }

// An unfinished polygon is abandoned first: its points are dropped and the mask is refilled from
// the rest. The first newly added mode, in the order checked, then decides the result. Scroll,
// rectangle, circle, lasso and zoom-rectangle keep only miZoom beside them. Polygon and magic wand
// stand alone. A new miZoom removes polygon, wand and layer moving and resizing. With nothing new,
// layer moving or resizing removes every item from miZoom through miSelectLasso in enum order.
void TMxOrvkCoretampilvcl::SetMouseInteract(TMXORVMouseInteract Value) {
  if (Value == mouseInteract_) return;
  if (drawingPolygon_ && mouseInteract_.Contains(miSelectPolygon)) {
    selection_.DropLastPolygon();
    mask_->Clear();
    RebuildSelectionMask();
    drawingPolygon_ = false;
    rubberBandShown_ = false;
    Invalidate();
  }
  auto isNew = [&](TMXORVMouseInteractItem i) { return Value.Contains(i) && !mouseInteract_.Contains(i); };
  if (isNew(miScroll)) {
    Value = {miZoom, miScroll};
  } else if (isNew(miSelect)) {
    Value = {miZoom, miSelect};
  } else if (isNew(miSelectPolygon)) {
    Value = {miSelectPolygon};
  } else if (isNew(miSelectCircle)) {
    Value = {miZoom, miSelectCircle};
  } else if (isNew(miSelectLasso)) {
    Value = {miZoom, miSelectLasso};
  } else if (isNew(miSelectZoom)) {
    Value = {miZoom, miSelectZoom};
  } else if (isNew(miZoom)) {
    for (auto i : {miSelectPolygon, miSelectMagicWand, miMoveLayers, miResizeLayers}) Value.Exclude(i);
  } else if (isNew(miSelectMagicWand)) {
    Value = {miSelectMagicWand};
  } else if (Value.Contains(miMoveLayers) || Value.Contains(miResizeLayers)) {
    for (int i = miZoom; i <= miSelectLasso; ++i) Value.Exclude(TMXORVMouseInteractItem(i));
  }
  mouseInteract_ = Value;
}

void TMxOrvkCoretampilvcl::DoSelectionChange() {
  if (OnSelectionChange) OnSelectionChange(this);
}

// Nothing happens without a handler. Otherwise the handler runs between two SwapSelectionBase
// calls, as in the two handlers that follow.
void TMxOrvkCoretampilvcl::DoSelectionChanging() {
  if (!OnSelectionChanging) return;
  SwapSelectionBase();
  OnSelectionChanging(this);
  SwapSelectionBase();
}

void TMxOrvkCoretampilvcl::DoBeforeSelectionChange() {
  if (!OnBeforeSelectionChange) return;
  SwapSelectionBase();
  OnBeforeSelectionChange(this);
  SwapSelectionBase();
}

void TMxOrvkCoretampilvcl::DoMouseInResizingGrip(TMXORVGrip Grip) {
  if (!OnMouseInResizingGrip) return;
  SwapSelectionBase();
  OnMouseInResizingGrip(this, Grip);
  SwapSelectionBase();
}

void TMxOrvkCoretampilvcl::DoMouseInSel() {
  if (!OnMouseInSel) return;
  SwapSelectionBase();
  OnMouseInSel(this);
  SwapSelectionBase();
}
