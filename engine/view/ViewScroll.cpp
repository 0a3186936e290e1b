// The view origin, its limits, the scroll bars and their messages, and the wheel.
#include <algorithm>

#include "engine/view/View.h"
#include "platform/rtl/Arith.h"

// The largest origin per axis is the zoomed image size less the view size, 0 when none. E.g. a
// 1000 px wide image at 50% in a 300 px view: w is 500, over 310, so with equal zooms and scroll
// bars on w becomes Trunc(1001*0.5) = 500 and MaxX 200.
void TMxOrvkCoretampilvcl::GetMaxViewOrigin(Integer& MaxX, Integer& MaxY) {
  const Integer vw = ViewWidth(), vh = ViewHeight();
  Integer w = Integer(Trunc(imageWidth_ * zoomX_ / 100));
  Integer h = Integer(Trunc(imageHeight_ * zoomY_ / 100));
  // An image larger than the view by more than 10 pixels scrolls one bitmap pixel further, so
  // its last column and row show whole.
  if (zoomX_ != zoomY_) {
    if (w > vw + 10) w = Integer(Trunc((imageWidth_ + 1) * zoomX_ / 100));
    if (h > vh + 10) h = Integer(Trunc((imageHeight_ + 1) * zoomY_ / 100));
  } else if ((w > vw + 10 || h > vh + 10) && scrollBars_ != ssNone) {
    w = Integer(Trunc((imageWidth_ + 1) * zoomX_ / 100));
    h = Integer(Trunc((imageHeight_ + 1) * zoomY_ / 100));
  }
  // Below one zoomed pixel there is no range.
  if (w < 1 || h < 1) {
    MaxX = MaxY = 0;
    return;
  }
  MaxX = w - vw;
  MaxY = h - vh;
  // A range whose end maps to bitmap column or row 0 counts as none.
  if (MaxX < 0 || ClientToBitmapX(MaxX) == 0) MaxX = 0;
  if (MaxY < 0 || ClientToBitmapY(MaxY) == 0) MaxY = 0;
  // With unequal zooms each axis is checked alone against the control size; with equal zooms the
  // range drops only when both fit.
  if (zoomX_ != zoomY_) {
    if (w <= Width()) MaxX = 0;
    if (h <= Height()) MaxY = 0;
  } else if (w <= Width() && h <= Height()) {
    MaxX = MaxY = 0;
  }
}

bool TMxOrvkCoretampilvcl::CanScroll() {
  Integer mx, my;
  GetMaxViewOrigin(mx, my);
  return mx > 0 || my > 0;
}

// Out-of-range values are clamped to 0..max; a real change repaints at once, raises DoViewChange
// and moves the thumbs in units of hScale_ and vScale_.
void TMxOrvkCoretampilvcl::SetViewOrigin(Integer X, Integer Y) {
  if (X == viewX_ && Y == viewY_) return;
  Integer mx, my;
  GetMaxViewOrigin(mx, my);
  X = std::clamp(X, 0, std::max(mx, 0));
  Y = std::clamp(Y, 0, std::max(my, 0));
  if (X == viewX_ && Y == viewY_) return;
  viewX_ = X;
  viewY_ = Y;
  DelayRule(true, true);
  dirty_ = fullRepaint_ = true;
  Paint();
  DoViewChange(0);
  if (!HandleAllocated()) return;
  if (scrollBars_ == ssHorizontal || scrollBars_ == ssBoth)
    SetScrollPosEx(Handle(), SB_HORZ, Integer(Trunc(viewX_ / hScale_)), true, flatScrollBars_);
  if (scrollBars_ == ssVertical || scrollBars_ == ssBoth)
    SetScrollPosEx(Handle(), SB_VERT, Integer(Trunc(viewY_ / vScale_)), true, flatScrollBars_);
}

void TMxOrvkCoretampilvcl::SetViewOriginX(Integer X) { SetViewOrigin(X, viewY_); }
void TMxOrvkCoretampilvcl::SetViewOriginY(Integer Y) { SetViewOrigin(viewX_, Y); }

