// The view's mouse: press, move and release dispatched by MouseInteract to click zoom, drag
// scrolling, the selection gestures and the layer gestures; cursors over grips.
#include <algorithm>

#include "engine/bitmap/Bitmap.h"
#include "engine/view/View.h"
#include "engine/view/ViewCursors.h"
#include "platform/controls/Form.h"
#include "platform/rtl/Arith.h"

namespace {
constexpr double kZoomSteps[] = {2, 5, 10, 25, 33, 50, 75, 100};

// Zooming in from 100 or more adds 100 (150 gives 250); below 100 it takes the first listed step
// above Zoom (30 gives 33).
double ZoomInStep(double Zoom) {
  if (Zoom >= 100) return Zoom + 100;
  for (double s : kZoomSteps)
    if (s > Zoom) return s;
  return 100;
}

// Zooming out from 200 or more subtracts 100 (250 gives 150); below that it takes the largest
// listed step under Zoom (150 gives 100), never less than 2.
double ZoomOutStep(double Zoom) {
  if (Zoom >= 200) return Zoom - 100;
  double z = 2;
  for (double s : kZoomSteps)
    if (s < Zoom) z = s;
  return z;
}

// max() keeps each clamp range valid when the rectangle is empty, pinning the point to Left or
// Top.
TPoint ClampInto(Integer X, Integer Y, Integer Left, Integer Top, Integer Right, Integer Bottom) {
  return Point(std::clamp(X, Left, std::max(Left, Right)), std::clamp(Y, Top, std::max(Top, Bottom)));
}

// Opposite corners share a cursor, as do the left and right sides; every other grip, top and
// bottom sides included, gets the default.
TCursor GripCursor(Integer Grip) {
  switch (Grip) {
    case ieTopLeft:
    case ieBottomRight: return 1786;
    case ieTopRight:
    case ieBottomLeft: return 1788;
    case ieLeftSide:
    case ieRightSide: return 1789;
    default: return 1787;
  }
}
}  // namespace

// Mouse handling works in client pixels whatever SelectionBase the user set; the raisers swap
// the user's setting back in around each handler.
class TClientAreaScope {
 public:
  // The previous setting is saved first and put back by the destructor, also when a handler
  // throws.
  TClientAreaScope(TMXORVSelectionBase& Base, TMXORVSelectionBase& Saved) : base_(Base), saved_(Saved) {
    saved_ = base_;
    base_ = iesbClientArea;
  }
  ~TClientAreaScope() { base_ = saved_; }

 private:
  TMXORVSelectionBase& base_;
  TMXORVSelectionBase& saved_;
};

