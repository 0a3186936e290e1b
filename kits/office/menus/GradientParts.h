// The colour parts of a menu styler: the common gradient base, the icon
// column, the selected item, menu-bar items, separators and buttons. Every
// part is owned by its styler. Setters noted "rebuild" make the menu the part
// belongs to measure its items again (TMenu::UpdateItems); the others take
// effect at the next drawing. clNone as a ColorTo makes a gradient solid; as
// a border, no border is drawn. Indexed colour accessors raise
// EInvalidPropertyIndex for an index outside their group.
#pragma once

#include "kits/office/menus/MenuTypes.h"
#include "platform/graphics/GraphicsObjects.h"

class TMenu;

// A part that knows the menu it belongs to, so its "rebuild" setters can
// make that menu measure its items again.
class TMenuPart : public TPersistent {
 public:
  // The menu the part belongs to, or nullptr.
  TMenu* Menu() const { return menu_; }
  void SetMenu(TMenu* menu) { menu_ = menu; }

 protected:
  void Rebuild() const;

 private:
  TMenu* menu_ = nullptr;
};

// Color (index 0) and ColorTo (index 1) and the direction between them.
class TGradientBar : public TMenuPart {
 public:
  TGradientBar();
  TColor GetColor(int index) const;
  void SetColor(int index, TColor value);
  TColor Color() const { return GetColor(0); }
  void SetColor(TColor value) { SetColor(0, value); }
  TColor ColorTo() const { return GetColor(1); }
  void SetColorTo(TColor value) { SetColor(1, value); }
  VorMenus::TGradientDirection GradientDirection() const { return direction_; }
  void SetGradientDirection(VorMenus::TGradientDirection value) { direction_ = value; }
  // Another TGradientBar gives Color, ColorTo and GradientDirection.
  void Assign(const TPersistent* source) override;

 private:
  TColor colors_[2];
  VorMenus::TGradientDirection direction_ = VorMenus::gdVertical;
};

// A gradient part with check and radio boxes: colour (index 0) to colour
// (index 1) in a direction, framed in a border.
class TBoxedGradientBar : public TGradientBar {
 public:
  TColor GetCheckColor(int index) const;
  void SetCheckColor(int index, TColor value);
  TColor CheckColor() const { return GetCheckColor(0); }
  void SetCheckColor(TColor value) { SetCheckColor(0, value); }
  TColor CheckColorTo() const { return GetCheckColor(1); }
  void SetCheckColorTo(TColor value) { SetCheckColor(1, value); }
  TColor CheckBorder() const { return check_.Border; }
  void SetCheckBorder(TColor value) { check_.Border = value; }
  VorMenus::TGradientDirection CheckGradientDirection() const { return check_.Direction; }
  void SetCheckGradientDirection(VorMenus::TGradientDirection value) { check_.Direction = value; }
  TColor GetRadioColor(int index) const;
  void SetRadioColor(int index, TColor value);
  TColor RadioColor() const { return GetRadioColor(0); }
  void SetRadioColor(TColor value) { SetRadioColor(0, value); }
  TColor RadioColorTo() const { return GetRadioColor(1); }
  void SetRadioColorTo(TColor value) { SetRadioColor(1, value); }
  TColor RadioBorder() const { return radio_.Border; }
  void SetRadioBorder(TColor value) { radio_.Border = value; }
  VorMenus::TGradientDirection RadioGradientDirection() const { return radio_.Direction; }
  void SetRadioGradientDirection(VorMenus::TGradientDirection value) { radio_.Direction = value; }

 protected:
  TBoxedGradientBar(TColor boxColor, TColor boxBorder);
  // Copies the check and radio boxes; the check border only when withCheckBorder.
  void AssignBoxes(const TBoxedGradientBar& source, bool withCheckBorder);

 private:
  struct TBox {
    TColor Colors[2];
    TColor Border;
    VorMenus::TGradientDirection Direction = VorMenus::gdVertical;
  };
  TBox check_;
  TBox radio_;
};

// The icon column, and the check and radio boxes of unselected items.
class TIconBar : public TBoxedGradientBar {
 public:
  TIconBar();
  // The line at the column's right edge.
  TColor SeparatorColor() const { return separatorColor_; }
  void SetSeparatorColor(TColor value) { separatorColor_ = value; }
  // The column's width; at least 16 (rebuild).
  int Size() const { return size_; }
  void SetSize(int value);
  void Assign(const TPersistent* source) override;

 private:
  TColor separatorColor_ = clNone;
  int size_ = 24;
};

// The highlighted item: its box (Color to ColorTo above ColorMirror to
// ColorMirrorTo), frame, fonts and boxes.
class TSelectedItem : public TBoxedGradientBar {
 public:
  TSelectedItem();
  TColor ColorMirror() const { return colorMirror_; }
  void SetColorMirror(TColor value) { colorMirror_ = value; }
  TColor ColorMirrorTo() const { return colorMirrorTo_; }
  void SetColorMirrorTo(TColor value) { colorMirrorTo_ = value; }
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor value) { borderColor_ = value; }
  // The text of the selected item and of its note lines (rebuild).
  TFont* Font() { return &font_; }
  void SetFont(const TFont* value);
  TFont* NotesFont() { return &notesFont_; }
  void SetNotesFont(const TFont* value);
  // True: the selected text uses the screen's menu font (rebuild).
  bool UseSystemFont() const { return useSystemFont_; }
  void SetUseSystemFont(bool value);
  void Assign(const TPersistent* source) override;

 private:
  TColor colorMirror_ = clNone;
  TColor colorMirrorTo_ = clNone;
  TColor borderColor_ = TColor(0x6F4B4B);
  TFont font_;
  TFont notesFont_;
  bool useSystemFont_ = true;
};

