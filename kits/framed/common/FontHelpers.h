// Fonts for rotated text: a logical font with an escapement, and the test
// whether a font is an outline (TrueType) font that can be rotated at all.
#pragma once

#include "platform/graphics/GraphicsObjects.h"

// The font's height, weight, style, character set, pitch and face with an
// escapement of angle degrees.
HFONT CreateRotatedFont(const TFont* font, int angle);
bool IsTrueTypeFont(const TFont* font);
