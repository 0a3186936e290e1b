/*
 * Draws a text label on a filled box with a two-tone frame. Before drawing, it copies the canvas
 * pixels the box will cover into SaveBitmap. X and Y are clamped in place, so the caller gets back
 * the position actually used.
 */
#include "engine/view/LabelBox.h"

#include "engine/base/NumericHelpers.h"
#include "platform/graphics/Blit.h"

void DrawLabelBox(TCanvas& Canvas, Integer& X, Integer& Y, TColor EdgeColor1, TColor EdgeColor2, Integer AreaHeight,
                  Integer AreaWidth, TBitmap& SaveBitmap, const TBrush& Brush, const TFont& Font,
                  const std::string& Text) {
  Canvas.SetFont(&Font);
  Canvas.SetBrush(&Brush);
  const TSize size = Canvas.TextExtent(Text);
  const Integer w = size.cx, h = size.cy;
  // The 13 keeps the saved area, which ends before X + w + 12, inside AreaWidth. Because IMin is
  // applied last, an area narrower than w + 13 leaves X negative.
  X = IMin(IMax(X, 0), AreaWidth - w - 13);
  Y = IMin(IMax(Y, 0), AreaHeight - h - 13);
  SaveBitmap.SetPixelFormat(pf24bit);
  SaveBitmap.SetSize(w + 12, h + 12);
  BitBlt(SaveBitmap.Canvas(), 0, 0, w + 12, h + 12, &Canvas, X, Y, SRCCOPY);
  // The box is inset 6 pixels into the saved area, and its frame runs along its own last column
  // and row at w + 11 and h + 11.
  Canvas.FillRect(Rect(X + 6, Y + 6, X + w + 12, Y + h + 12));
  Canvas.Pen()->SetStyle(psSolid);
  Canvas.Pen()->SetMode(pmCopy);
  Canvas.Pen()->SetColor(EdgeColor2);
  Canvas.MoveTo(X + 6, Y + h + 11);
  Canvas.LineTo(X + 6, Y + 6);
  Canvas.LineTo(X + w + 11, Y + 6);
  Canvas.Pen()->SetColor(EdgeColor1);
  Canvas.LineTo(X + w + 11, Y + h + 11);
  Canvas.LineTo(X + 6, Y + h + 11);
  Canvas.TextOut(X + 9, Y + 9, Text);
}
