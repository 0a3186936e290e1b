/*
 * Shows popup menus as a stack of top-most popup windows, one TMenuWindow per open level, and runs
 * the modal loop that tracks them. TrackPopup builds a TMenuTracker. The tracker opens the top
 * level at the given point, installs itself as the window system's input filter and pumps
 * Application messages until an item is chosen or the menu is dismissed. Pointer and key input
 * then reach the filter. It moves selections, opens submenus (at once by click or key, after a
 * delay when hovering) and closes levels from the deepest down. Each TMenuWindow is listed in a
 * static registry for its lifetime, which FindWindow, RemeasureMenu and GetMenuItemRect search.
 * Owner-drawn menus are measured and drawn through WM_MEASUREITEM and WM_DRAWITEM sent to
 * PopupList's window.
 */
#include "platform/controls/MenuWindow.h"

#include <algorithm>

#include "platform/controls/Application.h"
#include "platform/controls/Form.h"
#include "platform/controls/Keyboard.h"
#include "platform/controls/Screen.h"
#include "platform/controls/WinApi.h"
#include "platform/controls/WindowSystem.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/GraphicsObjects.h"

namespace {
// Items start kFrame pixels inside the window, and a submenu overlaps its parent by the same
// amount.
constexpr int kFrame = 3;           // the menu window's raised frame
constexpr int kCheckWidth = 18;     // the check-mark and bitmap column
constexpr int kArrowWidth = 18;     // the submenu arrow column
constexpr int kSeparatorHeight = 9;
// Delay between hovering over a submenu item and its submenu opening.
constexpr UINT kSubmenuDelayMs = 400;

std::vector<TMenuWindow*>& OpenWindows() {
  // Holds every constructed TMenuWindow, shown or not.
  static std::vector<TMenuWindow*> windows;
  return windows;
}

// Hidden items and separators are skipped by hover, hotkeys and arrow-key selection.
bool Selectable(TMenuItem* item) { return item->Visible() && !item->IsLine(); }

// The size the layer proposes for an item before its owner measures it.
void DefaultSize(TMenuItem* item, TCanvas* canvas, int& width, int& height) {
  if (item->IsLine()) {
    // Zero width lets a separator take the width of its column.
    width = 0;
    height = kSeparatorHeight;
    return;
  }
  TSize text = canvas->TextExtent(StripHotkey(item->Caption()));
  // The check column, the caption without its hotkey marker and the arrow column, plus a 24-pixel
  // gap and the shortcut text when there is one. Example: a 40 by 13 caption gives width 76 and
  // height 18.
  width = kCheckWidth + text.cx + kArrowWidth;
  if (item->ShortCut()) width += 24 + canvas->TextWidth(ShortCutToText(item->ShortCut()));
  height = std::max(text.cy + 5, 18);
  if (item->HasBitmap()) height = std::max(height, item->Bitmap()->Height() + 4);
}

void PrepareMenuFont(TCanvas* canvas, TMenuItem* item) {
  if (Screen) canvas->Font()->Assign(Screen->MenuFont());
  canvas->Font()->SetColor(clMenuText);
  // Default items are measured and drawn in bold.
  if (item && item->Default()) canvas->Font()->SetStyle(canvas->Font()->Style() + TFontStyles{fsBold});
}
}  // namespace

TMenuWindow::TMenuWindow(TPopupMenu* menu, TMenuItem* level, int depth)
    : TCustomControl(nullptr), menu_(menu), level_(level), depth_(depth) {
  // Hidden until the tracker places it and shows it with SWP_SHOWWINDOW.
  SetVisible(false);
  SetColor(clMenu);
  OpenWindows().push_back(this);
}

TMenuWindow::~TMenuWindow() {
  auto& list = OpenWindows();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

TMenuWindow* TMenuWindow::FindWindow(HWND window) {
  for (TMenuWindow* w : OpenWindows())
    if (w->HandleAllocated() && w->Handle() == window) return w;
  return nullptr;
}

void TMenuWindow::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  // Replaces rather than adds to the base styles, so the window is a bare popup that stays on top.
  params.Style = WS_POPUP;
  params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  params.WindowClass.style |= CS_SAVEBITS | CS_DROPSHADOW;
}

