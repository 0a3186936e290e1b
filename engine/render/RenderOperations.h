// The renderer's per-pixel operations: how a source colour combines with the destination.
#pragma once

#include "engine/base/NumericHelpers.h"
#include "engine/bitmap/RenderTypes.h"

// Dest becomes Operation applied to Source and Dest (codes above 37 leave it unchanged).
void ApplyRenderOperation(TRGB Source, TRGB& Dest, TMXORVRenderOperation Operation);
// Out[i] = Operation (Source[i], Dest[i]) for Count pixels; Out may be Source or Dest.
void ApplyRenderOperationRow(TMXORVRenderOperation Operation, const TRGB* Source, const TRGB* Dest, TRGB* Out,
                             Integer Count);
