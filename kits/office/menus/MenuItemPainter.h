// The styled menus' owner-draw engine: measuring and drawing one item with
// the parts of its menu's active styler. An item is drawn in layers: the side
// bar (with the menu's first visible item), the icon column and the menu
// background (each a piece of one gradient over the whole menu, so items
// painted one at a time join), then a separator line or the selection box,
// check box, image or glyph, caption with note lines, shortcut and submenu
// arrow, and last the menu window's frame (MenuWindowFrame.h).
//
// A caption is split at each backslash followed by 'n' (the two characters,
// not a line feed) while the menu shows notes: the first part is the caption
// line, the others note lines drawn below it in the notes font.
#pragma once

#include "platform/controls/ControlTypes.h"
#include "platform/graphics/Canvas.h"

class TMenuItem;

// Whether the side bar takes room beside the item: the styler shows it and it
// shows in the item's level (viFirstLevel: the first popup only; viAnyLevel:
// every popup; viFirstVisible: menu-bar submenus, which no menu here has).
bool SideBarAppliesTo(const TMenuItem* item);
// width and height come with the window system's proposal and leave with the item's size.
void MeasureStyledItem(TMenuItem* item, TCanvas* canvas, int& width, int& height, bool sideBar);
// rect is the item's rectangle narrowed by the popup menu's handler.
void DrawStyledItem(TMenuItem* item, TCanvas* canvas, const TRect& rect, bool sideBar, TOwnerDrawState state);
