// Painting and presenting. Every top-level window has one 32-bit surface;
// invalidated areas are collected per window and painted when the loop has
// nothing else to do: each windowed control gets WM_NCPAINT for its border
// and scroll bars, then WM_ERASEBKGND and WM_PAINT for its client area (which
// paints its windowless children after it), parents before children, each
// clipped to what shows of it and to the area being painted. Painted and
// drawn areas are then presented to the backend.
#include <algorithm>

#include "platform/controls/ScrollBars.h"
#include "platform/controls/TopLevel.h"
#include "platform/controls/WinControl.h"
#include "platform/controls/WindowSystem.h"
#include "platform/graphics/Gdi.h"

// --- TWinControl ------------------------------------------------------------

bool TWinControl::OnScreen() const {
  if (!handle_) return false;
  if (topLevel_) return topLevel_->Shown && topLevel_->Mode != TWindowMode::Minimized;
  if (!showing_) return false;
  const TWinControl* t = this;
  while (t->parent_) t = t->parent_;
  return t->topLevel_ && t->topLevel_->Shown;
}

TBitmap* TWinControl::Surface() {
  TWinControl* top = TopLevel();
  TTopLevel* data = top->topLevel_.get();
  if (!data) return nullptr;
  TRect f = top->FrameInsets();
  int w = std::max(0, top->width_ - f.Left - f.Right);
  int h = std::max(0, top->height_ - f.Top - f.Bottom);
  if (!data->Surface) data->Surface = std::make_unique<TBitmap>(0, 0, pf32bit);
  if (data->Surface->Width() != w || data->Surface->Height() != h) {
    data->Surface->SetSize(w, h);
    data->AddInvalid(Rect(0, 0, w, h));
  }
  return data->Surface.get();
}

void TWinControl::InvalidateRect(const TRect* rect) {
  if (!OnScreen()) return;
  TWinControl* top = TopLevel();
  TRect visible = VisibleClientInSurface();
  TRect r = visible;
  if (rect) {
    TPoint o = ClientOriginInSurface();
    r = *rect;
    OffsetRect(r, o.X, o.Y);
    IntersectRect(r, r, visible);
  }
  top->topLevel_->AddInvalid(r);
}

void TWinControl::Invalidate() {
  if (!OnScreen()) return;
  TopLevel()->topLevel_->AddInvalid(VisibleWindowInSurfaceRaw());
}

void TWinControl::Update() {
  if (!HandleAllocated()) return;
  TWinControl* top = TopLevel();
  if (!top->topLevel_) return;
  WindowSystem().PaintTopLevel(top);
  WindowSystem().PresentTopLevel(top);
}

void TWinControl::WMPaint(TMessage& message) {
  auto* dc = reinterpret_cast<TCanvas*>(message.WParam);
  if (dc) {
    PaintHandler(dc);
    return;
  }
  // Sent without a device context: paint what shows of the client area now.
  TBitmap* surface = Surface();
  if (!surface || !OnScreen()) return;
  TCanvas own(surface);
  TRect visible = VisibleClientInSurface();
  own.SetDeviceFrame(ClientOriginInSurface(), visible);
  ClipChildren(&own, 0, 0);
  PaintHandler(&own);
  TopLevel()->topLevel_->AddPending(visible);
}

void TWinControl::PaintHandler(TCanvas* dc) {
  PaintWindow(dc);
  PaintControls(dc, nullptr);
}

void TWinControl::PaintWindow(TCanvas*) {}

void TWinControl::PaintControls(TCanvas* dc, TControl* first) {
  std::size_t start = 0;
  if (first) {
    auto it = std::find(controls_.begin(), controls_.end(), first);
    if (it != controls_.end()) start = std::size_t(it - controls_.begin());
  }
  std::vector<TControl*> children(controls_.begin() + std::ptrdiff_t(start), controls_.end());
  TRect clip;
  GetClipBox(dc, clip);
  for (TControl* c : children) {
    if (c->IsWindowed() || !c->Visible()) continue;
    if (std::find(controls_.begin(), controls_.end(), c) == controls_.end()) continue;
    TRect r = c->BoundsRect();
    TRect shown;
    if (!IntersectRect(shown, r, clip)) continue;
    int saved = SaveDC(dc);
    TPoint org;
    GetWindowOrgEx(dc, &org);
    SetWindowOrgEx(dc, org.X - c->Left(), org.Y - c->Top(), nullptr);
    IntersectClipRect(dc, 0, 0, c->Width(), c->Height());
    c->Perform(WM_PAINT, WPARAM(dc), 0);
    RestoreDC(dc, saved);
  }
}

void TWinControl::WMEraseBkgnd(TMessage& message) {
  auto* dc = reinterpret_cast<TCanvas*>(message.WParam);
  if (dc) {
    dc->Brush()->SetColor(Color());
    dc->Brush()->SetStyle(bsSolid);
    dc->FillRect(ClientRect());
  }
  message.Result = 1;
}

