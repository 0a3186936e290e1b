// Menus: the item tree (caption with '&' accelerators, shortcut, checked,
// radio items and groups, enabled, visible, default, bitmap or image index,
// column breaks, OnClick), owner drawing (OnMeasureItem, OnDrawItem,
// OnAdvancedDrawItem) and the popup menu. TPopupMenu::Popup shows the items
// in menu windows of the layer's own and runs their modal loop: the pointer
// selects and opens submenus, the arrows, Enter, Esc and the accelerator
// letters work the keyboard. The chosen item's OnClick runs after Popup has
// returned (as a command message to PopupList's window).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/Components.h"
#include "platform/controls/ControlTypes.h"

class TCanvas;
class TBitmap;
class TCustomImageList;
class TMenu;
class TMenuWindow;
class TBasicAction;
class TMenuActionLink;

enum TMenuBreak { mbNone, mbBreak, mbBarBreak };
enum TMenuItemAutoFlag { maAutomatic, maManual, maParent };
enum TPopupAlignment { paLeft, paRight, paCenter };
enum TTrackButton { tbRightButton, tbLeftButton };
enum TMenuAnimations { maLeftToRight, maRightToLeft, maTopToBottom, maBottomToTop, maNone };
using TMenuAnimation = TSet<TMenuAnimations, 8>;

using TMenuMeasureItemEvent = std::function<void(TObject* sender, TCanvas* canvas, int& width, int& height)>;
using TMenuDrawItemEvent = std::function<void(TObject* sender, TCanvas* canvas, TRect rect, bool selected)>;
using TAdvancedMenuDrawItemEvent =
    std::function<void(TObject* sender, TCanvas* canvas, TRect rect, TOwnerDrawState state)>;

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& value);
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut value);
  bool Checked() const { return checked_; }
  void SetChecked(bool value);
  bool RadioItem() const { return radioItem_; }
  void SetRadioItem(bool value);
  Byte GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(Byte value);
  bool AutoCheck() const { return autoCheck_; }
  void SetAutoCheck(bool value) { autoCheck_ = value; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  bool Default() const { return default_; }
  void SetDefault(bool value);
  TMenuBreak Break() const { return break_; }
  void SetBreak(TMenuBreak value);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int value);
  // The image list of this item's sub-items (cleared when the list is deleted).
  TCustomImageList* SubMenuImages() const { return subMenuImages_; }
  void SetSubMenuImages(TCustomImageList* value);
  // The list the item's ImageIndex refers to: the SubMenuImages of the nearest
  // parent that has one, else the menu's Images; nullptr when there is none.
  TCustomImageList* GetImageList() const;
  // A picture shown beside the caption; created on first use, owned by the item.
  TBitmap* Bitmap();
  bool HasBitmap() const;
  void SetBitmap(const TBitmap* value);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& value) { hint_ = value; }
  TMenuItemAutoFlag AutoHotkeys() const { return autoHotkeys_; }
  void SetAutoHotkeys(TMenuItemAutoFlag value) { autoHotkeys_ = value; }
  // The id of the command message the item's choice sends; unique in the process.
  int Command() const { return command_; }
  // A separator: the caption "-".
  bool IsLine() const { return caption_ == "-"; }

  int Count() const { return int(items_.size()); }
  TMenuItem* Items(int index) const;
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  void Delete(int index);
  void Remove(TMenuItem* item);
  void Clear();
  int IndexOf(const TMenuItem* item) const;
  TMenuItem* Find(const std::string& caption) const;
  TMenuItem* Parent() const { return parent_; }
  int MenuIndex() const;
  TMenu* GetParentMenu() const;
  TComponent* GetParentComponent() const override;

  // The choice of the item: AutoCheck toggles Checked, then OnClick (or without one the linked action).
  virtual void Click();
  virtual void MeasureItem(TCanvas* canvas, int& width, int& height);
  virtual void AdvancedDrawItem(TCanvas* canvas, const TRect& rect, TOwnerDrawState state, bool topLevel);

  // The action the item follows (caption, checked, enabled, group, hint, image, visible).
  TBasicAction* Action() const;
  void SetAction(TBasicAction* value);

  TNotifyEvent OnClick;
  TMenuMeasureItemEvent OnMeasureItem;
  TMenuDrawItemEvent OnDrawItem;
  TAdvancedMenuDrawItemEvent OnAdvancedDrawItem;

 protected:
  // The drawing when no handler draws the item.
  virtual void DoDrawItem(TCanvas* canvas, const TRect& rect, TOwnerDrawState state);
  void MenuChanged(bool rebuild);
  // Takes the action's properties; with checkDefaults only those the item left at their defaults.
  virtual void ActionChange(TObject* sender, bool checkDefaults);
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TMenu;
  void TurnSiblingsOff();

  std::string caption_;
  TShortCut shortCut_ = 0;
  bool checked_ = false;
  bool radioItem_ = false;
  Byte groupIndex_ = 0;
  bool autoCheck_ = false;
  bool enabled_ = true;
  bool visible_ = true;
  bool default_ = false;
  TMenuBreak break_ = mbNone;
  int imageIndex_ = -1;
  TCustomImageList* subMenuImages_ = nullptr;
  std::unique_ptr<TBitmap> bitmap_;
  std::string hint_;
  TMenuItemAutoFlag autoHotkeys_ = maParent;
  int command_ = 0;
  TMenuItem* parent_ = nullptr;
  TMenu* menu_ = nullptr;
  std::vector<TMenuItem*> items_;
  std::unique_ptr<TMenuActionLink> actionLink_;
};