// Menu-bar items. Stored, copied and preset; no menu here has a menu bar, so
// nothing draws them.
class TRootItem : public TGradientBar {
 public:
  TRootItem();
  TFont* Font() { return &font_; }
  void SetFont(const TFont* value);  // rebuild
  bool UseSystemFont() const { return useSystemFont_; }
  void SetUseSystemFont(bool value);  // rebuild
  // SelectedColor, SelectedColorTo, SelectedColorMirror, SelectedColorMirrorTo
  // as indexes 0 to 3 (rebuild).
  TColor GetSelectedColor(int index) const;
  void SetSelectedColor(int index, TColor value);
  VorMenus::TGradientDirection SelectedGradientDirection() const { return selected_.Direction; }
  void SetSelectedGradientDirection(VorMenus::TGradientDirection value) { selected_.Direction = value; }
  TColor SelectedBorderColor() const { return selected_.Border; }
  void SetSelectedBorderColor(TColor value) { selected_.Border = value; }
  TColor SelectedTextColor() const { return selected_.Text; }
  void SetSelectedTextColor(TColor value) { selected_.Text = value; }
  // HoverColor, HoverColorTo, HoverColorMirror, HoverColorMirrorTo as indexes 0 to 3 (rebuild).
  TColor GetHoverColor(int index) const;
  void SetHoverColor(int index, TColor value);
  VorMenus::TGradientDirection HoverGradientDirection() const { return hover_.Direction; }
  void SetHoverGradientDirection(VorMenus::TGradientDirection value) { hover_.Direction = value; }
  TColor HoverBorderColor() const { return hover_.Border; }
  void SetHoverBorderColor(TColor value) { hover_.Border = value; }
  TColor HoverTextColor() const { return hover_.Text; }
  void SetHoverTextColor(TColor value) { hover_.Text = value; }
  void Assign(const TPersistent* source) override;

 private:
  struct TLook {
    TColor Colors[4];
    VorMenus::TGradientDirection Direction = VorMenus::gdVertical;
    TColor Border;
    TColor Text = clWindowText;
  };
  TFont font_;
  bool useSystemFont_ = true;
  TLook selected_;
  TLook hover_;
};

// Separator items: a line Width thick (the item is Width + 2 high), inset by
// Margin, fading at its ends over GradientWidth pixels. Always horizontal.
class TSeparator : public TGradientBar {
 public:
  TSeparator();
  int Width() const { return width_; }
  void SetWidth(int value) { width_ = value; }
  TGradientType GradientType() const { return gradientType_; }
  void SetGradientType(TGradientType value) { gradientType_ = value; }
  int GradientWidth() const { return gradientWidth_; }
  void SetGradientWidth(int value) { gradientWidth_ = value; }
  int Margin() const { return margin_; }
  void SetMargin(int value) { margin_ = value; }
  void Assign(const TPersistent* source) override;

 private:
  int width_ = 1;
  TGradientType gradientType_ = gtBoth;
  int gradientWidth_ = 0;
  int margin_ = 2;
};

// Button colours. Stored, copied and preset; nothing draws such buttons.
class TButtonAppearance : public TPersistent {
 public:
  TButtonAppearance();
  TColor Color() const { return color_; }
  void SetColor(TColor value) { color_ = value; }
  TColor ColorTo() const { return colorTo_; }
  void SetColorTo(TColor value) { colorTo_ = value; }
  TColor DownColor() const { return downColor_; }
  void SetDownColor(TColor value) { downColor_ = value; }
  TColor DownColorTo() const { return downColorTo_; }
  void SetDownColorTo(TColor value) { downColorTo_ = value; }
  TColor HoverColor() const { return hoverColor_; }
  void SetHoverColor(TColor value) { hoverColor_ = value; }
  TColor HoverColorTo() const { return hoverColorTo_; }
  void SetHoverColorTo(TColor value) { hoverColorTo_ = value; }
  VorMenus::TGradientDirection GradientDirection() const { return direction_; }
  void SetGradientDirection(VorMenus::TGradientDirection value) { direction_ = value; }
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor value) { borderColor_ = value; }
  TColor DownBorderColor() const { return downBorderColor_; }
  void SetDownBorderColor(TColor value) { downBorderColor_ = value; }
  TColor HoverBorderColor() const { return hoverBorderColor_; }
  void SetHoverBorderColor(TColor value) { hoverBorderColor_ = value; }
  // "Segoe UI" or "Tahoma" by the system face rule while UseSystemFont.
  TFont* CaptionFont() { return &captionFont_; }
  bool UseSystemFont() const { return useSystemFont_; }
  // True names the caption font by the system face rule again.
  void SetUseSystemFont(bool value);
  // Another TButtonAppearance gives its colours and direction.
  void Assign(const TPersistent* source) override;

 private:
  TColor color_ = clNone;
  TColor colorTo_ = clNone;
  TColor downColor_ = TColor(0xB59285);
  TColor downColorTo_ = clNone;
  TColor hoverColor_ = TColor(0xD2BDB6);
  TColor hoverColorTo_ = clNone;
  VorMenus::TGradientDirection direction_ = VorMenus::gdVertical;
  TColor borderColor_ = clNone;
  TColor downBorderColor_ = TColor(0x6A240A);
  TColor hoverBorderColor_ = TColor(0x6A240A);
  TFont captionFont_;
  bool useSystemFont_ = true;
};

// The screen's menu font (a default font before a screen exists).
const TFont& ScreenMenuFont();
// Makes font a copy of the screen's menu font two points smaller, in colour.
void SetSmallerMenuFont(TFont& font, TColor color);
