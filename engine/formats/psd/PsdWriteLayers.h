// The layer and mask section of a PSD document being written.
#pragma once

#include <vector>

#include "engine/formats/psd/PsdWriteChannels.h"
#include "engine/formats/psd/PsdWriter.h"

// A layer to write and its mask layer (null without).
struct TPsdLayerEntry {
  TMXORVLayer* Layer = nullptr;
  TMXORVLayer* Mask = nullptr;
};

// The layers of List, each with the mask behind it. False when the document cannot hold them:
// more than 32767 layers, a side above 30000 pixels, or a rectangle past 32-bit coordinates.
bool PsdPlanLayers(const TPsdWriteLayers& List, std::vector<TPsdLayerEntry>& Entries);

// The section: its length, the layer info (count, records, every layer's channels, each layer
// brought to the document's format and shown size on a copy, one at a time) and an empty
// global layer mask info. Progress is reported after each layer.
void PsdWriteLayerAndMask(TPsdWriteState& State, const std::vector<TPsdLayerEntry>& Entries);
