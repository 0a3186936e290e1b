/*
 * A modal form that paints the given palette as a grid of swatches. Moving the mouse highlights
 * the swatch under the pointer and repaints the form. A click on the form picks the highlighted
 * swatch and closes the form with mrOk, which is the only way Execute returns true; the Cancel
 * button closes it with mrCancel.
 */
#include "engine/view/PaletteDialog.h"

#include "platform/controls/StdCtrls.h"
#include "platform/graphics/Canvas.h"

namespace {
constexpr Integer SwatchSize = 16;
constexpr Integer SwatchesPerRow = 32;
}  // namespace

TMxOrvkCorePaletteDialog::TMxOrvkCorePaletteDialog(TComponent* Owner) : TForm(Owner) {
  SetBorderIcons(TBorderIcons{biSystemMenu});
  SetBorderStyle(fbsDialog);
  SetCaption("Palette");
  // 32 swatches of 16 pixels take 512 of the 520-pixel width. 256 entries fill 8 rows, or 128
  // pixels, so the Cancel button at y = 136 sits below the grid.
  SetBounds(Left(), Top(), 520, 199);
  SetPosition(poScreenCenter);
  cancel_ = new TButton(this);
  cancel_->SetParent(this);
  cancel_->SetCaption("&Cancel");
  cancel_->SetModalResult(mrCancel);
  cancel_->SetCancel(true);
  cancel_->SetBounds(4, 136, cancel_->Width(), cancel_->Height());
  OnPaint = [this](TObject*) { PaintSwatches(); };
  OnMouseMove = [this](TObject*, TShiftState, int X, int Y) { TrackSwatch(X, Y); };
  OnClick = [this](TObject*) { PickSwatch(); };
}

void TMxOrvkCorePaletteDialog::SetPalette(const TRGB* Palette, Integer Count) {
  palette_ = Palette;
  // A null palette counts as empty, so PaintSwatches and TrackSwatch never read through it.
  count_ = Palette ? Count : 0;
}

void TMxOrvkCorePaletteDialog::PaintSwatches() {
  TCanvas* c = Canvas();
  for (Integer i = 0; i < count_; ++i) {
    const Integer column = i % SwatchesPerRow;
    const Integer row = i / SwatchesPerRow;
    c->Brush()->SetColor(TRGBToColor(palette_[i]));
    c->Pen()->SetColor(i == highlightIndex_ ? clBlack : clWhite);
    // Each swatch is drawn 15 pixels square, starting 1 pixel into its 16-pixel cell; the pen
    // draws a black outline on the highlighted one and white on the others.
    c->Rectangle(SwatchSize * column + 1, SwatchSize * row + 1, SwatchSize * column + SwatchSize,
                 SwatchSize * row + SwatchSize);
  }
}

void TMxOrvkCorePaletteDialog::TrackSwatch(Integer X, Integer Y) {
  // C++ division truncates toward zero, so a point just left of or above the
  // first swatch still maps to column or row 0, as designed.
  const Integer index = (X - 1) / SwatchSize + SwatchesPerRow * ((Y - 1) / SwatchSize);
  // An unchanged index returns early, so moving within one swatch does not repaint. Leaving the
  // grid keeps the last highlight.
  if (index < 0 || index >= count_ || index == highlightIndex_) return;
  highlightIndex_ = index;
  Repaint();
}

void TMxOrvkCorePaletteDialog::PickSwatch() {
  // With no swatch highlighted yet, a click does nothing and the dialog stays open.
  if (highlightIndex_ < 0) return;
  selectedColor_ = TRGBToColor(palette_[highlightIndex_]);
  SetModalResult(mrOk);
}

bool TMxOrvkCorePaletteDialog::Execute() { return ShowModal() == mrOk; }
