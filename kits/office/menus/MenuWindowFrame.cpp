#include "kits/office/menus/MenuWindowFrame.h"

#include <functional>

#include "kits/office/menus/MenuGradients.h"
#include "kits/office/menus/MenuStyler.h"
#include "kits/office/menus/StyledMenu.h"
#include "platform/controls/Menus.h"
#include "platform/controls/WinApi.h"
#include "platform/controls/WinControl.h"
#include "platform/graphics/Region.h"

namespace {
using TWindowProc = std::function<void(TMessage&)>;

TWindowProc* PreviousProc(HWND window) { return reinterpret_cast<TWindowProc*>(GetWindowLong(window, GWL_USERDATA)); }

// 1 for the items of a popup menu's first window, 2 for its submenus and so on.
int LevelOf(const TMenuItem* item) {
  int level = 0;
  for (const TMenuItem* p = item->Parent(); p; p = p->Parent()) ++level;
  return level;
}

// Whether a submenu's window lies right of the item it belongs to: its first
// item further right by its left edge (or, with equal left edges, by its
// right edge) than the parent item, or without an extent yet.
bool OpenedRight(const TMenuItem* item, HWND window) {
  TMenuItem* level = item->Parent();
  TRect first;
  if (!GetMenuItemRect(window, level, 0, first)) return true;
  TRect parentItem;
  if (TMenuItem* owner = level->Parent()) GetMenuItemRect(0, owner, level->MenuIndex(), parentItem);
  return first.Left > parentItem.Left || (first.Left == parentItem.Left && first.Right > parentItem.Right);
}

void TakeOver(TWinControl* control, HWND window, int level, bool openedRight) {
  SetWindowLong(window, GWL_USERDATA, std::intptr_t(new TWindowProc(std::move(control->WindowProc))));
  control->WindowProc = TPopupMenuWndProc{window};
  TRect bounds;
  GetWindowRect(window, &bounds);
  const TRegion region = CreateRectRgn(1, 1, bounds.Width() - 18, bounds.Height() - 1);
  SetWindowRgn(window, &region, false);
  const int dx = level == 1 ? -1 : openedRight ? -14 : 20;
  const int dy = level == 1 ? -2 : 0;
  SetWindowPos(window, 0, bounds.Left + dx, bounds.Top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
}  // namespace

void TPopupMenuWndProc::operator()(TMessage& message) const {
  // Giving the procedure back deletes this object: everything needed is copied first.
  const HWND window = Window;
  TWindowProc* previous = PreviousProc(window);
  const bool hidden = message.Msg == WM_SHOWWINDOW && message.WParam == 0;
  if (message.Msg == WM_ERASEBKGND) {
    message.Result = 1;
    return;
  }
  if (hidden || message.Msg == WM_CLOSE || message.Msg == WM_DESTROY) {
    SetWindowRgn(window, nullptr, false);
    if (previous) {
      TWindowProc proc = std::move(*previous);
      delete previous;
      SetWindowLong(window, GWL_USERDATA, 0);
      if (TWinControl* control = FindControl(window)) control->WindowProc = proc;
      proc(message);
      return;
    }
  }
  if (previous) (*previous)(message);
}

void PaintMenuWindowFrame(TMenuItem* item, TCanvas* canvas) {
  IStyledMenu* menu = StyledMenuOf(item);
  if (!menu) return;
  const HWND window = WindowFromDC(canvas);
  TWinControl* control = FindControl(window);
  if (!control || window == menu->Menu()->WindowHandle()) return;
  const int level = LevelOf(item);
  const bool openedRight = level > 1 && OpenedRight(item, window);
  if (!control->WindowProc.target<TPopupMenuWndProc>()) TakeOver(control, window, level, openedRight);

  TCustomVorMenuStyler& styler = *menu->ActiveMenuStyler();
  TRect bounds;
  GetWindowRect(window, &bounds);
  TRect frame = Rect(1, 1, bounds.Width() - 1, bounds.Height() - 1);
  // Every window is cut 17 pixels short on the right (TakeOver), so the frame sits there at
  // every level; submenus' own offsets would put it across their items, since this layer's
  // submenu windows do not overlap their parents.
  frame.Right -= 17;
  DrawGradientBox(canvas, frame, clNone, clNone, VorMenus::gdVertical, styler.MenuBorderColor(), false);
  InflateRect(frame, -1, -1);
  DrawGradientBox(canvas, frame, clNone, clNone, VorMenus::gdVertical, styler.Background()->Color(), false);
}
