/*
 * HasGetLocaleInfoEx always returns true, so SystemFontFace always gives "Segoe UI".
 */
#include "kits/office/base/SystemFont.h"

bool HasGetLocaleInfoEx() { return true; }

const char* SystemFontFace() { return HasGetLocaleInfoEx() ? "Segoe UI" : "Tahoma"; }
