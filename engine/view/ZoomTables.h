// The view's zoom lookup tables: per axis, displayed column (row) to bitmap column (row) and
// back, built for one zoom, displayed size and image size.
#pragma once

#include <vector>

#include "platform/rtl/Types.h"

struct TZoomAxisTable {
  std::vector<Integer> Forward;  // displayed -> bitmap
  std::vector<Integer> Inverse;  // bitmap -> displayed
  Integer Length = 0;            // the displayed size the tables serve
  Integer ForwardView = 0;       // where the visible part starts in Forward
  Integer InverseView = 0;       // where it starts in Inverse

  // Builds the axis for Zoom (percent): Extent is the whole displayed image, Displayed the part
  // in view, Size the bitmap's.
  void Build(double Zoom, Integer Extent, Integer Displayed, Integer Size);
  void Clear() { *this = TZoomAxisTable(); }
  bool Exists() const { return !Forward.empty(); }
  // A displayed coordinate snapped to the start of its bitmap pixel; v itself beyond the table.
  Integer Snap(Integer V, Integer Extent) const;
};

struct TZoomTables {
  TZoomAxisTable X, Y;
  // The parameters the tables were built for.
  double ZoomX = -1, ZoomY = -1;
  Integer DisplayedWidth = -1, DisplayedHeight = -1, ImageWidth = -1, ImageHeight = -1;
  void Invalidate() { ZoomX = -1; }
};