void TWinControl::WMNCPaint(TMessage& message) {
  auto* dc = reinterpret_cast<TCanvas*>(message.WParam);
  if (!dc) return;
  TRect r = Rect(0, 0, width_, height_);
  if (topLevel_) {
    TRect f = FrameInsets();
    r = Rect(0, 0, width_ - f.Left - f.Right, height_ - f.Top - f.Bottom);
  }
  bool form = topLevel_ && topLevel_->Kind == TWindowKind::Normal;
  if (!form && (style_ & WS_BORDER) && !(style_ & WS_DLGFRAME)) {
    dc->Brush()->SetColor(clWindowFrame);
    dc->Brush()->SetStyle(bsSolid);
    dc->FrameRect(r);
    InflateRect(r, -1, -1);
  }
  if (!form && (exStyle_ & WS_EX_CLIENTEDGE)) DrawEdge(dc, r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  if (!form && (exStyle_ & WS_EX_STATICEDGE)) DrawEdge(dc, r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  if (borderWidth_ > 0) {
    dc->Brush()->SetColor(Color());
    dc->Brush()->SetStyle(bsSolid);
    TRect inner = r;
    InflateRect(inner, -borderWidth_, -borderWidth_);
    int saved = SaveDC(dc);
    ExcludeClipRect(dc, inner.Left, inner.Top, inner.Right, inner.Bottom);
    dc->FillRect(r);
    RestoreDC(dc, saved);
    r = inner;
  }
  if (scrollBars_) PaintScrollBars(this, dc, r);
}

// --- The window system's painting cycle -------------------------------------

// A minimised window keeps its invalid area until it is restored; only what
// can be painted now counts, or the loop would never find itself idle.
bool TWindowSystem::NeedsPainting() const {
  for (TWinControl* t : topLevels_) {
    TTopLevel* d = t->TopLevelData();
    if (d && d->Shown && ((d->HasInvalid && t->OnScreen()) || d->HasPending)) return true;
  }
  return false;
}

void TWindowSystem::PaintAll() {
  std::vector<TWinControl*> tops = topLevels_;
  for (TWinControl* t : tops) {
    if (std::find(topLevels_.begin(), topLevels_.end(), t) == topLevels_.end()) continue;
    PaintTopLevel(t);
    if (std::find(topLevels_.begin(), topLevels_.end(), t) == topLevels_.end()) continue;
    PresentTopLevel(t);
  }
}

void TWinControl::ClipChildren(TCanvas* dc, int dx, int dy) const {
  for (TControl* c : controls_) {
    auto* w = dynamic_cast<TWinControl*>(c);
    if (!w || !w->showing_) continue;
    ExcludeClipRect(dc, w->left_ + dx, w->top_ + dy, w->left_ + w->width_ + dx, w->top_ + w->height_ + dy);
  }
}

namespace {
void PaintTree(TWinControl* w, const TRect& area) {
  if (!w->OnScreen()) return;
  TRect window;
  if (!IntersectRect(window, w->VisibleWindowInSurface(), area)) return;
  TBitmap* surface = w->Surface();
  TRect nc = w->NonClientInsets();
  if (nc.Left || nc.Top || nc.Right || nc.Bottom) {
    TCanvas dc(surface);
    dc.SetDeviceFrame(w->WindowOriginInSurface(), window);
    w->Perform(WM_NCPAINT, WPARAM(&dc), 0);
  }
  TRect client;
  if (IntersectRect(client, w->VisibleClientInSurface(), area)) {
    // The children paint their own areas: the parent neither erases nor paints under them.
    TCanvas dc(surface);
    dc.SetDeviceFrame(w->ClientOriginInSurface(), client);
    w->ClipChildren(&dc, 0, 0);
    w->Perform(WM_ERASEBKGND, WPARAM(&dc), 0);
    TCanvas paint(surface);
    paint.SetDeviceFrame(w->ClientOriginInSurface(), client);
    w->ClipChildren(&paint, 0, 0);
    w->Perform(WM_PAINT, WPARAM(&paint), 0);
  }
  for (int i = 0; i < w->ControlCount(); ++i) {
    if (auto* child = dynamic_cast<TWinControl*>(w->Controls(i))) PaintTree(child, area);
  }
}
}  // namespace

void TWindowSystem::PaintTopLevel(TWinControl* top) {
  TTopLevel* d = top->TopLevelData();
  if (!d || !d->Shown || !top->OnScreen()) return;
  TBitmap* surface = top->Surface();
  if (!d->HasInvalid || !surface) return;
  TRect area;
  IntersectRect(area, d->Invalid, Rect(0, 0, surface->Width(), surface->Height()));
  d->HasInvalid = false;
  d->AddPending(area);
  if (!IsRectEmpty(area)) PaintTree(top, area);
}

void TWindowSystem::PresentTopLevel(TWinControl* top) {
  TTopLevel* d = top->TopLevelData();
  if (!d || !d->HasPending || !d->Shown || !d->Surface || !backend_) return;
  TBitmap* s = d->Surface.get();
  TRect area;
  d->HasPending = false;
  if (!IntersectRect(area, d->Pending, Rect(0, 0, s->Width(), s->Height()))) return;
  TPixels pixels;
  pixels.Bits = s->ScanLine(0);
  pixels.Width = s->Width();
  pixels.Height = s->Height();
  // Rows lie bottom-up in the bitmap: the next row down is one row earlier in memory.
  pixels.Stride = -std::ptrdiff_t(s->RowBytes());
  backend_->Present(top->Handle(), pixels, area);
}
