// The small types of the control model: alignment, anchors, shift state,
// control styles and states, cursors, modal results, border styles, window
// styles and the creation parameters a control hands to the window system.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/controls/Messages.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Types.h"

class TControl;
class TWinControl;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
using TAlignSet = TSet<TAlign, 8>;

enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind, 4>;
// Inline, so every unit that includes this header shares one object instead of each having its
// own.
inline const TAnchors kDefaultAnchors{akLeft, akTop};

enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem, 8>;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Each item's number comes from its position, so inserting one in the middle renumbers every item
// after it.
enum TControlStyleItem {
  csAcceptsControls,
  csCaptureMouse,
  csDesignInteractive,
  csClickEvents,
  csFramed,
  csSetCaption,
  csOpaque,
  csDoubleClicks,
  csFixedWidth,
  csFixedHeight,
  csNoDesignVisible,
  csReplicatable,
  csNoStdEvents,
  csDisplayDragImage,
  csReflector,
  csActionClient,
  csMenuEvents,
  csNeedsBorderPaint,
  csParentBackground,
};
using TControlStyle = TSet<TControlStyleItem, 32>;

enum TControlStateItem {
  csLButtonDown,
  csClicked,
  csPalette,
  csReadingState,
  csAlignmentNeeded,
  csFocusing,
  csCreating,
  csPaintCopy,
  csCustomPaint,
  csDestroyingHandle,
  csDocking,
};
using TControlState = TSet<TControlStateItem, 16>;

enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };

// TLeftRight is the same type, so taCenter is also a valid TLeftRight.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
using TLeftRight = TAlignment;
enum TVerticalAlignment { taAlignTop, taAlignBottom, taVerticalCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };

// Cursors: negative numbers are the standard ones; positive ones are registered with the screen.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSize = -22;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

using TModalResult = int;
// mrOk through mrNo take the ID* answers, so MessageDlg can return MessageBox's answer unchanged
// as a modal result.
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = IDOK;
constexpr TModalResult mrCancel = IDCANCEL;
constexpr TModalResult mrAbort = IDABORT;
constexpr TModalResult mrRetry = IDRETRY;
constexpr TModalResult mrIgnore = IDIGNORE;
constexpr TModalResult mrYes = IDYES;
constexpr TModalResult mrNo = IDNO;
// The three answers with no ID* counterpart take the three values right after mrNo, in this order.
constexpr TModalResult mrAll = mrNo + 1;
constexpr TModalResult mrNoToAll = mrAll + 1;
constexpr TModalResult mrYesToAll = mrNoToAll + 1;

enum TBorderStyle { bsNone, bsSingle };
// Prefixed fbs because unscoped names share one scope, and bsNone and bsSingle are already
// TBorderStyle's.
enum TFormBorderStyle { fbsNone, fbsSingle, fbsSizeable, fbsDialog, fbsToolWindow, fbsSizeToolWin };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon, 4>;
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
enum TCloseAction { caNone, caHide, caFree, caMinimize };
// Every enum here is unscoped, so ssNone and ssBoth must stay distinct from the shift-state ss
// names, and the cs style items from the cs state items.
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };

// Owner-draw states of menu items, list and combo items.
enum TOwnerDrawStateItem {
  odSelected,
  odGrayed,
  odDisabled,
  odChecked,
  odFocused,
  odDefault,
  odHotLight,
  odInactive,
  odNoAccel,
  odNoFocusRect,
  // The reserved items hold their places, so odComboBoxEdit keeps the number after them.
  odReserved1,
  odReserved2,
  odComboBoxEdit,
};
using TOwnerDrawState = TSet<TOwnerDrawStateItem, 16>;

