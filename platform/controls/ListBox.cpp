/*
 * Shows the strings of an owned TStringList as rows of equal height, starting at topIndex_, with
 * itemIndex_ the selected row or -1. Changes to the string list come back through its OnChange to
 * ItemsChanged, which pulls both indexes back into range and updates the scroll bar. Keys, the
 * mouse and WM_VSCROLL end in SetItemIndex or SetTopIndex, which clamp their values. Selection
 * changes made by the user also go through SelectByUser, so Click runs only when the selection
 * moves. Paint hands each visible row to DrawItem, which passes it to OnDrawItem when that is set.
 */
#include "platform/controls/ListBox.h"

#include <algorithm>

#include "platform/controls/ScrollBars.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/GraphicsObjects.h"

TCustomListBox::TCustomListBox(TComponent* owner) : TCustomControl(owner), items_(std::make_unique<TStringList>()) {
  SetControlStyle({csSetCaption, csDoubleClicks, csCaptureMouse, csClickEvents});
  width_ = 121;
  height_ = 97;
  SetTabStop(true);
  SetColor(clWindow);
  SetParentColor(false);
  // The handler captures this; the destructor clears it, so the string list cannot call back while
  // the list box is being destroyed.
  items_->OnChange = [this](TObject*) { ItemsChanged(); };
}

TCustomListBox::~TCustomListBox() { items_->OnChange = nullptr; }

void TCustomListBox::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  if (borderStyle_ == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
  params.Style |= WS_VSCROLL;
}

void TCustomListBox::SetItems(const TStringList* items) { items_->Assign(items); }

void TCustomListBox::SetBorderStyle(TBorderStyle value) {
  if (borderStyle_ == value) return;
  borderStyle_ = value;
  // Style bits are read in CreateParams when the window is created, so a new border style needs a
  // new window.
  RecreateWnd();
  NonClientChanged();
}

void TCustomListBox::SetStyle(TListBoxStyle value) {
  if (style_ == value) return;
  style_ = value;
  Invalidate();
}

void TCustomListBox::SetItemHeight(int value) {
  // Heights of 0 or less are ignored, so the divisions by itemHeight_ in VisibleCount and
  // ItemAtPos never divide by zero.
  if (value <= 0 || itemHeight_ == value) return;
  itemHeight_ = value;
  UpdateScrollBar();
  Invalidate();
}

void TCustomListBox::ItemsChanged() {
  // Example: a list shrinking from 10 items to 3 drops a selection at 5 to -1, and a top at 5
  // becomes 2.
  if (itemIndex_ >= Count()) itemIndex_ = -1;
  if (topIndex_ > 0 && topIndex_ >= Count()) topIndex_ = std::max(0, Count() - 1);
  UpdateScrollBar();
  Invalidate();
}

// Partial rows are not counted: a 100-pixel client with 16-pixel rows gives 6. The minimum of 1
// keeps paging moving when the client is shorter than a row.
int TCustomListBox::VisibleCount() const { return std::max(1, ClientHeight() / itemHeight_); }

void TCustomListBox::UpdateScrollBar() {
  if (!HandleAllocated()) return;
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  // An empty list gets the range 0 to 0. The bar shows only when the rows don't all fit, for
  // example 10 items with 6 visible.
  si.nMax = std::max(0, Count() - 1);
  si.nPage = UINT(VisibleCount());
  si.nPos = topIndex_;
  SetScrollInfo(Handle(), SB_VERT, &si, true);
  ShowScrollBar(Handle(), SB_VERT, Count() > VisibleCount());
}

void TCustomListBox::SetItemIndex(int value) {
  // Anything outside -1 to Count()-1 means no selection. The old row's rectangle is taken before
  // the index changes, so both rows get repainted.
  if (value < -1 || value >= Count()) value = -1;
  if (itemIndex_ == value) return;
  TRect old = ItemRect(itemIndex_);
  itemIndex_ = value;
  InvalidateRect(&old);
  TRect now = ItemRect(itemIndex_);
  InvalidateRect(&now);
  MakeVisible(value);
}

void TCustomListBox::SetTopIndex(int value) {
  // Keeps the last page full: with 10 items and 6 visible the top cannot pass 4. When every item
  // fits, the top stays 0.
  value = std::clamp(value, 0, std::max(0, Count() - VisibleCount()));
  if (topIndex_ == value) return;
  topIndex_ = value;
  UpdateScrollBar();
  Invalidate();
}

void TCustomListBox::MakeVisible(int index) {
  if (index < 0) return;
  if (index < topIndex_) {
    SetTopIndex(index);
  } else if (index >= topIndex_ + VisibleCount()) {
    // Example: top 0 with 6 visible and index 8 moves the top to 3, so item 8 becomes the last
    // visible row.
    SetTopIndex(index - VisibleCount() + 1);
  }
}

TRect TCustomListBox::ItemRect(int index) const {
  // Rows above the top or past the end give an empty rect. Rows below the visible area give rects
  // beyond the client bottom.
  if (index < topIndex_ || index >= Count()) return TRect{};
  int y = (index - topIndex_) * itemHeight_;
  return Rect(0, y, ClientWidth(), y + itemHeight_);
}

