// The group box (unit MxVorGroupBox): a group box that paints itself, with an
// optional image and a caption at one of six places on its frame, a frame in
// a chosen colour (single, double or 3-D double, square or with round
// corners), and, transparent, its parent showing through. The frame line is
// hidden behind the caption. Children are aligned inside the frame.
#pragma once

#include <cstdint>
#include <string>

#include "platform/controls/ImageList.h"
#include "platform/controls/StdCtrls.h"

namespace MxVorGroupBox {
enum TBorderStyle { bsNone, bsSingle, bsDouble };
}  // namespace MxVorGroupBox

enum TCaptionPosition { cpTopLeft, cpTopRight, cpTopCenter, cpBottomLeft, cpBottomRight, cpBottomCenter };

class TMxVorCustomGroupBox : public TCustomGroupBox {
 public:
  // Transparent, single silver frame, caption top left, no image.
  explicit TMxVorCustomGroupBox(TComponent* owner);

  virtual std::uint32_t PackedVersion() const { return 0x01000001; }
  std::string Version() const;
  void SetVersion(const std::string&) {}

  // --- Setters store a changed value and invalidate; those that move the
  // client area (image, border, caption place) realign the children too.
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor value);
  MxVorGroupBox::TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(MxVorGroupBox::TBorderStyle value);
  TCaptionPosition CaptionPosition() const { return captionPosition_; }
  void SetCaptionPosition(TCaptionPosition value);
  // nullptr also sets ImageIndex to -1.
  TCustomImageList* Images() const { return images_; }
  virtual void SetImages(TCustomImageList* value);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int value);
  // The parent shows through; otherwise the platform's background fill stays.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  bool RoundEdges() const { return roundEdges_; }
  void SetRoundEdges(bool value);

  // Image and caption together, in client coordinates.
  TRect GetCaptionRect();
  // bsNone 1; bsSingle 2 with Ctl3D, else 1; bsDouble 4 with Ctl3D, else 2.
  int FrameWidth() const;
  // The caption rectangle's height, at least FrameWidth.
  int CaptionHeight();
  // Where the frame runs: through the middle of the caption.
  TRect GetFrameRect();

 protected:
  void Paint() override;
  // Inside the frame and off the caption's side, one pixel in.
  void AdjustClientRect(TRect& rect) override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void DrawFrame(TCanvas* canvas, const TRect& r);
  void FrameShape(TCanvas* canvas, const TRect& r);

  TColor borderColor_ = clSilver;
  MxVorGroupBox::TBorderStyle borderStyle_ = MxVorGroupBox::bsSingle;
  TCaptionPosition captionPosition_ = cpTopLeft;
  TCustomImageList* images_ = nullptr;
  int imageIndex_ = -1;
  bool transparent_ = true;
  bool roundEdges_ = false;
};

class TMxVorGroupBox : public TMxVorCustomGroupBox {
 public:
  using TMxVorCustomGroupBox::TMxVorCustomGroupBox;
};
