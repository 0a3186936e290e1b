// The abstract base of the engine's image views: a custom control that keeps the background
// colour, the border, a resolution pair and the bitmap observers, and declares the image
// access and refresh locking that the view control implements. The IO and processing
// components reach a view through it alone.
#pragma once

#include <memory>
#include <vector>

#include "engine/viewbase/ViewLink.h"
#include "platform/controls/CustomControl.h"

class IMxOrvkViewLink::TObserverRegistration {
 public:
  explicit TObserverRegistration(TBitmapObserver Callback) : Callback(std::move(Callback)) {}
  TBitmapObserver Callback;
};

class TMxOrvkviewvcl : public TCustomControl, public IMxOrvkViewLink {
 public:
  explicit TMxOrvkviewvcl(TComponent* Owner);
  // Tells every observer, in registration order, that the view goes (Destroying = true).
  ~TMxOrvkviewvcl() override;

  TColor Background() override { return background_; }
  void SetBackground(TColor Color) override;
  TBorderStyle BorderStyle() const { return borderStyle_; }
  // A change recreates the window.
  void SetBorderStyle(TBorderStyle Style);
  bool GetCtl3D() const { return Ctl3D(); }
  void SetCtl3D(bool Value);
  Integer DpiX() const { return dpiX_; }
  Integer DpiY() const { return dpiY_; }
  Integer GetDpiX() override { return dpiX_; }
  Integer GetDpiY() override { return dpiY_; }

  TBitmap* GetTBitmap() override { return nullptr; }
  TMXORVBitmap* GetEngineBitmap() override { return nullptr; }
  virtual TMXORVBitmap* GetAlphaBitmap() = 0;
  virtual bool HasAlpha() = 0;
  virtual void DiscardAlpha(bool Blend) = 0;
  virtual void LockRefresh() = 0;
  // Both return the lock counter after the call.
  virtual Integer UnlockRefresh() = 0;
  virtual Integer UnlockRefreshQuiet() = 0;
  // 0 leaves the stored value.
  void SetDpiX(Integer Value) override;
  void SetDpiY(Integer Value) override;
  void SetDpi(Integer X, Integer Y) override;
  void DoImageChange() override {}
  // Calls every registered observer with Destroying = false.
  virtual void NotifyBitmapObservers();

  TComponent* ViewComponent() override { return this; }
  TObserverRegistration* AddBitmapObserver(TBitmapObserver Observer) override;
  // An unknown or null registration is ignored.
  void RemoveBitmapObserver(TObserverRegistration* Handle) override;
  Integer BitmapObserverCount() const { return Integer(observers_.size()); }
  bool PostToWindow(Cardinal Msg, std::uintptr_t WParam, std::intptr_t LParam) override;
  // The canvas the transition player draws its frames on.
  TCanvas* GetCanvas() { return Canvas(); }
  // Paints what shows behind the image over the whole of Canvas; here the background colour.
  virtual void PaintBackgroundTo(TCanvas* Canvas);

 protected:
  void CreateParams(TCreateParams& Params) override;

 private:
  TBorderStyle borderStyle_ = bsSingle;
  std::vector<std::unique_ptr<TObserverRegistration>> observers_;
  TColor background_ = clBtnFace;
  Integer dpiX_ = 0;
  Integer dpiY_ = 0;
};
