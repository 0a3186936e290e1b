/*
 * Implements the combo box as a custom-drawn control with two helper windows: an edit part made
 * for the editable styles, and a popup list that exists only while the box is dropped down. Every
 * message of the edit part goes first to the combo box's EditWndProc for focus and key handling,
 * then back to the edit's own handling. The edit keeps its caret and selection in the combo box's
 * selStart_ and selLength_, and its text is the combo box's Text. Opening creates a TComboList and
 * gives it the pointer capture; CloseList deletes it and sends the closing notifications. Changes
 * go out as CBN_ codes, and Dispatch turns incoming CN_COMMAND codes into Click, OnChange,
 * OnSelect, OnDropDown and OnCloseUp.
 */
#include "platform/controls/ComboBox.h"

#include <algorithm>

#include "platform/controls/Form.h"
#include "platform/controls/Keyboard.h"
#include "platform/controls/Screen.h"
#include "platform/controls/WinApi.h"
#include "platform/controls/WindowSystem.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/SysUtils.h"

namespace {
// Width of the drop button at the right of the client area; LayoutEdit leaves room for it. A pause
// of kTypeAheadMs between keys starts a new type-ahead prefix.
constexpr int kButtonWidth = 16;
constexpr std::uint64_t kTypeAheadMs = 500;

// Text cut and copied within the program.
std::string& ClipboardText() {
  // One buffer shared by every combo box of the process; cut, copy and paste go through it only.
  static std::string text;
  return text;
}

// Searches round the list starting just after `after`: with 4 items and after = 2 it checks 3, 0,
// 1, 2, and after = -1 checks 0 to 3. An empty list gives -1 without any modulo.
int FindPrefix(const TStringList* items, const std::string& prefix, int after) {
  int n = items->Count();
  for (int k = 1; k <= n; ++k) {
    int i = (after + k) % n;
    if (i < 0) i += n;
    if (StartsText(prefix, items->Strings(i))) return i;
  }
  return -1;
}
}  // namespace

// --- The edit part ------------------------------------------------------------

class TComboEdit : public TCustomControl {
 public:
  // WindowProc is replaced, so every message reaches the combo box's EditWndProc first, which
  // passes what it leaves to EditProc and so to WndProc below.
  explicit TComboEdit(TCustomComboBox* combo) : TCustomControl(nullptr), combo_(combo) {
    SetControlStyle({csCaptureMouse, csDoubleClicks});
    WindowProc = [this](TMessage& m) { combo_->EditWndProc(m); };
  }
  // The window system's edit control.
  void EditProc(TMessage& message) { WndProc(message); }
  void WndProc(TMessage& message) override {
    // The combo box owns the focus; the edit part only shows it.
    if (message.Msg == WM_SETFOCUS || message.Msg == WM_KILLFOCUS) {
      Invalidate();
      if (message.Msg == WM_SETFOCUS) combo_->SelectAll();
      return;
    }
    TCustomControl::WndProc(message);
  }
  void Dispatch(TMessage& message) override;

 protected:
  void Paint() override;
  void CreateParams(TCreateParams& params) override {
    TCustomControl::CreateParams(params);
    // Without a tab stop, Tab moves past the combo box as a whole rather than stopping on its edit
    // part.
    params.Style &= ~std::uint32_t(WS_TABSTOP);
  }

 private:
  int PosAt(int x);
  void Replace(const std::string& text);
  void MoveCaret(int pos, bool extend);

  TCustomComboBox* combo_;
  int anchor_ = 0;
};

// Returns the last boundary whose prefix width plus 1 fits within x. Paint draws from x = 1, so
// the pixel offset matches. With prefix widths 0, 7, 14 and x = 10, the result is 1.
int TComboEdit::PosAt(int x) {
  TCanvas* c = Canvas();
  c->Font()->Assign(combo_->Font());
  const std::string& t = combo_->Text();
  int best = 0;
  for (int i = 0; i <= int(t.size()); ++i) {
    if (c->TextWidth(t.substr(0, std::size_t(i))) + 1 <= x) best = i;
  }
  return best;
}

// The anchor stays fixed while extending: with anchor 2, moving to 5 selects start 2, length 3,
// and moving to 0 selects start 0, length 2.
void TComboEdit::MoveCaret(int pos, bool extend) {
  int len = int(combo_->Text().size());
  pos = std::clamp(pos, 0, len);
  if (!extend) anchor_ = pos;
  combo_->selStart_ = std::min(anchor_, pos);
  combo_->selLength_ = std::abs(pos - anchor_);
  Invalidate();
}

// The selection is clamped first, then the insert is converted to the required case and cut to the
// room left. With maxLength_ 10, 8 characters and 2 of them selected, room is 4, so a 6-character
// paste keeps 4. The caret ends after the insert, and the change is announced with CBN_EDITCHANGE.
void TComboEdit::Replace(const std::string& text) {
  std::string t = combo_->Text();
  int start = std::clamp(combo_->selStart_, 0, int(t.size()));
  int length = std::clamp(combo_->selLength_, 0, int(t.size()) - start);
  std::string insert = text;
  if (combo_->charCase_ == ecUpperCase) insert = UpperCase(insert);
  if (combo_->charCase_ == ecLowerCase) insert = LowerCase(insert);
  if (combo_->maxLength_ > 0) {
    int room = combo_->maxLength_ - (int(t.size()) - length);
    if (room < int(insert.size())) insert.resize(std::size_t(std::max(room, 0)));
  }
  t.replace(std::size_t(start), std::size_t(length), insert);
  anchor_ = start + int(insert.size());
  combo_->selStart_ = anchor_;
  combo_->selLength_ = 0;
  combo_->SetEditText(t, true);
}

