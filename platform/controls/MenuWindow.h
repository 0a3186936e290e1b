// The windows a popup menu shows its items in, one per open level, and the
// modal loop that runs them. While it runs, the menu takes every key (after
// the keyboard hooks) and every pointer event: the pointer selects, a pause
// over an item with a submenu opens it, a release on an item chooses it, a
// press outside the menus closes them; Up and Down move through the level,
// Right and Enter open a submenu, Left and Esc close one, Enter chooses, and
// an item's accelerator letter selects it (and chooses it when no other item
// of the level has that letter).
#pragma once

#include <vector>

#include "platform/controls/CustomControl.h"
#include "platform/controls/Menus.h"

class TMenuWindow : public TCustomControl {
 public:
  TMenuWindow(TPopupMenu* menu, TMenuItem* level, int depth);
  ~TMenuWindow() override;

  TPopupMenu* Menu() const { return menu_; }
  // The item whose children this window shows (the menu's root item for the first window).
  TMenuItem* Level() const { return level_; }
  int Depth() const { return depth_; }
  int Selected() const { return selected_; }
  // The rectangle of child `index` of Level() in client coordinates; empty when hidden.
  TRect ItemRect(int index) const;
  // The index (among Level()'s children) of the item at a client point, or -1.
  int ItemAt(TPoint p) const;
  void Select(int index);
  // Measures the items and sizes the window.
  void LayoutItems();

  // Runs a popup menu; the chosen item, or nullptr when the menu was closed without a choice.
  static TMenuItem* TrackPopup(TPopupMenu* menu, int x, int y);
  static void RemeasureMenu(TMenu* menu);
  // Has an item measured on a canvas with the menu font, starting from width and height.
  static void MeasureWithCanvas(TMenuItem* item, int& width, int& height);
  static TMenuWindow* FindWindow(HWND window);

 protected:
  void CreateParams(TCreateParams& params) override;
  void Paint() override;

 private:
  struct TBox {
    int Index;
    TRect Rect;
  };
  TOwnerDrawState StateOf(TMenuItem* item, bool selected) const;

  TPopupMenu* menu_;
  TMenuItem* level_;
  int depth_;
  int selected_ = -1;
  std::vector<TBox> boxes_;
};

// The layer's own look of a menu item (menus not drawn by their owner).
void DrawMenuItemClassic(TMenuItem* item, TCanvas* canvas, const TRect& rect, TOwnerDrawState state);
