// The window system's functions that the program's code calls by their names,
// carried out on the layer's windows: messages, timers, focus and capture,
// window placement and visibility, coordinates, system metrics and
// parameters, window regions, deferred moves and utility windows.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/controls/Messages.h"
#include "platform/rtl/Types.h"

class TCanvas;
class TControl;
class TWinControl;
class TRegion;

struct WINDOWPOS {
  HWND hwnd = 0;
  HWND hwndInsertAfter = 0;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
};

enum : UINT {
  SWP_NOSIZE = 0x0001,
  SWP_NOMOVE = 0x0002,
  SWP_NOZORDER = 0x0004,
  SWP_NOREDRAW = 0x0008,
  SWP_NOACTIVATE = 0x0010,
  SWP_FRAMECHANGED = 0x0020,
  SWP_SHOWWINDOW = 0x0040,
  SWP_HIDEWINDOW = 0x0080,
  SWP_NOOWNERZORDER = 0x0200,
};

constexpr HWND HWND_TOP = 0;
constexpr HWND HWND_BOTTOM = 1;
constexpr HWND HWND_TOPMOST = HWND(-1);
constexpr HWND HWND_NOTOPMOST = HWND(-2);

enum : int {
  SW_HIDE = 0,
  SW_SHOWNORMAL = 1,
  SW_NORMAL = 1,
  SW_SHOWMINIMIZED = 2,
  SW_SHOWMAXIMIZED = 3,
  SW_MAXIMIZE = 3,
  SW_SHOWNOACTIVATE = 4,
  SW_SHOW = 5,
  SW_MINIMIZE = 6,
  SW_SHOWMINNOACTIVE = 7,
  SW_SHOWNA = 8,
  SW_RESTORE = 9,
};

struct WINDOWPLACEMENT {
  UINT length = 44;
  UINT flags = 0;
  UINT showCmd = 0;
  TPoint ptMinPosition;
  TPoint ptMaxPosition;
  TRect rcNormalPosition;
};

enum : int {
  SM_CXSCREEN = 0,
  SM_CYSCREEN = 1,
  SM_CXVSCROLL = 2,
  SM_CYHSCROLL = 3,
  SM_CYCAPTION = 4,
  SM_CXBORDER = 5,
  SM_CYBORDER = 6,
  SM_CXDLGFRAME = 7,
  SM_CXFIXEDFRAME = 7,
  SM_CYDLGFRAME = 8,
  SM_CYFIXEDFRAME = 8,
  SM_CYVTHUMB = 9,
  SM_CXHTHUMB = 10,
  SM_CXICON = 11,
  SM_CYICON = 12,
  SM_CXCURSOR = 13,
  SM_CYCURSOR = 14,
  SM_CYMENU = 15,
  SM_CXFULLSCREEN = 16,
  SM_CYFULLSCREEN = 17,
  SM_CYVSCROLL = 20,
  SM_CXHSCROLL = 21,
  SM_CXMIN = 28,
  SM_CYMIN = 29,
  SM_CXSIZE = 30,
  SM_CYSIZE = 31,
  SM_CXFRAME = 32,
  SM_CXSIZEFRAME = 32,
  SM_CYFRAME = 33,
  SM_CYSIZEFRAME = 33,
  SM_CXDOUBLECLK = 36,
  SM_CYDOUBLECLK = 37,
  SM_CXEDGE = 45,
  SM_CYEDGE = 46,
  SM_CYSMCAPTION = 51,
  SM_CXMENUCHECK = 71,
  SM_CYMENUCHECK = 72,
  SM_MOUSEWHEELPRESENT = 75,
  SM_XVIRTUALSCREEN = 76,
  SM_YVIRTUALSCREEN = 77,
  SM_CXVIRTUALSCREEN = 78,
  SM_CYVIRTUALSCREEN = 79,
  SM_CMONITORS = 80,
  SM_REMOTESESSION = 0x1000,
};

enum : UINT {
  SPI_GETWORKAREA = 0x0030,
  SPI_GETWHEELSCROLLLINES = 0x0068,
  SPI_GETMENUANIMATION = 0x1002,
  SPI_SETMENUANIMATION = 0x1003,
  SPI_GETMENUSHOWDELAY = 0x006A,
};
enum : UINT { SPIF_UPDATEINIFILE = 0x0001, SPIF_SENDCHANGE = 0x0002 };

enum : int { GWL_STYLE = -16, GWL_EXSTYLE = -20, GWL_USERDATA = -21, GWL_ID = -12 };

bool PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

std::uintptr_t SetTimer(HWND window, std::uintptr_t id, UINT ms);
bool KillTimer(HWND window, std::uintptr_t id);

HWND GetFocus();
HWND SetFocus(HWND window);
HWND GetCapture();
HWND SetCapture(HWND window);
bool ReleaseCapture();
HWND GetActiveWindow();
bool SetForegroundWindow(HWND window);

bool IsWindow(HWND window);
bool IsWindowVisible(HWND window);
bool IsWindowEnabled(HWND window);
bool EnableWindow(HWND window, bool enable);
bool ShowWindow(HWND window, int command);
bool SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
bool GetWindowRect(HWND window, TRect* rect);
bool GetClientRect(HWND window, TRect* rect);
bool ClientToScreen(HWND window, TPoint* point);
bool ScreenToClient(HWND window, TPoint* point);
bool InvalidateRect(HWND window, const TRect* rect, bool erase);
bool UpdateWindow(HWND window);
HWND GetParent(HWND window);
// The deepest visible window under a screen point.
HWND WindowFromPoint(TPoint point);
// The window a control's canvas draws on (a control without a window draws on
// its parent's); 0 for a canvas of no window, such as a bitmap's.
HWND WindowFromDC(TCanvas* dc);
bool IsIconic(HWND window);
bool IsZoomed(HWND window);
// The normal rectangle (kept while maximised or minimised) in workspace
// coordinates: relative to the primary monitor's work area.
bool GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);
bool SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement);
// The window's shape; nullptr restores the rectangle. Returns 0 for a handle that names no window.
int SetWindowRgn(HWND window, const TRegion* region, bool redraw);
std::intptr_t GetWindowLong(HWND window, int index);
std::intptr_t SetWindowLong(HWND window, int index, std::intptr_t value);

bool GetCursorPos(TPoint* point);
int GetSystemMetrics(int index);
// SPI_GETWORKAREA fills a TRect; SPI_GET/SETMENUANIMATION a bool; SPI_GETWHEELSCROLLLINES a UINT.
bool SystemParametersInfo(UINT action, UINT param, void* data, UINT winIni);
bool MessageBeep(UINT type);
UINT GetDoubleClickTime();

// Moves of several windows made together.
using HDWP = std::uintptr_t;
HDWP BeginDeferWindowPos(int count);
HDWP DeferWindowPos(HDWP info, HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
bool EndDeferWindowPos(HDWP info);

// A window without a control, whose messages go to the function (timers,
// notification windows). DeallocateHWnd destroys it.
HWND AllocateHWnd(std::function<void(TMessage&)> proc);
void DeallocateHWnd(HWND window);

// The windowed control a handle names, or nullptr.
TWinControl* FindControl(HWND window);
// The control (windowed or not) under a screen point.
TControl* FindDragTarget(TPoint pos, bool allowDisabled);
