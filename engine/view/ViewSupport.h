// What the view control draws and scrolls with: its scroll-bar and wheel parameter records,
// two start-up questions about the environment, and thin wrappers over the platform's
// device-independent drawing and scroll-bar functions (plain or flat).
#pragma once

#include "platform/controls/ScrollBars.h"
#include "platform/graphics/DrawDib.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Types.h"

class TCanvas;

// One scroll bar's steps; the view's scrolling reads them.
class TMXORVScrollBarParams : public TObject {
 public:
  Integer LineStep = -1;  // displayed-pixel units per line; -1 is one bitmap pixel
  Integer PageStep = -1;  // units per page; -1 is the view's height (width)
  bool Tracking = true;   // the thumb scrolls while it is dragged
};

// What a wheel turn does; the view's wheel handling reads it.
class TMXORVMouseWheelParams : public TObject {
 public:
  bool InvertDirection = false;
  Byte Action = 2;     // 0 none, 1 scroll, 2 zoom
  Byte Variation = 1;  // 0 absolute, 1 percentage of the current zoom or view size
  Integer Value = 8;
  Byte ZoomPosition = 0;  // 0 keeps the centre, 1 keeps the point under the cursor
};

bool IsRemoteSession();
bool CpuHasMMX();

HDRAWDIB CallDrawDibOpen();
bool CallDrawDibClose(HDRAWDIB Handle);
unsigned CallDrawDibRealize(HDRAWDIB Handle, TCanvas* DC, bool Background);
bool CallDrawDibDraw(HDRAWDIB Handle, TCanvas* DC, int XDst, int YDst, int DXDst, int DYDst,
                     const BITMAPINFOHEADER* Header, const void* Bits, int XSrc, int YSrc, int DXSrc, int DYSrc,
                     unsigned Flags);

// Each calls the plain scroll-bar function, or its flat counterpart when Flat.
bool SetScrollRangeEx(HWND Handle, int Bar, int Min, int Max, bool Redraw, bool Flat);
int SetScrollInfoEx(HWND Handle, int Bar, const SCROLLINFO& Info, bool Redraw, bool Flat);
// The page alone (SIF_PAGE).
int SetScrollPageEx(HWND Handle, int Bar, int Page, bool Redraw, bool Flat);
int SetScrollPosEx(HWND Handle, int Bar, int Pos, bool Redraw, bool Flat);
bool EnableScrollBarEx(HWND Handle, UINT Bar, UINT Arrows, bool Flat);
bool ShowScrollBarEx(HWND Handle, int Bar, bool Show, bool Flat);