void TMxOrvkCoretampilvcl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TMxOrvkviewvcl::MouseDown(Button, Shift, X, Y);
  if (TCustomForm* form = GetParentForm(this); form && form->Visible() && CanFocus()) SetFocus();
  // MouseUp restores this filter if the drag switched it off.
  savedZoomFilter_ = zoomFilter_;
  // Right presses while left is held, and non-left presses without click zoom, are ignored.
  if (Button == mbRight && Shift.Contains(ssLeft)) return;
  if (Button != mbLeft && !mouseInteract_.Contains(miZoom)) return;
  if (!mouseInteract_.Contains(miScroll) && delayZoomFilter_) zoomFilter_ = rfNone;
  TClientAreaScope scope(selectionBase_, savedSelectionBase_);
  // The press is stored clamped to the displayed image, clamped to the current layer's client box,
  // and raw; the last points start equal to them.
  pressImage_ = ClampInto(X, Y, offX_, offY_, offX_ + dispW_ - 1, offY_ + dispH_ - 1);
  const TRect& box = CurrentLayer()->ClientAreaBox;
  pressLayer_ = ClampInto(X, Y, box.Left, box.Top, box.Right, box.Bottom);
  pressRaw_ = Point(X, Y);
  originAtPress_ = Point(viewX_, viewY_);
  pointCountAtPress_ = selection_.Count();
  last_ = pressImage_;
  lastLayer_ = pressLayer_;
  lastRaw_ = pressRaw_;
  // Non-left presses stop after recording the anchors MouseUp needs for click zoom.
  if (Button != mbLeft) return;
  const bool anySelect = mouseInteract_.Contains(miSelectPolygon) || mouseInteract_.Contains(miSelectLasso) ||
                         mouseInteract_.Contains(miSelect) || mouseInteract_.Contains(miSelectZoom) ||
                         mouseInteract_.Contains(miSelectCircle) || mouseInteract_.Contains(miSelectMagicWand);
  if (anySelect) {
    PressSelection(Button, Shift, X, Y);
  } else if (mouseInteract_.Contains(miResizeLayers) && (layerGrip_ = LayerGripAt(X, Y)) != 0) {
    const TMXORVLayer& layer = *CurrentLayer();
    // Layer position at press anchors bottom and right grip resizing.
    layerCornerAtPress_ = Point(layer.PosX, layer.PosY);
  } else if (mouseInteract_.Contains(miMoveLayers)) {
    const Integer hit = LayerAt(X, Y);
    if (hit >= 0) {
      SelectLayer(hit);
      DoLayerNotify(currentLayer_, ielSelected);
      if (!CurrentLayer()->Locked) {
        movingLayer_ = currentLayer_;
        ApplyCursor(crViewMove);
      }
    }
  }
  // The hand cursor shows whenever drag scrolling is possible.
  if (mouseInteract_.Contains(miScroll) && CanScroll()) ApplyCursor(crViewHand);
}

void TMxOrvkCoretampilvcl::MouseMove(TShiftState Shift, int X, int Y) {
  TMxOrvkviewvcl::MouseMove(Shift, X, Y);
  TClientAreaScope scope(selectionBase_, savedSelectionBase_);
  // With capture a drag goes to exactly one of layer move, layer resize, a running selection
  // gesture or scrolling.
  if (MouseCapture()) {
    if (movingLayer_ >= 0) {
      TMXORVLayer& layer = *GetLayer(movingLayer_);
      // Moves by the bitmap-space step since the previous raw point, so the layer follows the
      // pointer at any zoom.
      layer.PosX += ClientToBitmapX(X) - ClientToBitmapX(lastRaw_.X);
      layer.PosY += ClientToBitmapY(Y) - ClientToBitmapY(lastRaw_.Y);
      Update();
      DoLayerNotify(movingLayer_, ielMoving);
    } else if (layerGrip_ != 0) {
      ResizeLayerByGrip(X, Y, Shift.Contains(ssAlt) || squareLock_);
      layerResized_ = true;
      Update();
      DoLayerNotify(currentLayer_, ielResizing);
    } else if (SelectionGestureRuns()) {
      DragSelection(Shift, X, Y);
    } else if (mouseInteract_.Contains(miScroll) && Shift.Contains(ssLeft)) {
      // Press-relative: the origin at press minus the distance moved since pressLayer_.
      SetViewOrigin(originAtPress_.X - (X - pressLayer_.X), originAtPress_.Y - (Y - pressLayer_.Y));
    }
  } else {
    HoverCursor(X, Y);
  }
  last_ = Point(X, Y);
  lastLayer_ = last_;
  lastRaw_ = last_;
  Integer bx = X, by = Y;
  // DoMouseInSel is raised on every move over a selected pixel.
  ClientToSelection(bx, by);
  if (mask_->IsPointSelected(bx, by)) DoMouseInSel();
}

