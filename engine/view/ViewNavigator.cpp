// The navigator link: a second view that shows this view's image whole, with a rectangle over
// the part this view shows; moving the rectangle scrolls this view.
#include "engine/view/View.h"
#include "platform/rtl/Arith.h"

namespace {
// Sets a flag for the life of the scope, so that the two views' changes do not echo back.
class TReentryGuard {
 public:
  explicit TReentryGuard(bool& Flag) : flag_(Flag) { flag_ = true; }
  ~TReentryGuard() { flag_ = false; }
  TReentryGuard(const TReentryGuard&) = delete;
  TReentryGuard& operator=(const TReentryGuard&) = delete;

 private:
  bool& flag_;
};
}  // namespace

bool TMxOrvkCoretampilvcl::NavigatorUsable() const {
  // A navigator on its way out hears nothing more: parts of it may be gone already.
  return navigator_ && !navigator_->ComponentState().Contains(csDestroying);
}

void TMxOrvkCoretampilvcl::LinkNavigatorView(TMxOrvkCoretampilvcl* Navigator) {
  if (navigator_) {
    RemoveFreeNotification(navigator_);
    if (NavigatorUsable()) {
      navigator_->OnSelectionChanging = nullptr;
      navigator_->SetExternalBitmap(nullptr);
    }
  }
  navigator_ = Navigator;
  if (!navigator_) return;
  navigator_->SetAutoFit(true);
  navigator_->SetMouseInteract(TMXORVMouseInteract{miSelect});
  navigator_->SetSelectionBase(iesbBitmap);
  navigator_->SetSelectionOptions(TMXORVSelectionOptions{iesoMoveable, iesoCanScroll});
  navigator_->SetExternalBitmap(GetEngineBitmap());
  navigator_->OnSelectionChanging = [this](TObject*) { NavigatorSelectionChanging(); };
  FreeNotification(navigator_);
  SyncNavigator();
}

void TMxOrvkCoretampilvcl::UpdateNavigator() {
  if (!NavigatorUsable()) return;
  // Layers come and go: the navigator never keeps a bitmap this view has let go of.
  if (navigator_->GetEngineBitmap() != GetEngineBitmap()) navigator_->SetExternalBitmap(GetEngineBitmap());
  navigator_->Update();
  SyncNavigator();
}

void TMxOrvkCoretampilvcl::SyncNavigator() {
  if (!NavigatorUsable() || navigatorSyncing_) return;
  TReentryGuard guard(navigatorSyncing_);
  Paint();
  const Integer a = ClientToBitmapX(offX_), b = ClientToBitmapY(offY_);
  const Integer c = ClientToBitmapX(offX_ + dispW_), d = ClientToBitmapY(offY_ + dispH_);
  navigator_->SetSelectionFixedSize(c - a, d - b);
  navigator_->SetSelectionAspectRatio(0);
  navigator_->SetSelectionRect(a, b, c, d, false);
}

void TMxOrvkCoretampilvcl::NavigatorSelectionChanging() {
  if (!NavigatorUsable() || navigatorSyncing_) return;
  TReentryGuard guard(navigatorSyncing_);
  SetViewOrigin(Integer(Round(navigator_->SelectionLeft() * zoomX_ / 100)),
                Integer(Round(navigator_->SelectionTop() * zoomY_ / 100)));
}
