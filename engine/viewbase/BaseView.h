// The abstract base of the engine's image views: a custom control that keeps the background
// colour, the border, a resolution pair and the bitmap observers, and declares the image
// access and refresh locking that the view control implements. The IO and processing
// components reach a view through it alone.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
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
  // Tells the observers that the view goes (TellObserversViewGoes), when nobody did yet.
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
  void BeginImageWrite() override;
  void EndImageWrite() override;
  // The canvas the transition player draws its frames on.
  TCanvas* GetCanvas() { return Canvas(); }
  // Paints what shows behind the image over the whole of Canvas; here the background colour.
  virtual void PaintBackgroundTo(TCanvas* Canvas);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  // Tells every observer, in registration order, that the view goes (Destroying = true), and
  // drops them. A view calls it first thing in its destructor: a component's worker thread
  // may still write its image, and must be done before anything of the view goes.
  void TellObserversViewGoes();
  // For the user-interface thread: the image, held against worker threads for as long as the
  // lock lives; a lock that owns nothing when a worker writes it now (the caller then leaves
  // the image alone, and MXM_UPDATE follows when the worker is done). The same thread may
  // hold it again.
  std::unique_lock<std::recursive_mutex> HoldImage();

 private:
  TBorderStyle borderStyle_ = bsSingle;
  std::vector<std::unique_ptr<TObserverRegistration>> observers_;
  // A component's worker thread reads the colour and passes the resolution of what it loaded.
  std::atomic<TColor> background_{clBtnFace};
  std::atomic<Integer> dpiX_{0};
  std::atomic<Integer> dpiY_{0};
  std::recursive_mutex imageLock_;
  std::atomic<bool> refreshSkipped_{false};
  // The window posts go to, readable from worker threads; 0 without a window.
  std::atomic<HWND> postWindow_{0};
};
