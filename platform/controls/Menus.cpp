/*
 * Implements the menu item tree, the text form of shortcuts and hotkeys, menus, popup menus, and a
 * process-wide list of popup menus. Items own their children through parent_ and items_, and each
 * setter reports through MenuChanged up to the root, whose TMenu has TMenuWindow remeasure the
 * items. Each item gets its own command number when constructed. Popup runs the tracking loop and
 * posts the chosen item's command to the popup list's hidden window, whose WndProc finds the item
 * by command and clicks it; the same window answers owner-draw measure and draw messages.
 */
#include "platform/controls/Menus.h"

#include <algorithm>
#include <atomic>

#include "platform/controls/ActionLinks.h"
#include "platform/controls/ImageList.h"
#include "platform/controls/Keyboard.h"
#include "platform/controls/MenuWindow.h"
#include "platform/controls/Screen.h"
#include "platform/controls/WinApi.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/SysUtils.h"

namespace {
// Counter that gives each item, across all menus, a distinct command number starting at 1; atomic
// so items built on different threads never get the same number.
std::atomic<int> nextCommand{1};
}

// --- Shortcuts ----------------------------------------------------------------

TShortCut ShortCut(std::uint16_t key, TShiftState shift) {
  // The key must fit in the low byte; anything else gives 0, which IsShortCut treats as no
  // shortcut.
  if (key & 0xFF00) return 0;
  // The key stays in the low byte, and ShortCutToText recovers it by masking with 0xFF; the
  // modifiers are ORed in as flags.
  TShortCut s = key;
  if (shift.Contains(ssShift)) s |= scShift;
  if (shift.Contains(ssCtrl)) s |= scCtrl;
  if (shift.Contains(ssAlt)) s |= scAlt;
  return s;
}

namespace {
struct TKeyName {
  std::uint16_t Key;
  const char* Name;
};
// KeyNameOf checks this table before the letter and digit ranges; TextToShortCut matches these
// names ignoring case.
constexpr TKeyName kKeyNames[] = {
    {VK_BACK, "BkSp"}, {VK_TAB, "Tab"},   {VK_ESCAPE, "Esc"}, {VK_RETURN, "Enter"}, {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"}, {VK_END, "End"},   {VK_HOME, "Home"},    {VK_LEFT, "Left"},
    {VK_UP, "Up"},      {VK_RIGHT, "Right"}, {VK_DOWN, "Down"}, {VK_INSERT, "Ins"},  {VK_DELETE, "Del"},
};

// Returns "" for keys without a name, and both ShortCutToText and TextToShortCut reject those
// keys.
std::string KeyNameOf(std::uint16_t key) {
  for (const TKeyName& k : kKeyNames)
    if (k.Key == key) return k.Name;
  // Letter and digit keys use their own character as the code, so 'A' gives "A".
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, char(key));
  // For example VK_F1 + 4 gives "F5".
  if (key >= VK_F1 && key <= VK_F12) return "F" + IntToStr(key - VK_F1 + 1);
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return "Num " + IntToStr(key - VK_NUMPAD0);
  switch (key) {
    case VK_MULTIPLY: return "Num *";
    case VK_ADD: return "Num +";
    case VK_SUBTRACT: return "Num -";
    case VK_DECIMAL: return "Num Del";
    case VK_DIVIDE: return "Num /";
    case VK_OEM_PLUS: return "=";
    case VK_OEM_MINUS: return "-";
    case VK_OEM_COMMA: return ",";
    case VK_OEM_PERIOD: return ".";
    default: return "";
  }
}
}  // namespace

// Modifiers always come out in the order Shift, Ctrl, Alt: 'S' with scShift and scCtrl gives
// "Shift+Ctrl+S". An unnamed key gives "" even when modifiers are set.
std::string ShortCutToText(TShortCut shortCut) {
  std::string name = KeyNameOf(std::uint16_t(shortCut & 0xFF));
  if (name.empty()) return "";
  std::string text;
  if (shortCut & scShift) text += "Shift+";
  if (shortCut & scCtrl) text += "Ctrl+";
  if (shortCut & scAlt) text += "Alt+";
  return text + name;
}

