/*
 * Implements the panel's behaviour outside painting: construction, frame-controller hookup,
 * property setters and message handling. Every setter goes through Store, which writes only a
 * differing value and so makes repeated assignments free. Setters that change the frame's shape
 * also realign, because AlignControls places children inside the deflated frame rectangle. While
 * the panel is disabled, enabledStates_ records each child's own enabled flag, which is restored
 * when the panel is enabled again. Children that leave the panel have their entries dropped.
 */
#include <algorithm>

#include "kits/framed/painting/Gradient.h"
#include "kits/framed/panel/Panel.h"
#include "platform/controls/ParentBackground.h"
#include "platform/controls/WinApi.h"

TMxCustomPanel::TMxCustomPanel(TComponent* owner)
    : TCustomPanel(owner), enabledStates_(std::make_unique<TStringList>()) {
  // The parent-background style is dropped and the opaque style added, so the panel paints its own
  // client area; SetTransparent later toggles csOpaque.
  SetControlStyle(ControlStyle() - TControlStyle{csSetCaption, csParentBackground} + TControlStyle{csOpaque});
  SetBevelOuter(bvNone);
}

TMxCustomPanel::~TMxCustomPanel() {
  // Notification nulls frameController_ when the controller is removed first, so this reaches only
  // a controller that is still registered.
  if (frameController_) frameController_->RemoveControl(this);
}

TRect TMxCustomPanel::DeflateFrameRect(const TRect& rect, bool withBorderBand) const {
  return DeflateControlFrame(rect, Frame(), withBorderBand);
}

void TMxCustomPanel::AlignControls(TControl* control, TRect& rect) {
  // Children are aligned inside the frames but not inside the border band.
  rect = DeflateFrameRect(rect, false);
  TCustomPanel::AlignControls(control, rect);
}

void TMxCustomPanel::SetBounds(int left, int top, int width, int height) {
  // Keeps the bottom edge fixed for a bottom-aligned panel: Top 100, Height 50 and a new height of
  // 30 give top 120, and the bottom stays at 150. The right edge of a right-aligned panel is kept
  // in the same way.
  if (Align() == alBottom && height != Height()) top = Top() + Height() - height;
  if (Align() == alRight && width != Width()) left = Left() + Width() - width;
  TCustomPanel::SetBounds(left, top, width, height);
}

void TMxCustomPanel::Notification(TComponent* component, TOperation operation) {
  TCustomPanel::Notification(component, operation);
  // The base class handles the notification first; only the controller's own removal clears the
  // pointer.
  if (operation == opRemove && component == frameController_) frameController_ = nullptr;
}

void TMxCustomPanel::ApplyFrameController() {
  if (!frameController_) return;
  ApplyFrameControllerTo(this, *frameController_, notifications_,
                         {borderOuter_, borderSides_, flatColor_, flatColorAdjustment_, borderHighlight_,
                          borderShadow_});
}

void TMxCustomPanel::SetFrameController(TMxFrameController* value) {
  ConnectFrameController(this, frameController_, value);
}

// --- Setters: store, then invalidate (and realign for the frame's shape).

template <class T>
static bool Store(T& field, T value) {
  // Returns whether the field changed; the setters skip invalidating on false.
  if (field == value) return false;
  field = value;
  return true;
}