void TComboEdit::Dispatch(TMessage& message) {
  // Notification messages in the CN_ range belong to the combo box, so they are handed on to it.
  if (message.Msg >= CN_BASE && message.Msg < CN_BASE + 0x400) {
    message.Result = combo_->Perform(message.Msg, message.WParam, message.LParam);
    return;
  }
  switch (message.Msg) {
    case WM_GETDLGCODE: message.Result = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL; return;
    case WM_ERASEBKGND: {
      // WParam carries the canvas to erase on; a result of 1 reports the background as erased.
      auto* dc = reinterpret_cast<TCanvas*>(message.WParam);
      if (dc) {
        dc->Brush()->SetColor(combo_->Color());
        dc->Brush()->SetStyle(bsSolid);
        dc->FillRect(ClientRect());
      }
      message.Result = 1;
      return;
    }
    case WM_CHAR: {
      // A read-only edit drops every character message. Codes 3, 24 and 22 are Ctrl+C, Ctrl+X and
      // Ctrl+V.
      if (combo_->readOnlyEdit_) return;
      std::uint32_t ch = std::uint32_t(message.WParam);
      if (ch == 3) {
        Perform(WM_COPY);
      } else if (ch == 24) {
        Perform(WM_CUT);
      } else if (ch == 22) {
        Perform(WM_PASTE);
      } else if (ch == '\b') {
        // Backspace without a selection first selects the character before the caret, so Replace
        // removes it; at position 0 nothing is removed.
        if (combo_->selLength_ == 0 && combo_->selStart_ > 0) {
          --combo_->selStart_;
          combo_->selLength_ = 1;
        }
        Replace("");
      } else if (ch >= 32 && ch < 256) {
        Replace(std::string(1, char(ch)));
      }
      return;
    }
    case WM_KEYDOWN: {
      bool shift = GetKeyState(VK_SHIFT) < 0;
      // The caret is the end of the selection away from the anchor: with anchor 5, selStart_ 2 and
      // length 3 it is at 2.
      int caret = anchor_ == combo_->selStart_ ? combo_->selStart_ + combo_->selLength_ : combo_->selStart_;
      switch (message.WParam) {
        case VK_LEFT: MoveCaret(caret - 1, shift); return;
        case VK_RIGHT: MoveCaret(caret + 1, shift); return;
        case VK_HOME: MoveCaret(0, shift); return;
        case VK_END: MoveCaret(int(combo_->Text().size()), shift); return;
        case VK_DELETE:
          if (combo_->readOnlyEdit_) return;
          // Delete without a selection takes the character after the caret; at the end of the text
          // Replace clamps the length to 0.
          if (combo_->selLength_ == 0) combo_->selLength_ = 1;
          Replace("");
          return;
        // Other keys, such as Up, Down and F4, go to the combo box's own key handling.
        default: combo_->NativeKey(message); return;
      }
    }
    case WM_COPY:
      // Copying without a selection leaves the buffer as it was.
      if (combo_->selLength_ > 0) ClipboardText() = combo_->SelText();
      return;
    case WM_CUT:
      if (combo_->readOnlyEdit_) return;
      Perform(WM_COPY);
      Replace("");
      return;
    case WM_PASTE:
      if (!combo_->readOnlyEdit_) Replace(ClipboardText());
      return;
    case WM_CLEAR:
      if (!combo_->readOnlyEdit_) Replace("");
      return;
    case EM_SETSEL: {
      int len = int(combo_->Text().size());
      int start = int(std::intptr_t(message.WParam));
      int end = int(message.LParam);
      // A negative start clears the selection. An end below 0 or past the text means the end, and
      // reversed bounds are ordered: (5, 2) gives start 2 and length 3, with the anchor at 5, so
      // the caret sits at 2.
      if (start < 0) {
        combo_->selLength_ = 0;
      } else {
        if (end < 0 || end > len) end = len;
        start = std::min(start, len);
        anchor_ = start;
        combo_->selStart_ = std::min(start, end);
        combo_->selLength_ = std::abs(end - start);
      }
      Invalidate();
      return;
    }
    case EM_GETSEL: {
      int start = combo_->selStart_;
      int end = start + combo_->selLength_;
      if (message.WParam) *reinterpret_cast<DWORD*>(message.WParam) = DWORD(start);
      if (message.LParam) *reinterpret_cast<DWORD*>(message.LParam) = DWORD(end);
      // Start goes in the low word and end in the high word: start 2 with length 3 gives
      // MAKELONG(2, 5).
      message.Result = MAKELONG(start, end);
      return;
    }
    case EM_REPLACESEL:
      Replace(message.LParam ? reinterpret_cast<const char*>(message.LParam) : "");
      return;
    case EM_SETREADONLY: combo_->readOnlyEdit_ = message.WParam != 0; return;
    case EM_LIMITTEXT: combo_->maxLength_ = int(message.WParam); return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The click focuses the combo box and places the caret, extending with Shift; break lets the
      // base handling still see the press.
      if (!combo_->Focused() && combo_->CanFocus()) combo_->SetFocus();
      MoveCaret(PosAt(GET_X_LPARAM(message.LParam)), GetKeyState(VK_SHIFT) < 0);
      break;
    case WM_MOUSEMOVE:
      if (message.WParam & MK_LBUTTON) MoveCaret(PosAt(GET_X_LPARAM(message.LParam)), true);
      break;
    default: break;
  }
  TCustomControl::Dispatch(message);
}

