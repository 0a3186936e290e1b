// Colour arithmetic of the framed kit: hue, saturation and luminance on a
// 0..240 scale, luminance shifts that derive frame and bevel colours from one
// base colour, a test for colours too close to tell apart, and the desktop's
// colour scheme that picks the gradient and frame colours of gradient panels.
#pragma once

#include "platform/graphics/Colors.h"
#include "platform/rtl/Types.h"

enum TMxGradientColorStyle { gcsSystem, gcsMSOffice, gcsCustom };

// The desktop's colour scheme: 0 blue, 1 olive, 2 silver. Set by
// InitializeMxCommon and again by panels that hear of a theme change.
extern Byte XPColorScheme;

void ColorToHls240(TColor color, Byte& hue, Byte& saturation, Byte& luminance);
// The hue is divided by 239, saturation and luminance by 240; a luminance
// above 240 saturates to white. Channels outside 0..255 are clamped.
TColor Hls240ToColor(Byte hue, Byte saturation, Byte luminance);

// Luminance moved down (never below 0) or up (never above 255).
TColor DimColor(TColor color, Byte amount);
TColor BrightenColor(TColor color, Byte amount);
// Brightens for a positive delta, dims for a negative one; a magnitude above
// 255 is clamped to 255. Delta 0 gives the colour itself, unconverted.
TColor ShiftColorLuminance(TColor color, int delta);
// Hues less than 20 and luminances less than 60 apart; saturation is ignored.
bool ColorsNearlyEqual(TColor a, TColor b);

// "ColorName" of "ThemeManager" under HKEY_CURRENT_USER
// "\Software\Microsoft\Windows\CurrentVersion": "HOMESTEAD" 1, "METALLIC" 2,
// anything else (also nothing) 0. Never raises.
Byte ReadXPColorScheme();

// The gradient pair and frame colour of a style: the scheme's own with
// gcsMSOffice while themes are on, the classic ones otherwise.
void SchemeGradientColors(TMxGradientColorStyle style, TColor& start, TColor& stop);
TColor SchemeFrameColor(TMxGradientColorStyle style);

struct TXPSchemeColors {
  TColor GradientStart;
  TColor GradientStop;
  TColor Frame;
};
// The row of the scheme table; nullptr for a scheme outside 0..2.
const TXPSchemeColors* XPSchemeColors(int scheme);

// Module start-up: reads the desktop's colour scheme once.
void InitializeMxCommon();
