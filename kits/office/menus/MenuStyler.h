// The menu styler: everything the styled menu engine paints with. The base
// class TCustomVorMenuStyler holds the parts (icon column, selected item,
// background, separators, side bar, glyphs, menu-bar items, buttons), the
// fonts, the text smoothing and the window border colour; a popup menu makes
// one of its own when the program assigns none. Setters noted "rebuild" make
// the recorded menu measure its items again.
#pragma once

#include <cstdint>
#include <memory>

#include "kits/office/base/KitTypes.h"
#include "kits/office/menus/BackgroundPart.h"
#include "kits/office/menus/GradientParts.h"
#include "kits/office/menus/MenuGlyphs.h"
#include "kits/office/menus/SideBarParts.h"
#include "platform/controls/Components.h"

class TMenu;

class TCustomVorMenuStyler : public TComponent {
 public:
  explicit TCustomVorMenuStyler(TComponent* owner);
  ~TCustomVorMenuStyler() override;

  // True: unselected item text uses the screen's menu font instead of Font (rebuild).
  bool UseSystemFont() const { return useSystemFont_; }
  void SetUseSystemFont(bool value);
  TSeparator* Separator() { return separator_.get(); }
  void SetSeparator(const TSeparator* value);
  TBackground* Background() { return background_.get(); }
  void SetBackground(const TBackground* value);
  // A copy of the screen's menu font at first (rebuild).
  TFont* Font() { return &font_; }
  void SetFont(const TFont* value);
  TIconBar* IconBar() { return iconBar_.get(); }
  void SetIconBar(const TIconBar* value);
  TMenuGlyphs* Glyphs() { return glyphs_.get(); }
  void SetGlyphs(const TMenuGlyphs* value);
  TRootItem* RootItem() { return rootItem_.get(); }
  void SetRootItem(const TRootItem* value);
  TSelectedItem* SelectedItem() { return selectedItem_.get(); }
  void SetSelectedItem(const TSelectedItem* value);
  TSideBar* SideBar() { return sideBar_.get(); }
  void SetSideBar(const TSideBar* value);  // rebuild
  // The outer frame of every menu window.
  TColor MenuBorderColor() const { return menuBorderColor_; }
  void SetMenuBorderColor(TColor value) { menuBorderColor_ = value; }
  // Note lines of unselected items: the menu font two points smaller, grey (rebuild).
  TFont* NotesFont() { return &notesFont_; }
  void SetNotesFont(const TFont* value);
  // aaNone: item text by the window system's text; otherwise by the antialiased layer (rebuild).
  TAntiAlias AntiAlias() const { return antiAlias_; }
  void SetAntiAlias(TAntiAlias value);
  TButtonAppearance* ButtonAppearance() { return buttonAppearance_.get(); }
  void SetButtonAppearance(const TButtonAppearance* value);

  // The menu that last adopted the styler (or nullptr); the styler and its
  // parts remember it and forget it when it is deleted.
  TMenu* Menu() const { return menu_; }
  void SetMenu(TMenu* menu);

  // The menu background's picture rendered at the size of a menu; redrawn
  // when that size or the background's picture or placement changes.
  TBitmap* BackgroundCache(int width, int height);

  // Another styler gives its parts (through the setters), Font and
  // UseSystemFont; anything else raises EConvertError "Cannot assign a ...".
  void Assign(const TPersistent* source) override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void Rebuild() const;

  bool useSystemFont_ = true;
  std::unique_ptr<TSeparator> separator_;
  std::unique_ptr<TBackground> background_;
  TFont font_;
  std::unique_ptr<TIconBar> iconBar_;
  std::unique_ptr<TMenuGlyphs> glyphs_;
  std::unique_ptr<TRootItem> rootItem_;
  std::unique_ptr<TSelectedItem> selectedItem_;
  std::unique_ptr<TSideBar> sideBar_;
  TColor menuBorderColor_ = TColor(0x7C7C94);
  TMenu* menu_ = nullptr;
  std::unique_ptr<TBitmap> cache_;
  std::uint64_t cacheVersion_ = 0;
  TFont notesFont_;
  TAntiAlias antiAlias_ = aaNone;
  std::unique_ptr<TButtonAppearance> buttonAppearance_;
};
