// What the styled menu engine needs of a menu: the interface a styled popup
// menu answers. The engine finds it from an item (its menu); an item of any
// other menu is measured and drawn as nothing.
#pragma once

class TMenu;
class TMenuItem;
class TCustomImageList;
class TCustomVorMenuStyler;

class IStyledMenu {
 public:
  virtual ~IStyledMenu() = default;
  virtual TMenu* Menu() = 0;
  // The styler the engine paints with: the assigned one, else the menu's own.
  virtual TCustomVorMenuStyler* ActiveMenuStyler() const = 0;
  // True: text after the first backslash-n of a caption is drawn as note lines.
  virtual bool ShowNotes() const = 0;
  // True: shortcut texts use the keyboard's own key names.
  virtual bool IntlKeybShortCuts() const = 0;
  // The images drawn for disabled items instead of the normal ones, or nullptr.
  virtual TCustomImageList* DisabledImages() const = 0;
};

// The styled-menu interface of the item's menu, or nullptr.
IStyledMenu* StyledMenuOf(const TMenuItem* item);