namespace {
// The new origin of a scroll code on one axis.
Integer ScrollTarget(Integer Code, Integer Position, Integer Origin, Integer Max, double Zoom, Integer ViewSize,
                     const TMXORVScrollBarParams& Params) {
  // A line is the zoom factor in whole pixels, at least 1 (250% gives 2); LineStep or PageStep -1
  // means the default, for a page the view size. Code 0 is the position, 1 the end, 3 and 4 a line
  // on or back, 5 and 6 a page; any other code, 2 (top) included, gives origin 0.
  Integer unit = std::max(Integer(Trunc(Zoom / 100)), 1);
  Integer line = Params.LineStep == -1 ? unit : unit * Params.LineStep;
  Integer page = Params.PageStep == -1 ? ViewSize : unit * Params.PageStep;
  switch (Code) {
    case 0: return Position;
    case 1: return Max;
    case 3: return Origin + line;
    case 4: return Origin - line;
    case 5: return Origin + page;
    case 6: return Origin - page;
    default: return 0;
  }
}
}  // namespace

void TMxOrvkCoretampilvcl::ScrollVertically(Integer Code, Integer Position) {
  Integer mx, my;
  GetMaxViewOrigin(mx, my);
  SetViewOriginY(ScrollTarget(Code, Position, viewY_, my, zoomY_, ViewHeight(), *vParams_));
}

void TMxOrvkCoretampilvcl::ScrollHorizontally(Integer Code, Integer Position) {
  Integer mx, my;
  GetMaxViewOrigin(mx, my);
  SetViewOriginX(ScrollTarget(Code, Position, viewX_, mx, zoomX_, ViewWidth(), *hParams_));
}

// Windows codes map to ScrollTarget codes; thumb positions come in 0..65535 units and are scaled
// back to pixels, live tracking only when Tracking is set.
void TMxOrvkCoretampilvcl::WMScroll(TMessage& Message, bool Vertical) {
  TMxOrvkviewvcl::Dispatch(Message);
  const UINT code = LOWORD(Message.WParam);
  const TMXORVScrollBarParams& params = Vertical ? *vParams_ : *hParams_;
  Integer c, position = 0;
  switch (code) {
    case SB_LINEUP: c = 4; break;
    case SB_LINEDOWN: c = 3; break;
    case SB_PAGEUP: c = 6; break;
    case SB_PAGEDOWN: c = 5; break;
    case SB_TOP: c = 2; break;
    case SB_BOTTOM: c = 1; break;
    case SB_THUMBTRACK:
      if (!params.Tracking) return;
      [[fallthrough]];
    case SB_THUMBPOSITION:
      c = 0;
      position = Integer(Trunc(Word(HIWORD(Message.WParam)) * (Vertical ? vScale_ : hScale_)));
      break;
    default: return;  // SB_ENDSCROLL and above keep the origin
  }
  if (Vertical)
    ScrollVertically(c, position);
  else
    ScrollHorizontally(c, position);
}

// Action 0 ignores the wheel, 1 scrolls, 2 zooms, and auto-fit views always ignore it. A positive
// delta gives d = -1 (scroll back, zoom out) unless InvertDirection is set.
void TMxOrvkCoretampilvcl::HandleWheel(Integer Delta, Integer X, Integer Y, bool Ctrl) {
  const TMXORVMouseWheelParams& w = *wheelParams_;
  if (w.Action == 0 || autoFit_) return;
  Integer d = Delta > 0 ? -1 : 1;
  if (w.InvertDirection) d = -d;
  if (w.Action == 1) {
    Integer mx, my;
    GetMaxViewOrigin(mx, my);
    // Horizontal with Ctrl, or when only the horizontal axis can scroll.
    bool horizontal = Ctrl || (mx > 0 && my == 0);
    double zoom = horizontal ? zoomX_ : zoomY_;
    Integer origin = horizontal ? viewX_ : viewY_;
    Integer size = horizontal ? ViewWidth() : ViewHeight();
    Integer target;
    // Variation 0 moves Value lines (Value 3 at 200% moves 6 px); 1 moves Value percent of the
    // view size, at least 1 px; any other does nothing.
    if (w.Variation == 0)
      target = origin + d * w.Value * std::max(Integer(Trunc(zoom / 100)), 1);
    else if (w.Variation == 1)
      target = origin + d * std::max(Integer(Round(double(size) * w.Value / 100)), 1);
    else
      return;
    if (horizontal)
      SetViewOriginX(target);
    else
      SetViewOriginY(target);
  } else if (w.Action == 2) {
    // Variation 0 adds Value zoom points; 1 adds Value percent of the current zoom, at least 1 (10
    // at 150% gives 15); handlers may still change z.
    double z = zoomX_;
    if (w.Variation == 0)
      z += d * w.Value;
    else if (w.Variation == 1)
      z += d * std::max(Integer(Round(w.Value * z / 100)), 1);
    if (z > zoomX_)
      DoZoomIn(z);
    else if (z < zoomX_)
      DoZoomOut(z);
    // ZoomPosition 0 applies z through SetZoomPercent, 1 about the pointer; any other value leaves
    // the zoom.
    if (w.ZoomPosition == 0)
      SetZoomPercent(z);
    else if (w.ZoomPosition == 1)
      ZoomAtPoint(X, Y, false, z);
  }
}

