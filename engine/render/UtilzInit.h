// Start-up of the utilities module and the cosine ramp it builds.
#pragma once

#include "platform/rtl/Types.h"

// Entry i = Round(64 - 64 x cos(i x pi / 255)), halves to even: 0 .. 128.
extern Integer CosineRamp[256];
void BuildCosineRamp();

// Automatic memory threshold and the cosine ramp; calling it again sets the same values.
void InitializeUtilities();
