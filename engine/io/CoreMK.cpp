// The IO component's frame: its target bitmap, the attachment to a view, its events and its
// worker threads.
#include "engine/io/CoreMK.h"

#include <thread>

#include "engine/bitmap/Bitmap.h"
#include "engine/io/IOThread.h"
#include "platform/avi/AviFile.h"
#include "engine/viewbase/LayerLink.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/GraphicsObjects.h"

TMxOrvkCoreMK::TMxOrvkCoreMK(TComponent* Owner) : TViewBitmapClient(Owner), previewFont_(std::make_unique<TFont>()) {
  params_ = std::make_unique<TIOParamsVals>(this);
}

TMxOrvkCoreMK::~TMxOrvkCoreMK() {
  WaitForIOThreads(false);
  DetachFromView();
  params_.reset();
}

void TMxOrvkCoreMK::SetPreviewFont(const TFont* Font) { previewFont_->Assign(Font); }

// ---- target and attachment ----

void TMxOrvkCoreMK::ViewBitmapsChanged() {
  params_->SetDpiX(view_->GetDpiX());
  params_->SetDpiY(view_->GetDpiY());
}

TColor TMxOrvkCoreMK::GetBackground() { return view_ ? view_->Background() : background_; }

void TMxOrvkCoreMK::SetBackground(TColor Color) {
  // An attached view keeps its own colour; what a file asked for stays in the parameter record.
  if (!view_) background_ = Color;
}

void TMxOrvkCoreMK::SetBWConversionMode(Byte Mode) {
  bwConversionMode_ = Mode;
  if (bitmap_) bitmap_->SetBWConversionMode(Mode);
}

bool TMxOrvkCoreMK::BitmapReady(TMXORVPixelFormats Formats) {
  if (!bitmap_) return false;
  if (wrappedGraphic_) bitmap_->EncapsulateTBitmap(wrappedGraphic_, false);
  if (Formats.Empty()) return true;
  const TMXORVPixelFormat format = bitmap_->PixelFormat();
  return format <= 15 && Formats.Contains(format);
}

void TMxOrvkCoreMK::ApplyDefaultDPI() {
  if (params_->DpiX < 2) params_->SetDpiX(DefaultDpiX);
  if (params_->DpiY < 2) params_->SetDpiY(DefaultDpiY);
}

void TMxOrvkCoreMK::Update() {
  if (wrappedGraphic_ && bitmap_) bitmap_->RemoveAlphaChannel(false, 0);
  if (view_) {
    if (!InIOThread()) {
      view_->Update();
      view_->DoImageChange();
    } else {
      // The view's handler refreshes it and tells of the changed image on its own thread.
      view_->PostToWindow(MXM_UPDATE, 0, 0);
    }
  } else if (wrappedGraphic_) {
    wrappedGraphic_->SetModified(true);
  }
}

// ---- events ----

void TMxOrvkCoreMK::DoProgress(TObject* Sender, Integer Percent) {
  if (!OnProgress) return;
  if (view_ && InIOThread() && view_->PostToWindow(MXM_PROGRESS, std::uintptr_t(Percent), 0)) return;
  OnProgress(Sender, Percent);
}

void TMxOrvkCoreMK::DoFinishWork() {
  DoProgress(this, 100);
  if (!OnFinishWork) return;
  if (view_ && InIOThread() && view_->PostToWindow(MXM_FINISHWORK, 0, 0)) return;
  OnFinishWork(this);
}

TMXORVProgressRec TMxOrvkCoreMK::NewProgressRec() {
  TMXORVProgressRec rec;
  // Parameter-only reads report no progress.
  if (!paramsOnly_) rec.OnProgress = [this](TObject* Sender, Integer Percent) { DoProgress(Sender, Percent); };
  rec.Sender = this;
  rec.Aborting = &aborting_;
  return rec;
}

// ---- worker threads ----

bool TMxOrvkCoreMK::StartAsync(std::function<void()> Call) {
  // A PSD document's layers go into the view's layer list, which only the view's own thread
  // may change: such loads stay on the caller's thread.
  const bool layersStay = params_->PsdLoadLayers && dynamic_cast<IMxOrvkLayerLink*>(view_);
  if (!asyncMode_ || ownsBitmap_ || paramsOnly_ || layersStay || InIOThread()) {
    // It runs here, then, after the workers that may be writing what it uses.
    WaitForIOThreads(false);
    return false;
  }
  TMXORVIOThread::Start(*this, std::move(Call));
  return true;
}

bool TMxOrvkCoreMK::InIOThread() {
  const std::thread::id me = std::this_thread::get_id();
  std::lock_guard<std::mutex> hold(threadLock_);
  for (const TMXORVIOThread* thread : threads_)
    if (thread->ThreadId() == me) return true;
  return false;
}

void TMxOrvkCoreMK::WaitForIOThreads(bool AbortFirst) {
  const std::thread::id me = std::this_thread::get_id();
  std::unique_lock<std::mutex> hold(threadLock_);
  if (AbortFirst) {
    aborting_ = 1;
    for (TMXORVIOThread* thread : threads_) thread->Cancel();
  }
  for (const TMXORVIOThread* thread : threads_)
    if (thread->ThreadId() == me) return;
  threadsChanged_.wait(hold, [this] { return threads_.empty(); });
}

void TMxOrvkCoreMK::ViewGoing() { WaitForIOThreads(true); }
