// The slider's keys, wheel, presses, drags, hovering, releases and the
// repeat timer of the track and the step buttons.
#include <algorithm>
#include <cmath>
#include <limits>

#include "kits/office/trackbar/TrackBar.h"
#include "kits/office/trackbar/TrackHintWindow.h"
#include "platform/backend/VirtualKeys.h"
#include "platform/rtl/Arith.h"
#include "platform/rtl/SysUtils.h"

namespace {
// A step from the position, kept inside the integers instead of wrapping round.
int Saturated(std::int64_t v) {
  return int(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

void TCustomVorTrackBar::KeyDown(std::uint16_t& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  // The base handler runs first. While Shift is held, no key moves the position.
  if (shift.Contains(ssShift)) return;
  const bool horizontal = orientation_ == trHorizontal;
  switch (key) {
    // Page keys add or subtract pageSize in 64 bits, so an overshoot saturates at the int limits.
    case VK_PRIOR: SetPosition(Saturated(std::int64_t(position_) + pageSize_)); break;
    case VK_NEXT: SetPosition(Saturated(std::int64_t(position_) - pageSize_)); break;
    // Home and End swap on a vertical slider, where Min lies at the bottom.
    case VK_END: SetPosition(horizontal ? GetMaxPosition() : GetMinPosition()); break;
    case VK_HOME: SetPosition(horizontal ? GetMinPosition() : GetMaxPosition()); break;
    case VK_UP:
    case VK_RIGHT:
      if (position_ < max_) SetPosition(position_ + 1);
      break;
    case VK_LEFT:
    case VK_DOWN:
      if (position_ > min_) SetPosition(position_ - 1);
      break;
    default: break;
  }
}

// One step per message, whatever the delta: towards the user is up on a
// horizontal slider and down on a vertical one.
void TCustomVorTrackBar::WheelStep(int delta) {
  // A zero delta is treated like a positive one.
  const bool up = (delta < 0) == (orientation_ == trHorizontal);
  if (up && position_ < max_) SetPosition(position_ + 1);
  if (!up && position_ > min_) SetPosition(position_ - 1);
}

void TCustomVorTrackBar::StepDown() {
  // Only the starting position is checked against Min, so the step itself can overshoot it.
  if (position_ > min_) SetPosition(Saturated(std::int64_t(position_) - buttons_->Step()));
}

void TCustomVorTrackBar::StepUp() {
  if (position_ < max_) SetPosition(Saturated(std::int64_t(position_) + buttons_->Step()));
}

void TCustomVorTrackBar::PageTowardsCursor() {
  const std::int64_t span = Span();
  // One value has nowhere to page to.
  if (span == 0) return;
  const TRect t = GetTrackRect();
  const int width = thumb_->Width();
  // p is the number of pixels per value, and e is where the thumb's leading edge sits now. A press
  // before the thumb is moved back by half a thumb. Paging stops once the press lies within one
  // value's pixels of the thumb. Example: track 110, width 10 and span 10 give p = 10. At position
  // 5, e = 50, so a press at 30 gives c = 25 and pages down, while a press at 55 pages nothing.
  const double p = double(TrackLength(t) - width) / double(span);
  const double along = double(std::int64_t(position_) - min_) * p;
  if (orientation_ == trHorizontal) {
    const std::int64_t e = t.Left + Round(along);
    const std::int64_t c = pressed_.X < e ? pressed_.X - width / 2 : pressed_.X;
    if (std::fabs(double(c - e)) < p) return;
    SetPosition(Saturated(std::int64_t(position_) + (pressed_.X < e ? -pageSize_ : pageSize_)));
  } else {
    // On a vertical slider, e is measured up from the bottom, and a press above the thumb pages
    // up.
    const std::int64_t e = t.Bottom - Round(along);
    const std::int64_t c = pressed_.Y < e ? pressed_.Y : pressed_.Y + width / 2;
    if (std::fabs(double(c - e)) < p) return;
    SetPosition(Saturated(std::int64_t(position_) + (pressed_.Y < e ? pageSize_ : -pageSize_)));
  }
}

void TCustomVorTrackBar::StartRepeatTimer() {
  // The timer is created once and owned by the control. Disabling and re-enabling it restarts the
  // countdown, so the first tick comes after InitRepeatPause. A negative pause counts as 0.
  if (!repeatTimer_) {
    repeatTimer_ = new TTimer(this);
    repeatTimer_->OnTimer = [this](TObject*) { RepeatTimerTick(); };
  }
  repeatTimer_->SetEnabled(false);
  repeatTimer_->SetInterval(UINT(std::max(0, buttons_->InitRepeatPause())));
  repeatTimer_->SetEnabled(true);
}

// Without the mouse capture the timer runs on, doing nothing, until the release.
void TCustomVorTrackBar::RepeatTimerTick() {
  try {
    // Every tick after the first uses RepeatPause.
    repeatTimer_->SetInterval(UINT(std::max(0, buttons_->RepeatPause())));
    if (!MouseCapture()) return;
    // The track press is checked before the minus button and the minus before the plus. With none
    // of them pressed, the timer stops itself.
    if (trackPressed_) {
      PageTowardsCursor();
    } else if (minusPressed_) {
      StepDown();
    } else if (plusPressed_) {
      StepUp();
    } else {
      repeatTimer_->SetEnabled(false);
    }
  } catch (...) {
    // The timer is stopped before the exception passes on, so a failing step is not repeated on
    // the next tick.
    repeatTimer_->SetEnabled(false);
    throw;
  }
}

void TCustomVorTrackBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  // Focus is taken for every button and mode. Rating mode acts only on release.
  if (!Focused() && CanFocus()) SetFocus();
  if (button != mbLeft || RatingMode()) return;
  const TPoint p = Point(x, y);
  // The thumb is tested first because it lies inside the track.
  if (PtInRect(GetThumbRect(), p) && CanHotTrackThumb()) {
    dragging_ = true;
    thumbDown_ = true;
    PaintThumb();
    return;
  }
  TRect track = GetTrackRect();
  // The track accepts presses up to 4 pixels outside each edge.
  InflateRect(track, 4, 4);
  if (PtInRect(track, p) && QueryAllowed()) {
    trackPressed_ = true;
    pressed_ = p;
    PageTowardsCursor();
    StartRepeatTimer();
    return;
  }
  if (!buttons_->Visible()) return;
  // A button already pressed ignores a second press.
  if (PtInRect(GetDownButtonRect(), p) && !minusPressed_) {
    minusPressed_ = true;
    PaintDownButton();
    if (buttons_->RepeatClick()) StartRepeatTimer();
  } else if (PtInRect(GetUpButtonRect(), p) && !plusPressed_) {
    plusPressed_ = true;
    PaintUpButton();
    if (buttons_->RepeatClick()) StartRepeatTimer();
  }
}

void TCustomVorTrackBar::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  if (RatingMode()) return;
  if (dragging_) {
    Drag(x, y);
  } else {
    Hover(x, y);
  }
}

void TCustomVorTrackBar::Drag(int x, int y) {
  const int w2 = thumb_->Width() / 2;
  const TRect t = GetTrackRect();
  const bool horizontal = orientation_ == trHorizontal;
  // The fraction runs over the track less half a thumb, so the thumb lags
  // behind the pointer towards Max.
  const double along = horizontal ? double(x) - t.Left - w2 : double(t.Bottom) - w2 - y;
  const double length = horizontal ? double(t.Right) - t.Left - w2 : double(t.Bottom) - t.Top - w2;
  int v = position_;
  // A track no wider than half the thumb has no fraction to give.
  if (length > 0 && Span() != 0) {
    const std::int64_t wanted = Round(along / length * double(Span()) + min_);
    // The lower bound is the smaller of Min and Max. A value rejected by IsValidPosition keeps the
    // current position.
    v = int(std::clamp<std::int64_t>(wanted, std::min(min_, max_), max_));
    if (!IsValidPosition(v)) v = position_;
  }
  // The hint updates only when the value changes. OnGetTrackHint may rewrite the text, and the
  // hint is placed 10 pixels right of the pointer on screen.
  if (v != position_ && trackHint_ && v != lastHintPosition_) {
    lastHintPosition_ = v;
    std::string text = IntToStr(v);
    if (OnGetTrackHint) OnGetTrackHint(this, v, text);
    TRect r = hintWindow_->CalcHintRect(100, text, nullptr);
    hintWindow_->SetCaption(text);
    hintWindow_->SetColor(clInfoBk);
    const TPoint pointer = ClientToScreen(Point(x, y));
    OffsetRect(r, pointer.X + 10, pointer.Y);
    hintWindow_->ActivateHint(r, text);
    hintShown_ = true;
  }
  // Clearing the track press stops the repeat timer from paging while the thumb is dragged.
  trackPressed_ = false;
  SetPosition(v);
}

void TCustomVorTrackBar::Hover(int x, int y) {
  const TPoint p = Point(x, y);
  if (buttons_->Visible()) {
    const bool inDown = PtInRect(GetDownButtonRect(), p);
    if (inDown && !minusHot_) {
      minusHot_ = true;
      PaintDownButton();
    } else if (!inDown && (minusHot_ || minusPressed_)) {
      minusHot_ = false;
      minusPressed_ = false;
      PaintDownButton();
    }
    const bool inUp = PtInRect(GetUpButtonRect(), p);
    if (inUp && !plusHot_) {
      plusHot_ = true;
      PaintUpButton();
    } else if (!inUp && (plusHot_ || plusPressed_)) {
      plusHot_ = false;
      plusPressed_ = false;
      PaintUpButton();
    }
  }
  const bool overThumb = PtInRect(GetThumbRect(), p) && CanHotTrackThumb();
  if (overThumb && !thumbHot_) {
    thumbHot_ = true;
    PaintThumb();
  } else if (!overThumb && thumbHot_) {
    thumbHot_ = false;
    thumbDown_ = false;
    PaintThumb();
  }
}

void TCustomVorTrackBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // The timer stops and the track press ends on release of any button, in either mode.
  if (repeatTimer_) repeatTimer_->SetEnabled(false);
  trackPressed_ = false;
  const TPoint p = Point(x, y);
  if (RatingMode()) {
    if (button == mbLeft) {
      const TRatingLayout layout = RatingLayout();
      const std::int64_t k = RatingCellAt(layout, x, y);
      const TRect first = RatingCell(layout, 0);
      if (k >= 0) {
        // A hit on a cell sets the position of that item.
        SetPosition(int(min_ + 1 + k));
      } else if (Span() > 0 && first.Right >= 0 && x >= first.Left - 4 && x <= first.Left - 1 && y >= first.Top &&
                 y < first.Bottom) {
        SetPosition(min_);
      }
    }
  } else if (button == mbLeft) {
    if (hintShown_) {
      hintWindow_->ReleaseHandle();
      hintShown_ = false;
    }
    dragging_ = false;
    if (thumbDown_) {
      thumbDown_ = false;
      if (!PtInRect(GetThumbRect(), p)) thumbHot_ = false;
      PaintThumb();
    }
    if (buttons_->Visible()) {
      // The step happens on release over the button that was pressed, after any repeated steps
      // from the timer.
      if (PtInRect(GetDownButtonRect(), p) && minusPressed_) {
        minusPressed_ = false;
        PaintDownButton();
        StepDown();
      } else if (PtInRect(GetUpButtonRect(), p) && plusPressed_) {
        plusPressed_ = false;
        PaintUpButton();
        StepUp();
      }
    }
  }
  // The base handler runs last, after the control has updated its own state.
  TCustomControl::MouseUp(button, shift, x, y);
}

void TCustomVorTrackBar::CMMouseLeave(TMessage& message) {
  TCustomControl::Dispatch(message);
  // Only a zero LParam is handled.
  if (message.LParam != 0) return;
  if (minusHot_ || minusPressed_) {
    minusHot_ = false;
    minusPressed_ = false;
    PaintDownButton();
  }
  if (plusHot_ || plusPressed_) {
    plusHot_ = false;
    plusPressed_ = false;
    PaintUpButton();
  }
  // While the thumb is being dragged, it keeps its hot and pressed look.
  if ((thumbHot_ || thumbDown_) && !dragging_) {
    thumbHot_ = false;
    thumbDown_ = false;
    PaintThumb();
  }
}
