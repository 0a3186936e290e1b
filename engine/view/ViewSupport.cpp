/*
 * Wrappers the view control calls for environment checks, device-independent drawing and scroll
 * bars. The two checks ask the system whether it runs in a remote session and, on x86 builds,
 * whether the CPU reports MMX. The DrawDib calls pass their arguments straight to the platform
 * functions. Each scroll-bar wrapper picks the flat-scroll-bar function when Flat is set and the
 * plain one otherwise, so callers switch styles with a single flag.
 */
#include "engine/view/ViewSupport.h"

#include "platform/controls/WinApi.h"

bool IsRemoteSession() { return GetSystemMetrics(SM_REMOTESESSION) != 0; }

// Builds for other architectures always answer false, with no runtime query.
bool CpuHasMMX() {
#if defined(__x86_64__) || defined(__i386__)
  return __builtin_cpu_supports("mmx");
#else
  return false;
#endif
}

HDRAWDIB CallDrawDibOpen() { return DrawDibOpen(); }
bool CallDrawDibClose(HDRAWDIB Handle) { return DrawDibClose(Handle); }
unsigned CallDrawDibRealize(HDRAWDIB Handle, TCanvas* DC, bool Background) {
  return DrawDibRealize(Handle, DC, Background);
}
bool CallDrawDibDraw(HDRAWDIB Handle, TCanvas* DC, int XDst, int YDst, int DXDst, int DYDst,
                     const BITMAPINFOHEADER* Header, const void* Bits, int XSrc, int YSrc, int DXSrc, int DYSrc,
                     unsigned Flags) {
  return DrawDibDraw(Handle, DC, XDst, YDst, DXDst, DYDst, Header, Bits, XSrc, YSrc, DXSrc, DYSrc, Flags);
}

bool SetScrollRangeEx(HWND Handle, int Bar, int Min, int Max, bool Redraw, bool Flat) {
  return Flat ? FlatSB_SetScrollRange(Handle, Bar, Min, Max, Redraw) : SetScrollRange(Handle, Bar, Min, Max, Redraw);
}

int SetScrollInfoEx(HWND Handle, int Bar, const SCROLLINFO& Info, bool Redraw, bool Flat) {
  return Flat ? FlatSB_SetScrollInfo(Handle, Bar, &Info, Redraw) : SetScrollInfo(Handle, Bar, &Info, Redraw);
}

// Only cbSize, fMask and nPage are set; the other fields stay uninitialised, and the call ignores
// them because fMask names SIF_PAGE alone.
int SetScrollPageEx(HWND Handle, int Bar, int Page, bool Redraw, bool Flat) {
  SCROLLINFO info;
  info.cbSize = 28;
  info.fMask = SIF_PAGE;
  info.nPage = UINT(Page);
  return SetScrollInfoEx(Handle, Bar, info, Redraw, Flat);
}

int SetScrollPosEx(HWND Handle, int Bar, int Pos, bool Redraw, bool Flat) {
  return Flat ? FlatSB_SetScrollPos(Handle, Bar, Pos, Redraw) : SetScrollPos(Handle, Bar, Pos, Redraw);
}

bool EnableScrollBarEx(HWND Handle, UINT Bar, UINT Arrows, bool Flat) {
  return Flat ? FlatSB_EnableScrollBar(Handle, Bar, Arrows) : EnableScrollBar(Handle, Bar, Arrows);
}

bool ShowScrollBarEx(HWND Handle, int Bar, bool Show, bool Flat) {
  return Flat ? FlatSB_ShowScrollBar(Handle, Bar, Show) : ShowScrollBar(Handle, Bar, Show);
}