void TMenuWindow::MeasureWithCanvas(TMenuItem* item, int& width, int& height) {
  // Measuring needs only a font, so a throwaway 1 by 1 bitmap supplies the canvas.
  TBitmap scratch(1, 1, pf32bit);
  TCanvas* canvas = scratch.Canvas();
  PrepareMenuFont(canvas, item);
  item->MeasureItem(canvas, width, height);
}

// Stacks visible items in columns, and a Break starts a new column, 4 pixels further right for
// mbBarBreak. Closing a column widens all its boxes to its widest item. Example: items 80 and 100
// wide, each 18 high, in one column give a 106 by 42 window.
void TMenuWindow::LayoutItems() {
  boxes_.clear();
  TBitmap scratch(1, 1, pf32bit);
  TCanvas* canvas = scratch.Canvas();
  bool ownerDraw = menu_->OwnerDraw();
  int x = kFrame;
  int y = kFrame;
  int columnWidth = 0;
  int height = 0;
  std::vector<std::size_t> column;
  auto closeColumn = [&] {
    for (std::size_t i : column) boxes_[i].Rect.Right = boxes_[i].Rect.Left + columnWidth;
    column.clear();
  };
  for (int i = 0; i < level_->Count(); ++i) {
    TMenuItem* item = level_->Items(i);
    if (!item->Visible()) continue;
    // A break on the first visible item of a column is ignored.
    if (item->Break() != mbNone && !column.empty()) {
      closeColumn();
      x += columnWidth + (item->Break() == mbBarBreak ? 4 : 0);
      y = kFrame;
      columnWidth = 0;
    }
    PrepareMenuFont(canvas, item);
    int w = 0;
    int h = 0;
    DefaultSize(item, canvas, w, h);
    if (ownerDraw) {
      // Owner-drawn items are measured by their owner, through the menu's window.
      MEASUREITEMSTRUCT mis;
      mis.CtlType = ODT_MENU;
      mis.itemID = UINT(item->Command());
      mis.itemWidth = UINT(w);
      mis.itemHeight = UINT(h);
      // The owner starts from the proposed size and may change it in mis before the call returns.
      SendMessage(PopupList().Window(), WM_MEASUREITEM, 0, LPARAM(&mis));
      w = int(mis.itemWidth);
      h = int(mis.itemHeight);
    }
    // Boxes keep the item's index in the level, counting hidden items, and ItemRect and ItemAt
    // work in those indexes.
    boxes_.push_back(TBox{i, Bounds(x, y, w, h)});
    column.push_back(boxes_.size() - 1);
    columnWidth = std::max(columnWidth, w);
    y += h;
    height = std::max(height, y);
  }
  closeColumn();
  SetBounds(Left(), Top(), x + columnWidth + kFrame, height + kFrame);
}

TRect TMenuWindow::ItemRect(int index) const {
  for (const TBox& b : boxes_)
    if (b.Index == index) return b.Rect;
  // An index with no box, such as a hidden item or -1, gives an empty rect.
  return TRect{};
}

int TMenuWindow::ItemAt(TPoint p) const {
  for (const TBox& b : boxes_)
    if (PtInRect(b.Rect, p)) return b.Index;
  // Points on the frame or below the items give -1.
  return -1;
}

void TMenuWindow::Select(int index) {
  if (selected_ == index) return;
  TRect old = ItemRect(selected_);
  selected_ = index;
  InvalidateRect(&old);
  TRect now = ItemRect(selected_);
  InvalidateRect(&now);
}

TOwnerDrawState TMenuWindow::StateOf(TMenuItem* item, bool selected) const {
  TOwnerDrawState s;
  if (selected) s.Include(odSelected);
  if (!item->Enabled()) {
    s.Include(odDisabled);
    s.Include(odGrayed);
  }
  if (item->Checked()) s.Include(odChecked);
  if (item->Default()) s.Include(odDefault);
  return s;
}

