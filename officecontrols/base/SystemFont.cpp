/*
 * Picks a UI font face; the check always yields Segoe UI.
 */
#include "officecontrols/base/SystemFont.h"

bool HasGetLocaleInfoEx() { return true; }

const char* SystemFontFace() { return HasGetLocaleInfoEx() ? "Segoe UI" : "Tahoma"; }
