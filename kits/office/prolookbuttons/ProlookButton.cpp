// The shared control's properties, messages, mouse and keys. Painting is in
// ProlookButtonPaint.cpp.
#include "kits/office/prolookbuttons/ProlookButton.h"

#include "kits/office/base/VersionText.h"
#include "platform/controls/Shell.h"
#include "platform/controls/WinApi.h"
#include "platform/rtl/ScopedFlag.h"

// StoreAndInvalidate compares with operator==, so a setter given the value it already holds
// neither stores nor repaints.
TProlookButtonControl::TProlookButtonControl(TComponent* owner) : TCustomControl(owner) {}

TProlookButtonControl::~TProlookButtonControl() = default;

std::string TProlookButtonControl::Version() const { return VersionText(PackedVersion()); }

template <class T>
void TProlookButtonControl::StoreAndInvalidate(T& field, T value) {
  if (field == value) return;
  field = value;
  Invalidate();
}

void TProlookButtonControl::SetAlignment(TLeftRight value) { StoreAndInvalidate(alignment_, value); }
void TProlookButtonControl::SetButtonVertAlign(TTextLayout value) { StoreAndInvalidate(buttonVertAlign_, value); }
void TProlookButtonControl::SetEllipsis(bool value) { StoreAndInvalidate(ellipsis_, value); }
void TProlookButtonControl::SetURLColor(TColor value) { StoreAndInvalidate(urlColor_, value); }
void TProlookButtonControl::SetShadowColor(TColor value) { StoreAndInvalidate(shadowColor_, value); }
void TProlookButtonControl::SetShadowOffset(int value) { StoreAndInvalidate(shadowOffset_, value); }

// The free notification moves from the old list to the new one, so Notification can clear images_
// when the list is destroyed. nullptr is allowed, and the control repaints even when the same list
// is set again.
void TProlookButtonControl::SetImages(TCustomImageList* value) {
  if (images_) images_->RemoveFreeNotification(this);
  images_ = value;
  if (images_) images_->FreeNotification(this);
  Invalidate();
}

void TProlookButtonControl::SetMxVorPictureContainer(TMxVorPictureContainer* value) {
  if (pictureContainer_) pictureContainer_->RemoveFreeNotification(this);
  pictureContainer_ = value;
  if (pictureContainer_) pictureContainer_->FreeNotification(this);
  Invalidate();
}

// Only a removal clears a pointer, and only the pointer that names the removed component; the base
// handler runs first.
void TProlookButtonControl::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == images_) images_ = nullptr;
  if (component == pictureContainer_) pictureContainer_ = nullptr;
}

// The cursor as loaded is kept, so MouseMove can put it back after the hand cursor shown over a
// link.
void TProlookButtonControl::Loaded() {
  TCustomControl::Loaded();
  savedCursor_ = Cursor();
}

void TProlookButtonControl::SetBounds(int left, int top, int width, int height) {
  TCustomControl::SetBounds(left, top, width, height);
  Repaint();
}

// taCenter is neither of these, so it places the glyph at the left, like taLeftJustify.
bool TProlookButtonControl::GlyphAtRight() const {
  return alignment_ == taRightJustify || UseRightToLeftAlignment();
}

// Example: width 16, a client rectangle 0..135 wide and the glyph at the right give the strip
// 119..135.
void TProlookButtonControl::InvalidateGlyphStrip(int width) {
  if (!HandleAllocated() || !Parent()) return;
  TRect r = ClientRect();
  if (GlyphAtRight()) {
    r.Left = r.Right - width;
  } else {
    r.Right = r.Left + width;
  }
  InvalidateRect(&r);
}

// Edges count as inside, so a release exactly at x == Width still counts as inside the control.
bool TProlookButtonControl::InsideIncludingEdges(int x, int y) const {
  return x >= 0 && x <= Width() && y >= 0 && y <= Height();
}

void TProlookButtonControl::TakeFocus() {
  if (CanFocus() && !ComponentState().Contains(csDesigning)) SetFocus();
}

