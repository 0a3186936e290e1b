// A modal picker that shows up to 256 palette entries as 16-pixel swatches,
// 32 to a row, and returns the one the user clicks.
#pragma once

#include "engine/base/NumericHelpers.h"
#include "platform/controls/Form.h"

class TButton;

class TMxOrvkCorePaletteDialog : public TForm {
 public:
  explicit TMxOrvkCorePaletteDialog(TComponent* Owner);

  // The entries are the caller's and must outlive the dialog's use of them.
  void SetPalette(const TRGB* Palette, Integer Count);
  Integer HighlightIndex() const { return highlightIndex_; }
  TColor SelectedColor() const { return selectedColor_; }
  // True when a swatch was picked.
  bool Execute();

  void PaintSwatches();
  void TrackSwatch(Integer X, Integer Y);
  void PickSwatch();

 private:
  const TRGB* palette_ = nullptr;
  Integer count_ = 0;
  Integer highlightIndex_ = -1;
  TColor selectedColor_ = clBlack;
  TButton* cancel_ = nullptr;
};
