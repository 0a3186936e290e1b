// The view's background: fourteen styles and a wallpaper, painted around the displayed image.
#pragma once

#include "engine/view/ViewTypes.h"
#include "platform/controls/Components.h"
#include "platform/graphics/GraphicsObjects.h"

class TPicture;

// Paints the area (AreaLeft, AreaTop, AreaWidth x AreaHeight) around the image rectangle
// (ImageLeft, ImageTop) - (ImageRight, ImageBottom), right and bottom excluded. Target is the
// 24-bit bitmap the canvas draws on, when there is one: the chessboard writes its pixels
// directly and the soft shadow needs it.
void PaintBackgroundStyle(TComponentState State, TCanvas* Canvas, TBitmap* Target, TMXORVBackgroundStyle Style,
                          TColor Background, Integer AreaLeft, Integer AreaTop, Integer AreaWidth, Integer AreaHeight,
                          Integer ImageLeft, Integer ImageTop, Integer ImageRight, Integer ImageBottom,
                          Integer ChessboardSize, TBrushStyle ChessboardBrush, TColor GradientEnd, TPicture* WallPaper,
                          TMXORVWallPaperStyle WallPaperStyle);
// A two-colour gradient over the rectangle, top to bottom when Vertical, else left to right.
bool GradientFillRect(const TRect& Rect, TCanvas* DC, TColor First, bool Vertical, TColor Second);
