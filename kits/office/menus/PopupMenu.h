// The styled popup menu: a platform popup menu whose items are measured and
// drawn by the styled engine (MenuItemPainter.h) with the parts of a menu
// styler. The menu always has a styler: the one the program assigns
// (MenuStyler), else an internal one of its own ("InternalMenuStyler"). Its
// popup position makes up for the strip the engine cuts off each menu window
// (MenuWindowFrame.h).
//
// Items get the engine's handlers when the menu is loaded and whenever an item
// changes: the measure handler unless the item has an OnMeasureItem of its
// own, the draw handler unless it has an OnAdvancedDrawItem or OnDrawItem.
//
// While the program runs the desktop's menu animation is off: the module
// keeps the earlier setting when it starts and puts it back at exit.
#pragma once

#include <cstdint>
#include <string>

#include "kits/office/menus/StyledMenu.h"
#include "platform/controls/Menus.h"

class TCustomVorMenuStyler;

class TVorPopupMenu : public TPopupMenu, public IStyledMenu {
 public:
  explicit TVorPopupMenu(TComponent* owner);
  ~TVorPopupMenu() override;

  // The images drawn for disabled items instead of the normal ones; cleared when the list is deleted.
  TCustomImageList* DisabledImages() const override { return disabledImages_; }
  void SetDisabledImages(TCustomImageList* value);
  // The styler the program assigned, or nullptr. Assigning one frees the
  // internal styler; clearing it (or deleting the assigned styler) makes a new one.
  TCustomVorMenuStyler* MenuStyler() const { return assigned_; }
  void SetMenuStyler(TCustomVorMenuStyler* value);
  TCustomVorMenuStyler* ActiveMenuStyler() const override { return active_; }
  // The internal styler while there is one.
  TCustomVorMenuStyler* InternalMenuStyler() const { return internal_; }
  bool IntlKeybShortCuts() const override { return intlKeybShortCuts_; }
  void SetIntlKeybShortCuts(bool value) { intlKeybShortCuts_ = value; }
  bool ShowNotes() const override { return showNotes_; }
  void SetShowNotes(bool value) { showNotes_ = value; }
  // "7.0.0.5"; setting it changes nothing.
  std::string Version() const;
  void SetVersion(const std::string&) {}
  virtual std::uint32_t PackedVersion() const { return 0x07000005; }

  TMenu* Menu() override { return this; }

  // Shows the menu with X corrected for the strip cut off its windows:
  // measuring the first item (W = width + 17) against the desktop width D,
  // paRight adds 17 when X - 17 - W >= 0, paLeft adds 17 when X + W + 34 >= D,
  // paCenter adds 8; X stays below D. Without items nothing shows.
  void Popup(int x, int y) override;
  virtual void PopupAtPoint(TPoint p);

  void Loaded() override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  void MenuChanged(TObject* sender, TMenuItem* source, bool rebuild) override;

 private:
  void CreateInternalStyler();
  // Gives the item and its sub-items the engine's handlers where they have none of their own.
  void InstallHandlers(TMenuItem* item);

  TCustomImageList* disabledImages_ = nullptr;
  TCustomVorMenuStyler* assigned_ = nullptr;
  TCustomVorMenuStyler* internal_ = nullptr;
  TCustomVorMenuStyler* active_ = nullptr;
  bool intlKeybShortCuts_ = false;
  bool showNotes_ = true;
};

// The menu animation switch of the module: off at start, the kept setting
// back at exit; each once however often they are called.
void StartMenuModule();
void FinishMenuModule();
