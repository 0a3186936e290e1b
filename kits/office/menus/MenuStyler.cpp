/*
 * Builds a styler's parts and fonts, and has its recorded menu measure its items again when a
 * rebuild setting changes. The styler owns its parts and setters copy into them, so pointers to
 * the parts stay valid. SetMenu records the menu in the styler and in six of its parts, and free
 * notification makes the styler forget a menu that is deleted. BackgroundCache keeps one bitmap of
 * the background and redraws it only when the size or the background's version changes.
 */
#include "kits/office/menus/MenuStyler.h"

#include "platform/controls/Menus.h"

TCustomVorMenuStyler::TCustomVorMenuStyler(TComponent* owner)
    : TComponent(owner),
      separator_(std::make_unique<TSeparator>()),
      background_(std::make_unique<TBackground>()),
      iconBar_(std::make_unique<TIconBar>()),
      glyphs_(std::make_unique<TMenuGlyphs>()),
      rootItem_(std::make_unique<TRootItem>()),
      selectedItem_(std::make_unique<TSelectedItem>()),
      sideBar_(std::make_unique<TSideBar>()),
      cache_(std::make_unique<TBitmap>()),
      buttonAppearance_(std::make_unique<TButtonAppearance>()) {
  font_.Assign(&ScreenMenuFont());
  SetSmallerMenuFont(notesFont_, clGray);
}

// Dropping the menu removes the free notification, so the menu does not signal a deleted styler.
TCustomVorMenuStyler::~TCustomVorMenuStyler() { SetMenu(nullptr); }

void TCustomVorMenuStyler::Rebuild() const {
  // Without a menu, a rebuild does nothing.
  if (menu_) menu_->UpdateItems();
}

void TCustomVorMenuStyler::SetUseSystemFont(bool value) {
  if (useSystemFont_ == value) return;
  useSystemFont_ = value;
  Rebuild();
}

// Part setters copy into the owned object and do not rebuild.
void TCustomVorMenuStyler::SetSeparator(const TSeparator* value) { separator_->Assign(value); }
void TCustomVorMenuStyler::SetBackground(const TBackground* value) { background_->Assign(value); }
void TCustomVorMenuStyler::SetIconBar(const TIconBar* value) { iconBar_->Assign(value); }
void TCustomVorMenuStyler::SetGlyphs(const TMenuGlyphs* value) { glyphs_->Assign(value); }
void TCustomVorMenuStyler::SetRootItem(const TRootItem* value) { rootItem_->Assign(value); }
void TCustomVorMenuStyler::SetSelectedItem(const TSelectedItem* value) { selectedItem_->Assign(value); }
void TCustomVorMenuStyler::SetButtonAppearance(const TButtonAppearance* value) { buttonAppearance_->Assign(value); }

void TCustomVorMenuStyler::SetFont(const TFont* value) {
  font_.Assign(value);
  Rebuild();
}

void TCustomVorMenuStyler::SetSideBar(const TSideBar* value) {
  sideBar_->Assign(value);
  Rebuild();
}

void TCustomVorMenuStyler::SetNotesFont(const TFont* value) {
  notesFont_.Assign(value);
  Rebuild();
}

void TCustomVorMenuStyler::SetAntiAlias(TAntiAlias value) {
  if (antiAlias_ == value) return;
  antiAlias_ = value;
  Rebuild();
}

void TCustomVorMenuStyler::SetMenu(TMenu* menu) {
  // Only a different earlier menu is unhooked; passing the same menu again keeps its notification.
  if (menu_ && menu_ != menu) menu_->RemoveFreeNotification(this);
  menu_ = menu;
  if (menu) menu->FreeNotification(this);
  // Glyphs and the button appearance are not told of the menu.
  separator_->SetMenu(menu);
  background_->SetMenu(menu);
  iconBar_->SetMenu(menu);
  rootItem_->SetMenu(menu);
  selectedItem_->SetMenu(menu);
  sideBar_->SetMenu(menu);
}

void TCustomVorMenuStyler::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && menu_ && component == menu_) SetMenu(nullptr);
}

TBitmap* TCustomVorMenuStyler::BackgroundCache(int width, int height) {
  if (cache_->Width() != width || cache_->Height() != height || cacheVersion_ != background_->Version()) {
    cache_->SetSize(width, height);
    // Painted without a fill: the part's bitmap starts afresh, so nothing of
    // an earlier picture or place stays in it.
    background_->Bitmap()->SetSize(0, 0);
    DrawBackgroundImage(cache_->Canvas(), Rect(0, 0, width, height), background_.get(), false);
    cacheVersion_ = background_->Version();
  }
  return cache_.get();
}

void TCustomVorMenuStyler::Assign(const TPersistent* source) {
  auto* s = dynamic_cast<const TCustomVorMenuStyler*>(source);
  if (!s) {
    TComponent::Assign(source);
    return;
  }
  // Copies the parts, Font and UseSystemFont; the notes font, smoothing, border colour and button
  // appearance stay as they were.
  SetBackground(s->background_.get());
  SetIconBar(s->iconBar_.get());
  SetSelectedItem(s->selectedItem_.get());
  SetRootItem(s->rootItem_.get());
  SetGlyphs(s->glyphs_.get());
  SetSideBar(s->sideBar_.get());
  SetSeparator(s->separator_.get());
  SetFont(&s->font_);
  SetUseSystemFont(s->useSystemFont_);
}
