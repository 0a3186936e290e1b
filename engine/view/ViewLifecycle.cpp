// Construction and destruction of the view control, its image operations and refresh locks.
#include "engine/base/Definitions.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/view/View.h"
#include "engine/view/ViewCursors.h"
#include "engine/view/ViewModule.h"
#include "engine/view/ZoomTables.h"
#include "platform/controls/Timers.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphic.h"

namespace {
// A 24-bit image kept in a platform bitmap, as the legacy mode keeps it.
std::unique_ptr<TMXORVBitmap> NewLegacyImage(Integer Width, Integer Height) {
  auto image = std::make_unique<TMXORVBitmap>();
  image->SetLocation(ieTBitmap);
  image->Allocate(Width, Height, ie24RGB);
  return image;
}
}  // namespace

TMxOrvkCoretampilvcl::TMxOrvkCoretampilvcl(TComponent* Owner)
    : TMxOrvkviewvcl(Owner), tables_(std::make_unique<TZoomTables>()) {
  // Paired with ResumeUpdate at the end, which calls Update once the count is back at zero.
  SuspendUpdate();
  // Layer 0 starts at the control's size, kept locked and without its box.
  layers_.push_back(std::make_unique<TMXORVLayer>(this, NewLegacyImage(Width(), Height())));
  layers_[0]->ShowBox = false;
  layers_[0]->Locked = true;
  imageWidth_ = cachedWidth_ = layers_[0]->Bitmap()->Width();
  imageHeight_ = cachedHeight_ = layers_[0]->Bitmap()->Height();
  hasOwner_ = Owner != nullptr;
  transition_ = std::make_unique<TMXORVTransitionEffects>(this);
  drawDib_ = CallDrawDibOpen();
  // The cursors are registered before SetCursor so that crViewCross already exists on the screen.
  RegisterViewCursors();
  if (hasOwner_) SetCursor(crViewCross);
  // Inside the constructor these calls go to this class's SetBounds, so while designing or loading
  // each one also reallocates and fills the image. Afterwards the control is 105 x 105.
  SetBounds(Left(), Top(), Width(), 105);
  SetBounds(Left(), Top(), 105, Height());
  SetDpi(DefaultDpiX, DefaultDpiY);
  // The timer has no owner, so the destructor resets it itself. Every 210 ms it calls
  // DrawSelection with true.
  selectionTimer_ = std::make_unique<TTimer>(nullptr);
  selectionTimer_->SetEnabled(false);
  selectionTimer_->SetInterval(210);
  selectionTimer_->OnTimer = [this](TObject* Sender) { DrawSelection(Sender, true); };
  // The back buffer exists only outside design time, and it starts at 10 x 10.
  if (!ComponentState().Contains(csDesigning)) {
    backBuffer_ = std::make_unique<TMXORVBitmap>();
    backBuffer_->SetLocation(ieTBitmap);
    ReallocBackBuffer(10, 10);
  }
  vParams_ = std::make_unique<TMXORVScrollBarParams>();
  hParams_ = std::make_unique<TMXORVScrollBarParams>();
  wheelParams_ = std::make_unique<TMXORVMouseWheelParams>();
  // The selection takes these flags from the options as they are at construction.
  selection_.Animated = selectionOptions_.Contains(iesoAnimated);
  selection_.Sizeable = selectionOptions_.Contains(iesoSizeable);
  mask_ = std::make_unique<TMXORVMask>();
  mask_->Allocate(imageWidth_, imageHeight_, 1);
  wallPaper_ = std::make_unique<TPicture>();
  ResumeUpdate();
}

TMxOrvkCoretampilvcl::~TMxOrvkCoretampilvcl() {
  // First of all, so that components' worker threads are done with the layers before they go.
  TellObserversViewGoes();
  // Nothing is laid out from here on; what the view owns goes while the view is whole.
  Destroying();
  // Before the owned components go: the player's timer is one of them.
  transition_.reset();
  // The navigator shows this view's image: it gets one of its own before the image goes.
  LinkNavigatorView(nullptr);
  // The owned components, including the IO and processing components, go here, before the timer
  // and the DrawDib handle.
  DestroyComponents();
  selectionTimer_.reset();
  if (drawDib_) CallDrawDibClose(drawDib_);
}

// Every image accessor works on the current layer's bitmap.
TMXORVBitmap* TMxOrvkCoretampilvcl::GetEngineBitmap() { return CurrentLayer()->Bitmap(); }

TBitmap* TMxOrvkCoretampilvcl::GetTBitmap() {
  TMXORVBitmap* image = GetEngineBitmap();
  // This is null unless the view is in legacy mode and the image lives in a platform bitmap.
  return legacyBitmap_ && image->Location() == ieTBitmap ? image->GetVclBitmap() : nullptr;
}

