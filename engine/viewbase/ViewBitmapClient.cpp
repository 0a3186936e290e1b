/*
 * Keeps one target bitmap, either owned (made empty, deleted when replaced or destroyed) or
 * borrowed from a caller or an attached view. Attaching a view reads its bitmaps and registers a
 * bitmap observer and a free notification. The observer rereads the bitmaps when the view replaces
 * them. The destroying callback or the removal notification drops the view and falls back to a
 * fresh owned bitmap.
 */
#include "engine/viewbase/ViewBitmapClient.h"

#include "engine/bitmap/Bitmap.h"

TViewBitmapClient::TViewBitmapClient(TComponent* Owner) : TComponent(Owner) { MakeOwnBitmap(); }

TViewBitmapClient::~TViewBitmapClient() {
  DetachFromView();
  FreeOwnedBitmap();
}

void TViewBitmapClient::MakeOwnBitmap() {
  FreeOwnedBitmap();
  bitmap_ = new TMXORVBitmap;
  ownsBitmap_ = true;
}

void TViewBitmapClient::FreeOwnedBitmap() {
  // A borrowed bitmap is only dropped here, never deleted.
  if (ownsBitmap_) delete bitmap_;
  bitmap_ = nullptr;
  ownsBitmap_ = false;
}

void TViewBitmapClient::DetachFromView() {
  if (!view_) return;
  if (observer_) view_->RemoveBitmapObserver(observer_);
  observer_ = nullptr;
  // Undoes the FreeNotification taken when the view was attached.
  if (TComponent* component = view_->ViewComponent()) component->RemoveFreeNotification(this);
  view_ = nullptr;
}

void TViewBitmapClient::ReadViewBitmaps() {
  TBitmap* graphic = view_->GetTBitmap();
  // An engine bitmap is borrowed as the target. Without one, an owned bitmap (reused if already
  // owned) wraps the platform bitmap, which may be null.
  if (TMXORVBitmap* engine = view_->GetEngineBitmap()) {
    FreeOwnedBitmap();
    wrappedGraphic_ = nullptr;
    bitmap_ = engine;
    return;
  }
  if (!ownsBitmap_) MakeOwnBitmap();
  wrappedGraphic_ = graphic;
  if (graphic) bitmap_->EncapsulateTBitmap(graphic, false);
}

void TViewBitmapClient::SetAttachedMxOrvkCore(IMxOrvkViewLink* View) {
  // Attaching the same view again does nothing. Null always goes on, detaching and taking a new
  // owned bitmap.
  if (View && View == view_) return;
  DetachFromView();
  wrappedGraphic_ = nullptr;
  if (!View) {
    MakeOwnBitmap();
    return;
  }
  view_ = View;
  ReadViewBitmaps();
  if (TComponent* component = view_->ViewComponent()) component->FreeNotification(this);
  observer_ = view_->AddBitmapObserver(
      [this](IMxOrvkViewLink* Sender, bool Destroying) { AttachedViewChanged(Sender, Destroying); });
}

void TViewBitmapClient::ForgetView() {
  view_ = nullptr;
  observer_ = nullptr;
  wrappedGraphic_ = nullptr;
  MakeOwnBitmap();
}

void TViewBitmapClient::AttachedViewChanged(IMxOrvkViewLink* Sender, bool Destroying) {
  if (Sender != view_) return;
  if (Destroying) {
    // ViewGoing runs while view_ is still set, so overrides can still reach the view's image.
    ViewGoing();
    // The view drops the registration itself.
    if (TComponent* component = view_->ViewComponent()) component->RemoveFreeNotification(this);
    ForgetView();
    return;
  }
  ReadViewBitmaps();
  ViewBitmapsChanged();
}

void TViewBitmapClient::Notification(TComponent* Component, TOperation Operation) {
  TComponent::Notification(Component, Operation);
  if (Operation == opRemove && view_ && Component == view_->ViewComponent()) {
    // The view still exists here, so unlike the destroying callback the observer must be
    // unregistered.
    view_->RemoveBitmapObserver(observer_);
    ForgetView();
  }
}

void TViewBitmapClient::UseBitmap(TMXORVBitmap* Bitmap) {
  wrappedGraphic_ = nullptr;
  FreeOwnedBitmap();
  bitmap_ = Bitmap;
}

void TViewBitmapClient::SetAttachedBitmap(TMXORVBitmap* Bitmap) {
  // Keeps view_ and the current target, and only stops following bitmap replacements.
  if (!Bitmap && view_) {
    if (observer_) view_->RemoveBitmapObserver(observer_);
    observer_ = nullptr;
    return;
  }
  DetachFromView();
  UseBitmap(Bitmap);
}

TBitmap* TViewBitmapClient::GetGraphic() {
  if (bitmap_ && bitmap_->Location() == ieTBitmap) return bitmap_->GetVclBitmap();
  return wrappedGraphic_;
}
