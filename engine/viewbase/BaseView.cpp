/*
 * Implements the base view. The constructor sets the control style and 3D look, and border or 3D
 * changes recreate the window. An owned list of observer registrations is notified on image
 * changes and drained on destruction. Worker threads reach the view through postWindow_, kept from
 * CreateWnd to DestroyWnd, and through imageLock_. HoldImage and EndImageWrite share
 * refreshSkipped_, so a paint that found the image busy leads to an MXM_UPDATE post once the
 * writer ends.
 */
#include "engine/viewbase/BaseView.h"

#include <algorithm>

#include "platform/controls/WinApi.h"
#include "platform/graphics/Canvas.h"

TMxOrvkviewvcl::TMxOrvkviewvcl(TComponent* Owner) : TCustomControl(Owner) {
  TControlStyle style = ControlStyle();
  style.Include(csAcceptsControls);
  style.Include(csOpaque);
  style.Include(csReplicatable);
  style.Include(csNeedsBorderPaint);
  SetControlStyle(style);
  TWinControl::SetCtl3D(true);
}

TMxOrvkviewvcl::~TMxOrvkviewvcl() {
  // Cleared first, so posts from worker threads stop before the observers are told.
  postWindow_ = 0;
  TellObserversViewGoes();
}

void TMxOrvkviewvcl::TellObserversViewGoes() {
  // Each registration leaves the list before its callback runs. The callback is therefore called
  // once, and a removal from inside it finds nothing.
  while (!observers_.empty()) {
    std::unique_ptr<TObserverRegistration> first = std::move(observers_.front());
    observers_.erase(observers_.begin());
    if (first && first->Callback) first->Callback(this, true);
  }
}

void TMxOrvkviewvcl::SetBackground(TColor Color) { background_ = Color; }

void TMxOrvkviewvcl::PaintBackgroundTo(TCanvas* Canvas) {
  Canvas->Brush()->SetColor(Background());
  Canvas->FillRect(Canvas->ClipRect());
}

void TMxOrvkviewvcl::SetBorderStyle(TBorderStyle Style) {
  if (borderStyle_ == Style) return;
  borderStyle_ = Style;
  RecreateWnd();
  NonClientChanged();
}

void TMxOrvkviewvcl::SetCtl3D(bool Value) {
  if (Ctl3D() == Value) return;
  TWinControl::SetCtl3D(Value);
  RecreateWnd();
  NonClientChanged();
}

void TMxOrvkviewvcl::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // A single border becomes a client edge with the 3D look and a plain line without it.
  if (borderStyle_ == bsSingle) {
    if (Ctl3D())
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    else
      Params.Style |= WS_BORDER;
  }
  // A resize does not invalidate the whole window: the view repaints what it must.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TMxOrvkviewvcl::SetDpiX(Integer Value) {
  if (Value != 0) dpiX_ = Value;
}

void TMxOrvkviewvcl::SetDpiY(Integer Value) {
  if (Value != 0) dpiY_ = Value;
}

void TMxOrvkviewvcl::SetDpi(Integer X, Integer Y) {
  SetDpiX(X);
  SetDpiY(Y);
}

IMxOrvkViewLink::TObserverRegistration* TMxOrvkviewvcl::AddBitmapObserver(TBitmapObserver Observer) {
  observers_.push_back(std::make_unique<TObserverRegistration>(std::move(Observer)));
  return observers_.back().get();
}

void TMxOrvkviewvcl::RemoveBitmapObserver(TObserverRegistration* Handle) {
  auto it = std::find_if(observers_.begin(), observers_.end(), [&](const auto& r) { return r.get() == Handle; });
  if (Handle && it != observers_.end()) observers_.erase(it);
}

void TMxOrvkviewvcl::NotifyBitmapObservers() {
  const std::size_t count = observers_.size();
  // Observers added during the loop are not reached, and the size is rechecked because a callback
  // may remove entries.
  for (std::size_t i = 0; i < count && i < observers_.size(); ++i) {
    if (!observers_[i]) continue;
    // A copy: the observer may unregister from inside the call.
    TBitmapObserver callback = observers_[i]->Callback;
    if (callback) callback(this, false);
  }
}

void TMxOrvkviewvcl::CreateWnd() {
  TCustomControl::CreateWnd();
  postWindow_ = Handle();
}

void TMxOrvkviewvcl::DestroyWnd() {
  postWindow_ = 0;
  TCustomControl::DestroyWnd();
}

bool TMxOrvkviewvcl::PostToWindow(Cardinal Msg, std::uintptr_t WParam, std::intptr_t LParam) {
  // A message to a window that went meanwhile is dropped by the window system.
  const HWND window = postWindow_;
  return window && PostMessage(window, Msg, WPARAM(WParam), LPARAM(LParam));
}

void TMxOrvkviewvcl::BeginImageWrite() { imageLock_.lock(); }

void TMxOrvkviewvcl::EndImageWrite() {
  imageLock_.unlock();
  // Posts only when a HoldImage call found the image busy during this write.
  if (refreshSkipped_.exchange(false)) PostToWindow(MXM_UPDATE, 1, 0);
}

std::unique_lock<std::recursive_mutex> TMxOrvkviewvcl::HoldImage() {
  // Marked before trying, so a writer that ends between the two still sees it and posts.
  refreshSkipped_ = true;
  std::unique_lock<std::recursive_mutex> hold(imageLock_, std::try_to_lock);
  if (hold.owns_lock()) refreshSkipped_ = false;
  return hold;
}
