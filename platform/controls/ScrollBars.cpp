/*
 * Keeps each window's two scroll bars as plain state in a TScrollBars, which TWinControl creates
 * on first use, and draws and drives them in the window's non-client area. The SCROLLINFO-style
 * functions find the control for a handle, change Min, Max, Page, Pos or Visible, clamp the
 * position and ask for a redraw. Layout works out every part's rectangle from that state each time
 * it is needed, and both painting and hit testing call it, so no geometry is stored. A left press
 * on a bar starts tracking: the pointer is captured, WM_HSCROLL or WM_VSCROLL goes to the control,
 * and one shared timer window repeats arrow and page presses until the release.
 */
#include "platform/controls/ScrollBars.h"

#include <algorithm>

#include "platform/controls/TopLevel.h"
#include "platform/controls/WinApi.h"
#include "platform/controls/WinControl.h"
#include "platform/controls/WindowSystem.h"
#include "platform/graphics/Gdi.h"

namespace {
// The smallest thumb, in pixels; a track shorter than this gets no thumb at all (see Layout).
constexpr int kMinThumb = 8;
// Delay before the first repeat of a held arrow or page press; kRepeatMs then spaces the later
// repeats.
constexpr UINT kFirstRepeatMs = 250;
constexpr UINT kRepeatMs = 50;

TWinControl* ControlOf(HWND window) { return WindowSystem().ControlOf(window); }

// Keeps Pos within Min..Max - (Page - 1), the last position at which a full page still fits. For
// Min 0, Max 99 and Page 10 that is 0..90; with Page 0 it is 0..99; when the range is narrower
// than a page, Pos is pinned to Min.
void Clamp(TScrollBar& b) {
  int last = b.Max - std::max(b.Page - 1, 0);
  if (last < b.Min) last = b.Min;
  b.Pos = std::clamp(b.Pos, b.Min, last);
}

// Shows or hides a bar; the window's client area changes with it.
bool SetVisibleBar(TWinControl* c, TScrollBar& b, bool visible) {
  // Returns true only when the visibility really changed, and only then calls NonClientChanged,
  // since showing or hiding a bar resizes the client area.
  if (b.Visible == visible) return false;
  b.Visible = visible;
  c->NonClientChanged();
  return true;
}

void Redraw(TWinControl* c) { c->Invalidate(); }

// Where a bar and its parts lie, in window coordinates.
struct TBarLayout {
  TRect Bar;
  TRect LineUp;
  TRect LineDown;
  TRect Track;
  TRect Thumb;
  bool Vertical = true;
};

// The window minus its frame, shrunk by the non-client insets. The bars are placed just outside
// this rectangle, at its right and bottom, so the insets must leave kScrollBarSize for each shown
// bar.
TRect InnerRect(TWinControl* c) {
  TRect n = c->NonClientInsets();
  TRect f = c->FrameInsets();
  int w = c->Width() - f.Left - f.Right;
  int h = c->Height() - f.Top - f.Bottom;
  TRect r = Rect(n.Left, n.Top, w - n.Right, h - n.Bottom);
  return r;
}

// Each arrow is kScrollBarSize long, or half the bar when the bar is shorter. The thumb is track *
// Page / range long and sits (track - thumb) * (pos - Min) / span along the track, both worked out
// in 64 bits. Example: a 200-pixel vertical bar has 16-pixel arrows and a 168-pixel track; Min 0,
// Max 99 and Page 10 give a 16-pixel thumb and span 90, so Pos 45 puts the thumb 152 * 45 / 90 =
// 76 pixels down.
TBarLayout Layout(TWinControl* c, int bar) {
  TScrollBars& s = c->ScrollBarState();
  TRect inner = InnerRect(c);
  TBarLayout l;
  l.Vertical = bar == SB_VERT;
  if (l.Vertical) {
    l.Bar = Rect(inner.Right, inner.Top, inner.Right + kScrollBarSize, inner.Bottom);
  } else {
    l.Bar = Rect(inner.Left, inner.Bottom, inner.Right, inner.Bottom + kScrollBarSize);
  }
  int length = l.Vertical ? l.Bar.Height() : l.Bar.Width();
  int arrow = std::min(kScrollBarSize, length / 2);
  if (l.Vertical) {
    l.LineUp = Rect(l.Bar.Left, l.Bar.Top, l.Bar.Right, l.Bar.Top + arrow);
    l.LineDown = Rect(l.Bar.Left, l.Bar.Bottom - arrow, l.Bar.Right, l.Bar.Bottom);
    l.Track = Rect(l.Bar.Left, l.LineUp.Bottom, l.Bar.Right, l.LineDown.Top);
  } else {
    l.LineUp = Rect(l.Bar.Left, l.Bar.Top, l.Bar.Left + arrow, l.Bar.Bottom);
    l.LineDown = Rect(l.Bar.Right - arrow, l.Bar.Top, l.Bar.Right, l.Bar.Bottom);
    l.Track = Rect(l.LineUp.Right, l.Bar.Top, l.LineDown.Left, l.Bar.Bottom);
  }
  const TScrollBar& b = s.Bar(bar);
  int track = l.Vertical ? l.Track.Height() : l.Track.Width();
  int range = b.Max - b.Min + 1;
  bool tracking = s.TrackBar == bar && s.TrackPart == TScrollPart::Thumb;
  // While the thumb is dragged it is drawn at TrackPos, because the drag itself does not move Pos.
  int pos = tracking ? b.TrackPos : b.Pos;
  // An empty range, a fully disabled bar or a track too short for kMinThumb leaves Thumb empty, so
  // no thumb is drawn or hit.
  if (range <= 0 || b.Disabled == ESB_DISABLE_BOTH || track < kMinThumb) return l;
  int thumb = b.Page > 0 ? int(std::int64_t(track) * b.Page / range) : kScrollBarSize;
  thumb = std::clamp(thumb, kMinThumb, track);
  // The number of steps the thumb can travel, matching Clamp's upper limit; a span of zero puts
  // the thumb at the start of the track.
  int span = b.Max - std::max(b.Page - 1, 0) - b.Min;
  int offset = span > 0 ? int(std::int64_t(track - thumb) * (pos - b.Min) / span) : 0;
  if (l.Vertical) {
    l.Thumb = Rect(l.Track.Left, l.Track.Top + offset, l.Track.Right, l.Track.Top + offset + thumb);
  } else {
    l.Thumb = Rect(l.Track.Left + offset, l.Track.Top, l.Track.Left + offset + thumb, l.Track.Bottom);
  }
  return l;
}

// Draws four lines, 1, 3, 5 and 7 pixels long, around the centre of r. A pressed arrow moves one
// pixel down and to the right.
void DrawArrow(TCanvas* dc, const TRect& r, int direction, bool enabled, bool pressed) {
  int cx = (r.Left + r.Right) / 2 + (pressed ? 1 : 0);
  int cy = (r.Top + r.Bottom) / 2 + (pressed ? 1 : 0);
  dc->Pen()->SetColor(enabled ? clBtnText : clGrayText);
  // A small triangle: direction 0 up, 1 down, 2 left, 3 right.
  for (int i = 0; i < 4; ++i) {
    switch (direction) {
      case 0:
        dc->MoveTo(cx - i, cy - 2 + i);
        dc->LineTo(cx + i + 1, cy - 2 + i);
        break;
      case 1:
        dc->MoveTo(cx - i, cy + 1 - i);
        dc->LineTo(cx + i + 1, cy + 1 - i);
        break;
      case 2:
        dc->MoveTo(cx - 2 + i, cy - i);
        dc->LineTo(cx - 2 + i, cy + i + 1);
        break;
      default:
        dc->MoveTo(cx + 1 - i, cy - i);
        dc->LineTo(cx + 1 - i, cy + i + 1);
        break;
    }
  }
}

// A flat button has a one-pixel frame that only shows, in the shadow colour, while it is pressed.
// Otherwise the button gets a raised edge, drawn sunken and flat while pressed.
void DrawButton(TCanvas* dc, TRect r, bool flat, bool pressed) {
  dc->Brush()->SetColor(clBtnFace);
  dc->Brush()->SetStyle(bsSolid);
  dc->FillRect(r);
  if (flat) {
    dc->Brush()->SetColor(pressed ? clBtnShadow : clBtnFace);
    dc->FrameRect(r);
  } else {
    DrawEdge(dc, r, pressed ? BDR_SUNKENOUTER : EDGE_RAISED, BF_RECT | (pressed ? BF_FLAT : 0u));
  }
}

void PaintBar(TWinControl* c, TCanvas* dc, int bar) {
  TScrollBars& s = c->ScrollBarState();
  const TScrollBar& b = s.Bar(bar);
  TBarLayout l = Layout(c, bar);
  // A part is drawn pressed only while the pointer is still over it, so dragging off an arrow
  // drops its pressed look.
  bool tracking = s.TrackBar == bar && s.TrackInside;
  dc->Brush()->SetColor(s.Flat ? clBtnFace : clScrollBar);
  dc->Brush()->SetStyle(bsSolid);
  dc->FillRect(l.Track);
  // During a page press, the stretch of track between the thumb and the pressed side is darkened.
  if (tracking && (s.TrackPart == TScrollPart::PageUp || s.TrackPart == TScrollPart::PageDown)) {
    TRect part = l.Track;
    if (l.Vertical) {
      if (s.TrackPart == TScrollPart::PageUp) part.Bottom = l.Thumb.Top; else part.Top = l.Thumb.Bottom;
    } else {
      if (s.TrackPart == TScrollPart::PageUp) part.Right = l.Thumb.Left; else part.Left = l.Thumb.Right;
    }
    dc->Brush()->SetColor(cl3DDkShadow);
    dc->FillRect(part);
  }
  bool upEnabled = !(b.Disabled & ESB_DISABLE_LTUP);
  bool downEnabled = !(b.Disabled & ESB_DISABLE_RTDN);
  DrawButton(dc, l.LineUp, s.Flat, tracking && s.TrackPart == TScrollPart::LineUp);
  DrawArrow(dc, l.LineUp, l.Vertical ? 0 : 2, upEnabled, tracking && s.TrackPart == TScrollPart::LineUp);
  DrawButton(dc, l.LineDown, s.Flat, tracking && s.TrackPart == TScrollPart::LineDown);
  DrawArrow(dc, l.LineDown, l.Vertical ? 1 : 3, downEnabled, tracking && s.TrackPart == TScrollPart::LineDown);
  // The thumb is drawn last, over the track, and only when Layout gave it a size.
  if (!IsRectEmpty(l.Thumb)) DrawButton(dc, l.Thumb, s.Flat, false);
}

// The arrows are tested before the thumb and the track. A point in the track but outside the thumb
// is a page press on its side of the thumb: above or to the left is PageUp.
TScrollPart PartAt(const TBarLayout& l, TPoint p) {
  if (PtInRect(l.LineUp, p)) return TScrollPart::LineUp;
  if (PtInRect(l.LineDown, p)) return TScrollPart::LineDown;
  if (PtInRect(l.Thumb, p)) return TScrollPart::Thumb;
  if (PtInRect(l.Track, p)) {
    bool before = l.Vertical ? p.Y < l.Thumb.Top : p.X < l.Thumb.Left;
    return before ? TScrollPart::PageUp : TScrollPart::PageDown;
  }
  return TScrollPart::None;
}

// Thumb and None both map to SB_ENDSCROLL; the callers only pass arrow and page parts here.
int CodeOf(TScrollPart part) {
  switch (part) {
    case TScrollPart::LineUp: return SB_LINEUP;
    case TScrollPart::LineDown: return SB_LINEDOWN;
    case TScrollPart::PageUp: return SB_PAGEUP;
    case TScrollPart::PageDown: return SB_PAGEDOWN;
    default: return SB_ENDSCROLL;
  }
}

// The message goes to the control's own handling through Perform, with the code in the low word
// and the position in the high word of WParam.
void SendScroll(TWinControl* c, int bar, int code, int pos) {
  c->Perform(bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos), 0);
}

