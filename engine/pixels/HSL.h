// Hue, saturation and lightness, each 0 to 1.
#pragma once

#include "engine/base/NumericHelpers.h"

void RGBToHSL(TRGB Color, double& Hue, double& Saturation, double& Lightness);
TRGB HSLToRGB(double Hue, double Saturation, double Lightness);
double HueToRGB(double T, double Q, double P);
