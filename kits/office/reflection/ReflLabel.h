// The reflection label (unit MxVorReflLabel): a graphic label showing a short
// mini-HTML text (kits/office/html) with the mirror image of what it shows
// fading out under it. Anchors turn the pointer into a hand, and a press of
// any button on an anchor whose target holds "://" or "mailto:" opens the
// target with the desktop's default program.
//
// The reflection is a copy of the label's own pixels (the text over whatever
// lies behind it), taken right after the text is drawn. A change of the text,
// the font, the image list, the size or Reflection marks it stale; the next
// paint draws the text, builds the reflection from it and paints once more.
// ReflectionAxis only moves it; a change of URLColor keeps it. The inherited
// caption is never shown and stays empty.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kits/office/html/HtmlRender.h"
#include "kits/office/htmlpictures/PictureContainer.h"
#include "platform/controls/ImageList.h"
#include "platform/controls/StdCtrls.h"
#include "platform/gdiplus/GPImage.h"
#include "platform/rtl/Lists.h"

class TMxVorReflLabel : public TCustomLabel {
 public:
  // 185 x 40, the font 12 points bold, transparent, links clBlue,
  // Reflection 100, ReflectionAxis -7, no size following the text.
  explicit TMxVorReflLabel(TComponent* owner);
  ~TMxVorReflLabel() override;

  // The mini-HTML text, owned. Setting takes the lines of value joined into
  // one (line breaks dropped); nullptr keeps the text.
  TStringList* HTMLText() const { return htmlText_.get(); }
  void SetHTMLText(const TStringList* value);
  // The lines of HTMLText joined with nothing between them.
  virtual std::string GetHTMLText() const;

  // Pictures for "IDX:n" and named pictures; not owned, forgotten when they go.
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* value);
  TMxVorPictureContainer* MxVorPictureContainer() const { return pictureContainer_; }
  void SetMxVorPictureContainer(TMxVorPictureContainer* value);

  // How much of the reflection's opacity is taken away (see ReflectionRowOpacity).
  int Reflection() const { return reflection_; }
  void SetReflection(int value);
  // Where the reflection starts: this many pixels below the text's bottom.
  int ReflectionAxis() const { return reflectionAxis_; }
  void SetReflectionAxis(int value);
  TColor URLColor() const { return urlColor_; }
  void SetURLColor(TColor value);

  virtual std::uint32_t PackedVersion() const { return 0x01000003; }
  std::string Version() const;
  void SetVersion(const std::string&) {}

  // One call of the renderer with the label's fixed settings (shadows 2
  // pixels, word wrap, no focused anchor); keeps the text's width and height.
  virtual bool RenderHTML(TCanvas* canvas, const std::string& text, const TRect& bounds, int x, int y, int hoverLink,
                          bool hitTestOnly, TColor linkColor, TColor hoverColor, TColor hoverTextColor,
                          TColor shadowColor, THtmlRenderResult& result);
  // The target of the anchor under a client point ("" for none) and the
  // anchor's rectangle ((-1, -1, -1, -1) for none); sets HoverAnchorIndex.
  std::string HitTestAnchor(int x, int y, TRect& anchorRect);

  // State as painting and the pointer leave it.
  const TGPBitmap* ReflectionBitmap() const { return reflectionBitmap_.get(); }
  bool ReflectionStale() const { return reflectionStale_; }
  int TextWidth() const { return textWidth_; }
  int TextHeight() const { return textHeight_; }
  int ReflectionLeft() const { return reflectionLeft_; }
  int HoverAnchorIndex() const { return hoverAnchorIndex_; }
  THTMLPictureCache* PictureCache() const { return pictureCache_.get(); }

  void Loaded() override;
  void SetName(const std::string& name) override;
  void Dispatch(TMessage& message) override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void Resize() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void InvalidateReflection();
  void HTMLTextChanged();
  void PaintText();
  // Raises Exception "Could not allocate memory for reflection Label" and
  // keeps the reflection it had when memory cannot be had.
  void BuildLabelReflection();
  bool Loading() const { return ComponentState().Contains(csLoading); }

  std::unique_ptr<THTMLPictureCache> pictureCache_;
  std::unique_ptr<TStringList> htmlText_;
  std::unique_ptr<TChangeLink> imageChangeLink_;
  TCustomImageList* images_ = nullptr;
  TMxVorPictureContainer* pictureContainer_ = nullptr;
  int reflection_ = 100;
  int reflectionAxis_ = -7;
  TColor urlColor_ = clBlue;
  std::unique_ptr<TGPBitmap> reflectionBitmap_;
  bool reflectionStale_ = false;
  int textWidth_ = 0;
  int textHeight_ = 0;
  int reflectionLeft_ = 0;
  int hoverAnchorIndex_ = -1;
  std::string lastAnchor_;
  int lastAnchorIndex_ = -1;
};
