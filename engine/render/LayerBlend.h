// How a layer's colour combines with what lies below it in a document, the way other programs
// compose a document's layers: the separable blend functions B(Cb, Cs) of the W3C's Compositing
// and Blending Level 1 for the operations that are one of them, the renderer's own operation for
// the rest. Colours are reals from 0 to 1, three to a pixel in TRGB's order (blue, green, red).
#pragma once

#include "engine/bitmap/RenderTypes.h"

// B of Count pixels: Backdrop is Cb, Source is Cs, Blended receives B(Cb, Cs).
using TLayerBlendRow = void (*)(TMXORVRenderOperation Operation, const float* Backdrop, const float* Source,
                                float* Blended, Integer Count);

// The blend of Operation. Operations with a separable W3C blend mode: 0 normal, 2 difference,
// 4 multiply, 8 lighten, 9 darken, 11 screen, 13 exclusion, 14 overlay, 15 hard light, 16 soft
// light, 18 colour dodge, 19 colour burn. Any other code (hue, saturation and lightness mixes
// among them) applies the renderer's operation (ApplyRenderOperationRow) to the colours rounded
// to bytes.
TLayerBlendRow LayerBlendFor(TMXORVRenderOperation Operation);
