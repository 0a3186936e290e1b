// Layers flattened at 100 % into one picture, with nothing of a view: no zoom, scroll position,
// background or display filter. Each drawable layer lands at its position and shown size,
// through its opacity, its alpha channel and the mask layer behind it, resampled with its own
// filter, where the view would draw it. The view's compositor shares the rules for which layers
// are drawn, how far the picture reaches and where a mask layer's values fall on the layer
// before it; how a mask and the layers combine is the document's, not the view's.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/Types.h"

class TMXORVBitmap;
class TMXORVLayer;

// A view's layers in their order, layer 0 first; the caller keeps them.
using TFlatLayers = std::vector<TMXORVLayer*>;

// Visible, shown at a size, and its bitmap at least 2 pixels wide or high.
bool LayerDrawable(const TMXORVLayer& Layer);

// The flattened picture's right and bottom edge: the farthest of layer 0's and of every layer
// that is neither Cropped nor a mask layer (which is never drawn). The picture starts at (0, 0);
// nothing left of or above it is kept.
TPoint FlattenedExtent(const TFlatLayers& Layers);

// The alpha Layer is drawn through when the mask layer Mask follows it: an ie8g bitmap of the
// size of Layer's bitmap holding the smaller of OwnAlpha's value (OwnAlpha has that size; null
// counts as 255) and the mask's value at the same place of the image. MaskPixels are Mask's
// pixels as ie8g; outside them, or when they are empty, the value is 0.
std::unique_ptr<TMXORVBitmap> MaskedLayerAlpha(const TMXORVLayer& Layer, TMXORVBitmap* OwnAlpha,
                                               const TMXORVLayer& Mask, TMXORVBitmap& MaskPixels);

// Target becomes the layers composed over nothing, as other programs compose a document's layers:
// ie24RGB of the flattened extent (ieRGB48 when layer 0's bitmap is ieRGB48 or ie16g) with an
// alpha channel saying how much of each pixel they cover (none when they cover every pixel
// fully). Each layer covers by its alpha times its opacity (and times the value of the mask
// layer after it), its operation blends it with what lies below it (LayerBlendFor) and it is laid
// over that, at 16 bits a channel, row by row; the colours are the picture's own, not laid over
// any background, and white where nothing covers the pixel. An empty extent leaves Target as it
// is. The layers are only read.
void FlattenLayers(const TFlatLayers& Layers, TMXORVBitmap& Target);