void TMenuWindow::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  canvas->Brush()->SetColor(clMenu);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->FillRect(r);
  DrawEdge(canvas, r, EDGE_RAISED, BF_RECT);
  // Each item is drawn between SaveDC and RestoreDC, so pen, brush, font and clip changes don't
  // leak into the next item.
  for (const TBox& b : boxes_) {
    TMenuItem* item = level_->Items(b.Index);
    TOwnerDrawState state = StateOf(item, b.Index == selected_);
    if (menu_->OwnerDraw()) {
      DRAWITEMSTRUCT dis;
      dis.CtlType = ODT_MENU;
      dis.itemID = UINT(item->Command());
      dis.itemAction = ODA_DRAWENTIRE;
      if (state.Contains(odSelected)) dis.itemState |= ODS_SELECTED;
      if (state.Contains(odDisabled)) dis.itemState |= ODS_DISABLED | ODS_GRAYED;
      if (state.Contains(odChecked)) dis.itemState |= ODS_CHECKED;
      if (state.Contains(odDefault)) dis.itemState |= ODS_DEFAULT;
      dis.hwndItem = Handle();
      // The owner gets the menu's canvas as hDC; RestoreDC undoes whatever it changes.
      dis.hDC = canvas;
      dis.rcItem = b.Rect;
      int saved = SaveDC(canvas);
      SendMessage(PopupList().Window(), WM_DRAWITEM, 0, LPARAM(&dis));
      RestoreDC(canvas, saved);
    } else {
      int saved = SaveDC(canvas);
      // Classic drawing is clipped to the item's box so long captions cannot spill into
      // neighbours.
      IntersectClipRect(canvas, b.Rect.Left, b.Rect.Top, b.Rect.Right, b.Rect.Bottom);
      DrawMenuItemClassic(item, canvas, b.Rect, state);
      RestoreDC(canvas, saved);
    }
  }
}

