/*
 * Paints one owner-drawn item of a styled menu. DrawStyledItem finds the item's menu and active
 * styler, then draws in layers: the side bar with the first visible item, then the icon column and
 * background as slices of gradients over the whole menu rectangle from MenuRect, then an optional
 * background picture from the styler's cache, then the separator or the item content, and last the
 * window frame. Each layer paints over the ones before it, so this order decides what shows.
 */
#include <algorithm>

#include "kits/office/menus/MenuGradients.h"
#include "kits/office/menus/MenuGraphicsHelpers.h"
#include "kits/office/menus/MenuItemPainter.h"
#include "kits/office/menus/MenuItemParts.h"
#include "kits/office/menus/MenuStyler.h"
#include "kits/office/menus/MenuWindowFrame.h"
#include "kits/office/menus/ShortCutText.h"
#include "kits/office/menus/StyledMenu.h"
#include "platform/controls/Actions.h"
#include "platform/controls/ImageList.h"
#include "platform/controls/Menus.h"
#include "platform/controls/WinApi.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/Arith.h"

using namespace menu_engine;

namespace {
// The rectangle of every item of the item's level in its menu window, in the
// canvas's coordinates, its right edge 17 pixels in (as the handler narrows items).
TRect MenuRect(const TMenuItem* item, TCanvas* canvas) {
  TRect m;
  // The menu window is found from the canvas's device context; with no window or no parent level
  // the empty rectangle is returned.
  const HWND window = WindowFromDC(canvas);
  TMenuItem* level = item->Parent();
  if (!window || !level) return m;
  for (int i = 0; i < level->Count(); ++i) {
    TRect r;
    // Item rectangles come in screen coordinates. Their union, shifted by the window's client
    // origin, gives the menu's rectangle in canvas coordinates.
    if (GetMenuItemRect(window, level, i, r)) UnionRect(m, m, r);
  }
  TPoint origin = Point(0, 0);
  ClientToScreen(window, &origin);
  OffsetRect(m, -origin.X, -origin.Y);
  m.Right -= 17;
  return m;
}

bool IsFirstVisible(const TMenuItem* item) {
  const TMenuItem* level = item->Parent();
  // Only the first visible item in its level returns true; hidden items before it are skipped.
  for (int i = 0; i < level->Count(); ++i)
    if (level->Items(i)->Visible()) return level->Items(i) == item;
  return false;
}

// Draws a glyph transparently at (x, y). A one-bit glyph is drawn as the
// window system draws such a picture transparently: its black pixels in
// `color`, its white ones not at all. Any other glyph leaves out its
// transparent colour.
void DrawGlyph(TCanvas* canvas, int x, int y, TBitmap* glyph, TColor color) {
  if (!glyph->Monochrome()) {
    canvas->Draw(x, y, glyph);
    return;
  }
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(color);
  for (int row = 0; row < glyph->Height(); ++row) {
    const Byte* bits = glyph->ScanLine(row);
    // A clear bit counts as ink. Column col is bit 7 - col mod 8 of byte col div 8, so the
    // leftmost pixel is each byte's top bit.
    auto ink = [bits](int col) { return !(bits[col / 8] & (0x80 >> (col % 8))); };
    for (int col = 0; col < glyph->Width();) {
      if (!ink(col)) {
        ++col;
        continue;
      }
      // Each run of ink pixels in a row becomes one FillRect: ink at columns 2 to 5 fills from x +
      // 2 to x + 6.
      const int start = col;
      while (col < glyph->Width() && ink(col)) ++col;
      canvas->FillRect(Rect(x + start, y + row, x + col, y + row + 1));
    }
  }
}

void DrawSeparatorItem(TCustomVorMenuStyler& styler, TCanvas* canvas, TRect r) {
  const TSeparator& s = *styler.Separator();
  // The separator line starts after the icon column.
  r.Left += styler.IconBar()->Size();
  const int middle = r.Top + Div(r.Height(), 2);
  // The line is s.Width() pixels thick around the middle, with the extra pixel below when the
  // width is odd: width 3 at middle 10 spans 9 to 12.
  const TRect line = Rect(r.Left, middle - Div(s.Width(), 2), r.Right, middle + Div(s.Width() + 1, 2));
  DrawGradientLine(canvas, line, s.Color(), s.ColorTo(), s.GradientDirection(), s.GradientType(), s.GradientWidth(),
                   s.Margin());
}

void DrawItemCheckMark(TCustomVorMenuStyler& styler, TMenuItem* item, TCanvas* canvas, const TRect& r,
                       const TRect& box, const TRect& glyphBox, TOwnerDrawState state) {
  const bool selected = state.Contains(odSelected);
  const TBoxedGradientBar& colors =
      selected ? static_cast<TBoxedGradientBar&>(*styler.SelectedItem()) : *styler.IconBar();
  // Disabled items get the box's border but no fill.
  const bool fill = !state.Contains(odDisabled);
  TBitmap* glyph;
  if (item->RadioItem()) {
    DrawGradientBox(canvas, box, colors.RadioColor(), colors.RadioColorTo(), colors.RadioGradientDirection(),
                    colors.RadioBorder(), fill);
    glyph = styler.Glyphs()->Radio();
  } else {
    DrawGradientBox(canvas, box, colors.CheckColor(), colors.CheckColorTo(), colors.CheckGradientDirection(),
                    colors.CheckBorder(), fill);
    glyph = styler.Glyphs()->Check();
  }
  // The selection border is drawn again over the check box.
  if (selected) DrawGradientBox(canvas, r, clNone, clNone, VorMenus::gdVertical, styler.SelectedItem()->BorderColor(), false);
  DrawGlyph(canvas, glyphBox.Left, glyphBox.Top, glyph, clBtnText);
}

// The selection box, the check box with the image, bitmap or check mark, the
// caption and shortcut, and the submenu arrow.
void DrawItemContent(IStyledMenu& menu, TCustomVorMenuStyler& styler, TMenuItem* item, TCanvas* canvas,
                     const TRect& r, TOwnerDrawState state) {
  const bool selected = state.Contains(odSelected);
  const TSelectedItem& si = *styler.SelectedItem();
  if (selected) {
    DrawMirrorGradientBox(canvas, r, si.Color(), si.ColorTo(), si.ColorMirror(), si.ColorMirrorTo(),
                          si.GradientDirection(), si.BorderColor(), true);
  }
  const int iconSize = styler.IconBar()->Size();
  TRect box = Rect(r.Left, r.Top + 1, r.Left + iconSize, r.Bottom - 1);
  // box becomes a square of its smaller side, centred in the icon column less one pixel at the top
  // and bottom.
  const int side = std::min(box.Width(), box.Height());
  CenterRect(box, side, side);

  const int index = item->ImageIndex();
  // An image list counts only if it exists and its Count covers the item's index.
  auto holds = [index](const TCustomImageList* list) { return list && index >= 0 && index < list->Count(); };
  TCustomImageList* list = item->GetImageList();
  TCustomImageList* actionImages = nullptr;
  // The action's image list is looked up on its own, and it wins over the item's list when both
  // hold the index.
  if (auto* action = dynamic_cast<TCustomAction*>(item->Action()); action && action->ActionList())
    actionImages = action->ActionList()->Images();
  const bool image = holds(list);
  const bool actionImage = holds(actionImages);
  // Only one kind of picture is drawn, taken in this order: image list, action list, item bitmap,
  // then the plain check mark for a checked item with none of these.
  const bool bitmap = !image && !actionImage && item->HasBitmap();
  const bool checkMark = item->Checked() && !image && !actionImage && !bitmap;
  if (image || actionImage || bitmap || checkMark) {
    const bool enabled = item->Enabled();
    // A checked item gets the check box behind its image or bitmap as well.
    if (item->Checked()) {
      const TBoxedGradientBar& colors = selected ? static_cast<const TBoxedGradientBar&>(si) : *styler.IconBar();
      DrawGradientBox(canvas, box, colors.CheckColor(), colors.CheckColorTo(), colors.CheckGradientDirection(),
                      colors.CheckBorder(), !state.Contains(odDisabled));
    }
    if (image || actionImage) {
      TCustomImageList* images = actionImage ? actionImages : list;
      bool drawEnabled = enabled;
      // A disabled item switches to the menu's disabled images and draws them as enabled. Action
      // images stay with their own list and are drawn disabled.
      if (!actionImage && !enabled && menu.DisabledImages()) {
        images = menu.DisabledImages();
        drawEnabled = true;
      }
      TRect at = box;
      CenterRect(at, images->Width(), images->Height());
      images->Draw(canvas, at.Left, at.Top, index, drawEnabled);
    } else {
      TRect at = box;
      // Bitmaps and check marks are placed as 16 x 16 in the middle of the box.
      CenterRect(at, 16, 16);
      if (bitmap) {
        TBitmap* picture = item->Bitmap();
        // The item's own bitmap is made transparent in place before it is drawn.
        picture->SetTransparent(true);
        picture->SetTransparentMode(tmAuto);
        canvas->Draw(at.Left, at.Top, picture);
      } else {
        DrawItemCheckMark(styler, item, canvas, r, box, at, state);
      }
    }
  }

  if (item->Count() > 0) {
    TBitmap* arrow = styler.Glyphs()->SubMenu();
    // The arrow is centred on a small box 8 to 5 pixels in from the right edge, around the item's
    // vertical middle.
    const int y = Div(r.Top + r.Bottom - 5, 2);
    TRect at = Rect(r.Right - 8, y, r.Right - 5, y + 6);
    CenterRect(at, arrow->Width(), arrow->Height());
    DrawGlyph(canvas, at.Left, at.Top, arrow, clBlack);
  }

  TRect t = r;
  // The caption starts 8 pixels past the icon column.
  t.Left += iconSize + 8;
  const unsigned format = DT_LEFT | DT_SINGLELINE | DT_EXPANDTABS;
  TRect measured = t;
  // A measuring pass fills a copy, then t moves down by half the spare height to centre one line:
  // a t height of 22 and a measured height of 14 move it 4 pixels down.
  DrawItemCaption(menu, styler, item, canvas, item->Caption(), format | DT_CALCRECT | DT_NOCLIP, state, measured);
  OffsetRect(t, 0, Div(t.Height() - measured.Height(), 2));
  DrawItemCaption(menu, styler, item, canvas, item->Caption(), format, state, t);
  if (item->ShortCut()) {
    // The shortcut is right-aligned 10 pixels in from the item's right edge, on the same centred
    // rectangle.
    t.Right = r.Right - 10;
    DrawItemCaption(menu, styler, item, canvas, ShortCutText(item->ShortCut(), menu.IntlKeybShortCuts()),
                    DT_RIGHT | DT_SINGLELINE | DT_EXPANDTABS, state, t);
  }
}
}  // namespace