void TProlookButtonControl::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_ERASEBKGND:
      // Paint draws the background.
      message.Result = 1;
      return;
    case CM_TEXTCHANGED:
      // Pictures cached for the old caption are dropped before the repaint; the message then goes
      // on to the base handler.
      pictureCache_.ClearAll();
      Invalidate();
      break;
    case CM_ENABLEDCHANGED:
      TCustomControl::Dispatch(message);
      Invalidate();
      return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      // Only messages with LParam 0 change hot_. The glyph is redrawn at once on the control's
      // canvas rather than waiting for a full paint.
      if (message.LParam == 0) {
        hot_ = message.Msg == CM_MOUSEENTER;
        DrawGlyph(Canvas());
      }
      break;
    default: break;
  }
  TCustomControl::Dispatch(message);
}

// --- Mouse ------------------------------------------------------------------

void TProlookButtonControl::OpenAnchor(const std::string& anchor) {
  if (anchor.find("://") != std::string::npos || anchor.find("mailto:") != std::string::npos) {
    ShellExecute(0, "open", anchor, "", "", SW_SHOWNORMAL);
  } else if (OnAnchorClick) {
    OnAnchorClick(this, anchor);
  }
}

// Only the left button presses: another button's press and release would
// otherwise toggle the box (and a right click opens the popup menu).
void TProlookButtonControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button != mbLeft) {
    TCustomControl::MouseDown(button, shift, x, y);
    return;
  }
  std::string anchor;
  // An unfocused control only takes the focus and does no hit test, so the first press on a link
  // presses the box rather than following the link.
  if (focused_) {
    anchor = RenderCaption(x, y);
    if (!anchor.empty()) OpenAnchor(anchor);
  } else {
    TakeFocus();
  }
  // A press on a link is the link's: the release neither toggles nor clicks.
  if (anchor.empty()) {
    pressedInside_ = true;
    TCustomControl::MouseDown(button, shift, x, y);
    SetMouseCapture(true);
    SetDown(true);
  }
  InvalidateGlyphStrip(16);
}

void TProlookButtonControl::MouseMove(TShiftState shift, int x, int y) {
  // While the mouse is captured, dragging out of the control raises the glyph and dragging back in
  // presses it again.
  if (MouseCapture()) SetDown(InsideIncludingEdges(x, y));
  if (focused_) {
    const std::string anchor = RenderCaption(x, y);
    // OnAnchorEnter fires when the cursor is still crDefault or the pointer has moved to a
    // different anchor. OnAnchorExit fires once, as the hand cursor is swapped back to the saved
    // cursor.
    if (!anchor.empty() && (Cursor() == crDefault || anchor != lastAnchor_)) {
      lastAnchor_ = anchor;
      SetCursor(crHandPoint);
      if (OnAnchorEnter) OnAnchorEnter(this, anchor);
    } else if (anchor.empty() && Cursor() == crHandPoint) {
      SetCursor(savedCursor_);
      if (OnAnchorExit) OnAnchorExit(this, "");
    }
  }
  TCustomControl::MouseMove(shift, x, y);
}

// --- Keys and focus ---------------------------------------------------------

void TProlookButtonControl::KeyDown(std::uint16_t& key, TShiftState shift) {
  if (key == VK_RETURN && returnIsTab_) {
    // The key becomes Tab for the base handler, and a real Tab keydown is posted, so the focus
    // moves after this message is done.
    key = VK_TAB;
    PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
  }
  // Space only presses the glyph here; the release and its action belong to the subclass's KeyUp.
  if (key == VK_SPACE) SetDown(true);
  TCustomControl::KeyDown(key, shift);
}

void TProlookButtonControl::DoEnter() {
  TCustomControl::DoEnter();
  focused_ = true;
  FocusTaken();
  Repaint();
}

void TProlookButtonControl::DoExit() {
  TCustomControl::DoExit();
  focused_ = false;
  // While this flag is held, the repaint also paints the parent under the control, even for group
  // items that turned it off. That clears the dotted focus frame; the flag's own value comes back
  // afterwards.
  TScopedFlag forced(paintParentBackground_);
  Repaint();
}
