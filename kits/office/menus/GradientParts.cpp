/*
 * Implements the menu colour parts: bounds-checked colour groups, constructors that set each
 * part's preset colours and fonts, setters that ask the owning menu to remeasure through Rebuild,
 * and Assign overrides. Each part's Assign copies its own fields for a matching source and then
 * always calls TGradientBar::Assign. That call copies the two base colours and the direction, or
 * passes a source of another class to TPersistent::Assign.
 */
#include "kits/office/menus/GradientParts.h"

#include <algorithm>

#include "kits/office/base/SystemFont.h"
#include "kits/office/menus/MenuGraphicsHelpers.h"
#include "platform/controls/Menus.h"
#include "platform/controls/Screen.h"

using VorMenus::gdHorizontal;

namespace {
// Returning a reference lets one helper serve both getters and setters; the template type becomes
// const TColor for const getters. Index 2 on a two-colour group raises before any element is
// touched.
template <class TColorOrConst>
TColorOrConst& Indexed(TColorOrConst* group, int count, int index) {
  if (index < 0 || index >= count) RaiseInvalidPropertyIndex(index);
  return group[index];
}
}  // namespace

const TFont& ScreenMenuFont() {
  static const TFont fallback;
  // Before a screen exists, a default-constructed font stands in, so parts built early still get a
  // font.
  return Screen ? *Screen->MenuFont() : fallback;
}

void SetSmallerMenuFont(TFont& font, TColor color) {
  font.Assign(&ScreenMenuFont());
  // Example: a 9-point menu font becomes 7 points; the size is not clamped.
  font.SetSize(font.Size() - 2);
  font.SetColor(color);
}

// --- TGradientBar -------------------------------------------------------------

TGradientBar::TGradientBar() : colors_{TColor(0xD8BDAF), clNone} {}

TColor TGradientBar::GetColor(int index) const { return Indexed(colors_, 2, index); }

void TGradientBar::SetColor(int index, TColor value) { Indexed(colors_, 2, index) = value; }

void TMenuPart::Rebuild() const {
  // Without a menu, the rebuild setters only store their value.
  if (menu_) menu_->UpdateItems();
}

void TGradientBar::Assign(const TPersistent* source) {
  auto* s = dynamic_cast<const TGradientBar*>(source);
  if (!s) {
    TPersistent::Assign(source);
    return;
  }
  // Only the colours and direction are copied; the menu link is not, so an assigned part keeps its
  // own menu.
  colors_[0] = s->colors_[0];
  colors_[1] = s->colors_[1];
  direction_ = s->direction_;
}

// --- Check and radio boxes ----------------------------------------------------

TBoxedGradientBar::TBoxedGradientBar(TColor boxColor, TColor boxBorder)
    : check_{{boxColor, clNone}, boxBorder}, radio_{{boxColor, clNone}, boxBorder} {}

TColor TBoxedGradientBar::GetCheckColor(int index) const {
  return Indexed(check_.Colors, 2, index);
}
void TBoxedGradientBar::SetCheckColor(int index, TColor value) { Indexed(check_.Colors, 2, index) = value; }
TColor TBoxedGradientBar::GetRadioColor(int index) const {
  return Indexed(radio_.Colors, 2, index);
}
void TBoxedGradientBar::SetRadioColor(int index, TColor value) { Indexed(radio_.Colors, 2, index) = value; }

void TBoxedGradientBar::AssignBoxes(const TBoxedGradientBar& source, bool withCheckBorder) {
  // The check box is copied field by field so its border can be left alone, while the radio box is
  // copied whole, border included.
  check_.Colors[0] = source.check_.Colors[0];
  check_.Colors[1] = source.check_.Colors[1];
  if (withCheckBorder) check_.Border = source.check_.Border;
  check_.Direction = source.check_.Direction;
  radio_ = source.radio_;
}

// --- TIconBar -----------------------------------------------------------------

TIconBar::TIconBar() : TBoxedGradientBar(TColor(0x6FC0FF), TColor(0x6F4B4B)) {
  SetColor(TColor(0xFFF9F9));
  SetColorTo(TColor(0xBBA0A1));
  SetGradientDirection(gdHorizontal);
}

void TIconBar::SetSize(int value) {
  // Values under 16 become 16, and an unchanged size skips the rebuild, so setting 10 twice
  // rebuilds at most once.
  value = std::max(value, 16);
  if (size_ == value) return;
  size_ = value;
  Rebuild();
}

void TIconBar::Assign(const TPersistent* source) {
  if (auto* s = dynamic_cast<const TIconBar*>(source)) {
    AssignBoxes(*s, true);
    // SetSize is used instead of a plain copy, so the minimum of 16 and the rebuild both apply.
    SetSize(s->size_);
    separatorColor_ = s->separatorColor_;
  }
  TGradientBar::Assign(source);
}

// --- TSelectedItem ------------------------------------------------------------

TSelectedItem::TSelectedItem() : TBoxedGradientBar(TColor(0x3E80FE), TColor(0x6F4B4B)) {
  SetColor(TColor(0xC2EEFF));
  font_.Assign(&ScreenMenuFont());
  // The colour is set after Assign, which would otherwise overwrite it with the screen font's
  // colour.
  font_.SetColor(clWindowText);
  SetSmallerMenuFont(notesFont_, clWindowText);
}