void DrawStyledItem(TMenuItem* item, TCanvas* canvas, const TRect& rect, bool sideBar, TOwnerDrawState state) {
  IStyledMenu* menu = StyledMenuOf(item);
  // Items that are not in a styled menu are left undrawn.
  if (!menu) return;
  TCustomVorMenuStyler& styler = *menu->ActiveMenuStyler();
  // Only items in the first column leave room for the side bar.
  const bool withBar = sideBar && !InLaterColumn(item);
  TRect r = rect;
  if (withBar) r.Left += styler.SideBar()->Size() + styler.SideBar()->SplitterWidth();
  const TRect m = MenuRect(item, canvas);

  // The side bar spans the whole menu height, so it is drawn once, with the first visible item.
  if (withBar && IsFirstVisible(item)) {
    TRect s = m;
    s.Right = m.Left + styler.SideBar()->Size() + styler.SideBar()->SplitterWidth();
    DrawSideBar(styler, canvas, s);
  }

  const TIconBar& bar = *styler.IconBar();
  const TRect column = Rect(r.Left, m.Top, r.Left + bar.Size(), m.Bottom);
  // The icon column gradient is computed over the menu's whole height and clipped to this item's
  // rectangle.
  DrawMenuGradient(canvas, column, r, bar.GradientDirection(), bar.Color(), bar.ColorTo());
  if (bar.SeparatorColor() != clNone) {
    canvas->Pen()->SetColor(bar.SeparatorColor());
    canvas->MoveTo(column.Right - 1, column.Top);
    canvas->LineTo(column.Right - 1, column.Bottom);
  }

  TBackground& background = *styler.Background();
  TRect b = r;
  b.Left = column.Right;
  const TRect fullBackground = Rect(b.Left, m.Top, r.Right, m.Bottom);
  // With a margin, the item is first filled flat in the background colour, and the gradient covers
  // only the inset part.
  if (background.MarginX() > 0 || background.MarginY() > 0) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(background.Color());
    canvas->FillRect(b);
    InflateRect(b, -background.MarginX(), -background.MarginY());
  }
  DrawMenuGradient(canvas, fullBackground, b, background.GradientDirection(), background.Color(),
                   background.ColorTo());
  if (background.HasPicture()) {
    // The cached picture has the menu's size. The source point is taken relative to the menu's
    // top-left corner, so each item shows its own slice.
    TBitmap* cache = styler.BackgroundCache(m.Width(), m.Height());
    BitBlt(canvas, b.Left, b.Top, b.Width(), b.Height(), cache->Canvas(), b.Left - m.Left, b.Top - m.Top, SRCCOPY);
  }

  if (item->IsLine()) {
    DrawSeparatorItem(styler, canvas, r);
  } else {
    DrawItemContent(*menu, styler, item, canvas, r, state);
  }
  // The frame is painted last, over all the item layers.
  PaintMenuWindowFrame(item, canvas);
}
