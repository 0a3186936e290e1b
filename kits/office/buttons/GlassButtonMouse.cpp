// The glass button's mouse handling: press, tracking moves, release (which
// toggles group and check buttons before the click is raised), and hover with
// its 1 ms poll.
#include "kits/office/buttons/GlassButton.h"

#include "platform/controls/WinApi.h"

void TMxVorCustomGelasButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != mbLeft || !Enabled()) return;
  pressed_ = true;
  if (!down_) {
    state_ = 2;
    Invalidate();
  }
  if (style_ == tasCheck) {
    state_ = 2;
    Repaint();
  }
  if (TabStop() && CanFocus()) SetFocus();
  tracking_ = true;
}

void TMxVorCustomGelasButton::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  if (tracking_) {
    std::uint8_t wanted = down_ ? 4 : PtInRect(ClientRect(), Point(x, y)) ? 2 : 0;
    if (style_ == tasCheck && down_) wanted = 2;
    if (wanted != state_) {
      state_ = wanted;
      Invalidate();
    }
  } else if (!hot_) {
    UpdateHotState();
  }
}

// Runs before the platform's release handling, which then raises OnClick
// (press and release inside) and OnMouseUp.
void TMxVorCustomGelasButton::LeftButtonUp(TMessage& message) {
  pressed_ = false;
  Invalidate();
  if (tracking_) {
    tracking_ = false;
    const int x = GET_X_LPARAM(message.LParam), y = GET_Y_LPARAM(message.LParam);
    const bool inside = x >= 0 && x < ClientWidth() && y >= 0 && y < ClientHeight();
    if (groupIndex_ != 0) {
      if (inside) {
        SetDown(!down_);
        if (down_) Repaint();
      } else {
        if (down_) state_ = 4;
        Repaint();
      }
    } else {
      state_ = 0;
      hot_ = false;
      if (style_ == tasCheck) {
        SetDown(!down_);
        state_ = 0;
      }
      if (inside && state_ != 2 && state_ != 4) Invalidate();
    }
    UpdateHotState();
  }
  TCustomControl::Dispatch(message);
  Invalidate();
}

void TMxVorCustomGelasButton::UpdateHotState() {
  if (!Enabled()) return;
  TPoint cursor;
  GetCursorPos(&cursor);
  Perform(FindDragTarget(cursor, true) == this ? CM_MOUSEENTER : CM_MOUSELEAVE);
}

void TMxVorCustomGelasButton::HotTimerTick() {
  TPoint cursor;
  GetCursorPos(&cursor);
  if (PtInRect(ClientRect(), ScreenToClient(cursor))) return;
  hoverTimer_->SetEnabled(false);
  hot_ = false;
  if (Enabled()) Invalidate();
}

// The parent hears of the entry as the platform tells it; the button's own
// event comes once, after hot is set.
void TMxVorCustomGelasButton::CMMouseEnter(TMessage& message) {
  if (message.LParam != 0) {
    TCustomControl::Dispatch(message);
    return;
  }
  if (Parent()) Parent()->Perform(CM_MOUSEENTER, 0, LPARAM(static_cast<TControl*>(this)));
  hot_ = true;
  hoverTimer_->SetEnabled(true);
  if (OnMouseEnter) OnMouseEnter(this);
}

void TMxVorCustomGelasButton::CMMouseLeave(TMessage& message) {
  if (message.LParam != 0) {
    TCustomControl::Dispatch(message);
    return;
  }
  if (Parent()) Parent()->Perform(CM_MOUSELEAVE, 0, LPARAM(static_cast<TControl*>(this)));
  hoverTimer_->SetEnabled(false);
  hot_ = false;
  if (OnMouseLeave) OnMouseLeave(this);
}