// One timer window repeats arrow and page presses while the button is held.
HWND RepeatWindow();
// Kept as a handle and looked up again on each tick; a tick whose handle has no control does
// nothing.
HWND repeatTarget = 0;

// Each tick kills the timer and restarts it at kRepeatMs while an arrow or page press is still
// tracked on a live control. The first tick comes kFirstRepeatMs after the press. While the
// pointer is off the pressed part the timer keeps running but nothing scrolls, so moving back onto
// the part resumes the repeat.
void Repeat(TMessage& m) {
  if (m.Msg != WM_TIMER) return;
  KillTimer(RepeatWindow(), 1);
  TWinControl* c = ControlOf(repeatTarget);
  if (!c || !c->HasScrollBarState()) return;
  TScrollBars& s = c->ScrollBarState();
  if (s.TrackBar < 0 || s.TrackPart == TScrollPart::Thumb) return;
  SetTimer(RepeatWindow(), 1, kRepeatMs);
  if (!s.TrackInside) return;
  // A page press stops once the thumb has reached the pointer.
  if (s.TrackPart == TScrollPart::PageUp || s.TrackPart == TScrollPart::PageDown) {
    TBarLayout l = Layout(c, s.TrackBar);
    TPoint o = c->ClientOrigin();
    TRect n = c->NonClientInsets();
    TPoint p = WindowSystem().CursorPos();
    // Turns the screen pointer into the window coordinates Layout uses: the client origin moved
    // back by the non-client insets.
    TPoint w{p.X - (o.X - n.Left), p.Y - (o.Y - n.Top)};
    if (PartAt(l, w) != s.TrackPart) return;
  }
  SendScroll(c, s.TrackBar, CodeOf(s.TrackPart), 0);
  Redraw(c);
}

