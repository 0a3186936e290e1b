// The rounded rectangle the kit's antialiased controls share (the glass
// button's body and frames, the slider's thumbs, buttons and rings), and the
// opaque colour they stroke it in. Boxes are (x, y, width, height) in whole
// pixels.
#pragma once

#include <memory>

#include "platform/gdiplus/GPGraphics.h"
#include "platform/gdiplus/GPPath.h"

// The colour with system colours resolved, opaque.
ARGB ColorToOpaqueArgb(TColor color);

// A closed path with quarter-circle corners of radius r; r = 0 gives the plain rectangle.
std::unique_ptr<TGPGraphicsPath> RoundRectPath(const TGPRect& box, int radius);
// Its top-left arc, top edge and top-right arc, added to path.
void AddRoundTop(TGPGraphicsPath& path, int x, int y, int w, int radius);
// The path stroked one pixel wide in ColorToOpaqueArgb(color); nothing without graphics.
void DrawRoundRectBorder(TGPGraphics* graphics, const TGPRect& box, int radius, TColor color);