int TCustomListBox::ItemAtPos(TPoint pos, bool existing) const {
  // Example: top 4, rows 16 high and y 40 give index 6. A point above the client gives the row
  // before the top.
  int index = topIndex_ + (pos.Y < 0 ? -1 : pos.Y / itemHeight_);
  if (pos.Y < 0) index = topIndex_ - 1;
  if (index >= 0 && index < Count()) return index;
  // With existing false, the index is clamped to 0 to Count(), so a point below the last row gives
  // Count().
  return existing ? -1 : std::clamp(index, 0, Count());
}

void TCustomListBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
  if (OnDrawItem) {
    OnDrawItem(this, index, rect, state);
    return;
  }
  TCanvas* c = Canvas();
  c->FillRect(rect);
  if (index >= 0 && index < Count()) {
    TRect t = rect;
    t.Left += 2;
    DrawText(c, items_->Strings(index), t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
}

void TCustomListBox::Paint() {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  // One extra row is counted so a partly visible last row is painted too. Example: 10 items from
  // top 0 with 6 visible paint rows 0 to 6.
  int last = std::min(Count(), topIndex_ + VisibleCount() + 1);
  for (int i = topIndex_; i < last; ++i) {
    TRect r = ItemRect(i);
    TOwnerDrawState state;
    bool selected = i == itemIndex_;
    if (selected) state.Include(odSelected);
    if (selected && Focused()) state.Include(odFocused);
    if (!Enabled()) state.Include(odDisabled);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(selected ? clHighlight : Color());
    c->Font()->SetColor(selected ? clHighlightText : Font()->Color());
    DrawItem(i, r, state);
    if (selected && Focused()) DrawFocusRect(c, r);
  }
  int bottom = (last - topIndex_) * itemHeight_;
  // Fills whatever lies below the painted rows with the background colour.
  if (bottom < ClientHeight()) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(Rect(0, bottom, ClientWidth(), ClientHeight()));
  }
}

void TCustomListBox::SelectByUser(int index) {
  // Returning early means Click runs only when the selection changes.
  if (index == itemIndex_) return;
  SetItemIndex(index);
  Click();
}

void TCustomListBox::KeyDown(std::uint16_t& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  if (Count() == 0) return;
  int i = itemIndex_;
  switch (key) {
    case VK_UP: i = std::max(0, i - 1); break;
    case VK_DOWN: i = std::min(Count() - 1, i + 1); break;
    // Example with no selection and 6 visible: Page Up gives 0, and Page Down starts from row 0
    // and gives 5.
    case VK_PRIOR: i = std::max(0, i - VisibleCount() + 1); break;
    case VK_NEXT: i = std::min(Count() - 1, std::max(i, 0) + VisibleCount() - 1); break;
    case VK_HOME: i = 0; break;
    case VK_END: i = Count() - 1; break;
    // Other keys change nothing and cause no click.
    default: return;
  }
  SelectByUser(i);
}

void TCustomListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    // Focus is taken before the selection changes, so the new row is painted in its focused state.
    if (CanFocus() && !Focused()) SetFocus();
    tracking_ = true;
    // With existing true, a click below the last row changes nothing.
    int i = ItemAtPos(Point(x, y), true);
    if (i >= 0) SelectByUser(i);
  }
  TCustomControl::MouseDown(button, shift, x, y);
}

void TCustomListBox::MouseMove(TShiftState shift, int x, int y) {
  if (tracking_) {
    int i = ItemAtPos(Point(x, y), false);
    // Dragging below the list selects the last item. Dragging above the top selects the row before
    // it, which MakeVisible scrolls into view.
    if (i >= Count()) i = Count() - 1;
    if (i >= 0) SelectByUser(i);
  }
  TCustomControl::MouseMove(shift, x, y);
}

void TCustomListBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) tracking_ = false;
  TCustomControl::MouseUp(button, shift, x, y);
}

void TCustomListBox::Dispatch(TMessage& message) {
  switch (message.Msg) {
    // Arrow keys and characters are kept by the list box rather than used for dialog navigation.
    case WM_GETDLGCODE: message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return;
    case WM_VSCROLL: {
      int top = topIndex_;
      switch (LOWORD(message.WParam)) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= VisibleCount(); break;
        case SB_PAGEDOWN: top += VisibleCount(); break;
        case SB_THUMBTRACK:
        // The thumb position comes from the high word of wParam.
        case SB_THUMBPOSITION: top = HIWORD(message.WParam); break;
        case SB_TOP: top = 0; break;
        // Count() is clamped by SetTopIndex to the top of the last full page.
        case SB_BOTTOM: top = Count(); break;
        // Other codes, such as SB_ENDSCROLL, leave the top unchanged.
        default: return;
      }
      SetTopIndex(top);
      return;
    }
    case WM_SIZE:
      // The base class handles the size first, so VisibleCount uses the new client height.
      TCustomControl::Dispatch(message);
      UpdateScrollBar();
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      // The selected row shows the focus state, so it is repainted. The message still goes on to
      // the base class.
      TRect r = ItemRect(itemIndex_);
      InvalidateRect(&r);
      break;
    }
    case WM_CREATE:
      // UpdateScrollBar does nothing without a handle, so it runs once the base class has handled
      // creation.
      TCustomControl::Dispatch(message);
      UpdateScrollBar();
      return;
    default: break;
  }
  TCustomControl::Dispatch(message);
}
