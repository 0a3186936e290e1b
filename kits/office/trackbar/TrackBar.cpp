// The slider's properties, position rules, messages and life. Geometry is in
// TrackBarGeometry.cpp, input in TrackBarInput.cpp, painting in
// TrackBarPaint.cpp and TrackBarThumb.cpp, the presets in TrackBarPresets.cpp.
#include "kits/office/trackbar/TrackBar.h"

#include "kits/office/trackbar/TrackBarDrawing.h"
#include "kits/office/trackbar/TrackHintWindow.h"
#include "platform/rtl/SysUtils.h"

namespace {
// Makes a picture whose every change invalidates the given control. The lambda keeps the raw
// control pointer, and each such picture is held in one of the control's own members, so it does
// not outlive the control.
std::unique_ptr<TGDIPPicture> RepaintingPicture(TControl* control) {
  auto picture = std::make_unique<TGDIPPicture>();
  picture->OnChange = [control](TObject*) { control->Invalidate(); };
  return picture;
}
}  // namespace

TCustomVorTrackBar::TCustomVorTrackBar(TComponent* owner) : TCustomControl(owner) {
  SetBounds(Left(), Top(), 150, 26);
  SetTabStop(true);
  // A double click arrives as a second single click.
  TControlStyle style = ControlStyle();
  style.Exclude(csDoubleClicks);
  SetControlStyle(style);
  SetColor(clNone);
  SetDoubleBuffered(true);
  // This one handler is shared by the parts whose changes need only a redraw. The tick part gets
  // its own handler below, because its font sets tickTextBand_ and must be measured again before
  // the repaint.
  const TNotifyEvent repaint = [this](TObject*) { Invalidate(); };
  backGround_ = RepaintingPicture(this);
  backGroundDisabled_ = RepaintingPicture(this);
  thumb_ = std::make_unique<TTrackBarThumb>();
  thumb_->SetTrackBar(this);
  thumb_->OnChange = repaint;
  slider_ = std::make_unique<TTrackBarSlider>();
  slider_->SetTrackBar(this);
  slider_->OnChange = repaint;
  tickMark_ = std::make_unique<TTrackBarTick>();
  tickMark_->OnChange = [this](TObject*) {
    UpdateTickTextHeight();
    Invalidate();
  };
  // frameWidth_ starts at 0, so this call passes the equality check and stores 1.
  SetFrameWidth(1);
  rateInActive_ = RepaintingPicture(this);
  rateActive_ = RepaintingPicture(this);
  buttons_ = std::make_unique<TTrackBarButtons>();
  buttons_->SetTrackBar(this);
  buttons_->OnChange = repaint;
  trackLabel_ = std::make_unique<TTrackBarLabel>();
  trackLabel_->OnChange = repaint;
  // The window is made with the slider as its owner and is kept as a raw pointer. No member
  // destructor releases it; DestroyComponents in the destructor does.
  hintWindow_ = new TTrackHintWindow(this);
}

// DestroyComponents runs in the destructor body, before the unique_ptr members (parts and
// pictures) are destroyed, so they still exist while owned components go.
TCustomVorTrackBar::~TCustomVorTrackBar() {
  // The repeat timer and the hint window call back into the slider: they go while it is whole.
  DestroyComponents();
}

void TCustomVorTrackBar::SetFrameWidth(int value) {
  if (frameWidth_ == value) return;
  frameWidth_ = value;
  Invalidate();
}

// A new list replaces the old one's free notification with its own. Passing nullptr just drops the
// current list.
void TCustomVorTrackBar::SetTickImages(TCustomImageList* value) {
  if (tickImages_ == value) return;
  if (tickImages_) tickImages_->RemoveFreeNotification(this);
  tickImages_ = value;
  if (value) value->FreeNotification(this);
  Invalidate();
}

void TCustomVorTrackBar::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  // Only the pointer is cleared here; there is no repaint until the next one.
  if (operation == opRemove && component == tickImages_) tickImages_ = nullptr;
}

bool TCustomVorTrackBar::RatingMode() const {
  return HoldsImage(rateActive_.get()) && HoldsImage(rateInActive_.get());
}

// --- Range and position -----------------------------------------------------

void TCustomVorTrackBar::SetMax(int value) {
  // Lowering Max below Position moves the position through SetPosition, which raises OnChange. For
  // example, at 0 .. 10 with position 7, SetMax(5) gives position 5. Min is not touched.
  if (max_ == value) return;
  max_ = value;
  if (max_ < position_) SetPosition(max_);
  Invalidate();
}

// With Min raised above Max, SetPosition clamps to Max, because its Max check runs last. For
// example, at 0 .. 10 with position 3, SetMin(20) leaves position 10.
void TCustomVorTrackBar::SetMin(int value) {
  if (min_ == value) return;
  min_ = value;
  if (position_ < min_) SetPosition(min_);
  Invalidate();
}

