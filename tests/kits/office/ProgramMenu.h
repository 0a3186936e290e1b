// The viewer's context menu `popu` and its styler `menstay` as the main
// window's stored data makes them, on a form of their own: a grey panel
// standing for the view, with `popu` as its popup menu. The items log their
// captions when clicked.
#pragma once

#include <string>
#include <vector>

#include "kits/office/menus/PopupMenu.h"
#include "kits/office/menus/ProlooksStyler.h"
#include "platform/controls/Form.h"
#include "platform/controls/StdCtrls.h"

struct TProgramMenu {
  TForm* Form = nullptr;
  TPanel* View = nullptr;
  TVorPopupMenu* Popu = nullptr;
  TVorMenuProlooksStyler* Menstay = nullptr;
  TMenuItem* Zoom = nullptr;
  std::vector<std::string> Clicked;
};

// The viewer's own styler (its settings and glyphs), named and loaded.
TVorMenuProlooksStyler* BuildMenstay(TComponent* owner);
// The menu, with menstay, on a shown form at (left, top) of size width x height.
// The result must stay where it is: the items' handlers point into it.
void BuildProgramMenu(TProgramMenu& m, int left = 100, int top = 80, int width = 500, int height = 400);