// The text is drawn in three runs (before, selected, after), so only the selected run gets the
// highlight, and only while focused. With no selection a one-line caret is drawn instead.
void TComboEdit::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Font()->Assign(combo_->Font());
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(combo_->Color());
  c->FillRect(r);
  const std::string& t = combo_->Text();
  int x = 1;
  // Centres a text line vertically in the edit part.
  int y = (r.Height() - c->TextHeight("Wg")) / 2;
  bool focused = combo_->Focused();
  int s = std::clamp(combo_->selStart_, 0, int(t.size()));
  int e = std::clamp(combo_->selStart_ + combo_->selLength_, s, int(t.size()));
  c->Brush()->SetStyle(bsClear);
  if (!combo_->Enabled()) c->Font()->SetColor(clGrayText);
  c->TextOut(x, y, t.substr(0, std::size_t(s)));
  int sx = x + c->TextWidth(t.substr(0, std::size_t(s)));
  std::string selected = t.substr(std::size_t(s), std::size_t(e - s));
  if (focused && !selected.empty()) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clHighlight);
    c->Font()->SetColor(clHighlightText);
  }
  c->TextOut(sx, y, selected);
  int ex = sx + c->TextWidth(selected);
  c->Brush()->SetStyle(bsClear);
  // The colour is reset after the highlighted run, so the remaining text is drawn in the normal or
  // disabled colour.
  c->Font()->SetColor(combo_->Enabled() ? combo_->Font()->Color() : clGrayText);
  c->TextOut(ex, y, t.substr(std::size_t(e)));
  if (focused && selected.empty()) {
    c->Pen()->SetColor(clWindowText);
    c->MoveTo(sx, y);
    c->LineTo(sx, y + c->TextHeight("Wg"));
  }
}

// --- The drop-down list -------------------------------------------------------

class TComboList : public TCustomListBox {
 public:
  // Made without an owner, hidden, and without a tab stop or border; SetDroppedDown sizes and
  // shows it.
  explicit TComboList(TCustomComboBox* combo) : TCustomListBox(nullptr), combo_(combo) {
    SetVisible(false);
    SetTabStop(false);
    SetBorderStyle(bsNone);
    // The list keeps the pointer until it closes, so a press outside it is seen.
    SetControlStyle(ControlStyle() - TControlStyle{csCaptureMouse, csClickEvents});
  }

 protected:
  void CreateParams(TCreateParams& params) override {
    TCustomListBox::CreateParams(params);
    // A bordered, scrolling popup kept topmost so it floats over the form it drops from.
    params.Style = WS_POPUP | WS_BORDER | WS_VSCROLL;
    params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  }
  void DrawItem(int index, TRect rect, TOwnerDrawState state) override {
    // Owner-draw items go through the combo box's CN_DRAWITEM path, so an OnDrawItem handler draws
    // the list and the closed box the same way.
    if (combo_->style_ == csOwnerDrawFixed || combo_->style_ == csOwnerDrawVariable) {
      combo_->SendDrawItem(Canvas(), index, rect, state);
      return;
    }
    TCustomListBox::DrawItem(index, rect, state);
  }
  void MouseDown(TMouseButton, TShiftState, int x, int y) override {
    // The list holds the capture, so presses anywhere arrive here; one outside the list closes it
    // without accepting.
    sawDown_ = true;
    if (!PtInRect(ClientRect(), Point(x, y))) combo_->CloseList(false);
  }
  void MouseMove(TShiftState, int x, int y) override {
    // Moving over items selects them in the list only; the combo box's own selection waits for a
    // release or Enter.
    if (!PtInRect(ClientRect(), Point(x, y))) return;
    int i = ItemAtPos(Point(x, y), true);
    if (i >= 0) SetItemIndex(i);
  }
  void MouseUp(TMouseButton, TShiftState, int x, int y) override {
    // A release over an item accepts it. A release elsewhere cancels only after a press seen by
    // this list, so releasing the click that opened the list does not close it at once.
    int i = PtInRect(ClientRect(), Point(x, y)) ? ItemAtPos(Point(x, y), true) : -1;
    if (i >= 0) {
      combo_->SelectItem(i, true);
      combo_->CloseList(true);
    } else if (sawDown_) {
      combo_->CloseList(false);
    }
  }

 private:
  TCustomComboBox* combo_;
  bool sawDown_ = false;
};

// --- The combo box ------------------------------------------------------------

