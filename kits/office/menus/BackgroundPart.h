// A painted area of the menus with an optional picture: the menu background
// and the side bar's two layers. DrawBackgroundImage paints one into a
// rectangle through the part's own bitmap.
#pragma once

#include <cstdint>
#include <memory>

#include "kits/office/menus/GradientParts.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphic.h"

class TBackground : public TGradientBar {
 public:
  TBackground();
  ~TBackground() override;
  // Made on first use. A bitmap in it is made transparent (its bottom-left
  // colour) whenever the picture is asked for.
  TPicture* Image();
  void SetImage(const TPicture* value);
  // A picture that is not empty.
  bool HasPicture() const;
  TBackgroundPosition Position() const { return position_; }
  void SetPosition(TBackgroundPosition value);
  int OffsetX() const { return offsetX_; }
  void SetOffsetX(int value);
  int OffsetY() const { return offsetY_; }
  void SetOffsetY(int value);
  // The inset of the painted area.
  int MarginX() const { return marginX_; }
  void SetMarginX(int value);
  int MarginY() const { return marginY_; }
  void SetMarginY(int value);
  // Where the picture's top-left corner goes in a width x height area
  // (bpTiled, bpStretched and bpXY are placed by the painter); (0, 0) without a picture.
  TPoint ImagePlacement(int width, int height);
  // The bitmap DrawBackgroundImage paints into; made on first use.
  TBitmap* Bitmap();
  // Moves on whenever the picture, its placement or the margins change, so
  // that a picture rendered ahead can tell it is out of date.
  std::uint64_t Version() const { return version_; }
  // Another TBackground gives Image, OffsetX, OffsetY, Position and what TGradientBar copies.
  void Assign(const TPersistent* source) override;

 private:
  void Changed() { ++version_; }

  std::unique_ptr<TPicture> image_;
  TBackgroundPosition position_ = bpCenter;
  int offsetX_ = 0;
  int offsetY_ = 0;
  int marginX_ = 0;
  int marginY_ = 0;
  std::unique_ptr<TBitmap> bitmap_;
  std::uint64_t version_ = 0;
};

// Paints the part into r shrunk by its margins: its bitmap is sized to that
// area, filled with the part's gradient when `fill` is set (unless an opaque
// picture covers it, tiled or stretched), the picture drawn into it by
// Position, and the bitmap drawn at the area's top-left corner.
void DrawBackgroundImage(TCanvas* canvas, TRect r, TBackground* part, bool fill);