class TMenu : public TComponent {
 public:
  explicit TMenu(TComponent* owner);
  ~TMenu() override;

  // The root item; the menu's items are its children.
  TMenuItem* Items() const { return items_; }
  bool OwnerDraw() const { return ownerDraw_; }
  void SetOwnerDraw(bool value);
  TMenuItemAutoFlag AutoHotkeys() const { return autoHotkeys_; }
  void SetAutoHotkeys(TMenuItemAutoFlag value) { autoHotkeys_ = value; }
  TBiDiMode BiDiMode() const { return biDiMode_; }
  void SetBiDiMode(TBiDiMode value) { biDiMode_ = value; }
  // The image list of the items' ImageIndex (cleared when the list is deleted).
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* value);
  // The window that hears the menu's command, measuring and drawing messages.
  HWND WindowHandle() const;

  // The item with that shortcut, anywhere in the tree; its Click runs and the answer is true.
  bool IsShortCut(TMessage& message);
  // Clicks the item of that command id; false when none has it.
  bool DispatchCommand(int command);
  TMenuItem* FindItemByCommand(int command) const;
  // Has the menu's windows measure and draw their items again.
  void UpdateItems();

 protected:
  friend class TMenuItem;
  // Raised when an item (Source) changes or is added or removed; Rebuild when the tree changed.
  virtual void MenuChanged(TObject* sender, TMenuItem* source, bool rebuild);
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TMenuItem* items_;
  TCustomImageList* images_ = nullptr;
  bool ownerDraw_ = false;
  TMenuItemAutoFlag autoHotkeys_ = maAutomatic;
  TBiDiMode biDiMode_ = bdLeftToRight;
};

class TPopupMenu : public TMenu {
 public:
  explicit TPopupMenu(TComponent* owner);
  ~TPopupMenu() override;

  // Shows the menu with its reference point at screen (x, y) and runs it until it closes.
  virtual void Popup(int x, int y);
  TPopupAlignment Alignment() const { return alignment_; }
  void SetAlignment(TPopupAlignment value) { alignment_ = value; }
  bool AutoPopup() const { return autoPopup_; }
  void SetAutoPopup(bool value) { autoPopup_ = value; }
  TComponent* PopupComponent() const { return popupComponent_; }
  void SetPopupComponent(TComponent* value) { popupComponent_ = value; }
  TTrackButton TrackButton() const { return trackButton_; }
  void SetTrackButton(TTrackButton value) { trackButton_ = value; }
  TMenuAnimation MenuAnimation() const { return menuAnimation_; }
  void SetMenuAnimation(TMenuAnimation value) { menuAnimation_ = value; }
  TPoint PopupPoint() const { return popupPoint_; }
  // The item the last popup chose, or nullptr (until the next popup).
  TMenuItem* LastChoice() const { return lastChoice_; }

  TNotifyEvent OnPopup;
  TNotifyEvent OnClose;

 protected:
  virtual void DoPopup(TObject* sender);
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TPopupAlignment alignment_ = paLeft;
  bool autoPopup_ = true;
  TComponent* popupComponent_ = nullptr;
  TTrackButton trackButton_ = tbRightButton;
  TMenuAnimation menuAnimation_;
  TPoint popupPoint_;
  TMenuItem* lastChoice_ = nullptr;
};

// The window that every popup menu's commands and owner-draw messages go to:
// WM_COMMAND with an item's command id clicks it, WM_MEASUREITEM and
// WM_DRAWITEM with ODT_MENU measure and draw an item.
class TPopupList {
 public:
  HWND Window();
  void Add(TPopupMenu* menu);
  void Remove(TPopupMenu* menu);
  TMenuItem* FindItem(int command) const;

 private:
  void WndProc(TMessage& message);
  HWND window_ = 0;
  std::vector<TPopupMenu*> menus_;
};
TPopupList& PopupList();

// Shortcuts: the key with its modifiers, and their text ("Ctrl+Shift+S" reads "Shift+Ctrl+S").
TShortCut ShortCut(std::uint16_t key, TShiftState shift);
std::string ShortCutToText(TShortCut shortCut);
TShortCut TextToShortCut(const std::string& text);
// The accelerator letter of a caption (the character after a single '&'), upper case; 0 when none.
char GetHotkey(const std::string& caption);
// The caption without its '&' markers ("&&" stands for one '&').
std::string StripHotkey(const std::string& caption);

// The screen rectangle of item `index` of a menu level shown in a menu window;
// with menuWindow 0, in the open window that shows that level.
bool GetMenuItemRect(HWND menuWindow, TMenuItem* parent, int index, TRect& rect);