TShortCut TextToShortCut(const std::string& text) {
  std::string rest = text;
  TShortCut mods = 0;
  // Prefixes are stripped in any order and any case, so "ctrl+shift+F5" leaves mods = scCtrl |
  // scShift and rest = "F5".
  for (;;) {
    if (StartsText("Shift+", rest)) {
      mods |= scShift;
      rest.erase(0, 6);
    } else if (StartsText("Ctrl+", rest)) {
      mods |= scCtrl;
      rest.erase(0, 5);
    } else if (StartsText("Alt+", rest)) {
      mods |= scAlt;
      rest.erase(0, 4);
    } else {
      break;
    }
  }
  // A bare "Ctrl+" names no key and gives 0.
  if (rest.empty()) return 0;
  // Accepts any name KeyNameOf produces, so ShortCutToText output parses back; an unknown name
  // gives 0.
  for (int key = 1; key < 256; ++key)
    if (SameText(KeyNameOf(std::uint16_t(key)), rest)) return TShortCut(key | mods);
  return 0;
}

// "&&" is an escaped ampersand and is skipped, so "Save && &Quit" gives 'Q'. Lowercase letters are
// uppercased, and a caption with no marker or only a trailing '&' gives 0.
char GetHotkey(const std::string& caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    char c = caption[i + 1];
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
  }
  return 0;
}

// Each '&' is dropped and the character after it is kept, so "&&" becomes "&" and "&File" becomes
// "File"; a '&' at the very end is kept.
std::string StripHotkey(const std::string& caption) {
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    out += caption[i];
  }
  return out;
}

// --- TMenuItem ----------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), command_(nextCommand++) {}

// Deletes the children first, then detaches from the parent, whose Delete reports the change to
// its menu.
TMenuItem::~TMenuItem() {
  Destroying();
  Clear();
  if (parent_) parent_->Remove(this);
}

// A bad index throws instead of returning null.
TMenuItem* TMenuItem::Items(int index) const {
  if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", index));
  return items_[std::size_t(index)];
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

// Null is ignored, and an item that already has a parent throws, so an item is never in two trees.
// The index is clamped: -1 inserts at the front and any large value appends.
void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item) return;
  if (item->parent_) throw EInvalidOperation("Menu inserted twice");
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
  MenuChanged(true);
}

// Detaches without deleting, so the caller then owns the item. A bad index throws in Items()
// before anything is changed.
void TMenuItem::Delete(int index) {
  TMenuItem* item = Items(index);
  items_.erase(items_.begin() + index);
  item->parent_ = nullptr;
  MenuChanged(true);
}

void TMenuItem::Remove(TMenuItem* item) {
  int i = IndexOf(item);
  if (i >= 0) Delete(i);
}

// Deletes children last to first. parent_ is cleared first so the child's destructor does not call
// Remove on this item.
void TMenuItem::Clear() {
  while (!items_.empty()) {
    TMenuItem* item = items_.back();
    items_.pop_back();
    item->parent_ = nullptr;
    delete item;
  }
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : int(it - items_.begin());
}

// Searches direct children only. Hotkey markers and case are ignored, so Find("&file") matches
// "F&ile"; the first match wins.
TMenuItem* TMenuItem::Find(const std::string& caption) const {
  std::string wanted = StripHotkey(caption);
  for (TMenuItem* item : items_)
    if (SameText(StripHotkey(item->caption_), wanted)) return item;
  return nullptr;
}

int TMenuItem::MenuIndex() const { return parent_ ? parent_->IndexOf(this) : -1; }

// The result is the root's menu_, which TMenu's constructor sets on the root it creates.
TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* item = this;
  while (item->parent_) item = item->parent_;
  return item->menu_;
}

// Children of a menu's root report the menu as their parent component; deeper items report their
// parent item.
TComponent* TMenuItem::GetParentComponent() const {
  if (parent_ && parent_->menu_) return parent_->menu_;
  return parent_;
}

// Changes are dropped while the item is being destroyed and when no menu is reached from the root.
void TMenuItem::MenuChanged(bool rebuild) {
  if (ComponentState().Contains(csDestroying)) return;
  if (TMenu* menu = GetParentMenu()) menu->MenuChanged(this, this, rebuild);
}

void TMenuItem::SetCaption(const std::string& value) {
  if (caption_ == value) return;
  caption_ = value;
  MenuChanged(true);
}

void TMenuItem::SetShortCut(TShortCut value) {
  if (shortCut_ == value) return;
  shortCut_ = value;
  MenuChanged(true);
}