// Priority: selection grip, movable selection interior, layer grip, unlocked layer; otherwise the
// view cursor returns.
void TMxOrvkCoretampilvcl::HoverCursor(Integer X, Integer Y) {
  if (mouseInteract_.Contains(miSelect)) {
    gripUnder_ = SelectionGripAt(X, Y);
    if (gripUnder_ > 0) {
      ApplyCursor(GripCursor(gripUnder_));
      DoMouseInResizingGrip(TMXORVGrip(gripUnder_));
      return;
    }
    Integer bx = X, by = Y;
    ClientToSelection(bx, by);
    if (selectionExists_ && selectionOptions_.Contains(iesoMoveable) && mask_->IsPointSelected(bx, by)) {
      ApplyCursor(crViewMove);
      return;
    }
  }
  if (mouseInteract_.Contains(miResizeLayers)) {
    if (Integer grip = LayerGripAt(X, Y); grip != 0) {
      ApplyCursor(GripCursor(grip));
      return;
    }
  }
  if (mouseInteract_.Contains(miMoveLayers)) {
    Integer hit = LayerAt(X, Y);
    if (hit >= 0 && !GetLayer(hit)->Locked) {
      ApplyCursor(crViewMove);
      return;
    }
  }
  // A Shift add-cross set by KeyDown is left on show.
  if (shownCursor_ != viewCursor_ && shownCursor_ != crViewCrossAdd && shownCursor_ != crViewCross2Add)
    RestoreCursor();
}

void TMxOrvkCoretampilvcl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TMxOrvkviewvcl::MouseUp(Button, Shift, X, Y);
  TClientAreaScope scope(selectionBase_, savedSelectionBase_);
  selectionGestureEnded_ = false;
  // A release at the exact press point is a click: zoom in on left, out on right.
  if (mouseInteract_.Contains(miZoom) && Point(X, Y) == pressRaw_ && !IsEmpty() &&
      (Button == mbLeft || Button == mbRight)) {
    double z;
    if (Button == mbLeft) {
      if (mouseInteract_.Contains(miScroll)) RestoreCursor();
      // Event handlers may change z; it is applied only when it differs from the current zoom of
      // either axis.
      z = ZoomInStep(zoomX_);
      DoZoomIn(z);
    } else {
      z = ZoomOutStep(zoomX_);
      DoZoomOut(z);
    }
    if (z != zoomX_ || z != zoomY_) ZoomAtPoint(X, Y, false, z);
    if (zoomGesture_) PopSelectionSnapshot(true, 0);
  } else if (Button == mbLeft && mouseInteract_.Contains(miScroll) && CanScroll()) {
    SetViewOrigin(originAtPress_.X - (X - pressLayer_.X), originAtPress_.Y - (Y - pressLayer_.Y));
    RestoreCursor();
  } else if (Button == mbLeft) {
    ReleaseSelection(Shift, X, Y);
  }
  if (Button == mbLeft) {
    if (pendingRebuild_) {
      pendingRebuild_ = false;
      mask_->Clear();
      RebuildSelectionMask();
      Update();
    }
    if (movingLayer_ >= 0) {
      DoLayerNotify(movingLayer_, ielMoved);
      RestoreCursor();
    }
    if (layerResized_) {
      DoLayerNotify(currentLayer_, ielResized);
      Update();
    }
    // An unfinished polygon (not a lasso) survives the reset and keeps collecting points until a
    // double click ends it.
    const bool keepPolygon = drawingPolygon_ && !lasso_;
    ClearGestureFlags();
    drawingPolygon_ = keepPolygon;
    gripDragged_ = -1;
    movingLayer_ = -1;
    layerGrip_ = 0;
    layerResized_ = false;
    // Raised once, when ReleaseSelection ended a gesture.
    if (selectionGestureEnded_) DoSelectionChange();
  }
  if (zoomFilter_ != savedZoomFilter_) {
    zoomFilter_ = savedZoomFilter_;
    Update();
  }
}

