// The scroll bars of a window (not separate controls): a range, a page, a
// position and a visibility per bar, shown in the window's non-client area.
// The user's clicks and drags on them arrive as WM_HSCROLL and WM_VSCROLL
// with the SB_* codes (line, page, thumb track and position, end scroll);
// arrows and the track repeat while the button is held.
#pragma once

#include <cstdint>

#include "platform/backend/Backend.h"
#include "platform/controls/Messages.h"

class TWinControl;
class TCanvas;

struct SCROLLINFO {
  UINT cbSize = sizeof(SCROLLINFO);
  UINT fMask = 0;
  int nMin = 0;
  int nMax = 0;
  UINT nPage = 0;
  int nPos = 0;
  int nTrackPos = 0;
};

enum : UINT {
  SIF_RANGE = 0x0001,
  SIF_PAGE = 0x0002,
  SIF_POS = 0x0004,
  SIF_DISABLENOSCROLL = 0x0008,
  SIF_TRACKPOS = 0x0010,
  SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS,
};

enum : UINT {
  ESB_ENABLE_BOTH = 0,
  ESB_DISABLE_LTUP = 1,
  ESB_DISABLE_LEFT = 1,
  ESB_DISABLE_UP = 1,
  ESB_DISABLE_RTDN = 2,
  ESB_DISABLE_RIGHT = 2,
  ESB_DISABLE_DOWN = 2,
  ESB_DISABLE_BOTH = 3,
};

// The standard width of a vertical bar and height of a horizontal one.
constexpr int kScrollBarSize = 16;

struct TScrollBar {
  int Min = 0;
  int Max = 100;
  int Page = 0;
  int Pos = 0;
  int TrackPos = 0;
  bool Visible = false;
  UINT Disabled = ESB_ENABLE_BOTH;
};

// The parts of a bar the pointer can press.
enum class TScrollPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };

struct TScrollBars {
  TScrollBar Horz;
  TScrollBar Vert;
  bool Flat = false;  // the flat look of InitializeFlatSB
  // The press being tracked: which bar and part, and for the thumb where in it the pointer went down.
  int TrackBar = -1;
  TScrollPart TrackPart = TScrollPart::None;
  int TrackOffset = 0;
  bool TrackInside = false;
  TScrollBar& Bar(int bar) { return bar == SB_HORZ ? Horz : Vert; }
};

int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, bool redraw);
bool GetScrollInfo(HWND window, int bar, SCROLLINFO* info);
bool ShowScrollBar(HWND window, int bar, bool show);
bool EnableScrollBar(HWND window, UINT bar, UINT arrows);
int SetScrollPos(HWND window, int bar, int pos, bool redraw);
int GetScrollPos(HWND window, int bar);
bool SetScrollRange(HWND window, int bar, int minPos, int maxPos, bool redraw);
bool GetScrollRange(HWND window, int bar, int* minPos, int* maxPos);

// Flat scroll bars: the same bars, drawn flat while initialised.
bool InitializeFlatSB(HWND window);
void UninitializeFlatSB(HWND window);
int FlatSB_SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, bool redraw);
bool FlatSB_GetScrollInfo(HWND window, int bar, SCROLLINFO* info);
bool FlatSB_ShowScrollBar(HWND window, int bar, bool show);
bool FlatSB_EnableScrollBar(HWND window, UINT bar, UINT arrows);
int FlatSB_SetScrollPos(HWND window, int bar, int pos, bool redraw);
int FlatSB_GetScrollPos(HWND window, int bar);
bool FlatSB_SetScrollRange(HWND window, int bar, int minPos, int maxPos, bool redraw);
bool FlatSB_GetScrollRange(HWND window, int bar, int* minPos, int* maxPos);

// For the layer: painting a window's bars (in window coordinates) and the
// pointer on them.
void PaintScrollBars(TWinControl* window, TCanvas* dc, const TRect& inner);
bool ScrollBarTracking(TWinControl* window);
void ScrollBarPointer(TWinControl* window, TPoint screen, const TPointerInput& input);
