// The engine's own CMYK and CIELab pixel encodings and their conversions from and to TRGB.
#pragma once

#include "engine/base/NumericHelpers.h"

// One ieCMYK pixel: the three colour components and the key, each stored inverted (255 - value).
struct TCMYK {
  Byte C = 0;
  Byte M = 0;
  Byte Y = 0;
  Byte K = 0;
  constexpr bool operator==(const TCMYK&) const = default;
};
static_assert(sizeof(TCMYK) == 4);

// One ieCIELab pixel: L* x 2.5 unsigned, a* and b* as signed bytes.
struct TCIELab {
  Byte L = 0;
  ShortInt a = 0;
  ShortInt b = 0;
  constexpr bool operator==(const TCIELab&) const = default;
};
static_assert(sizeof(TCIELab) == 3);

// One ieRGB48 pixel: red first, unlike TRGB.
struct TRGB48 {
  Word r = 0;
  Word g = 0;
  Word b = 0;
  constexpr bool operator==(const TRGB48&) const = default;
};
static_assert(sizeof(TRGB48) == 6);

TRGB CMYKToRGB(TCMYK c);
TCMYK RGBToCMYK(TRGB c);
TCIELab RGBToCIELab(TRGB c);
TRGB CIELabToRGB(TCIELab lab);