// Every view change also resyncs the navigator rectangle.
void TMxOrvkCoretampilvcl::DoViewChange(Integer Change) {
  if (OnViewChange) OnViewChange(this, Change);
  SyncNavigator();
}

// The bar range is fixed at 0..65535 and Scale maps it to pixels: view 300 and max origin 700 give
// Scale 1000/65536 and a page of 19660 units. A bar is hidden only if it was shown.
void TMxOrvkCoretampilvcl::LayOutScrollBar(int Bar, Integer MaxOrigin, Integer ViewSize, Integer Origin, double& Scale,
                                           bool& Shown) {
  HWND h = Handle();
  if (MaxOrigin > 0) {
    Shown = true;
    Scale = (ViewSize + MaxOrigin) / 65536.0;
    SetScrollRangeEx(h, Bar, 0, 65535, false, flatScrollBars_);
    SetScrollPageEx(h, Bar, Integer(Trunc(ViewSize / Scale)), true, flatScrollBars_);
    SetScrollPosEx(h, Bar, Integer(Trunc(Origin / Scale)), false, flatScrollBars_);
    EnableScrollBarEx(h, UINT(Bar), ESB_ENABLE_BOTH, flatScrollBars_);
    ShowScrollBarEx(h, Bar, true, flatScrollBars_);
  } else if (Shown) {
    Shown = false;
    ShowScrollBarEx(h, Bar, false, flatScrollBars_);
  }
}

void TMxOrvkCoretampilvcl::LayOutScrollBars() {
  Integer mx, my;
  GetMaxViewOrigin(mx, my);
  if (scrollBars_ == ssHorizontal || scrollBars_ == ssBoth)
    LayOutScrollBar(SB_HORZ, mx, ViewWidth(), viewX_, hScale_, hShown_);
  if (scrollBars_ == ssVertical || scrollBars_ == ssBoth)
    LayOutScrollBar(SB_VERT, my, ViewHeight(), viewY_, vScale_, vShown_);
}

void TMxOrvkCoretampilvcl::HideHorzScrollBar() {
  hShown_ = false;
  if (HandleAllocated()) ShowScrollBarEx(Handle(), SB_HORZ, false, flatScrollBars_);
}

void TMxOrvkCoretampilvcl::HideVertScrollBar() {
  vShown_ = false;
  if (HandleAllocated()) ShowScrollBarEx(Handle(), SB_VERT, false, flatScrollBars_);
}

// Bars the style leaves out are hidden before the relayout.
void TMxOrvkCoretampilvcl::SetScrollBars(TScrollStyle Style) {
  scrollBars_ = Style;
  if (Style != ssVertical && Style != ssBoth) HideVertScrollBar();
  if (Style != ssHorizontal && Style != ssBoth) HideHorzScrollBar();
  Update();
}

void TMxOrvkCoretampilvcl::SetCenter(bool Value) {
  if (center_ == Value) return;
  center_ = Value;
  Update();
}

void TMxOrvkCoretampilvcl::SetFlatScrollBars(bool Value) {
  if (flatScrollBars_ == Value) return;
  flatScrollBars_ = Value;
  if (!HandleAllocated()) return;
  // Turning flat bars off only uninitializes them; on, both ranges are set and both bars shown.
  if (!Value) {
    UninitializeFlatSB(Handle());
    return;
  }
  SetScrollRangeEx(Handle(), SB_HORZ, 0, 65535, false, true);
  SetScrollRangeEx(Handle(), SB_VERT, 0, 65535, false, true);
  InitializeFlatSB(Handle());
  ShowScrollBarEx(Handle(), SB_HORZ, true, true);
  ShowScrollBarEx(Handle(), SB_VERT, true, true);
}
