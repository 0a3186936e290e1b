/*
 * Resolves an item's parent menu to IStyledMenu; a null item or plain menu gives nullptr.
 */
#include "kits/office/menus/StyledMenu.h"

#include "platform/controls/Menus.h"

IStyledMenu* StyledMenuOf(const TMenuItem* item) {
  return item ? dynamic_cast<IStyledMenu*>(item->GetParentMenu()) : nullptr;
}
