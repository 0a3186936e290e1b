// A stand-in for a view, for the IO component's tests.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/viewbase/ViewLink.h"
#include "platform/controls/Components.h"
#include "platform/graphics/Bitmap.h"

// What a view would be: a component with an engine bitmap, a resolution, a background and a
// list of bitmap observers; messages posted from worker threads are recorded.
class TFakeView : public TComponent, public IMxOrvkViewLink {
 public:
  // Heap instances of this empty type serve as observer handles. They are cast to
  // TObserverRegistration* on the way out, so every delete casts back to Registration* first.
  class Registration {};
  explicit TFakeView(bool WithWindow = false) : TComponent(nullptr), window_(WithWindow) {}
  // Each remaining observer is taken off the list before it is called with true. An observer that
  // calls RemoveBitmapObserver from that callback finds no entry, so its handle is deleted only
  // once, after the call.
  ~TFakeView() override {
    while (!observers_.empty()) {
      auto [handle, observer] = std::move(observers_.front());
      observers_.erase(observers_.begin());
      observer(this, true);
      delete reinterpret_cast<Registration*>(handle);
    }
  }

  TComponent* ViewComponent() override { return this; }
  // Each call makes a new handle, even for the same observer, and observers keep the order in
  // which they were added.
  TObserverRegistration* AddBitmapObserver(TBitmapObserver Observer) override {
    auto* handle = reinterpret_cast<TObserverRegistration*>(new Registration);
    observers_.push_back({handle, std::move(Observer)});
    return handle;
  }
  // A handle that is not in the list is ignored.
  void RemoveBitmapObserver(TObserverRegistration* Handle) override {
    for (auto it = observers_.begin(); it != observers_.end(); ++it) {
      if (it->first == Handle) {
        delete reinterpret_cast<Registration*>(it->first);
        observers_.erase(it);
        return;
      }
    }
  }
  void NotifyObservers() {
    for (auto& [handle, observer] : observers_) observer(this, false);
  }
  TBitmap* GetTBitmap() override { return platform_; }
  TMXORVBitmap* GetEngineBitmap() override { return engine_; }
  TColor Background() override { return background_; }
  Integer GetDpiX() override { return DpiX; }
  Integer GetDpiY() override { return DpiY; }
  void SetBackground(TColor Color) override { background_ = Color; }
  // A zero leaves the previous value in place, here and in SetDpiY.
  void SetDpiX(Integer Value) override {
    if (Value) DpiX = Value;
  }
  void SetDpiY(Integer Value) override {
    if (Value) DpiY = Value;
  }
  // OnSetDpi hears the values as they were passed, zeros included, before the setters drop any
  // zero.
  void SetDpi(Integer X, Integer Y) override {
    if (OnSetDpi) OnSetDpi(X, Y);
    SetDpiX(X);
    SetDpiY(Y);
  }
  void Update() override { ++Updates; }
  void DoImageChange() override { ++ImageChanges; }
  bool LoadLayersStream(TStream&) override { return false; }
  // Without a window nothing is recorded and the post reports failure. The lock guards Posted,
  // since posts can come from worker threads.
  bool PostToWindow(Cardinal Msg, std::uintptr_t, std::intptr_t) override {
    if (!window_) return false;
    std::lock_guard<std::mutex> hold(lock_);
    Posted.push_back(Msg);
    return true;
  }
  void BeginImageWrite() override { ++ImageWrites; }
  void EndImageWrite() override {}
  // Returns a copy taken under the lock, so the caller can read it while workers still post.
  std::vector<Cardinal> PostedMessages() {
    std::lock_guard<std::mutex> hold(lock_);
    return Posted;
  }
  Integer ObserverCount() const { return Integer(observers_.size()); }

  TMXORVBitmap* engine_ = nullptr;
  TBitmap* platform_ = nullptr;
  TColor background_ = 0x00808080;
  Integer DpiX = 0, DpiY = 0;
  // Hears what SetDpi passes (the record's setters go to SetDpiX and SetDpiY).
  std::function<void(Integer X, Integer Y)> OnSetDpi;
  int Updates = 0, ImageChanges = 0;
  // Atomic because image writes can begin on worker threads in the asynchronous tests.
  std::atomic<int> ImageWrites{0};
  std::vector<Cardinal> Posted;

 private:
  bool window_;
  std::mutex lock_;
  std::vector<std::pair<TObserverRegistration*, TBitmapObserver>> observers_;
};

