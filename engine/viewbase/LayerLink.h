// What a component needs of a view that keeps layers and a selection: the IO component copies
// a document's layers into it and saves them with their flattened picture, the processing
// component remembers which layer an undo entry belongs to and works inside the selection. The
// view control implements it; a component finds it on its attached view with dynamic_cast, and
// a view without layers simply lacks it.
#pragma once

#include "platform/rtl/Types.h"

class TMXORVLayer;
class TMXORVMask;

class IMxOrvkLayerLink {
 public:
  virtual ~IMxOrvkLayerLink() = default;

  virtual Integer LayerCount() const = 0;
  // Raises EListError for an index out of range.
  virtual TMXORVLayer* GetLayer(Integer Index) const = 0;
  virtual TMXORVLayer* CurrentLayer() const = 0;
  virtual Integer CurrentLayerIndex() const = 0;
  // Adds a layer of the image's size and format, selects it and answers its index.
  virtual Integer AddLayer() = 0;
  // Keeps layer 0 only, with a new layer's settings, filled with the background.
  virtual void ClearLayers() = 0;
  virtual TMXORVMask& SelectionMask() = 0;
  virtual bool SelectionExists() const = 0;
};