TCustomComboBox::TCustomComboBox(TComponent* owner)
    : TCustomControl(owner), items_(std::make_unique<TStringList>()) {
  // The box is one item high plus 8 pixels of frame and padding: 13 + 8 = 21. Item changes are
  // routed to ItemsChanged.
  SetControlStyle({csCaptureMouse, csSetCaption, csDoubleClicks, csFixedHeight});
  width_ = 145;
  itemHeight_ = 13;
  height_ = itemHeight_ + 8;
  SetTabStop(true);
  SetColor(clWindow);
  SetParentColor(false);
  items_->OnChange = [this](TObject*) { ItemsChanged(); };
}

TCustomComboBox::~TCustomComboBox() {
  // The hook is removed so item changes during destruction do not call back; CloseList sends
  // nothing once csDestroying is set.
  items_->OnChange = nullptr;
  CloseList(false);
}

void TCustomComboBox::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomComboBox::CreateWnd() {
  TCustomControl::CreateWnd();
  if (HasEdit() && !edit_) {
    // Known to the combo box before it hears its first message.
    edit_ = new TComboEdit(this);
    // The edit is made lazily on the first window creation of an editable style; RecreateWnd after
    // a style change brings it back.
    edit_->SetParent(this);
  }
  LayoutEdit();
}

void TCustomComboBox::LayoutEdit() {
  if (!edit_) return;
  TRect r = ClientRect();
  // The edit is inset one pixel and leaves room for the button: a 141×17 client gives bounds (1,
  // 1, 123, 15).
  edit_->SetBounds(1, 1, std::max(0, r.Width() - kButtonWidth - 2), std::max(0, r.Height() - 2));
}

void TCustomComboBox::SetStyle(TComboBoxStyle value) {
  if (style_ == value) return;
  style_ = value;
  // A style without an edit part drops the edit, and the window is rebuilt for the new style.
  if (!HasEdit() && edit_) {
    delete edit_;
    edit_ = nullptr;
  }
  RecreateWnd();
  Invalidate();
}

void TCustomComboBox::SetItemHeight(int value) {
  // Non-positive heights are ignored. The box keeps the item height plus 8, and an open list
  // follows the new height.
  if (value <= 0 || itemHeight_ == value) return;
  itemHeight_ = value;
  SetBounds(left_, top_, width_, itemHeight_ + 8);
  if (list_) list_->SetItemHeight(value);
  Invalidate();
}

HWND TCustomComboBox::EditHandle() const { return edit_ && edit_->HandleAllocated() ? edit_->Handle() : 0; }

HWND TCustomComboBox::ListHandle() const { return list_ && list_->HandleAllocated() ? list_->Handle() : 0; }

bool TCustomComboBox::Focused() const {
  // The box counts as focused while focus is on its own window, its edit part or its list;
  // Handle() is not const, hence the cast.
  HWND focus = GetFocus();
  if (!focus) return false;
  if (HandleAllocated() && focus == const_cast<TCustomComboBox*>(this)->Handle()) return true;
  return (focus == EditHandle()) || (focus == ListHandle());
}

bool TCustomComboBox::DroppedDown() const { return list_ != nullptr; }

