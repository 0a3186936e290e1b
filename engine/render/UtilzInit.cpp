/*
 * Fills CosineRamp on each InitializeUtilities call, right after the memory settings are
 * initialised.
 */
#include "engine/render/UtilzInit.h"

#include <cmath>
#include <numbers>

#include "engine/base/Memory.h"
#include "platform/rtl/Arith.h"

Integer CosineRamp[256];

void BuildCosineRamp() {
  for (int i = 0; i < 256; ++i) CosineRamp[i] = Integer(Round(64 - 64 * std::cos(i * std::numbers::pi / 255)));
}

void InitializeUtilities() {
  InitializeMemorySettings();
  BuildCosineRamp();
}
