// The one layer of a document read without its layers, whose transparency becomes the
// picture's alpha channel (the IO component's single-layer rule): its opacities applied, and
// the rows it does not hold whole left to the merged image.
#pragma once

#include "platform/rtl/Types.h"

class TMXORVBitmap;
class TMXORVLayer;

// Shape (ie8g, a layer's transparency) scaled as other programs compose the layer: each value
// times Opacity times FillOpacity, over 255 each, rounded. Nothing for an empty Shape or both 255.
void PsdScaleTransparency(TMXORVBitmap& Shape, Byte Opacity, Byte FillOpacity);

// Layer's bitmap is its transparency at its place, of which the first LayerRows rows are whole;
// Image is the merged image, of which the first ImageRows rows were decoded, with its own alpha
// channel or none. When either holds fewer rows than its height, the layer's bitmap becomes the
// alpha channel of the whole canvas, at the origin: rows the merged image did not decode 0; the
// layer's whole rows its transparency, 0 beside the layer; the layer's other rows the merged
// image's alpha as it stands (255 without one); rows the layer does not reach 0. Otherwise the
// layer stays as it is, for the caller to place.
void PsdPlaceSingleLayer(TMXORVLayer& Layer, Integer LayerRows, TMXORVBitmap& Image, Integer ImageRows);
