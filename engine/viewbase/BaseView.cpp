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
  for (std::size_t i = 0; i < count && i < observers_.size(); ++i) {
    if (!observers_[i]) continue;
    // A copy: the observer may unregister from inside the call.
    TBitmapObserver callback = observers_[i]->Callback;
    if (callback) callback(this, false);
  }
}

bool TMxOrvkviewvcl::PostToWindow(Cardinal Msg, std::uintptr_t WParam, std::intptr_t LParam) {
  if (!HandleAllocated()) return false;
  return PostMessage(Handle(), Msg, WPARAM(WParam), LPARAM(LParam));
}