// Each sibling's SetChecked(false) does not recurse, since only checking turns siblings off.
void TMenuItem::TurnSiblingsOff() {
  if (!parent_) return;
  for (TMenuItem* s : parent_->items_)
    if (s != this && s->radioItem_ && s->groupIndex_ == groupIndex_) s->SetChecked(false);
}

void TMenuItem::SetChecked(bool value) {
  if (checked_ == value) return;
  checked_ = value;
  // Unchecking never checks another item, so a group can end with none checked.
  if (value && radioItem_) TurnSiblingsOff();
  MenuChanged(false);
}

void TMenuItem::SetRadioItem(bool value) {
  if (radioItem_ == value) return;
  radioItem_ = value;
  if (checked_ && value) TurnSiblingsOff();
  MenuChanged(false);
}

void TMenuItem::SetGroupIndex(Byte value) {
  if (groupIndex_ == value) return;
  groupIndex_ = value;
  // Moving a checked radio item into a group unchecks that group's radio items.
  if (checked_ && radioItem_) TurnSiblingsOff();
  MenuChanged(false);
}

void TMenuItem::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  MenuChanged(false);
}

void TMenuItem::SetVisible(bool value) {
  if (visible_ == value) return;
  visible_ = value;
  MenuChanged(true);
}

void TMenuItem::SetDefault(bool value) {
  if (default_ == value) return;
  // Flags are cleared directly, without a MenuChanged per sibling, so at most one child is default
  // and one notification follows.
  if (value && parent_)
    for (TMenuItem* s : parent_->items_) s->default_ = false;
  default_ = value;
  MenuChanged(true);
}

void TMenuItem::SetBreak(TMenuBreak value) {
  if (break_ == value) return;
  break_ = value;
  MenuChanged(true);
}

void TMenuItem::SetImageIndex(int value) {
  if (imageIndex_ == value) return;
  imageIndex_ = value;
  MenuChanged(true);
}

void TMenuItem::SetSubMenuImages(TCustomImageList* value) {
  if (subMenuImages_ == value) return;
  if (subMenuImages_) subMenuImages_->RemoveFreeNotification(this);
  subMenuImages_ = value;
  // Free notification lets Notification clear this pointer when the list is destroyed.
  if (value) value->FreeNotification(this);
  MenuChanged(false);
}

TCustomImageList* TMenuItem::GetImageList() const {
  // Starts at the parent, because an item's own SubMenuImages is for its children. The nearest
  // ancestor with a list wins, then the menu's Images.
  for (const TMenuItem* item = parent_; item; item = item->parent_)
    if (item->subMenuImages_) return item->subMenuImages_;
  const TMenu* menu = GetParentMenu();
  return menu ? menu->Images() : nullptr;
}

TBitmap* TMenuItem::Bitmap() {
  // Created on first access; HasBitmap never creates it.
  if (!bitmap_) bitmap_ = std::make_unique<TBitmap>();
  return bitmap_.get();
}

bool TMenuItem::HasBitmap() const { return bitmap_ && !bitmap_->Empty(); }

void TMenuItem::SetBitmap(const TBitmap* value) {
  Bitmap()->Assign(value);
  MenuChanged(true);
}

void TMenuItem::Click() {
  // Disabled items ignore clicks. AutoCheck toggles before the handler, so OnClick sees the new
  // state, and the action runs only when there is no OnClick.
  if (!enabled_) return;
  if (autoCheck_) SetChecked(!checked_);
  if (OnClick) {
    OnClick(this);
  } else if (actionLink_) {
    actionLink_->Execute(this);
  }
}

TBasicAction* TMenuItem::Action() const { return actionLink_ ? actionLink_->Action() : nullptr; }

void TMenuItem::SetAction(TBasicAction* value) {
  if (Action() == value) return;
  if (TBasicAction* old = Action()) old->RemoveFreeNotification(this);
  // Clearing drops the link; otherwise one link is created and reused for later actions.
  if (!value) {
    actionLink_.reset();
    return;
  }
  if (!actionLink_) {
    actionLink_ = std::make_unique<TMenuActionLink>();
    actionLink_->AssignClient(this);
  }
  actionLink_->SetAction(value);
  // While loading, checkDefaults is true and only properties still at their defaults take the
  // action's values.
  ActionChange(value, ComponentState().Contains(csLoading));
  value->FreeNotification(this);
}

