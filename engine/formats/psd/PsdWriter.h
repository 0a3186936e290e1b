// The PSD writer: an engine bitmap, and optionally a list of view layers, as a Photoshop
// document (version 1): header, colour table, image resources (resolution, transparent index,
// IPTC, ICC profile, JPEG thumbnail, XMP), one layer record per layer (its name in Latin-1 and
// in a Unicode name block) with a user-mask channel for each mask layer, and the merged image,
// every channel PackBits-compressed.
#pragma once

#include <vector>

#include "engine/metadata/IOParams.h"
#include "platform/rtl/Streams.h"

class TMXORVBitmap;
class TMXORVLayer;

// The layers in their order, each mask layer (IsMask) right behind the layer it belongs to; a
// mask layer behind no layer is left out. The caller keeps them.
using TPsdWriteLayers = std::vector<TMXORVLayer*>;

// Writes the document at the stream's position. Its mode and depth follow Merged's pixel
// format: ie1g bitmap, ie8p indexed, ie8g and ie16g grayscale, ie24RGB and ieRGB48 RGB,
// ieCMYK, ieCIELab. Bitmap mode holds no transparency: an ie1g Merged of which a pixel, or a
// pixel of a layer, is less than opaque makes an 8-bit grayscale document, its transparency
// kept. The merged image carries no alpha channel; where Merged has one, its
// colours are stored over white, as the preview of a document with transparency is. Every
// layer is written in that format at its shown size (an indexed document maps it to Merged's
// colour table), from a copy when it has to change, so the layers stay as they are; without
// layers Merged itself is the one layer, its alpha channel the layer's transparency. Each
// layer record carries the PSD blend mode of the layer's operation (PsdBlendKey). An ie8p
// Merged gets resource 1047 when its alpha is 0 on exactly the pixels of one index and 255
// elsewhere; it is written without layers, as Photoshop writes indexed documents, when that
// loses nothing: every pixel is opaque or of that index, and no layer is given beyond one
// drawn as Merged itself. Merged without a writable format, or a side of the document or of a
// written layer above 30000 pixels, sets the aborting byte and writes nothing. Stream errors
// raise the stream's exceptions.
void SavePsd(TStream& Stream, TIOParamsVals& Params, TMXORVProgressRec& Progress, TMXORVBitmap& Merged,
             const TPsdWriteLayers& Layers);