// Made on first use, and made again if that window has been destroyed.
HWND RepeatWindow() {
  static HWND window = 0;
  if (!window || !IsWindow(window)) window = AllocateHWnd(Repeat);
  return window;
}
}  // namespace

// Applies the masked fields and clamps Pos; visibility is decided again only when the range or
// page changed. Page is cut to the number of positions, so Min 0, Max 99 and nPage 500 store 100.
// A bar is needed when Page leaves room to move: Page 50 of 0..99 shows the bar, while Page 100
// hides it or, with SIF_DISABLENOSCROLL, shows it fully disabled. Returns the clamped position, or
// 0 for an unknown window or a bad bar.
int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, bool redraw) {
  TWinControl* c = ControlOf(window);
  if (!c || !info || (bar != SB_HORZ && bar != SB_VERT)) return 0;
  TScrollBar& b = c->ScrollBarState().Bar(bar);
  if (info->fMask & SIF_RANGE) {
    b.Min = info->nMin;
    b.Max = info->nMax;
  }
  if (info->fMask & SIF_PAGE) b.Page = int(std::min<UINT>(info->nPage, UINT(std::max(0, b.Max - b.Min + 1))));
  if (info->fMask & SIF_POS) b.Pos = info->nPos;
  Clamp(b);
  if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
    // Like the window system's own bars: shown once they can scroll, hidden
    // (or only disabled) when they cannot.
    bool needed = b.Max > b.Min && b.Page <= b.Max - b.Min;
    if (needed) {
      // A needed bar undoes only the full disable that SIF_DISABLENOSCROLL sets; a single disabled
      // arrow stays disabled.
      if (b.Disabled == ESB_DISABLE_BOTH) b.Disabled = ESB_ENABLE_BOTH;
      SetVisibleBar(c, b, true);
    } else if (info->fMask & SIF_DISABLENOSCROLL) {
      b.Disabled = ESB_DISABLE_BOTH;
      SetVisibleBar(c, b, true);
    } else {
      SetVisibleBar(c, b, false);
    }
  }
  if (redraw) Redraw(c);
  return b.Pos;
}

