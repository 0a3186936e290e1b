// What the kit's check box and radio button share (unit MxVorProlookButtons):
// a windowed control with a glyph bitmap chosen by state, hover and press,
// and a mini-HTML caption beside it whose links open in the shell or raise
// an event. The glyphs are the program's bitmap resources "MxEMZOFC..." (check
// box) and "MxEMZOFR..." (radio button), loaded at every drawing; their
// bottom-left colour is transparent. Every executable that shows one passes
// ${PX_PROLOOK_GLYPH_RESOURCES} to px_resources, else painting raises
// EResNotFound.
//
// Mouse: a left press takes the focus when the control has none; only a
// focused control follows a link under the pointer (a target with "://" or
// "mailto:" opens through the shell, any other goes to OnAnchorClick), and a
// press on a link neither presses nor toggles. Over a link of a focused
// control the cursor is the hand. Keys: Space presses the box (released, the
// control acts); Enter acts as Tab with ReturnIsTab.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "kits/office/htmlpictures/PictureContainer.h"
#include "platform/controls/CustomControl.h"
#include "platform/controls/ImageList.h"

struct THtmlRenderOptions;

// An anchor event: the control and the anchor's target.
using TAnchorClick = std::function<void(TObject* sender, const std::string& anchor)>;

class TProlookButtonControl : public TCustomControl {
 public:
  explicit TProlookButtonControl(TComponent* owner);
  ~TProlookButtonControl() override;

  virtual std::uint32_t PackedVersion() const { return 0x01010104; }
  std::string Version() const;
  void SetVersion(const std::string&) {}

  // --- Look. Setters store a changed value and invalidate.
  // taRightJustify puts the glyph at the right (taCenter draws as taLeftJustify).
  TLeftRight Alignment() const { return alignment_; }
  void SetAlignment(TLeftRight value);
  TTextLayout ButtonVertAlign() const { return buttonVertAlign_; }
  void SetButtonVertAlign(TTextLayout value);
  // One line cut with "..." instead of wrapping at blanks.
  bool Ellipsis() const { return ellipsis_; }
  void SetEllipsis(bool value);
  TColor URLColor() const { return urlColor_; }
  void SetURLColor(TColor value);
  TColor ShadowColor() const { return shadowColor_; }
  void SetShadowColor(TColor value);
  int ShadowOffset() const { return shadowOffset_; }
  void SetShadowOffset(int value);
  // "IDX:n" pictures of the caption; forgotten when deleted.
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* value);
  // Named pictures of the caption; forgotten when deleted.
  TMxVorPictureContainer* MxVorPictureContainer() const { return pictureContainer_; }
  void SetMxVorPictureContainer(TMxVorPictureContainer* value);
  bool ReturnIsTab() const { return returnIsTab_; }
  void SetReturnIsTab(bool value) { returnIsTab_ = value; }
  // The glyph shows pressed; stored only (whoever sets it repaints).
  bool Down() const { return down_; }
  void SetDown(bool value) { down_ = value; }
  // Whether the parent is painted under the control: the radio group turns it
  // off for its items, but this system's look paints it always.
  bool PaintParentBackgroundFlag() const { return paintParentBackground_; }
  void SetPaintParentBackgroundFlag(bool value) { paintParentBackground_ = value; }
  // The pointer is over the control.
  bool Hot() const { return hot_; }
  // The control has the focus (as its enter and exit handlers keep it).
  bool HasFocusFlag() const { return focused_; }
  THTMLPictureCache* PictureCache() { return &pictureCache_; }

  // The target of the caption's anchor under a client point, "" when none.
  // It tests the caption laid out from (17, 4), wherever it is painted.
  std::string RenderCaption(int x, int y);

  void Loaded() override;
  // Repaints at once.
  void SetBounds(int left, int top, int width, int height) override;
  void Dispatch(TMessage& message) override;

  TAnchorClick OnAnchorClick;
  TAnchorClick OnAnchorEnter;
  TAnchorClick OnAnchorExit;

 protected:
  // --- What each kind of control answers.
  // "MxEMZOFC" or "MxEMZOFR": the glyph names' common start.
  virtual const char* GlyphPrefix() const = 0;
  // The glyph shows the checked mark.
  virtual bool ShowsChecked() const = 0;
  // Pixels between the client edge and the caption, on the glyph's side.
  virtual int CaptionIndent() const = 0;
  // How far above the client bottom a bottom-aligned glyph ends.
  virtual int BottomGlyphGap() const { return 0; }
  // Moves the caption rectangle before it is drawn.
  virtual void PlaceCaption(TRect&) {}
  // Runs on entering, after the focused flag is set and before the repaint.
  virtual void FocusTaken() {}

  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void KeyDown(std::uint16_t& key, TShiftState shift) override;
  void DoEnter() override;
  void DoExit() override;
  void Notification(TComponent* component, TOperation operation) override;

  // The glyph stands at the right: taRightJustify or right-to-left.
  bool GlyphAtRight() const;
  // Invalidates the strip of that width on the glyph's side, when the window
  // exists and the control has a parent.
  void InvalidateGlyphStrip(int width);
  // The renderer's arguments for the caption, as painting uses them.
  THtmlRenderOptions CaptionOptions();
  // The glyph for the state, hover and press, at its place on canvas.
  void DrawGlyph(TCanvas* canvas);
  // The platform's take-focus on a press: when it can, and not while designing.
  void TakeFocus();
  // Inside 0..Width, 0..Height, edges included.
  bool InsideIncludingEdges(int x, int y) const;

  bool pressedInside_ = false;

 private:
  void OpenAnchor(const std::string& anchor);
  template <class T>
  void StoreAndInvalidate(T& field, T value);

  TLeftRight alignment_ = taLeftJustify;
  TTextLayout buttonVertAlign_ = tlTop;
  bool ellipsis_ = false;
  TColor urlColor_ = clBlue;
  TColor shadowColor_ = clGray;
  int shadowOffset_ = 1;
  TCustomImageList* images_ = nullptr;
  TMxVorPictureContainer* pictureContainer_ = nullptr;
  bool returnIsTab_ = false;
  bool down_ = false;
  bool paintParentBackground_ = true;
  bool hot_ = false;
  bool focused_ = false;
  std::string lastAnchor_;
  TCursor savedCursor_ = crDefault;
  THTMLPictureCache pictureCache_;
};