// With checkDefaults, a property is copied only while it holds its default (empty caption,
// unchecked, enabled, group 0, empty hint, image -1, visible); without it, all are copied. Senders
// that are not TCustomAction are ignored.
void TMenuItem::ActionChange(TObject* sender, bool checkDefaults) {
  auto* a = dynamic_cast<TCustomAction*>(sender);
  if (!a) return;
  if (!checkDefaults || caption_.empty()) SetCaption(a->Caption());
  if (!checkDefaults || !checked_) SetChecked(a->Checked());
  if (!checkDefaults || enabled_) SetEnabled(a->Enabled());
  if (!checkDefaults || groupIndex_ == 0) SetGroupIndex(Byte(a->GroupIndex()));
  if (!checkDefaults || hint_.empty()) SetHint(a->Hint());
  if (!checkDefaults || imageIndex_ == -1) SetImageIndex(a->ImageIndex());
  if (!checkDefaults || visible_) SetVisible(a->Visible());
}

void TMenuItem::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  // A deleted action has cut its links already.
  if (actionLink_ && !actionLink_->Action()) actionLink_.reset();
  if (component == subMenuImages_) SetSubMenuImages(nullptr);
}

void TMenuItem::MeasureItem(TCanvas* canvas, int& width, int& height) {
  // Without a handler, width and height stay as the caller passed them.
  if (OnMeasureItem) OnMeasureItem(this, canvas, width, height);
}

// Order: OnAdvancedDrawItem, then OnDrawItem with only the selected flag, then the layer's classic
// look. The last parameter is unused.
void TMenuItem::AdvancedDrawItem(TCanvas* canvas, const TRect& rect, TOwnerDrawState state, bool) {
  if (OnAdvancedDrawItem) {
    OnAdvancedDrawItem(this, canvas, rect, state);
  } else if (OnDrawItem) {
    OnDrawItem(this, canvas, rect, state.Contains(odSelected));
  } else {
    DoDrawItem(canvas, rect, state);
  }
}

void TMenuItem::DoDrawItem(TCanvas* canvas, const TRect& rect, TOwnerDrawState state) {
  DrawMenuItemClassic(this, canvas, rect, state);
}

// --- TMenu ------------------------------------------------------------------

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(this)) { items_->menu_ = this; }

TMenu::~TMenu() {
  Destroying();
  items_->Clear();
}

// Any change remeasures every item through UpdateItems.
void TMenu::SetOwnerDraw(bool value) {
  if (ownerDraw_ == value) return;
  ownerDraw_ = value;
  UpdateItems();
}

void TMenu::SetImages(TCustomImageList* value) {
  if (images_ == value) return;
  if (images_) images_->RemoveFreeNotification(this);
  images_ = value;
  if (value) value->FreeNotification(this);
  UpdateItems();
}

void TMenu::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == images_) SetImages(nullptr);
}

HWND TMenu::WindowHandle() const { return PopupList().Window(); }

void TMenu::MenuChanged(TObject*, TMenuItem*, bool) { UpdateItems(); }

void TMenu::UpdateItems() { TMenuWindow::RemeasureMenu(this); }

namespace {
// Depth first, an item before its children; hidden or disabled items are skipped with their whole
// subtree, and the first match wins. A zero shortcut never matches.
TMenuItem* FindShortCut(TMenuItem* root, TShortCut s) {
  for (int i = 0; i < root->Count(); ++i) {
    TMenuItem* item = root->Items(i);
    if (!item->Visible() || !item->Enabled()) continue;
    if (item->ShortCut() == s && s != 0) return item;
    if (TMenuItem* found = FindShortCut(item, s)) return found;
  }
  return nullptr;
}

// Also tests root itself, so DispatchCommand has to reject the menu's own root.
TMenuItem* FindCommand(TMenuItem* root, int command) {
  if (root->Command() == command) return root;
  for (int i = 0; i < root->Count(); ++i)
    if (TMenuItem* found = FindCommand(root->Items(i), command)) return found;
  return nullptr;
}
}  // namespace

bool TMenu::IsShortCut(TMessage& message) {
  // WParam holds the virtual key and LParam the key data the shift state comes from; keys outside
  // the low byte give 0 and return false.
  TShiftState shift = KeyDataToShiftState(message.LParam);
  TShortCut s = ShortCut(std::uint16_t(message.WParam), shift);
  if (s == 0) return false;
  TMenuItem* item = FindShortCut(items_, s);
  if (!item) return false;
  item->Click();
  return true;
}