// Window styles the controls ask for in CreateParams.
enum : std::uint32_t {
  // Zero: OR-ing it into a style changes nothing; a style without WS_POPUP or WS_CHILD is
  // overlapped.
  WS_OVERLAPPED = 0x00000000,
  // WS_TABSTOP and WS_GROUP share their bits with WS_MAXIMIZEBOX and WS_MINIMIZEBOX, so code that
  // reads a Style must know what kind of window it describes.
  WS_TABSTOP = 0x00010000,
  WS_GROUP = 0x00020000,
  WS_MAXIMIZEBOX = 0x00010000,
  WS_MINIMIZEBOX = 0x00020000,
  WS_THICKFRAME = 0x00040000,
  WS_SYSMENU = 0x00080000,
  WS_HSCROLL = 0x00100000,
  WS_VSCROLL = 0x00200000,
  WS_DLGFRAME = 0x00400000,
  WS_BORDER = 0x00800000,
  // WS_BORDER | WS_DLGFRAME: 0x00800000 | 0x00400000 gives 0x00C00000, so testing for a caption
  // needs (Style & WS_CAPTION) == WS_CAPTION, because a nonzero result alone is also true for
  // either bit.
  WS_CAPTION = 0x00C00000,
  WS_MAXIMIZE = 0x01000000,
  WS_CLIPCHILDREN = 0x02000000,
  WS_CLIPSIBLINGS = 0x04000000,
  WS_DISABLED = 0x08000000,
  WS_VISIBLE = 0x10000000,
  WS_MINIMIZE = 0x20000000,
  WS_CHILD = 0x40000000,
  WS_POPUP = 0x80000000,
};
enum : std::uint32_t {
  WS_EX_DLGMODALFRAME = 0x00000001,
  WS_EX_TOPMOST = 0x00000008,
  WS_EX_ACCEPTFILES = 0x00000010,
  WS_EX_TRANSPARENT = 0x00000020,
  WS_EX_TOOLWINDOW = 0x00000080,
  WS_EX_WINDOWEDGE = 0x00000100,
  WS_EX_CLIENTEDGE = 0x00000200,
  WS_EX_CONTROLPARENT = 0x00010000,
  WS_EX_STATICEDGE = 0x00020000,
  WS_EX_APPWINDOW = 0x00040000,
  WS_EX_LAYERED = 0x00080000,
  WS_EX_NOACTIVATE = 0x08000000,
};
// Window-class styles.
enum : std::uint32_t {
  CS_VREDRAW = 0x0001,
  CS_HREDRAW = 0x0002,
  CS_DBLCLKS = 0x0008,
  CS_SAVEBITS = 0x0800,
  CS_DROPSHADOW = 0x00020000,
};

// Holds the CS_* bits for the window's class.
struct TWindowClass {
  std::uint32_t style = 0;
};

// What a windowed control asks of the window system when its window is made.
struct TCreateParams {
  std::string Caption;
  std::uint32_t Style = 0;
  std::uint32_t ExStyle = 0;
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  HWND WndParent = 0;
  TWindowClass WindowClass;
};

// Only declared: DRAWITEMSTRUCT holds it by pointer, which needs no definition.
class TCanvas;

// What an owner-drawn menu, list or combo item's owner measures and draws it with.
struct MEASUREITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemWidth = 0;
  UINT itemHeight = 0;
  // Wide enough to hold a pointer converted to an integer.
  std::uintptr_t itemData = 0;
};

struct DRAWITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemAction = 0;
  UINT itemState = 0;
  HWND hwndItem = 0;
  // A canvas rather than a handle: the item is drawn straight onto it.
  TCanvas* hDC = nullptr;
  TRect rcItem;
  std::uintptr_t itemData = 0;
};

// Keyboard shortcuts: the virtual key in the low byte with the modifier flags.
using TShortCut = std::uint16_t;
// Ctrl+Shift with virtual key k is k | scCtrl | scShift; scAlt takes the top bit of the 16, so any
// shortcut with Alt is at least 0x8000.
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
// No key and no modifier.
constexpr TShortCut scNone = 0;

// Events.
using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;
using TMouseWheelEvent =
    std::function<void(TObject* sender, TShiftState shift, int wheelDelta, TPoint mousePos, bool& handled)>;
using TMouseWheelUpDownEvent = std::function<void(TObject* sender, TShiftState shift, TPoint mousePos, bool& handled)>;
using TKeyEvent = std::function<void(TObject* sender, std::uint16_t& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TObject* sender, char& key)>;
using TContextPopupEvent = std::function<void(TObject* sender, TPoint mousePos, bool& handled)>;
using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(TObject* sender, bool& canClose)>;

// The shift state a key message's parameters and the keyboard describe.
TShiftState KeyDataToShiftState(LPARAM keyData);
// The shift state of a mouse message's key flags.
TShiftState KeysToShiftState(WPARAM keys);
// The keyboard's shift state now.
TShiftState KeyboardStateToShiftState();
