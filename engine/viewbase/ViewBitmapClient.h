// A component that works on one engine bitmap: a bitmap of its own, one the caller hands in, or
// the current image of an attached view, followed through the view's bitmap observers. The IO
// component and the processing component attach to views this way.
#pragma once

#include "engine/viewbase/ViewLink.h"
#include "platform/controls/Components.h"

class TBitmap;
class TMXORVBitmap;

class TViewBitmapClient : public TComponent {
 public:
  // Starts with an empty bitmap of its own.
  explicit TViewBitmapClient(TComponent* Owner);
  // Leaves the view's observers and frees an owned bitmap.
  ~TViewBitmapClient() override;

  TMXORVBitmap* Bitmap() const { return bitmap_; }
  bool OwnsBitmap() const { return ownsBitmap_; }
  IMxOrvkViewLink* AttachedMxOrvkCore() const { return view_; }
  // The view's engine bitmap becomes the target (or a bitmap of our own wrapping its platform
  // bitmap); null detaches and gives the component a new empty bitmap of its own.
  void SetAttachedMxOrvkCore(IMxOrvkViewLink* View);
  // Makes a caller's bitmap the target, not owned; the caller keeps it alive while it is used.
  void UseBitmap(TMXORVBitmap* Bitmap);
  // Null while a view is attached only leaves the view's observers.
  void SetAttachedBitmap(TMXORVBitmap* Bitmap);
  // The target's platform bitmap when it keeps its pixels there, else the wrapped one.
  virtual TBitmap* GetGraphic();

 protected:
  void Notification(TComponent* Component, TOperation Operation) override;
  // After the attached view's bitmaps changed and the target was read again.
  virtual void ViewBitmapsChanged() {}
  // The attached view is going, before the component forgets it: whatever still works on the
  // view's image must end now.
  virtual void ViewGoing() {}
  void DetachFromView();
  void MakeOwnBitmap();
  void FreeOwnedBitmap();

  TMXORVBitmap* bitmap_ = nullptr;
  bool ownsBitmap_ = false;
  // The view's platform bitmap that an own bitmap wraps, when the view has no engine bitmap.
  TBitmap* wrappedGraphic_ = nullptr;
  IMxOrvkViewLink* view_ = nullptr;

 private:
  void ReadViewBitmaps();
  void AttachedViewChanged(IMxOrvkViewLink* Sender, bool Destroying);
  // The view is going: its bitmaps go with it, so the component takes a fresh one of its own.
  void ForgetView();

  IMxOrvkViewLink::TObserverRegistration* observer_ = nullptr;
};