TMenuItem* TMenu::FindItemByCommand(int command) const { return FindCommand(items_, command); }

bool TMenu::DispatchCommand(int command) {
  TMenuItem* item = FindItemByCommand(command);
  if (!item || item == items_) return false;
  item->Click();
  return true;
}

// --- TPopupMenu -------------------------------------------------------------

TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner) { PopupList().Add(this); }

TPopupMenu::~TPopupMenu() {
  Destroying();
  // Unregistering keeps WndProc from dispatching to a destroyed menu.
  PopupList().Remove(this);
}

void TPopupMenu::DoPopup(TObject* sender) {
  if (OnPopup) OnPopup(sender);
}

void TPopupMenu::Notification(TComponent* component, TOperation operation) {
  TMenu::Notification(component, operation);
  if (operation == opRemove && component == popupComponent_) popupComponent_ = nullptr;
}

// OnPopup runs before tracking, so handlers can change items first. The choice is posted rather
// than clicked, so Click runs from the message loop after OnClose; closing with no choice leaves
// lastChoice_ null.
void TPopupMenu::Popup(int x, int y) {
  popupPoint_ = Point(x, y);
  lastChoice_ = nullptr;
  DoPopup(this);
  lastChoice_ = TMenuWindow::TrackPopup(this, x, y);
  if (lastChoice_) PostMessage(PopupList().Window(), WM_COMMAND, WPARAM(lastChoice_->Command()), 0);
  if (OnClose) OnClose(this);
}

// --- The popup list ---------------------------------------------------------

TPopupList& PopupList() {
  // Created on first use and shared by every popup menu.
  static TPopupList list;
  return list;
}

HWND TPopupList::Window() {
  // The hidden window is allocated lazily and made again if it no longer exists.
  if (!window_ || !IsWindow(window_)) window_ = AllocateHWnd([this](TMessage& m) { WndProc(m); });
  return window_;
}

void TPopupList::Add(TPopupMenu* menu) { menus_.push_back(menu); }

void TPopupList::Remove(TPopupMenu* menu) { menus_.erase(std::remove(menus_.begin(), menus_.end(), menu), menus_.end()); }

TMenuItem* TPopupList::FindItem(int command) const {
  for (TPopupMenu* m : menus_)
    if (TMenuItem* item = m->FindItemByCommand(command)) return item;
  return nullptr;
}

void TPopupList::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_COMMAND:
      // Iterates a copy because a click handler may create or destroy popup menus and so change
      // menus_. Only the low word of WParam is used as the command.
      for (TPopupMenu* m : std::vector<TPopupMenu*>(menus_))
        if (m->DispatchCommand(int(LOWORD(message.WParam)))) return;
      return;
    case WM_MEASUREITEM: {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(message.LParam);
      if (!mis || mis->CtlType != ODT_MENU) return;
      TMenuItem* item = FindItem(int(mis->itemID));
      if (!item) return;
      // Starts from the system's proposed size; negative results are clamped to 0, and Result = 1
      // marks the message handled.
      int w = int(mis->itemWidth);
      int h = int(mis->itemHeight);
      TMenuWindow::MeasureWithCanvas(item, w, h);
      mis->itemWidth = UINT(std::max(w, 0));
      mis->itemHeight = UINT(std::max(h, 0));
      message.Result = 1;
      return;
    }
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(message.LParam);
      if (!dis || dis->CtlType != ODT_MENU || !dis->hDC) return;
      TMenuItem* item = FindItem(int(dis->itemID));
      if (!item) return;
      // Translates the system item state flags into the layer's owner-draw state before drawing.
      TOwnerDrawState state;
      if (dis->itemState & ODS_SELECTED) state.Include(odSelected);
      if (dis->itemState & ODS_GRAYED) state.Include(odGrayed);
      if (dis->itemState & ODS_DISABLED) state.Include(odDisabled);
      if (dis->itemState & ODS_CHECKED) state.Include(odChecked);
      if (dis->itemState & ODS_DEFAULT) state.Include(odDefault);
      item->AdvancedDrawItem(dis->hDC, dis->rcItem, state, false);
      message.Result = 1;
      return;
    }
    default: return;
  }
}