// Scrolls by the distance the last raw point lies past the displayed image edge, repeating until
// it lies inside or the origin stops at its limit.
bool TMxOrvkCoretampilvcl::AutoScrollAtEdges() {
  bool scrolled = false;
  autoScrolling_ = true;
  for (;;) {
    const Integer x = lastRaw_.X, y = lastRaw_.Y;
    const Integer left = offX_, top = offY_, right = offX_ + dispW_ - 1, bottom = offY_ + dispH_ - 1;
    const Integer dx = x < left ? x - left : x > right ? x - right : 0;
    const Integer dy = y < top ? y - top : y > bottom ? y - bottom : 0;
    if (dx == 0 && dy == 0) break;
    const Integer ox = viewX_, oy = viewY_;
    SetViewOrigin(viewX_ + dx, viewY_ + dy);
    if (viewX_ == ox && viewY_ == oy) break;
    // Stored points shift with the scroll so they stay over the same image content.
    OffsetSelectionAnchors(viewX_ - ox, viewY_ - oy);
    scrolled = true;
  }
  autoScrolling_ = false;
  return scrolled;
}

void TMxOrvkCoretampilvcl::OffsetSelectionAnchors(Integer Dx, Integer Dy) {
  for (TPoint* p : {&last_, &lastLayer_, &lastRaw_, &pressImage_, &pressLayer_, &pressRaw_}) {
    p->X -= Dx;
    p->Y -= Dy;
  }
}

// Corner grips and the top and right sides work from the pointer in bitmap space; the left and
// bottom sides add the step since lastRaw_.
void TMxOrvkCoretampilvcl::ResizeLayerByGrip(Integer X, Integer Y, bool KeepAspect) {
  TMXORVLayer& layer = *CurrentLayer();
  Integer w = layer.GetWidth(), h = layer.GetHeight();
  const Integer bx = ClientToBitmapX(X), by = ClientToBitmapY(Y);
  const Integer lx = ClientToBitmapX(lastRaw_.X), ly = ClientToBitmapY(lastRaw_.Y);
  Integer mx = bx, my = by;
  const TMXORVBitmap& bitmap = *layer.Bitmap();
  // With KeepAspect, corner grips derive y from x by the bitmap's height/width ratio: ratio 0.5
  // and a bottom-right pointer 200 bitmap pixels right of the press corner gives my 100 below it.
  if (KeepAspect && bitmap.Width() > 0 && bitmap.Height() > 0) {
    const double ratio = double(bitmap.Height()) / bitmap.Width();
    switch (layerGrip_) {
      case ieTopLeft: my = layer.PosY + h - Integer(Trunc((layer.PosX + w - mx) * ratio)); break;
      case ieTopRight: my = layer.PosY + h - Integer(Trunc((mx - layer.PosX) * ratio)); break;
      case ieBottomRight: my = layerCornerAtPress_.Y + Integer(Trunc((mx - layerCornerAtPress_.X) * ratio)); break;
      case ieBottomLeft: my = layerCornerAtPress_.Y + Integer(Trunc((layer.PosX + w - mx) * ratio)); break;
      default: break;
    }
  }
  // A top or left edge moves only while the new size stays above 1, so dragging past the opposite
  // edge leaves the position alone.
  switch (layerGrip_) {
    case ieTopLeft:
      w = layer.PosX + w - mx, h = layer.PosY + h - my;
      if (w > 1) layer.PosX = mx;
      if (h > 1) layer.PosY = my;
      break;
    case ieTopRight:
      w = mx - layer.PosX, h = layer.PosY + h - my;
      if (h > 1) layer.PosY = my;
      break;
    case ieBottomRight: w = mx - layerCornerAtPress_.X, h = my - layerCornerAtPress_.Y; break;
    case ieBottomLeft:
      w = layer.PosX + w - mx;
      if (w > 1) layer.PosX = mx;
      h = my - layerCornerAtPress_.Y;
      break;
    case ieLeftSide:
      w = w + lx - bx;
      if (w > 1) layer.PosX += bx - lx;
      break;
    case ieRightSide: w = mx - layerCornerAtPress_.X; break;
    case ieTopSide:
      h = layer.PosY + h - my;
      if (h > 1) layer.PosY = my;
      break;
    case ieBottomSide: h = h + by - ly; break;
    default: return;
  }
  // Never below 1 pixel.
  layer.Width = std::max(w, 1);
  layer.Height = std::max(h, 1);
}