TMXORVBitmap* TMxOrvkCoretampilvcl::GetAlphaBitmap() { return GetEngineBitmap()->GetAlphaChannel(); }
bool TMxOrvkCoretampilvcl::HasAlpha() { return GetEngineBitmap()->HasAlphaChannel(); }
void TMxOrvkCoretampilvcl::DiscardAlpha(bool Merge) { GetEngineBitmap()->RemoveAlphaChannel(Merge, Background()); }

Integer TMxOrvkCoretampilvcl::UnlockRefresh() {
  // The count never drops below zero; Update runs on every call that leaves it at zero, including
  // a call made when it was already zero.
  if (lockCount_ > 0) --lockCount_;
  if (lockCount_ == 0) Update();
  return lockCount_;
}

Integer TMxOrvkCoretampilvcl::UnlockRefreshQuiet() {
  // Same count as UnlockRefresh, but it never redraws.
  if (lockCount_ > 0) --lockCount_;
  return lockCount_;
}

void TMxOrvkCoretampilvcl::ResumeUpdate() {
  // Extra calls at zero are ignored.
  if (suspendCount_ > 0 && --suspendCount_ == 0) Update();
}

void TMxOrvkCoretampilvcl::SetBackground(TColor Color) {
  TMxOrvkviewvcl::SetBackground(Color);
  // Only while designing does a new background repaint the image itself.
  if (ComponentState().Contains(csDesigning)) FillWithBackground();
  Update();
  DoImageChange();
}

void TMxOrvkCoretampilvcl::DoImageChange() {
  TMxOrvkviewvcl::DoImageChange();
  if (OnImageChange) OnImageChange(this);
}

void TMxOrvkCoretampilvcl::FillWithBackground() {
  TMXORVBitmap* image = GetEngineBitmap();
  image->Fill(double(Background()));
  // The alpha channel is dropped without merging, so the image ends up fully opaque in the
  // background colour.
  image->RemoveAlphaChannel(false, Background());
  Update();
}

void TMxOrvkCoretampilvcl::ClearImage() {
  CancelTransitionAndUpdate();
  TMXORVBitmap* image = GetEngineBitmap();
  // A 1 x 1 image is what IsEmpty reports as empty.
  image->SetWidth(1);
  image->SetHeight(1);
  FillWithBackground();
}

bool TMxOrvkCoretampilvcl::IsEmpty() {
  TMXORVBitmap* image = GetEngineBitmap();
  return image->Width() <= 1 && image->Height() <= 1;
}

bool TMxOrvkCoretampilvcl::HasParentWindow() { return Parent() != nullptr || ParentWindow() != 0; }

// Without a parent window the view reports 50 x 50.
Integer TMxOrvkCoretampilvcl::ViewWidth() { return HasParentWindow() ? ClientWidth() : 50; }
Integer TMxOrvkCoretampilvcl::ViewHeight() { return HasParentWindow() ? ClientHeight() : 50; }

void TMxOrvkCoretampilvcl::SetBounds(int Left, int Top, int Width, int Height) {
  TMxOrvkviewvcl::SetBounds(Left, Top, Width, Height);
  TComponentState state = ComponentState();
  // The image follows the control's size only while reading, loading or designing; at run time a
  // resize leaves it alone. The pixel format is kept, or set to 24-bit when there is none.
  if (state.Contains(csReading) || state.Contains(csLoading) || state.Contains(csDesigning)) {
    TMXORVBitmap* image = GetEngineBitmap();
    image->Allocate(this->Width(), this->Height(), image->PixelFormat() == ieNoFormat ? ie24RGB : image->PixelFormat());
    FillWithBackground();
  }
}

void TMxOrvkCoretampilvcl::Assign(const TPersistent* Source) {
  // A null source blanks the image, and a source of any other type is ignored.
  if (!Source) {
    FillWithBackground();
  } else if (auto* view = dynamic_cast<const TMxOrvkCoretampilvcl*>(Source)) {
    auto* other = const_cast<TMxOrvkCoretampilvcl*>(view);
    // Assigning a view to itself skips the bitmap copy but still sets background and DPI and
    // raises the change.
    if (other != this) GetEngineBitmap()->Assign(other->GetEngineBitmap());
    TMxOrvkviewvcl::SetBackground(other->Background());
    SetDpi(other->DpiX(), other->DpiY());
    Update();
    DoImageChange();
  } else if (auto* bitmap = dynamic_cast<const TBitmap*>(Source)) {
    TMXORVBitmap* image = GetEngineBitmap();
    image->CopyFromTBitmap(*const_cast<TBitmap*>(bitmap));
    // Formats other than 1-bit and 24-bit are converted to 24-bit RGB.
    if (image->PixelFormat() != ie1g && image->PixelFormat() != ie24RGB) image->SetPixelFormat(ie24RGB);
    Update();
    DoImageChange();
  }
}