void TCustomComboBox::SetDroppedDown(bool value) {
  if (value == DroppedDown()) return;
  if (!value) {
    CloseList(false);
    return;
  }
  // Opening needs a window on screen. CBN_DROPDOWN goes out before the list is built, so an
  // OnDropDown handler can still fill the items that are copied next.
  if (!HandleAllocated() || !OnScreen()) return;
  Notify(CBN_DROPDOWN);
  list_ = new TComboList(this);
  list_->SetItemHeight(itemHeight_);
  list_->SetColor(Color());
  list_->Font()->Assign(Font());
  list_->Items()->Assign(items_.get());
  // Rows run from 1 to dropDownCount_: 3 items with a count of 8 give 3 rows, 41 pixels high, and
  // no items still give 1 row. The list is never narrower than the box.
  int rows = std::max(1, std::min(dropDownCount_, items_->Count()));
  int width = std::max(droppedWidth_, width_);
  int height = rows * itemHeight_ + 2;
  TPoint bottomLeft = Parent() ? Parent()->ClientToScreen(Point(left_, top_ + height_)) : Point(left_, top_ + height_);
  TRect work = Screen ? Screen->MonitorFromPoint(bottomLeft)->WorkareaRect() : Rect(0, 0, 1024, 768);
  int y = bottomLeft.Y;
  // When the list would pass the bottom of the work area it opens above the box: with the box
  // bottom at 750, a height of 41 and a work bottom of 768, y becomes 750 − 21 − 41 = 688.
  if (y + height > work.Bottom) y = bottomLeft.Y - height_ - height;
  list_->SetParentWindow(TopLevel()->Handle());
  list_->SetBounds(bottomLeft.X, y, width, height);
  // The index at opening is remembered, so closing announces a selection change only if the index
  // moved.
  dropIndex_ = itemIndex_;
  list_->SetItemIndex(itemIndex_);
  SetWindowPos(list_->Handle(), HWND_TOPMOST, bottomLeft.X, y, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  // The capture sends presses outside the list to the list, which closes on them.
  WindowSystem().SetCaptureWindow(list_->Handle());
  Invalidate();
}

void TCustomComboBox::CloseList(bool accept) {
  // list_ is cleared before the delete, so calls made while the list goes away return at once. The
  // capture is released only if the list still holds it. Notifications follow in a fixed order:
  // SELENDOK or SELENDCANCEL, CLOSEUP, then SELCHANGE.
  if (!list_) return;
  TComboList* list = list_;
  list_ = nullptr;
  if (WindowSystem().Capture() == list->Handle()) WindowSystem().SetCaptureWindow(0);
  delete list;
  if (ComponentState().Contains(csDestroying)) return;
  Notify(accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
  Notify(CBN_CLOSEUP);
  if (accept && itemIndex_ != dropIndex_) Notify(CBN_SELCHANGE);
  Invalidate();
}

void TCustomComboBox::Notify(int code) {
  // Nothing is sent before the box has a window. The code goes to the parent as WM_COMMAND, or
  // back to the box itself as CN_COMMAND when there is no parent window.
  if (!HandleAllocated()) return;
  if (Parent() && Parent()->HandleAllocated()) {
    SendMessage(Parent()->Handle(), WM_COMMAND, MAKEWPARAM(0, code), LPARAM(Handle()));
  } else {
    Perform(CN_COMMAND, MAKEWPARAM(0, code), LPARAM(Handle()));
  }
}

void TCustomComboBox::ItemsChanged() {
  // A selection past the new end is cleared, and an open list recopies the items.
  if (itemIndex_ >= items_->Count()) SelectItem(-1, false);
  if (list_) list_->Items()->Assign(items_.get());
  Invalidate();
}

void TCustomComboBox::SetEditText(const std::string& text, bool notify) {
  if (Text() != text) SetText(text);
  if (edit_) edit_->Invalidate();
  if (notify) Notify(CBN_EDITCHANGE);
}

// Out-of-range indexes become -1. At -1 an editable box keeps its typed text while a list style
// shows none. Editable styles select the whole text.
void TCustomComboBox::SelectItem(int index, bool notify) {
  if (index < -1 || index >= items_->Count()) index = -1;
  int old = itemIndex_;
  itemIndex_ = index;
  std::string text = index >= 0 ? items_->Strings(index) : (HasEdit() ? Text() : std::string());
  if (Text() != text) SetText(text);
  selStart_ = 0;
  selLength_ = HasEdit() ? int(text.size()) : 0;
  if (list_) list_->SetItemIndex(index);
  Invalidate();
  if (edit_) edit_->Invalidate();
  // While the list is open no SELCHANGE goes out here; CloseList announces it through dropIndex_.
  if (notify && !list_ && old != index) Notify(CBN_SELCHANGE);
}

void TCustomComboBox::SetItemIndex(int value) {
  // Changing the index from code announces nothing.
  if (value == itemIndex_) return;
  SelectItem(value, false);
}

void TCustomComboBox::SetSelStart(int value) {
  selStart_ = std::clamp(value, 0, int(Text().size()));
  selLength_ = 0;
  if (edit_) edit_->Invalidate();
}

void TCustomComboBox::SetSelLength(int value) {
  // The length is clamped to the rest of the text: with "hello" and selStart_ 3, asking for 10
  // gives 2.
  selLength_ = std::clamp(value, 0, int(Text().size()) - selStart_);
  if (edit_) edit_->Invalidate();
}

std::string TCustomComboBox::SelText() const {
  const std::string& t = Text();
  int s = std::clamp(selStart_, 0, int(t.size()));
  return t.substr(std::size_t(s), std::size_t(std::clamp(selLength_, 0, int(t.size()) - s)));
}

void TCustomComboBox::SelectAll() {
  selStart_ = 0;
  selLength_ = int(Text().size());
  if (edit_) edit_->Invalidate();
}

void TCustomComboBox::Change() {
  if (OnChange) OnChange(this);
}

void TCustomComboBox::Select() {
  // Without an OnSelect handler a selection reports as a change.
  if (OnSelect) {
    OnSelect(this);
  } else {
    Change();
  }
}

void TCustomComboBox::DropDown() {
  if (OnDropDown) OnDropDown(this);
}

void TCustomComboBox::CloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}

void TCustomComboBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
  if (OnDrawItem) {
    OnDrawItem(this, index, rect, state);
    return;
  }
  // The brush and font were set by the CN_DRAWITEM handling; the text is indented 2 pixels and
  // drawn without '&' prefixes.
  TCanvas* c = Canvas();
  c->FillRect(rect);
  if (index >= 0 && index < items_->Count()) {
    TRect t = rect;
    t.Left += 2;
    c->Brush()->SetStyle(bsClear);
    DrawText(c, items_->Strings(index), t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
}

// Packs the state into a DRAWITEMSTRUCT and performs CN_DRAWITEM on the box itself, so the list
// and the closed box share one drawing path. An index of -1 travels as its UINT value and is read
// back as negative.
void TCustomComboBox::SendDrawItem(TCanvas* dc, int index, TRect rect, TOwnerDrawState state) {
  DRAWITEMSTRUCT dis;
  dis.CtlType = ODT_COMBOBOX;
  dis.itemID = UINT(index);
  dis.itemAction = ODA_DRAWENTIRE;
  if (state.Contains(odSelected)) dis.itemState |= ODS_SELECTED;
  if (state.Contains(odFocused)) dis.itemState |= ODS_FOCUS;
  if (state.Contains(odDisabled)) dis.itemState |= ODS_DISABLED;
  if (state.Contains(odComboBoxEdit)) dis.itemState |= ODS_COMBOBOXEDIT;
  dis.hwndItem = Handle();
  dis.hDC = dc;
  dis.rcItem = rect;
  Perform(CN_DRAWITEM, 0, LPARAM(&dis));
}

void TCustomComboBox::MeasureItem(int index, int& height) {
  if (OnMeasureItem) OnMeasureItem(this, index, height);
}

TRect TCustomComboBox::ButtonRect() const {
  TRect c = ClientRect();
  return Rect(c.Right - kButtonWidth, 0, c.Right, c.Bottom);
}

// List styles draw the chosen item in the text area, highlighted while focused and closed;
// editable styles only fill behind the edit part, which draws its own text.
void TCustomComboBox::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  TRect button = ButtonRect();
  c->Font()->Assign(Font());
  if (!HasEdit()) {
    TRect text = Rect(r.Left, r.Top, button.Left, r.Bottom);
    bool focused = Focused() && !DroppedDown();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(text);
    InflateRect(text, -1, -1);
    TOwnerDrawState state;
    if (focused) state.Include(odSelected);
    if (focused) state.Include(odFocused);
    if (!Enabled()) state.Include(odDisabled);
    state.Include(odComboBoxEdit);
    c->Brush()->SetColor(focused ? clHighlight : Color());
    c->Font()->SetColor(focused ? clHighlightText : Enabled() ? Font()->Color() : clGrayText);
    if (style_ == csOwnerDrawFixed || style_ == csOwnerDrawVariable) {
      SendDrawItem(c, itemIndex_, text, state);
    } else {
      c->FillRect(text);
      TRect t = text;
      t.Left += 2;
      c->Brush()->SetStyle(bsClear);
      DrawText(c, itemIndex_ >= 0 ? items_->Strings(itemIndex_) : std::string(), t,
               DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (focused) DrawFocusRect(c, text);
  } else {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(Rect(r.Left, r.Top, button.Left, r.Bottom));
  }
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(button);
  if (DroppedDown()) {
    c->Brush()->SetColor(clBtnShadow);
    c->FrameRect(button);
  } else {
    DrawEdge(c, button, EDGE_RAISED, BF_RECT);
  }
  int cx = (button.Left + button.Right) / 2 + (DroppedDown() ? 1 : 0);
  int cy = (button.Top + button.Bottom) / 2 - 1 + (DroppedDown() ? 1 : 0);
  c->Pen()->SetColor(Enabled() ? clBtnText : clGrayText);
  for (int i = 0; i < 4; ++i) {
    c->MoveTo(cx - 3 + i, cy - 1 + i);
    c->LineTo(cx + 4 - i, cy - 1 + i);
  }
}

void TCustomComboBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    if (CanFocus() && !Focused()) SetFocus();
    // List styles open or close on any left click, editable styles only on the button.
    if (!HasEdit() || PtInRect(ButtonRect(), Point(x, y))) SetDroppedDown(!DroppedDown());
  }
  TCustomControl::MouseDown(button, shift, x, y);
}

void TCustomComboBox::KeyDown(std::uint16_t& key, TShiftState shift) { TCustomControl::KeyDown(key, shift); }

// Up, Down, Page Up, Page Down, Home and End move the selection; F4 and
// Alt+Down open or close the list; Enter and Esc close an open list.
void TCustomComboBox::NativeKey(TMessage& message) {
  // Page keys move by one less than the visible rows: from 10 with a count of 8, Page Up gives 3.
  // With no selection, Page Down gives 7 and Up gives 0, both bounded by the item count.
  int n = items_->Count();
  bool alt = GetKeyState(VK_MENU) < 0;
  int i = itemIndex_;
  switch (message.WParam) {
    case VK_F4:
      SetDroppedDown(!DroppedDown());
      return;
    case VK_UP:
    case VK_DOWN:
      if (alt) {
        SetDroppedDown(!DroppedDown());
        return;
      }
      i = message.WParam == VK_UP ? std::max(0, i - 1) : std::min(n - 1, i + 1);
      break;
    case VK_PRIOR: i = std::max(0, i - (dropDownCount_ - 1)); break;
    case VK_NEXT: i = std::min(n - 1, std::max(i, 0) + dropDownCount_ - 1); break;
    case VK_HOME:
      if (HasEdit()) return;
      i = 0;
      break;
    case VK_END:
      if (HasEdit()) return;
      i = n - 1;
      break;
    case VK_RETURN:
      if (DroppedDown()) CloseList(true);
      return;
    case VK_ESCAPE:
      if (DroppedDown()) CloseList(false);
      return;
    default: return;
  }
  // n is tested because Down or End in an empty list yields -1.
  if (n == 0 || i == itemIndex_) return;
  SelectItem(i, false);
  dropIndex_ = i;  // announced now: closing the list does not announce it again
  Notify(CBN_SELCHANGE);
}

// In the list styles a character selects the next item that starts with it.
void TCustomComboBox::NativeChar(TMessage& message) {
  std::uint32_t ch = std::uint32_t(message.WParam);
  // Only list styles react, and only to printable ASCII. The search starts after the current item,
  // so pressing 'a' again cycles: with Apple, Avocado and Banana, 'a' at Apple moves to Avocado,
  // then back to Apple.
  if (HasEdit() || ch < 32 || ch > 0x7F || items_->Count() == 0) return;
  int i = FindPrefix(items_.get(), std::string(1, char(ch)), itemIndex_);
  if (i < 0 || i == itemIndex_) return;
  SelectItem(i, false);
  dropIndex_ = i;
  Notify(CBN_SELCHANGE);
}

void TCustomComboBox::KeyPress(char& key) {
  TCustomControl::KeyPress(key);
  if (!autoComplete_ || key == 0 || HasEdit()) return;
  std::uint64_t now = GetTickCount64();
  // Keys typed within kTypeAheadMs add to one prefix; a longer pause starts a fresh one. Esc, Tab
  // and Enter are left alone, and Backspace shortens the prefix and is consumed.
  if (now - lastKeyTime_ >= kTypeAheadMs) filter_.clear();
  lastKeyTime_ = now;
  switch (key) {
    case 27:
    case '\t':
    case '\r': return;
    case '\b':
      if (!filter_.empty()) filter_.pop_back();
      key = 0;
      return;
    default: break;
  }
  if (std::uint8_t(key) < 32) return;
  if (autoDropDown_ && !DroppedDown()) SetDroppedDown(true);
  // The longer prefix is tried first, then the new character alone from the top: after "ba", an
  // 'x' with no "bax" item searches for "x". A match clears key to mark it handled.
  std::string wanted = filter_ + key;
  int i = FindPrefix(items_.get(), wanted, -1);
  if (i < 0) {
    wanted = std::string(1, key);
    i = FindPrefix(items_.get(), wanted, -1);
  }
  if (i < 0) return;
  filter_ = wanted;
  key = 0;
  // A changed selection fires Click and Select directly, with no CBN notification.
  if (i != itemIndex_) {
    SelectItem(i, false);
    Click();
    Select();
  }
}

void TCustomComboBox::EditWndProc(TMessage& message) {
  // The edit part's notifications go to the box; other messages pass through the shared key and
  // focus handling, with the edit's own handling as the default.
  if (message.Msg >= CN_BASE && message.Msg < CN_BASE + 0x400) {
    message.Result = Perform(message.Msg, message.WParam, message.LParam);
    return;
  }
  ComboWndProc(message, EditHandle(), [this](TMessage& m) { edit_->EditProc(m); });
}

void TCustomComboBox::ComboWndProc(TMessage& message, HWND comboWindow, const std::function<void(TMessage&)>& defaultProc) {
  switch (message.Msg) {
    case WM_SETFOCUS:
      // A gain of focus that the form refuses is dropped. Key-downs from the list are not run
      // through DoKeyDown.
      if (TCustomForm* form = GetParentForm(this); form && !form->SetFocusedControl(this)) return;
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (comboWindow != ListHandle() && DoKeyDown(message)) return;
      break;
    case WM_CHAR:
      if (DoKeyPress(message)) return;
      // Enter or Esc that OnKeyPress did not consume closes an open list, accepting on Enter.
      if ((message.WParam == VK_RETURN || message.WParam == VK_ESCAPE) && DroppedDown()) {
        CloseList(message.WParam == VK_RETURN);
        return;
      }
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (DoKeyUp(message)) return;
      break;
    case WM_GETDLGCODE:
      if (DroppedDown()) {
        // While the list is open the box asks for all keys, so dialog navigation does not take
        // Enter, Esc or Tab.
        message.Result = DLGC_WANTALLKEYS;
        return;
      }
      break;
    default: break;
  }
  defaultProc(message);
  // The double-click event is raised after the default handling has seen the press.
  if (message.Msg == WM_LBUTTONDBLCLK && ControlStyle().Contains(csDoubleClicks)) DblClick();
}

void TCustomComboBox::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_SETFOCUS:
      TCustomControl::WndProc(message);
      // The edit part takes the keys of an editable combo box.
      if (edit_ && edit_->HandleAllocated() && GetFocus() == Handle()) ::SetFocus(edit_->Handle());
      Invalidate();
      return;
    case WM_KILLFOCUS:
      TCustomControl::WndProc(message);
      if (DroppedDown() && GetFocus() != EditHandle()) CloseList(false);
      Invalidate();
      return;
    default: TCustomControl::WndProc(message);
  }
}