void DrawMenuItemClassic(TMenuItem* item, TCanvas* canvas, const TRect& rect, TOwnerDrawState state) {
  bool selected = state.Contains(odSelected);
  bool disabled = state.Contains(odDisabled);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(selected && !item->IsLine() ? clHighlight : clMenu);
  canvas->FillRect(rect);
  if (item->IsLine()) {
    // Two lines, shadow over highlight, etch a separator across the middle of its box.
    int y = (rect.Top + rect.Bottom) / 2 - 1;
    canvas->Pen()->SetColor(clBtnShadow);
    canvas->MoveTo(rect.Left + 1, y);
    canvas->LineTo(rect.Right - 1, y);
    canvas->Pen()->SetColor(clBtnHighlight);
    canvas->MoveTo(rect.Left + 1, y + 1);
    canvas->LineTo(rect.Right - 1, y + 1);
    return;
  }
  PrepareMenuFont(canvas, item);
  TColor text = selected ? clHighlightText : clMenuText;
  auto drawText = [&](TColor color, int dx, int dy) {
    canvas->Font()->SetColor(color);
    canvas->Brush()->SetStyle(bsClear);
    TRect t = Rect(rect.Left + kCheckWidth + dx, rect.Top + dy, rect.Right - kArrowWidth + dx, rect.Bottom + dy);
    DrawText(canvas, item->Caption(), t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (item->ShortCut()) DrawText(canvas, ShortCutToText(item->ShortCut()), t, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  };
  // A disabled item is embossed when not selected and drawn in clGrayText on the highlight when
  // selected.
  if (disabled && !selected) {
    drawText(clBtnHighlight, 1, 1);
    drawText(clBtnShadow, 0, 0);
  } else {
    drawText(disabled ? clGrayText : text, 0, 0);
  }
  TColor mark = disabled ? clGrayText : text;
  int cx = rect.Left + kCheckWidth / 2;
  int cy = (rect.Top + rect.Bottom) / 2;
  if (item->HasBitmap()) {
    TBitmap* b = item->Bitmap();
    // A bitmap takes the place of the check mark, centred in the check column.
    canvas->Draw(rect.Left + (kCheckWidth - b->Width()) / 2, rect.Top + (rect.Height() - b->Height()) / 2, b);
  } else if (item->Checked()) {
    canvas->Pen()->SetColor(mark);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(mark);
    if (item->RadioItem()) {
      canvas->Ellipse(cx - 3, cy - 3, cx + 3, cy + 3);
    } else {
      // Three stacked polylines draw a check mark three pixels thick.
      for (int i = 0; i < 3; ++i) {
        canvas->MoveTo(cx - 3, cy - 1 + i);
        canvas->LineTo(cx - 1, cy + 1 + i);
        canvas->LineTo(cx + 4, cy - 4 + i);
      }
    }
  }
  if (item->Count() > 0) {
    canvas->Pen()->SetColor(mark);
    int ax = rect.Right - kArrowWidth / 2 - 2;
    // Four vertical lines, each shorter than the one before, form a right-pointing arrow.
    for (int i = 0; i < 4; ++i) {
      canvas->MoveTo(ax + i, cy - 3 + i);
      canvas->LineTo(ax + i, cy + 4 - i);
    }
  }
}

void TMenuWindow::RemeasureMenu(TMenu* menu) {
  // Loops over a copy of the registry. Only windows of that menu that have handles are laid out
  // again and repainted.
  for (TMenuWindow* w : std::vector<TMenuWindow*>(OpenWindows())) {
    if (w->menu_ != menu || !w->HandleAllocated()) continue;
    w->LayoutItems();
    w->Invalidate();
  }
}

// --- The modal loop ---------------------------------------------------------

namespace {
// The input filter for one tracking session. windows_ holds the open levels, with index equal to
// depth, and front() is the top level.
class TMenuTracker : public TInputFilter {
 public:
  explicit TMenuTracker(TPopupMenu* menu) : menu_(menu) {
    // A hidden window receives the WM_TIMER of the hover delay; the timer id is always 1.
    timer_ = AllocateHWnd([this](TMessage& m) {
      if (m.Msg == WM_TIMER) SubmenuTimer();
    });
  }
  ~TMenuTracker() override {
    // The timer window goes first, so SubmenuTimer can no longer run while the levels close.
    DeallocateHWnd(timer_);
    while (!windows_.empty()) CloseLevel();
  }

  TMenuItem* Run(int x, int y);

  bool PointerInput(TWindowId window, TPoint screen, const TPointerInput& input) override;
  bool KeyInput(UINT msg, WPARAM vk, LPARAM keyData, std::uint32_t ch) override;

 private:
  TMenuWindow* Open(TMenuItem* level, TRect anchor, bool beside);
  void CloseLevel();
  void CloseAbove(std::size_t depth);
  void OpenSubmenu(std::size_t depth, bool selectFirst);
  void Choose(TMenuItem* item);
  void MoveSelection(TMenuWindow* w, int step);
  void SubmenuTimer();
  TMenuWindow* WindowAt(TPoint screen, int& index) const;

  TPopupMenu* menu_;
  std::vector<TMenuWindow*> windows_;
  HWND timer_ = 0;
  TMenuWindow* pending_ = nullptr;  // the level whose selected submenu opens when the timer fires
  TMenuItem* chosen_ = nullptr;
  bool done_ = false;
  TWindowId owner_ = 0;
};

// Creates a level at depth windows_.size(), lays it out and fits it into the work area of the
// monitor under the anchor (0,0 to 1024,768 without Screen). Capture is always given to the top
// level.
TMenuWindow* TMenuTracker::Open(TMenuItem* level, TRect anchor, bool beside) {
  auto* w = new TMenuWindow(menu_, level, int(windows_.size()));
  windows_.push_back(w);
  if (owner_) w->SetParentWindow(owner_);
  w->LayoutItems();
  int width = w->Width();
  int height = w->Height();
  TRect work = Screen ? Screen->MonitorFromPoint(anchor.TopLeft())->WorkareaRect() : Rect(0, 0, 1024, 768);
  int x = anchor.Left;
  int y = anchor.Top;
  if (beside) {
    // A submenu opens right of its item, or left of its menu when there is no room.
    x = anchor.Right - kFrame;
    // Example: anchor right 300, width 150 and work right 400 give x 297, which overflows, so x
    // becomes anchor.Left - 147.
    if (x + width > work.Right) x = anchor.Left - width + kFrame;
    y = anchor.Top - kFrame;
  } else {
    // The alignment moves the top level left of the point. If it still passes the right edge, it
    // moves another full width left.
    if (menu_->Alignment() == paRight) x -= width;
    if (menu_->Alignment() == paCenter) x -= width / 2;
    if (x + width > work.Right) x -= width;
  }
  // When too low, a submenu is pinned to the bottom and the top level flips above the point. The
  // max calls then keep the window on screen at the left and top.
  if (y + height > work.Bottom) y = beside ? work.Bottom - height : y - height;
  x = std::max(x, work.Left);
  y = std::max(y, work.Top);
  w->SetBounds(x, y, width, height);
  SetWindowPos(w->Handle(), HWND_TOPMOST, x, y, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  WindowSystem().SetCaptureWindow(windows_.front()->Handle());
  return w;
}

void TMenuTracker::CloseLevel() {
  TMenuWindow* w = windows_.back();
  windows_.pop_back();
  // pending_ is cleared with its level so the timer can't open a submenu from a deleted window.
  if (pending_ == w) pending_ = nullptr;
  delete w;
  if (!windows_.empty()) WindowSystem().SetCaptureWindow(windows_.front()->Handle());
}

void TMenuTracker::CloseAbove(std::size_t depth) {
  while (windows_.size() > depth + 1) CloseLevel();
}

void TMenuTracker::OpenSubmenu(std::size_t depth, bool selectFirst) {
  TMenuWindow* w = windows_[depth];
  // Nothing opens without a selection, for a leaf or for a disabled item. Deeper levels close
  // first, so the new one lands at depth+1.
  if (w->Selected() < 0) return;
  TMenuItem* item = w->Level()->Items(w->Selected());
  if (item->Count() == 0 || !item->Enabled()) return;
  CloseAbove(depth);
  TRect r = w->ItemRect(w->Selected());
  TPoint tl = w->ClientToScreen(r.TopLeft());
  TPoint br = w->ClientToScreen(r.BottomRight());
  // The anchor spans the parent window's full width and the selected item's height, so the submenu
  // sits beside the whole menu.
  TMenuWindow* sub = Open(item, Rect(w->Left(), tl.Y, w->Left() + w->Width(), br.Y), true);
  // Keyboard opening selects the first selectable item; mouse opening leaves none selected.
  if (selectFirst) MoveSelection(sub, 1);
}

void TMenuTracker::Choose(TMenuItem* item) {
  // Disabled items, separators and submenu items don't end the loop. Setting done_ ends the loop
  // in Run.
  if (!item->Enabled() || item->IsLine()) return;
  if (item->Count() > 0) return;
  chosen_ = item;
  done_ = true;
}

void TMenuTracker::MoveSelection(TMenuWindow* w, int step) {
  int n = w->Level()->Count();
  if (n == 0) return;
  int i = w->Selected();
  for (int tries = 0; tries < n; ++tries) {
    // From no selection a step of 1 starts at 0 and a step of -1 at n-1. Otherwise it wraps: n 4,
    // i 3, step 1 gives 0. At most n tries leave a level with nothing selectable unchanged.
    i = i < 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
    if (Selectable(w->Level()->Items(i))) {
      w->Select(i);
      return;
    }
  }
}

void TMenuTracker::SubmenuTimer() {
  // The timer is one-shot. The submenu opens only if the pending level is still open.
  KillTimer(timer_, 1);
  TMenuWindow* w = pending_;
  pending_ = nullptr;
  for (std::size_t d = 0; d < windows_.size(); ++d)
    if (windows_[d] == w) OpenSubmenu(d, false);
}

TMenuWindow* TMenuTracker::WindowAt(TPoint screen, int& index) const {
  // Deepest first, so a submenu that overlaps its parent takes the point.
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
    TMenuWindow* w = *it;
    TPoint p = w->ScreenToClient(screen);
    if (PtInRect(w->ClientRect(), p)) {
      index = w->ItemAt(p);
      return w;
    }
  }
  index = -1;
  return nullptr;
}

bool TMenuTracker::PointerInput(TWindowId, TPoint screen, const TPointerInput& input) {
  int index = -1;
  TMenuWindow* w = WindowAt(screen, index);
  switch (input.Action) {
    case TPointerAction::Move: {
      if (!w) return true;
      std::size_t depth = std::size_t(w->Depth());
      // Separators and hidden items count as off the items.
      if (index >= 0 && !Selectable(w->Level()->Items(index))) index = -1;
      if (index < 0) {
        // Off the items: the deepest level loses its selection; a level with an open submenu keeps it.
        if (depth + 1 == windows_.size()) w->Select(-1);
        return true;
      }
      // A new item closes the deeper levels at once. For a submenu item it starts the hover timer,
      // which another item cancels before it fires.
      if (w->Selected() != index) {
        w->Select(index);
        CloseAbove(depth);
        KillTimer(timer_, 1);
        pending_ = nullptr;
        if (w->Level()->Items(index)->Count() > 0) {
          pending_ = w;
          SetTimer(timer_, 1, kSubmenuDelayMs);
        }
      }
      return true;
    }
    case TPointerAction::Down:
      // A press outside every level dismisses the menu with nothing chosen.
      if (!w) {
        done_ = true;
        return true;
      }
      if (index >= 0 && Selectable(w->Level()->Items(index))) {
        w->Select(index);
        if (w->Level()->Items(index)->Count() > 0) OpenSubmenu(std::size_t(w->Depth()), false);
      }
      return true;
    case TPointerAction::Up: {
      // A left release always acts; a right release acts only when TrackButton is tbRightButton.
      // Releasing over a submenu item opens it instead of choosing it.
      bool allowed = input.Button == TPointerButton::Left ||
                     (input.Button == TPointerButton::Right && menu_->TrackButton() == tbRightButton);
      if (!w || index < 0 || !allowed) return true;
      TMenuItem* item = w->Level()->Items(index);
      if (item->Count() > 0) {
        w->Select(index);
        OpenSubmenu(std::size_t(w->Depth()), false);
      } else {
        Choose(item);
      }
      return true;
    }
    default: return true;
  }
}

bool TMenuTracker::KeyInput(UINT msg, WPARAM vk, LPARAM, std::uint32_t ch) {
  // Only key-downs act; every other message returns at once.
  if (msg != WM_KEYDOWN && msg != WM_SYSKEYDOWN) return true;
  if (windows_.empty()) return true;
  // Keys always act on the deepest open level.
  TMenuWindow* w = windows_.back();
  std::size_t depth = windows_.size() - 1;
  switch (vk) {
    case VK_UP: MoveSelection(w, -1); return true;
    case VK_DOWN: MoveSelection(w, 1); return true;
    case VK_HOME:
      w->Select(-1);
      MoveSelection(w, 1);
      return true;
    case VK_END:
      w->Select(-1);
      MoveSelection(w, -1);
      return true;
    case VK_RIGHT: OpenSubmenu(depth, true); return true;
    case VK_LEFT:
      // Left closes the deepest level but never the top one; Escape at the top dismisses the menu.
      if (depth > 0) CloseLevel();
      return true;
    case VK_ESCAPE:
      if (depth > 0) {
        CloseLevel();
      } else {
        done_ = true;
      }
      return true;
    case VK_RETURN:
      if (w->Selected() >= 0) {
        TMenuItem* item = w->Level()->Items(w->Selected());
        if (item->Count() > 0) {
          OpenSubmenu(depth, true);
        } else {
          Choose(item);
        }
      }
      return true;
    case VK_MENU:
    // Alt and F10 dismiss the whole menu from any depth.
    case VK_F10:
      done_ = true;
      return true;
    default: break;
  }
  // Printable ASCII is upper-cased and matched against the hotkeys of selectable items. One match
  // acts as Enter does, and several cycle to the next after the current selection, wrapping to the
  // first. No match beeps.
  if (ch > ' ' && ch < 0x80) {
    char key = ch >= 'a' && ch <= 'z' ? char(ch - 'a' + 'A') : char(ch);
    std::vector<int> matches;
    for (int i = 0; i < w->Level()->Count(); ++i) {
      TMenuItem* item = w->Level()->Items(i);
      if (Selectable(item) && GetHotkey(item->Caption()) == key) matches.push_back(i);
    }
    if (matches.empty()) {
      MessageBeep(0);
    } else if (matches.size() == 1) {
      w->Select(matches[0]);
      TMenuItem* item = w->Level()->Items(matches[0]);
      if (item->Count() > 0) {
        OpenSubmenu(depth, true);
      } else {
        Choose(item);
      }
    } else {
      auto next = std::find_if(matches.begin(), matches.end(), [&](int i) { return i > w->Selected(); });
      w->Select(next == matches.end() ? matches.front() : *next);
    }
  }
  return true;
}

TMenuItem* TMenuTracker::Run(int x, int y) {
  if (Application) {
    Application->CancelHint();
    // The main form owns the levels unless an active window is found, which takes over.
    if (TCustomForm* f = Application->MainForm(); f && f->HandleAllocated()) owner_ = f->Handle();
  }
  if (TWinControl* active = WindowSystem().ActiveWindowControl()) owner_ = active->Handle();
  // Whatever holds the capture is told to cancel its own mode before the menu takes the capture.
  if (HWND capture = GetCapture()) SendMessage(capture, WM_CANCELMODE, 0, 0);
  Open(menu_->Items(), Bounds(x, y, 0, 0), false);
  TInputFilter* previous = WindowSystem().InputFilter();
  WindowSystem().SetInputFilter(this);
  // The previous filter is restored whether the loop ends normally or by an exception.
  try {
    while (!done_ && !(Application && Application->Terminated())) Application->HandleMessage();
  } catch (...) {
    WindowSystem().SetInputFilter(previous);
    throw;
  }
  WindowSystem().SetInputFilter(previous);
  while (!windows_.empty()) CloseLevel();
  WindowSystem().SetCaptureWindow(0);
  return chosen_;
}
}  // namespace

TMenuItem* TMenuWindow::TrackPopup(TPopupMenu* menu, int x, int y) {
  // Without a backend or Application, or with no visible top-level item, nothing opens and null is
  // returned.
  if (!WindowSystem().Backend() || !Application) return nullptr;
  bool any = false;
  for (int i = 0; i < menu->Items()->Count(); ++i) any = any || menu->Items()->Items(i)->Visible();
  if (!any) return nullptr;
  TMenuTracker tracker(menu);
  return tracker.Run(x, y);
}

bool GetMenuItemRect(HWND menuWindow, TMenuItem* parent, int index, TRect& rect) {
  TMenuWindow* w = nullptr;
  if (menuWindow) {
    // A handle selects that window; without one, the last open window showing parent is used. It
    // fails if the window shows another level or the item has no box, and the rect comes back in
    // screen coordinates.
    w = TMenuWindow::FindWindow(menuWindow);
  } else {
    for (TMenuWindow* open : OpenWindows())
      if (open->Level() == parent && open->HandleAllocated()) w = open;
  }
  if (!w || w->Level() != parent) return false;
  TRect r = w->ItemRect(index);
  if (IsRectEmpty(r)) return false;
  TPoint tl = w->ClientToScreen(r.TopLeft());
  rect = Bounds(tl.X, tl.Y, r.Width(), r.Height());
  return true;
}
