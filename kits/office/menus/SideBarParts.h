// The side bar of the styled menus: a vertical band along the left edge of a
// menu window with a rotated caption, two background layers, a border and a
// splitter line.
#pragma once

#include <memory>
#include <string>

#include "kits/office/menus/BackgroundPart.h"
#include "platform/controls/ControlTypes.h"

// The side bar's caption: it keeps 6 pixels from the end of the bar it starts at.
class TBarCaption : public TMenuPart {
 public:
  TBarCaption();
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value) { alignment_ = value; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& value) { caption_ = value; }
  // Tahoma, 14 points, white, bold and italic (rebuild).
  TFont* Font() { return &font_; }
  void SetFont(const TFont* value);
  // The shadow drawn Depth pixels right and up; clNone for none.
  TColor ShadowColor() const { return shadowColor_; }
  void SetShadowColor(TColor value) { shadowColor_ = value; }
  int Depth() const { return depth_; }
  void SetDepth(int value) { depth_ = value; }
  TDirection Direction() const { return direction_; }
  void SetDirection(TDirection value) { direction_ = value; }
  void Assign(const TPersistent* source) override;

 private:
  TAlignment alignment_ = taLeftJustify;
  std::string caption_;
  TFont font_;
  TColor shadowColor_ = clNone;
  int depth_ = 1;
  TDirection direction_ = dDownToUp;
};

class TSideBar : public TBarCaption {
 public:
  TSideBar();
  ~TSideBar() override;
  bool Visible() const { return visible_; }
  void SetVisible(bool value) { visible_ = value; }
  TSideBarVisibleIn VisibleIn() const { return visibleIn_; }
  void SetVisibleIn(TSideBarVisibleIn value) { visibleIn_ = value; }
  // The layer over the background, drawn when its Color is not clNone (rebuild).
  TBackground* Image() { return image_.get(); }
  void SetImage(const TBackground* value);
  // Setting it also makes its bitmap transparent when its picture is a bitmap (rebuild).
  TBackground* Background() { return background_.get(); }
  void SetBackground(const TBackground* value);
  // The band's width.
  int Size() const { return size_; }
  void SetSize(int value) { size_ = value; }
  TColor SplitterColor() const { return splitterColor_; }
  void SetSplitterColor(TColor value) { splitterColor_ = value; }
  TColor SplitterColorTo() const { return splitterColorTo_; }
  void SetSplitterColorTo(TColor value) { splitterColorTo_ = value; }
  int SplitterWidth() const { return splitterWidth_; }
  void SetSplitterWidth(int value) { splitterWidth_ = value; }
  int SplitterMargin() const { return splitterMargin_; }
  void SetSplitterMargin(int value) { splitterMargin_ = value; }
  int SplitterGradientWidth() const { return splitterGradientWidth_; }
  void SetSplitterGradientWidth(int value) { splitterGradientWidth_ = value; }
  TGradientType SplitterGradientType() const { return splitterGradientType_; }
  void SetSplitterGradientType(TGradientType value) { splitterGradientType_ = value; }
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor value) { borderColor_ = value; }
  // Copies Visible, Image, Background, Size, the splitter's width, margin,
  // gradient width and type, BorderColor, then what TBarCaption copies.
  void Assign(const TPersistent* source) override;

 private:
  bool visible_ = false;
  TSideBarVisibleIn visibleIn_ = viFirstVisible;
  std::unique_ptr<TBackground> image_;
  std::unique_ptr<TBackground> background_;
  int size_ = 24;
  TColor splitterColor_ = TColor(0x808080);
  TColor splitterColorTo_ = clNone;
  int splitterWidth_ = 1;
  int splitterMargin_ = 0;
  int splitterGradientWidth_ = 0;
  TGradientType splitterGradientType_ = gtBoth;
  TColor borderColor_ = TColor(0xA19D9D);
};
