/*
 * Caption and band settings of the side bar. The font, image and background setters end in
 * Rebuild, and TSideBar::Assign copies its own fields before handing the same source on to
 * TBarCaption::Assign.
 */
#include "kits/office/menus/SideBarParts.h"

TBarCaption::TBarCaption() {
  font_.SetName("Tahoma");
  font_.SetSize(14);
  font_.SetColor(clWhite);
  font_.SetStyle(TFontStyles{fsBold, fsItalic});
}

void TBarCaption::SetFont(const TFont* value) {
  font_.Assign(value);
  Rebuild();
}

void TBarCaption::Assign(const TPersistent* source) {
  // A TSideBar source also passes this cast, so its caption fields come across too; a source of
  // any other kind goes to TPersistent::Assign.
  auto* s = dynamic_cast<const TBarCaption*>(source);
  if (!s) {
    TPersistent::Assign(source);
    return;
  }
  alignment_ = s->alignment_;
  caption_ = s->caption_;
  font_.Assign(&s->font_);
  shadowColor_ = s->shadowColor_;
  depth_ = s->depth_;
  direction_ = s->direction_;
}

TSideBar::TSideBar() : image_(std::make_unique<TBackground>()), background_(std::make_unique<TBackground>()) {}

TSideBar::~TSideBar() = default;

void TSideBar::SetImage(const TBackground* value) {
  image_->Assign(value);
  Rebuild();
}

void TSideBar::SetBackground(const TBackground* value) {
  background_->Assign(value);
  // Checked after the copy, so the transparency flag is set only when the copied picture is a
  // TBitmap.
  if (dynamic_cast<TBitmap*>(background_->Image()->Graphic())) background_->Bitmap()->SetTransparent(true);
  Rebuild();
}

void TSideBar::Assign(const TPersistent* source) {
  if (auto* s = dynamic_cast<const TSideBar*>(source)) {
    visible_ = s->visible_;
    // These go through the setters, so each layer rebuilds and the background's bitmap
    // transparency is applied as well.
    SetImage(s->image_.get());
    SetBackground(s->background_.get());
    size_ = s->size_;
    splitterWidth_ = s->splitterWidth_;
    splitterMargin_ = s->splitterMargin_;
    splitterGradientWidth_ = s->splitterGradientWidth_;
    splitterGradientType_ = s->splitterGradientType_;
    borderColor_ = s->borderColor_;
  }
  TBarCaption::Assign(source);
}
