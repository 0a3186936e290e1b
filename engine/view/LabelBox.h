// The framed text box of the vector view's labels.
#pragma once

#include <string>

#include "platform/graphics/Canvas.h"

// Draws Text in a box at (X, Y), both first kept inside an area of AreaWidth x AreaHeight,
// after saving the canvas area the box covers into SaveBitmap (24-bit, text size + 12).
// The box is filled with Brush and framed left and top in EdgeColor2, right and bottom in
// EdgeColor1; the text is written with Font at (X + 9, Y + 9).
void DrawLabelBox(TCanvas& Canvas, Integer& X, Integer& Y, TColor EdgeColor1, TColor EdgeColor2, Integer AreaHeight,
                  Integer AreaWidth, TBitmap& SaveBitmap, const TBrush& Brush, const TFont& Font,
                  const std::string& Text);
