// The blend-mode keys of PSD layer records and the render operations whose formulas are theirs:
// a layer is written with its operation's key and read back to that operation.
#pragma once

#include "engine/bitmap/RenderTypes.h"

// The four-character key of Operation's blend mode; "norm" for normal and for an operation
// whose formula is no PSD mode's.
const char* PsdBlendKey(TMXORVRenderOperation Operation);

// The operation of a layer record's four-character key; 0 (normal) for a key without one.
TMXORVRenderOperation PsdBlendOperation(const char* Key);