bool GetScrollInfo(HWND window, int bar, SCROLLINFO* info) {
  TWinControl* c = ControlOf(window);
  if (!c || !info || (bar != SB_HORZ && bar != SB_VERT)) return false;
  TScrollBars& s = c->ScrollBarState();
  const TScrollBar& b = s.Bar(bar);
  if (info->fMask & SIF_RANGE) {
    info->nMin = b.Min;
    info->nMax = b.Max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = UINT(b.Page);
  if (info->fMask & SIF_POS) info->nPos = b.Pos;
  // The drag position is reported only while this bar is being tracked; otherwise the plain
  // position is reported.
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s.TrackBar == bar ? b.TrackPos : b.Pos;
  return true;
}

bool ShowScrollBar(HWND window, int bar, bool show) {
  TWinControl* c = ControlOf(window);
  if (!c) return false;
  TScrollBars& s = c->ScrollBarState();
  if (bar == SB_HORZ || bar == SB_BOTH) SetVisibleBar(c, s.Horz, show);
  if (bar == SB_VERT || bar == SB_BOTH) SetVisibleBar(c, s.Vert, show);
  return true;
}

// Replaces the bar's disable flags outright. ESB_DISABLE_BOTH also removes the thumb and makes
// presses on the bar ignored.
bool EnableScrollBar(HWND window, UINT bar, UINT arrows) {
  TWinControl* c = ControlOf(window);
  if (!c) return false;
  TScrollBars& s = c->ScrollBarState();
  if (bar == SB_HORZ || bar == SB_BOTH) s.Horz.Disabled = arrows;
  if (bar == SB_VERT || bar == SB_BOTH) s.Vert.Disabled = arrows;
  Redraw(c);
  return true;
}

int SetScrollPos(HWND window, int bar, int pos, bool redraw) {
  SCROLLINFO info;
  info.fMask = SIF_POS;
  info.nPos = pos;
  // The old position has to be read first, because SetScrollInfo clamps the value and returns the
  // new one.
  int old = GetScrollPos(window, bar);
  SetScrollInfo(window, bar, &info, redraw);
  return old;
}

int GetScrollPos(HWND window, int bar) {
  SCROLLINFO info;
  info.fMask = SIF_POS;
  return GetScrollInfo(window, bar, &info) ? info.nPos : 0;
}

bool SetScrollRange(HWND window, int bar, int minPos, int maxPos, bool redraw) {
  SCROLLINFO info;
  info.fMask = SIF_RANGE;
  info.nMin = minPos;
  info.nMax = maxPos;
  // Checked here because SetScrollInfo's return value cannot tell a failure from position 0.
  if (!ControlOf(window)) return false;
  SetScrollInfo(window, bar, &info, redraw);
  return true;
}

bool GetScrollRange(HWND window, int bar, int* minPos, int* maxPos) {
  SCROLLINFO info;
  info.fMask = SIF_RANGE;
  if (!GetScrollInfo(window, bar, &info)) return false;
  if (minPos) *minPos = info.nMin;
  if (maxPos) *maxPos = info.nMax;
  return true;
}

// Flat only changes how PaintBar and DrawButton draw; range, page and tracking are shared with the
// plain functions.
bool InitializeFlatSB(HWND window) {
  TWinControl* c = ControlOf(window);
  if (!c) return false;
  c->ScrollBarState().Flat = true;
  Redraw(c);
  return true;
}

void UninitializeFlatSB(HWND window) {
  TWinControl* c = ControlOf(window);
  if (!c) return;
  c->ScrollBarState().Flat = false;
  Redraw(c);
}

int FlatSB_SetScrollInfo(HWND w, int bar, const SCROLLINFO* info, bool redraw) { return SetScrollInfo(w, bar, info, redraw); }
bool FlatSB_GetScrollInfo(HWND w, int bar, SCROLLINFO* info) { return GetScrollInfo(w, bar, info); }
bool FlatSB_ShowScrollBar(HWND w, int bar, bool show) { return ShowScrollBar(w, bar, show); }
bool FlatSB_EnableScrollBar(HWND w, UINT bar, UINT arrows) { return EnableScrollBar(w, bar, arrows); }
int FlatSB_SetScrollPos(HWND w, int bar, int pos, bool redraw) { return SetScrollPos(w, bar, pos, redraw); }
int FlatSB_GetScrollPos(HWND w, int bar) { return GetScrollPos(w, bar); }
bool FlatSB_SetScrollRange(HWND w, int bar, int a, int b, bool redraw) { return SetScrollRange(w, bar, a, b, redraw); }
bool FlatSB_GetScrollRange(HWND w, int bar, int* a, int* b) { return GetScrollRange(w, bar, a, b); }

// Paints the shown bars inside `inner` (window coordinates, the bars' edges at its right and bottom).
void PaintScrollBars(TWinControl* c, TCanvas* dc, const TRect&) {
  TScrollBars& s = c->ScrollBarState();
  if (s.Vert.Visible) PaintBar(c, dc, SB_VERT);
  if (s.Horz.Visible) PaintBar(c, dc, SB_HORZ);
  // When both bars show, the square where they meet belongs to neither bar and is filled here.
  if (s.Vert.Visible && s.Horz.Visible) {
    TRect inner = InnerRect(c);
    dc->Brush()->SetColor(clBtnFace);
    dc->Brush()->SetStyle(bsSolid);
    dc->FillRect(Rect(inner.Right, inner.Bottom, inner.Right + kScrollBarSize, inner.Bottom + kScrollBarSize));
  }
}

// True from a left press on a bar part until the left button is released.
bool ScrollBarTracking(TWinControl* c) { return c->HasScrollBarState() && c->ScrollBarState().TrackBar >= 0; }

// Turns pointer input, given in screen coordinates, into tracking. With nothing tracked only a
// left press counts, and the vertical bar is tested first. The press captures the pointer, so
// moves and the release still arrive here when the pointer leaves the bar.
void ScrollBarPointer(TWinControl* c, TPoint screen, const TPointerInput& input) {
  if (!c->HasScrollBarState()) return;
  TScrollBars& s = c->ScrollBarState();
  TPoint o = c->ClientOrigin();
  TRect n = c->NonClientInsets();
  TPoint w{screen.X - (o.X - n.Left), screen.Y - (o.Y - n.Top)};
  if (s.TrackBar < 0) {
    if (input.Action != TPointerAction::Down || input.Button != TPointerButton::Left) return;
    for (int bar : {SB_VERT, SB_HORZ}) {
      TScrollBar& b = s.Bar(bar);
      if (!b.Visible || b.Disabled == ESB_DISABLE_BOTH) continue;
      TBarLayout l = Layout(c, bar);
      TScrollPart part = PartAt(l, w);
      if (part == TScrollPart::None) continue;
      s.TrackBar = bar;
      s.TrackPart = part;
      s.TrackInside = true;
      b.TrackPos = b.Pos;
      // Records where in the thumb the press landed, so a drag keeps the same grip instead of
      // snapping the thumb's start to the pointer.
      s.TrackOffset = l.Vertical ? w.Y - l.Thumb.Top : w.X - l.Thumb.Left;
      WindowSystem().SetCaptureWindow(c->Handle());
      // An arrow or page press scrolls once straight away and then repeats from the timer; a thumb
      // press only starts a drag.
      if (part != TScrollPart::Thumb) {
        SendScroll(c, bar, CodeOf(part), 0);
        repeatTarget = c->Handle();
        SetTimer(RepeatWindow(), 1, kFirstRepeatMs);
      }
      Redraw(c);
      return;
    }
    return;
  }
  int bar = s.TrackBar;
  TScrollBar& b = s.Bar(bar);
  TBarLayout l = Layout(c, bar);
  if (input.Action == TPointerAction::Move) {
    if (s.TrackPart == TScrollPart::Thumb) {
      int track = l.Vertical ? l.Track.Height() : l.Track.Width();
      int thumb = l.Vertical ? l.Thumb.Height() : l.Thumb.Width();
      // The inverse of Layout's thumb placement. Example: a 168-pixel track with a 16-pixel thumb
      // leaves room 152; with span 90, a thumb start 76 pixels down gives 0 + 76 * 90 / 152 = 45.
      // A drag changes only TrackPos, and SB_THUMBTRACK is sent only when TrackPos changes.
      int at = (l.Vertical ? w.Y - l.Track.Top : w.X - l.Track.Left) - s.TrackOffset;
      int span = b.Max - std::max(b.Page - 1, 0) - b.Min;
      int room = track - thumb;
      int pos = room > 0 ? b.Min + int(std::int64_t(std::clamp(at, 0, room)) * span / room) : b.Min;
      if (pos != b.TrackPos) {
        b.TrackPos = pos;
        SendScroll(c, bar, SB_THUMBTRACK, pos);
        Redraw(c);
      }
    } else {
      // For a page press, anywhere on the track still counts as inside, because the part under a
      // still pointer changes as the thumb moves; Repeat makes the finer check.
      bool inside = PartAt(l, w) == s.TrackPart ||
                    ((s.TrackPart == TScrollPart::PageUp || s.TrackPart == TScrollPart::PageDown) && PtInRect(l.Track, w));
      if (inside != s.TrackInside) {
        s.TrackInside = inside;
        Redraw(c);
      }
    }
    return;
  }
  if (input.Action == TPointerAction::Up && input.Button == TPointerButton::Left) {
    TScrollPart part = s.TrackPart;
    // Tracking is cleared before the messages go out, so a handler asking GetScrollInfo for
    // SIF_TRACKPOS gets Pos, and a new press can start.
    s.TrackBar = -1;
    s.TrackPart = TScrollPart::None;
    KillTimer(RepeatWindow(), 1);
    repeatTarget = 0;
    WindowSystem().SetCaptureWindow(0);
    // A thumb drag ends with SB_THUMBPOSITION at the final TrackPos; every press then ends with
    // SB_ENDSCROLL.
    if (part == TScrollPart::Thumb) SendScroll(c, bar, SB_THUMBPOSITION, b.TrackPos);
    SendScroll(c, bar, SB_ENDSCROLL, 0);
    Redraw(c);
  }
}

// Created on first use; HasScrollBarState lets the pointer code skip windows that never had scroll
// bar state.
TScrollBars& TWinControl::ScrollBarState() {
  if (!scrollBars_) scrollBars_ = std::make_unique<TScrollBars>();
  return *scrollBars_;
}