void TCustomComboBox::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_GETDLGCODE:
      message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      if (DroppedDown()) message.Result |= DLGC_WANTALLKEYS;
      return;
    case CN_COMMAND:
      switch (HIWORD(message.WParam)) {
        case CBN_DBLCLK: DblClick(); break;
        case CBN_EDITCHANGE: Change(); break;
        case CBN_DROPDOWN: DropDown(); break;
        case CBN_SELCHANGE:
          // The text is made to match the chosen item before Click and Select run.
          if (itemIndex_ >= 0 && Text() != items_->Strings(itemIndex_)) SetText(items_->Strings(itemIndex_));
          Click();
          Select();
          break;
        case CBN_CLOSEUP: CloseUp(); break;
        default: break;
      }
      return;
    case CN_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(message.LParam);
      if (!dis) return;
      TOwnerDrawState state;
      if (dis->itemState & ODS_SELECTED) state.Include(odSelected);
      if (dis->itemState & ODS_FOCUS) state.Include(odFocused);
      if (dis->itemState & ODS_DISABLED) state.Include(odDisabled);
      if (dis->itemState & ODS_COMBOBOXEDIT) state.Include(odComboBoxEdit);
      if (!dis->hDC) return;
      // The box's own canvas draws on the given device for the length of this scope. A selected
      // real item gets highlight colours, and index -1 (an empty closed box) is only filled.
      TControlCanvas::TPaintScope scope(OwnCanvas(), dis->hDC);
      TCanvas* c = &OwnCanvas();
      c->Font()->Assign(Font());
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(Color());
      if (int(dis->itemID) >= 0 && state.Contains(odSelected)) {
        c->Brush()->SetColor(clHighlight);
        c->Font()->SetColor(clHighlightText);
      }
      if (int(dis->itemID) >= 0) {
        DrawItem(int(dis->itemID), dis->rcItem, state);
      } else {
        c->FillRect(dis->rcItem);
      }
      if (state.Contains(odFocused)) DrawFocusRect(c, dis->rcItem);
      message.Result = 1;
      return;
    }
    case CN_MEASUREITEM: {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(message.LParam);
      if (!mis) return;
      int h = int(mis->itemHeight);
      // The OnMeasureItem handler may change the height passed in.
      MeasureItem(int(mis->itemID), h);
      mis->itemHeight = UINT(h);
      message.Result = 1;
      return;
    }
    case WM_SIZE:
      TCustomControl::Dispatch(message);
      LayoutEdit();
      return;
    case WM_SETTEXT:
      TCustomControl::Dispatch(message);
      if (edit_) edit_->Invalidate();
      // In list styles, setting text that matches an item selects that item.
      if (!HasEdit() && message.LParam) {
        int i = items_->IndexOf(reinterpret_cast<const char*>(message.LParam));
        if (i >= 0 && i != itemIndex_) SelectItem(i, false);
      }
      return;
    case CB_GETCOUNT: message.Result = items_->Count(); return;
    case CB_GETCURSEL: message.Result = itemIndex_ < 0 ? LRESULT(-1) : itemIndex_; return;
    case CB_SETCURSEL:
      SelectItem(int(std::intptr_t(message.WParam)), false);
      message.Result = itemIndex_;
      return;
    case CB_SHOWDROPDOWN: SetDroppedDown(message.WParam != 0); return;
    case CB_GETDROPPEDSTATE: message.Result = DroppedDown() ? 1 : 0; return;
    case CB_SETDROPPEDWIDTH:
      droppedWidth_ = int(message.WParam);
      // The result is the width the list will use, never less than the box.
      message.Result = std::max(droppedWidth_, width_);
      return;
    case CB_GETDROPPEDWIDTH: message.Result = std::max(droppedWidth_, width_); return;
    case CB_GETTOPINDEX: message.Result = list_ ? list_->TopIndex() : 0; return;
    case CB_SETTOPINDEX:
      if (list_) list_->SetTopIndex(int(message.WParam));
      return;
    case CB_GETITEMHEIGHT: message.Result = itemHeight_; return;
    case CB_SETITEMHEIGHT: SetItemHeight(int(message.LParam)); return;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT: {
      const char* s = reinterpret_cast<const char*>(message.LParam);
      int after = int(std::intptr_t(message.WParam));
      // The search starts after WParam and wraps, so -1 searches from the first item.
      // CB_FINDSTRING matches a prefix and CB_FINDSTRINGEXACT the whole item.
      message.Result = LRESULT(-1);
      if (!s) return;
      int n = items_->Count();
      for (int k = 1; k <= n; ++k) {
        int i = (after + k) % n;
        if (i < 0) i += n;
        const std::string& item = items_->Strings(i);
        if (message.Msg == CB_FINDSTRING ? StartsText(s, item) : SameText(s, item)) {
          message.Result = i;
          return;
        }
      }
      return;
    }
    case EM_SETSEL:
    case EM_GETSEL:
    case EM_SETREADONLY:
    case EM_LIMITTEXT:
    case EM_REPLACESEL:
      // Edit messages go to the edit part; without one the result is left as it came.
      if (edit_) message.Result = edit_->Perform(message.Msg, message.WParam, message.LParam);
      return;
    case WM_CANCELMODE:
    case CM_CANCELMODE:
      // A cancel closes an open list unless LParam names this box; the message still reaches the
      // base handling.
      if (DroppedDown() && reinterpret_cast<TControl*>(message.LParam) != this) CloseList(false);
      break;
    case CM_ENABLEDCHANGED:
      if (edit_) edit_->Invalidate();
      break;
    default: break;
  }
  TCustomControl::Dispatch(message);
}

void TCustomComboBox::DefaultHandler(TMessage& message) {
  // Keys and characters reach NativeKey and NativeChar only here, after the base default handling.
  TCustomControl::DefaultHandler(message);
  switch (message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: NativeKey(message); return;
    case WM_CHAR: NativeChar(message); return;
    default: return;
  }
}