void TCustomVorTrackBar::SetOrientation(TTrackBarOrientation value) {
  if (orientation_ == value) return;
  orientation_ = value;
  const TComponentState state = ComponentState();
  // Swapping turns 150 x 26 into 26 x 150. It is skipped while loading or updating, so streamed
  // bounds stay as stored.
  if (!state.Contains(csLoading) && !state.Contains(csUpdating)) SetBounds(Left(), Top(), Height(), Width());
  RecreateWnd();
}

void TCustomVorTrackBar::SetPosition(int value) {
  // The request, not the clamped value, is compared: a request beyond the end
  // the thumb sits at still raises OnChange below.
  if (value == position_) return;
  if (value < min_) value = min_;
  if (value > max_) value = max_;
  // The thumb rectangle is read before and after the store, so both the spot the thumb leaves and
  // the spot it reaches get repainted.
  const TRect oldThumb = GetThumbRect();
  const int old = position_;
  position_ = value;
  const TRect newThumb = GetThumbRect();
  // At design time the whole control repaints and the return skips DoChange, so OnChange is not
  // raised.
  if (ComponentState().Contains(csDesigning)) {
    Invalidate();
    return;
  }
  if (RatingMode()) {
    RepaintRatingItems(old, value);
  } else {
    for (TRect r : {oldThumb, newThumb}) {
      // The repainted area reaches one pixel beyond each thumb rectangle.
      InflateRect(r, 1, 1);
      InvalidateRect(&r);
    }
    // The bar is repainted only when it shows a completed part, because that part's length follows
    // the position.
    if (slider_->ColorCompleted() != clNone || !slider_->PictureCompleted()->Empty()) {
      const TRect s = GetSliderRect();
      InvalidateRect(&s);
    }
    if (tickMark_->ShowImageAtThumbOnly()) {
      const TRect track = GetTrackRect();
      for (const TRect& t : {newThumb, oldThumb}) {
        // A column across the track under each thumb span lets the tick image leave the old spot
        // and appear at the new one.
        const TRect column = orientation_ == trHorizontal ? Rect(t.Left, track.Top, t.Right, track.Bottom)
                                                          : Rect(track.Left, t.Top, track.Right, t.Bottom);
        InvalidateRect(&column);
      }
    }
    InvalidateTrackLabel();
  }
  DoChange();
}

void TCustomVorTrackBar::InvalidateTrackLabel() {
  if (!trackLabel_->Visible()) return;
  TRect r = GetTrackLabelRect(true);
  if (orientation_ == trHorizontal) {
    // The new text's rectangle is widened by 5 px on each side.
    InflateRect(r, 5, 0);
  } else {
    // The text runs upwards: its rectangle's Top lies below its Bottom.
    r = Rect(r.Left, r.Bottom - 10, r.Right, r.Top + 10);
  }
  InvalidateRect(&r);
}

void TCustomVorTrackBar::DoChange() {
  if (OnChange) OnChange(this);
}

std::string TCustomVorTrackBar::FormatTrackLabel() { return Format(trackLabel_->Format(), position_); }

void TCustomVorTrackBar::UpdateTickTextHeight() {
  // The band is the height of "gh" in the tick font plus a gap above and below. For example, 13 px
  // of text gives 17.
  tickTextBand_ = MeasureTextExtent(Canvas(), tickMark_->Font(), "gh").cy + 2 * kTickTextGap;
}

// After streaming, the text band is measured again for the streamed font, and the button and thumb
// parts take their pictures' sizes.
void TCustomVorTrackBar::Loaded() {
  TCustomControl::Loaded();
  UpdateTickTextHeight();
  buttons_->AdoptPictureSize();
  thumb_->AdoptPictureSize();
}

// --- Messages ---------------------------------------------------------------

void TCustomVorTrackBar::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_GETDLGCODE:
      TCustomControl::Dispatch(message);
      // The result is set after the base has handled the message and replaces its flags, so arrow
      // keys reach KeyDown.
      message.Result = DLGC_WANTARROWS;
      return;
    case WM_ERASEBKGND:
      // A transparent slider paints its parent under itself: erasing first would be wasted.
      if (transparent_) {
        // Returning 1 reports the background as erased, and the base handler is not called.
        message.Result = 1;
        return;
      }
      break;
    case CM_ENABLEDCHANGED:
      TCustomControl::Dispatch(message);
      Invalidate();
      return;
    // Only CMMouseLeave handles this message; the base dispatcher is not called.
    case CM_MOUSELEAVE: CMMouseLeave(message); return;
    case WM_MOUSEWHEEL:
      TCustomControl::Dispatch(message);
      // The base handles the message first, then WheelStep gets the signed wheel delta.
      WheelStep(GET_WHEEL_DELTA_WPARAM(message.WParam));
      return;
    default: break;
  }
  TCustomControl::Dispatch(message);
}

void TCustomVorTrackBar::DoEnter() {
  // Gaining or losing focus repaints the whole control.
  TCustomControl::DoEnter();
  Invalidate();
}

void TCustomVorTrackBar::DoExit() {
  TCustomControl::DoExit();
  Invalidate();
}