void TMxCustomPanel::SetAlignmentVertical(TAlignmentVertical v) {
  if (Store(alignmentVertical_, v)) Invalidate();
}
void TMxCustomPanel::SetBorderInner(TFrameStyleEx v) {
  // Inner and outer frame styles and the border sides change the deflated client rectangle, so
  // children are realigned before the repaint.
  if (!Store(borderInner_, v)) return;
  Realign();
  Invalidate();
}
void TMxCustomPanel::SetBorderOuter(TFrameStyleEx v) {
  if (!Store(borderOuter_, v)) return;
  Realign();
  Invalidate();
}
void TMxCustomPanel::SetBorderSides(TSides v) {
  if (!Store(borderSides_, v)) return;
  Realign();
  Invalidate();
}
void TMxCustomPanel::SetBorderColor(TColor v) {
  if (Store(borderColor_, v)) Invalidate();
}
void TMxCustomPanel::SetBorderHighlight(TColor v) {
  if (Store(borderHighlight_, v)) Invalidate();
}
void TMxCustomPanel::SetBorderShadow(TColor v) {
  if (Store(borderShadow_, v)) Invalidate();
}
void TMxCustomPanel::SetFlatColor(TColor v) {
  if (Store(flatColor_, v)) Invalidate();
}
void TMxCustomPanel::SetFlatColorAdjustment(int v) {
  if (Store(flatColorAdjustment_, v)) Invalidate();
}
void TMxCustomPanel::SetGradientColorStyle(TMxGradientColorStyle v) {
  if (Store(gradientColorStyle_, v)) Invalidate();
}
void TMxCustomPanel::SetGradientColorStart(TColor v) {
  // Gradient changes go through GradientChanged, so that transparent children repaint as well.
  if (Store(gradientColorStart_, v)) GradientChanged();
}
void TMxCustomPanel::SetGradientColorStop(TColor v) {
  if (Store(gradientColorStop_, v)) GradientChanged();
}
void TMxCustomPanel::SetGradientDirection(TGradientDirection v) {
  if (Store(gradientDirection_, v)) GradientChanged();
}
void TMxCustomPanel::SetGridColor(TColor v) {
  if (Store(gridColor_, v)) Invalidate();
}
void TMxCustomPanel::SetGridStyle(TMxGridStyle v) {
  if (Store(gridStyle_, v)) Invalidate();
}
void TMxCustomPanel::SetGridXSize(Word v) {
  if (Store(gridXSize_, v)) Invalidate();
}
void TMxCustomPanel::SetGridYSize(Word v) {
  if (Store(gridYSize_, v)) Invalidate();
}
void TMxCustomPanel::SetPaintClientArea(bool v) {
  if (Store(paintClientArea_, v)) Invalidate();
}
void TMxCustomPanel::SetTextMargin(int v) {
  if (Store(textMargin_, v)) Invalidate();
}
void TMxCustomPanel::SetTextMarginVertical(int v) {
  if (Store(textMarginVertical_, v)) Invalidate();
}
void TMxCustomPanel::SetShowAccelChar(bool v) {
  if (Store(showAccelChar_, v)) Invalidate();
}
void TMxCustomPanel::SetShowGrid(bool v) {
  if (Store(showGrid_, v)) Invalidate();
}
void TMxCustomPanel::SetVisualStyle(TMxVisualStyle v) {
  if (Store(visualStyle_, v)) Invalidate();
}
void TMxCustomPanel::SetWordWrap(bool v) {
  if (Store(wordWrap_, v)) Invalidate();
}

void TMxCustomPanel::SetTransparent(bool value) {
  // Only a real change touches the control style, which gains or loses csOpaque to match the new
  // value.
  if (!Store(transparent_, value)) return;
  TControlStyle style = ControlStyle();
  if (value) {
    style.Exclude(csOpaque);
  } else {
    style.Include(csOpaque);
  }
  SetControlStyle(style);
  Invalidate();
  // Every child is invalidated here, not only the transparent ones.
  InvalidateChildren(false);
}

// A gradient shows through the transparent children, which must paint again.
void TMxCustomPanel::GradientChanged() {
  Invalidate();
  InvalidateChildren(true);
}

void TMxCustomPanel::InvalidateChildren(bool transparentOnly) {
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (transparentOnly) {
      auto* label = dynamic_cast<TCustomLabel*>(c);
      auto* panel = dynamic_cast<TMxCustomPanel*>(c);
      // Only transparent labels and transparent panels of this kind pass when transparentOnly is
      // set; any other child is skipped.
      if (!(label && label->Transparent()) && !(panel && panel->Transparent())) continue;
    }
    c->Invalidate();
  }
}

// --- Messages -------------------------------------------------------------------

