// The small window a button can show its shortcut in (unit VorGlowButton):
// a banded vertical gradient from Color to ColorTo (both black unless set),
// the caption centred on one line, a grey rounded frame, no border and no
// shadow. It is at least as wide as the letter "O" plus 8 pixels.
#pragma once

#include "platform/controls/HintWindow.h"

class TShortCutHintWindow : public THintWindow {
 public:
  explicit TShortCutHintWindow(TComponent* owner);

  TColor Color() const { return color_; }
  void SetColor(TColor value);
  TColor ColorTo() const { return colorTo_; }
  void SetColorTo(TColor value);
  void Dispatch(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void Paint() override;
  void Resize() override;

 private:
  TColor color_ = clBlack;
  TColor colorTo_ = clBlack;
};

// Fills rect with Bands bands (0 counts as 1) from fromColor to toColor,
// across (horizontal) or down; band i takes From + round(i x (To - From) /
// Bands) per channel and starts at round(i x size) taken modulo 65536.
void FillBandedGradient(TCanvas* canvas, TColor fromColor, TColor toColor, bool horizontal, const TRect& rect,
                        int bands);
