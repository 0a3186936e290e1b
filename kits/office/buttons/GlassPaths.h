// The outlines of the glass button's layers, and its border and focus-frame
// strokes. Boxes are (x, y, width, height) in whole pixels; each builder
// returns a new closed path.
//
// The rounded rectangle is the kit's (base/RoundRect.h); the curved
// rectangle has one round end and a notch at the other, pointing the way
// Direction says; the shine paths are their upper halves with a square (or
// straight) lower edge; the glow ellipse reads its box as two corners.
#pragma once

#include <memory>

#include "kits/office/base/RoundRect.h"
#include "kits/office/buttons/ButtonTypes.h"
#include "platform/gdiplus/GPGraphics.h"
#include "platform/gdiplus/GPPath.h"

// The colour's low three bytes as they are (a system colour is not resolved) with the alpha.
ARGB TranslucentArgb(TColor color, std::uint8_t alpha);

std::unique_ptr<TGPGraphicsPath> CurvedRectPath(const TGPRect& box, TButtonDirection direction);
std::unique_ptr<TGPGraphicsPath> RoundShinePath(const TGPRect& box, int radius);
std::unique_ptr<TGPGraphicsPath> CurvedShinePath(const TGPRect& box, TButtonDirection direction);
// With X = x, Y = y, EW = w - x, EH = h - y: the ellipse in (X - 0.35 EW, Y - 0.15 EH, 1.7 EW, 2.3 EH).
std::unique_ptr<TGPGraphicsPath> GlowEllipsePath(const TGPRect& box);

// One-pixel strokes in ColorToOpaqueArgb(color); nothing without graphics.
void DrawRoundFocusFrame(TGPGraphics* graphics, const TGPRect& box, int radius, TColor color);
void DrawCurvedFocusFrame(TGPGraphics* graphics, const TGPRect& box, TButtonDirection direction, TColor color);