void TMxCustomPanel::WMEraseBkgnd(TMessage& message) {
  // When transparent and painting the client area, the parent's background is drawn into the
  // canvas carried in WParam. Result 1 reports the background as erased in every case.
  if (transparent_ && paintClientArea_) {
    if (auto* dc = reinterpret_cast<TCanvas*>(message.WParam)) PaintParentBackground(this, dc, true);
  }
  message.Result = 1;
}

void TMxCustomPanel::WMWindowPosChanged(TMessage& message) {
  auto* pos = reinterpret_cast<WINDOWPOS*>(message.LParam);
  if (pos && HandleAllocated()) {
    // A caption can move with the size, so both a caption and FullRepaint invalidate everything.
    // Otherwise only the strips near the right and bottom edges, where the frame is drawn, are
    // invalidated.
    if (FullRepaint() || !Caption().empty()) {
      Invalidate();
    } else {
      const TRect f = DeflateFrameRect(Rect(0, 0, Width(), Height()), true);
      const TPoint margin = GetRepaintMargin();
      // cx and cy are compared with Width() and Height() before the base handler runs.
      if (!(pos->flags & SWP_NOSIZE) && pos->cx != Width()) {
        // The strip runs from the repaint margin inside the frame's right edge to the control's
        // edge. For example, a width of 100, a frame right of 98 and a margin of 1 give x from 97
        // to 100.
        const TRect strip = Rect(f.Right - margin.X, 0, Width(), Height());
        InvalidateRect(&strip);
      }
      if (!(pos->flags & SWP_NOSIZE) && pos->cy != Height()) {
        const TRect strip = Rect(0, f.Bottom - margin.Y, Width(), Height());
        InvalidateRect(&strip);
      }
    }
  }
  TCustomPanel::Dispatch(message);
}

void TMxCustomPanel::CMEnabledChanged(TMessage& message) {
  // The base handler runs first, so Enabled() already holds the new state. Repaint then redraws
  // the caption with its disabled or normal look.
  TCustomPanel::Dispatch(message);
  Repaint();
  if (!Enabled()) {
    // All states are recorded before any child is disabled, so each entry holds the child's own
    // setting rather than the panel's.
    enabledStates_->Clear();
    for (int i = 0; i < ControlCount(); ++i) {
      TControl* c = Controls(i);
      enabledStates_->AddObject(c->Enabled() ? "1" : "0", c);
    }
    for (int i = 0; i < ControlCount(); ++i) Controls(i)->SetEnabled(false);
  } else {
    for (int i = 0; i < ControlCount(); ++i) {
      TControl* c = Controls(i);
      int k = 0;
      while (k < enabledStates_->Count() && enabledStates_->Objects(k) != c) ++k;
      // A child with no entry, for example one added while the panel was disabled, is enabled. A
      // child recorded as "0" stays disabled. The list is not cleared here; the next disable
      // rebuilds it.
      c->SetEnabled(k == enabledStates_->Count() || enabledStates_->Strings(k) == "1");
    }
  }
}

void TMxCustomPanel::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_ERASEBKGND: WMEraseBkgnd(message); return;
    case WM_WINDOWPOSCHANGED: WMWindowPosChanged(message); return;
    case CM_ENABLEDCHANGED: CMEnabledChanged(message); return;
    case CM_CONTROLLISTCHANGE:
      // A child that leaves (or dies) takes its remembered state with it, so
      // a later child at the same address does not inherit it.
      if (message.LParam == 0) {
        // Walking backwards keeps the remaining indices valid while entries are deleted.
        for (int k = enabledStates_->Count() - 1; k >= 0; --k) {
          if (enabledStates_->Objects(k) == reinterpret_cast<TControl*>(message.WParam)) enabledStates_->Delete(k);
        }
      }
      // Breaking, rather than returning, lets the base class still handle the list change.
      break;
    case WM_THEMECHANGED:
      TCustomPanel::Dispatch(message);
      // The scheme is re-read after the base handler has processed the theme change.
      XPColorScheme = ReadXPColorScheme();
      return;
    default: break;
  }
  TCustomPanel::Dispatch(message);
}
