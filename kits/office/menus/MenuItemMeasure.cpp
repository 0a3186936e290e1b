/*
 * Measures styled items and holds the caption and column helpers that drawing shares.
 * MeasureStyledItem adjusts the window system's proposed size. A separator gets the separator
 * width plus two. Any other item adds the icon column, the caption and shortcut width in the
 * styler's font, the side bar when it applies and an even height, and a captioned item also adds a
 * line for each note.
 */
#include <algorithm>

#include "kits/office/menus/MenuItemPainter.h"
#include "kits/office/menus/MenuItemParts.h"
#include "kits/office/menus/MenuStyler.h"
#include "kits/office/menus/ShortCutText.h"
#include "kits/office/menus/StyledMenu.h"
#include "platform/controls/ImageList.h"
#include "platform/controls/Menus.h"
#include "platform/graphics/Gdi.h"

namespace menu_engine {

std::vector<std::string> SplitNotes(const std::string& caption) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Each search resumes past the two characters, so a\nb\n (with literal backslashes) gives "a",
  // "b" and an empty last part.
  for (std::size_t at = caption.find("\\n"); at != std::string::npos; at = caption.find("\\n", start)) {
    parts.push_back(caption.substr(start, at - start));
    start = at + 2;
  }
  parts.push_back(caption.substr(start));
  return parts;
}

std::vector<std::string> CaptionParts(IStyledMenu& menu, const std::string& caption) {
  return menu.ShowNotes() ? SplitNotes(caption) : std::vector<std::string>{caption};
}

bool InLaterColumn(const TMenuItem* item) {
  // An item that has a break of its own is in a later column.
  if (item->Break() != mbNone) return true;
  const TMenuItem* parent = item->Parent();
  if (!parent) return false;
  // Only visible items before this one count; a hidden item's break does not start a column.
  for (int i = 0; i < parent->Count() && parent->Items(i) != item; ++i) {
    const TMenuItem* before = parent->Items(i);
    if (before->Visible() && before->Break() != mbNone) return true;
  }
  return false;
}

}  // namespace menu_engine

using namespace menu_engine;

bool SideBarAppliesTo(const TMenuItem* item) {
  IStyledMenu* menu = StyledMenuOf(item);
  if (!menu) return false;
  const TSideBar* bar = menu->ActiveMenuStyler()->SideBar();
  if (!bar->Visible()) return false;
  switch (bar->VisibleIn()) {
    // viFirstLevel holds only for items directly under the menu's root items.
    case viFirstLevel: return item->Parent() == menu->Menu()->Items();
    case viAnyLevel: return true;
    default: return false;
  }
}

void MeasureStyledItem(TMenuItem* item, TCanvas* canvas, int& width, int& height, bool sideBar) {
  IStyledMenu* menu = StyledMenuOf(item);
  if (!menu) return;
  TCustomVorMenuStyler& styler = *menu->ActiveMenuStyler();
  if (item->IsLine()) {
    height = styler.Separator()->Width() + 2;
    width = -2;
    return;
  }
  const int iconSize = styler.IconBar()->Size();
  width = iconSize;
  if (TCustomImageList* images = item->GetImageList()) {
    height = std::max(height, images->Height());
  } else if (item->HasBitmap()) {
    height = std::max(height, 16);
  } else {
    // Items with no picture lose 3 pixels before the common 5 are added.
    height -= 3;
  }
  width += 15;
  height += 5;
  const std::vector<std::string> parts = CaptionParts(*menu, item->Caption());
  std::string text = parts.front();
  if (item->ShortCut()) text += ShortCutText(item->ShortCut(), menu->IntlKeybShortCuts());
  if (!styler.UseSystemFont()) {
    canvas->Font()->Assign(styler.Font());
  } else if (!styler.SelectedItem()->UseSystemFont()) {
    canvas->Font()->Assign(styler.SelectedItem()->Font());
  }
  TRect bounds;
  DrawText(canvas, text, bounds, DT_SINGLELINE | DT_CALCRECT);
  width += bounds.Width() + 7;
  // With the styler's own font, the text's height replaces the height worked out from the image.
  if (!styler.UseSystemFont()) height = bounds.Height() + 6;
  if (item->ShortCut() & scWin) width += canvas->TextWidth(kWinKeyPrefix);
  if (sideBar && !InLaterColumn(item)) width += styler.SideBar()->Size() + styler.SideBar()->SplitterWidth();
  // The height is rounded up to an even number: 19 becomes 20.
  height = (height + 1) / 2 * 2;
  width += 17;
  if (parts.size() < 2) return;
  canvas->Font()->Assign(styler.NotesFont());
  const int lineHeight = canvas->TextHeight("gh");
  // Every part but the last, the caption line included, is measured in the notes font, and the
  // width grows to the widest. Each of these adds one line height, which gives one line per note.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    width = std::max(width, canvas->TextWidth(parts[i]));
    height += lineHeight;
  }
  // The last note also reserves the icon column and the margins, and an empty last part adds
  // nothing.
  if (!parts.back().empty()) width = std::max(width, canvas->TextWidth(parts.back()) + 17 + iconSize + 15);
}
