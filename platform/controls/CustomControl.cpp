/*
 * Gives self-painting controls a canvas that works both inside and outside a paint. Outside
 * painting, Canvas() calls Prepare, which points the canvas at the control's place on its
 * top-level window's surface and clips it to what shows there; each change drawn then adds that
 * frame to the top-level's pending area through Drawn. During a paint, TPaintScope takes the
 * device context's bitmap, frame, clip and origins, and when it ends it puts back the earlier ones
 * along with the cached top-level, frame and generation, so scopes can nest. TCustomControl paints
 * through PaintWindow, and TGraphicControl on a WM_PAINT whose WParam carries the context.
 */
#include "platform/controls/CustomControl.h"

#include "platform/controls/TopLevel.h"
#include "platform/controls/WindowSystem.h"

TControlCanvas::TControlCanvas(TControl* control) : control_(control) {
  // Every change made on the canvas outside a paint marks its frame as pending on the top-level;
  // inside a paint scope Drawn returns at once.
  OnChange = [this](TObject*) { Drawn(); };
}

void TControlCanvas::Prepare() {
  // Inside a paint scope the frame belongs to the device context, and pointing it at the surface
  // here would undo the scope.
  if (painting_) return;
  TWinControl* top = nullptr;
  TPoint origin;
  TRect bounds;
  if (auto* w = dynamic_cast<TWinControl*>(control_)) {
    if (w->HandleAllocated()) {
      top = w->TopLevel();
      origin = w->ClientOriginInSurface();
      // A control that is not on screen keeps its origin but gets an empty frame.
      bounds = w->OnScreen() ? w->VisibleClientInSurface() : TRect{};
    }
  } else if (TWinControl* p = control_->Parent(); p && p->HandleAllocated()) {
    top = p->TopLevel();
    TPoint po = p->ClientOriginInSurface();
    // A graphic control has no surface position of its own: a parent client origin of (100,50)
    // with Left 10 and Top 5 gives (110,55).
    origin = Point(po.X + control_->Left(), po.Y + control_->Top());
    if (p->OnScreen() && control_->Visible()) {
      bounds = Bounds(origin.X, origin.Y, control_->Width(), control_->Height());
      // Clipped to the parent's visible client area, so a control hanging over the parent's edge
      // keeps only the part inside.
      IntersectRect(bounds, bounds, p->VisibleClientInSurface());
    }
  }
  TBitmap* surface = top ? top->Surface() : nullptr;
  std::uint64_t generation = WindowSystem().Generation();
  // The state the control set on the canvas lasts until the loop moves on, as a window's DC does.
  if (surface != Bitmap() || top != top_ || generation != generation_ || bounds != frameBounds_ ||
      origin != DeviceOrigin()) {
    SetBitmap(surface);
    SetDeviceFrame(origin, bounds);
    // Windowed children, and a graphic control's windowed siblings, lie above what this canvas draws.
    if (auto* w = dynamic_cast<TWinControl*>(control_)) {
      w->ClipChildren(this, 0, 0);
    } else if (TWinControl* p = control_->Parent()) {
      // Left and Top are negated because the canvas's origin is the control's corner, not its
      // parent's.
      p->ClipChildren(this, -control_->Left(), -control_->Top());
    }
  }
  // Stored after the comparison, for the next Prepare to compare against and for Drawn to report.
  top_ = top;
  frameBounds_ = bounds;
  generation_ = generation;
}

void TControlCanvas::Drawn() {
  // There is nothing to report until a Prepare has found a top-level window with a handle.
  if (painting_ || !top_) return;
  if (TTopLevel* t = top_->TopLevelData()) t->AddPending(frameBounds_);
}

TControlCanvas::TPaintScope::TPaintScope(TControlCanvas& canvas, TCanvas* dc)
    : canvas_(canvas),
      wasPainting_(canvas.painting_),
      bitmap_(canvas.Bitmap()),
      origin_(canvas.DeviceOrigin()),
      bounds_(canvas.DeviceBounds()),
      state_(canvas.State()),
      top_(canvas.top_),
      frameBounds_(canvas.frameBounds_),
      generation_(canvas.generation_) {
  // Set before the canvas is re-pointed, so Prepare and Drawn stay out of the way for the scope's
  // whole life.
  canvas_.painting_ = true;
  canvas_.SetBitmap(dc->Bitmap());
  canvas_.SetDeviceFrame(dc->DeviceOrigin(), dc->DeviceBounds());
  // The context's clip and origins; the canvas keeps its own pen, brush and font.
  TCanvas::TState& s = canvas_.State();
  const TCanvas::TState& d = dc->State();
  s.Clip = d.Clip;
  s.ViewportOrg = d.ViewportOrg;
  s.WindowOrg = d.WindowOrg;
  s.BrushOrg = d.BrushOrg;
  canvas_.ClipChanged();
}

TControlCanvas::TPaintScope::~TPaintScope() {
  // A scope inside another one (an item drawn during the control's paint) gives the outer one back.
  canvas_.painting_ = wasPainting_;
  canvas_.SetBitmap(bitmap_);
  // A canvas that had no surface before gets the null surface back and no frame.
  if (bitmap_) canvas_.SetDeviceFrame(origin_, bounds_);
  TCanvas::TState& s = canvas_.State();
  s.Clip = state_.Clip;
  s.ViewportOrg = state_.ViewportOrg;
  s.WindowOrg = state_.WindowOrg;
  s.BrushOrg = state_.BrushOrg;
  canvas_.ClipChanged();
  canvas_.top_ = top_;
  canvas_.frameBounds_ = frameBounds_;
  canvas_.generation_ = generation_;
}

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {}

TCustomControl::~TCustomControl() = default;

TControlCanvas& TCustomControl::OwnCanvas() {
  // Made on first use and owned by the control.
  if (!canvas_) canvas_ = std::make_unique<TControlCanvas>(this);
  return *canvas_;
}

TCanvas* TCustomControl::Canvas() {
  TControlCanvas& c = OwnCanvas();
  // Prepared on every call, so the canvas follows the control if it has moved or its window has
  // changed.
  c.Prepare();
  return &c;
}

void TCustomControl::PaintWindow(TCanvas* dc) {
  TControlCanvas::TPaintScope scope(OwnCanvas(), dc);
  Paint();
}

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {}

TGraphicControl::~TGraphicControl() = default;

TControlCanvas& TGraphicControl::OwnCanvas() {
  if (!canvas_) canvas_ = std::make_unique<TControlCanvas>(this);
  return *canvas_;
}

TCanvas* TGraphicControl::Canvas() {
  TControlCanvas& c = OwnCanvas();
  c.Prepare();
  return &c;
}

void TGraphicControl::WMPaint(TMessage& message) {
  auto* dc = reinterpret_cast<TCanvas*>(message.WParam);
  // A WM_PAINT with no context asks for a Repaint instead, since Paint needs a context to draw
  // through.
  if (!dc) {
    Repaint();
    return;
  }
  TControlCanvas::TPaintScope scope(OwnCanvas(), dc);
  Paint();
}

void TGraphicControl::Dispatch(TMessage& message) {
  // WM_PAINT is taken before TControl's dispatching, and every other message goes on to it.
  if (message.Msg == WM_PAINT) {
    WMPaint(message);
    return;
  }
  TControl::Dispatch(message);
}
