/*
 * Keeps the three menu glyph bitmaps. The constructor loads each one from its named bitmap
 * resource, and the setters and Assign copy a bitmap in. Each load and each copy ends in
 * MakeTransparent, so the glyph is made transparent with its colour picked automatically.
 */
#include "kits/office/menus/MenuGlyphs.h"

#include "platform/rtl/Resources.h"

namespace {
void MakeTransparent(TBitmap& glyph) {
  glyph.SetTransparent(true);
  glyph.SetTransparentMode(tmAuto);
}

void Load(TBitmap& glyph, const char* resource) {
  glyph.LoadFromResourceName(HInstance, resource);
  MakeTransparent(glyph);
}

void Copy(TBitmap& glyph, const TBitmap* value) {
  glyph.Assign(value);
  MakeTransparent(glyph);
}
}  // namespace

TMenuGlyphs::TMenuGlyphs() {
  Load(subMenu_, "VORSUBMENUITEM");
  Load(check_, "VORCHECKITEM");
  Load(radio_, "VORRADIOITEM");
}

void TMenuGlyphs::SetSubMenu(const TBitmap* value) { Copy(subMenu_, value); }
void TMenuGlyphs::SetCheck(const TBitmap* value) { Copy(check_, value); }
void TMenuGlyphs::SetRadio(const TBitmap* value) { Copy(radio_, value); }

void TMenuGlyphs::Assign(const TPersistent* source) {
  auto* s = dynamic_cast<const TMenuGlyphs*>(source);
  // Any source that is not a TMenuGlyphs is passed to the base class's Assign.
  if (!s) {
    TPersistent::Assign(source);
    return;
  }
  SetSubMenu(&s->subMenu_);
  SetCheck(&s->check_);
  SetRadio(&s->radio_);
}
