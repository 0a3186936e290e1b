// The styled menus' treatment of the menu windows they draw in. The first
// time an item is drawn in a window, the window is taken over: its window
// procedure is replaced (PopupMenuWndProc, the previous one kept in the
// window's GWL_USERDATA), it is cut to (1, 1, width - 18, height - 1), and it
// is moved, a first-level window 1 pixel left and 2 up, a submenu's window 14
// pixels left when it opened right of its parent item and 20 right when it
// opened left. After every item, the window gets its frame: a line in the
// styler's MenuBorderColor around (1, 1, width - 1, height - 1) narrowed on
// the right by 17 (first level) or 34 (a submenu that opened right), and a
// line in the background colour inside it. A window that hides, closes or is
// destroyed gets its procedure back and loses its region.
#pragma once

#include "platform/controls/Messages.h"

class TCanvas;
class TMenuItem;

// Treats (once) and frames the menu window that canvas draws on, if it is one.
void PaintMenuWindowFrame(TMenuItem* item, TCanvas* canvas);

// The window procedure of a treated menu window.
struct TPopupMenuWndProc {
  HWND Window;
  void operator()(TMessage& message) const;
};