void TSelectedItem::SetFont(const TFont* value) {
  font_.Assign(value);
  Rebuild();
}

void TSelectedItem::SetNotesFont(const TFont* value) {
  notesFont_.Assign(value);
  Rebuild();
}

void TSelectedItem::SetUseSystemFont(bool value) {
  // Rebuild runs only on a real change.
  if (useSystemFont_ == value) return;
  useSystemFont_ = value;
  Rebuild();
}

void TSelectedItem::Assign(const TPersistent* source) {
  if (auto* s = dynamic_cast<const TSelectedItem*>(source)) {
    // The notes font is not copied, and AssignBoxes gets false, so this part keeps its own check
    // border.
    colorMirror_ = s->colorMirror_;
    colorMirrorTo_ = s->colorMirrorTo_;
    borderColor_ = s->borderColor_;
    font_.Assign(&s->font_);
    useSystemFont_ = s->useSystemFont_;
    AssignBoxes(*s, false);
  }
  TGradientBar::Assign(source);
}

// --- TRootItem ----------------------------------------------------------------

TRootItem::TRootItem()
    : selected_{{TColor(0xF2E8E8), TColor(0xCDB8B9), clNone, clNone}, VorMenus::gdVertical, TColor(0x947C7C)},
      hover_{{TColor(0xCFF6FF), TColor(0x9DD8FF), clNone, clNone}, VorMenus::gdVertical, TColor(0x6F4B4B)} {
  SetColor(TColor(0xE5D7D7));
  SetColorTo(TColor(0xF7F2F2));
  SetGradientDirection(gdHorizontal);
  font_.Assign(&ScreenMenuFont());
}

void TRootItem::SetFont(const TFont* value) {
  font_.Assign(value);
  Rebuild();
}

void TRootItem::SetUseSystemFont(bool value) {
  if (useSystemFont_ == value) return;
  useSystemFont_ = value;
  Rebuild();
}

TColor TRootItem::GetSelectedColor(int index) const {
  return Indexed(selected_.Colors, 4, index);
}

void TRootItem::SetSelectedColor(int index, TColor value) {
  Indexed(selected_.Colors, 4, index) = value;
  // Every indexed colour change rebuilds, unlike the direction, border and text setters.
  Rebuild();
}

TColor TRootItem::GetHoverColor(int index) const { return Indexed(hover_.Colors, 4, index); }

void TRootItem::SetHoverColor(int index, TColor value) {
  Indexed(hover_.Colors, 4, index) = value;
  Rebuild();
}

void TRootItem::Assign(const TPersistent* source) {
  if (auto* s = dynamic_cast<const TRootItem*>(source)) {
    font_.Assign(&s->font_);
    useSystemFont_ = s->useSystemFont_;
    // selected_ is copied whole, mirror colours included.
    selected_ = s->selected_;
    // The hover mirror colours stay: a copy takes only the hover colour pair.
    hover_ = TLook{{s->hover_.Colors[0], s->hover_.Colors[1], hover_.Colors[2], hover_.Colors[3]},
                   s->hover_.Direction, s->hover_.Border, s->hover_.Text};
  }
  TGradientBar::Assign(source);
}

// --- TSeparator ---------------------------------------------------------------

TSeparator::TSeparator() {
  // Only Color is preset; ColorTo stays clNone from TGradientBar, so the line is solid until a
  // ColorTo is set.
  SetColor(TColor(0x8F6D6E));
  SetGradientDirection(gdHorizontal);
}

void TSeparator::Assign(const TPersistent* source) {
  if (auto* s = dynamic_cast<const TSeparator*>(source)) {
    // Values are copied as they are, with no checks.
    width_ = s->width_;
    gradientType_ = s->gradientType_;
    gradientWidth_ = s->gradientWidth_;
    margin_ = s->margin_;
  }
  TGradientBar::Assign(source);
}

// --- TButtonAppearance --------------------------------------------------------

TButtonAppearance::TButtonAppearance() { captionFont_.SetName(SystemFontFace()); }

void TButtonAppearance::SetUseSystemFont(bool value) {
  // Turning the option off keeps the current face name; only turning it on resets the name to
  // SystemFontFace.
  useSystemFont_ = value;
  if (value) captionFont_.SetName(SystemFontFace());
}

void TButtonAppearance::Assign(const TPersistent* source) {
  auto* s = dynamic_cast<const TButtonAppearance*>(source);
  if (!s) {
    TPersistent::Assign(source);
    return;
  }
  // The caption font and UseSystemFont are not copied.
  color_ = s->color_;
  colorTo_ = s->colorTo_;
  hoverColor_ = s->hoverColor_;
  hoverColorTo_ = s->hoverColorTo_;
  downColor_ = s->downColor_;
  downColorTo_ = s->downColorTo_;
  direction_ = s->direction_;
  borderColor_ = s->borderColor_;
  hoverBorderColor_ = s->hoverBorderColor_;
  downBorderColor_ = s->downBorderColor_;
}
