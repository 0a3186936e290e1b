// The styled menus' three glyphs: the submenu arrow (4 x 7) and the check
// and radio marks (16 x 16), one-bit bitmaps loaded from the program's bitmap
// resources VORSUBMENUITEM, VORCHECKITEM and VORRADIOITEM (EResNotFound when
// the program has not built them in). Each is kept transparent: its
// bottom-left colour does not draw.
#pragma once

#include "platform/graphics/Bitmap.h"

class TMenuGlyphs : public TPersistent {
 public:
  TMenuGlyphs();
  TBitmap* SubMenu() { return &subMenu_; }
  // The setters copy the bitmap and make the copy transparent.
  void SetSubMenu(const TBitmap* value);
  TBitmap* Check() { return &check_; }
  void SetCheck(const TBitmap* value);
  TBitmap* Radio() { return &radio_; }
  void SetRadio(const TBitmap* value);
  void Assign(const TPersistent* source) override;

 private:
  TBitmap subMenu_;
  TBitmap check_;
  TBitmap radio_;
};
