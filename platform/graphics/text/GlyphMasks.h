// Coverage masks of one laid-out line, straight or turned by the escapement,
// for any part of the line: cairo makes no image surface with a side above
// 32767 pixels, and a line of text may run far longer than that. A part holds
// the pixels the whole line has there.
#pragma once

#include <pango/pango.h>

#include <vector>

#include "platform/graphics/text/FontEngine.h"
#include "platform/rtl/Types.h"

namespace text_detail {

// A line as it is drawn, from its reference point (the top-left of its cell):
// the layout, whose start lies X along the line and Top below the reference
// point, and the bars of underline and strike-out across its advance.
struct TLineDrawing {
  struct TBar {
    int Top, Height;
  };
  PangoLayout* Layout = nullptr;
  int X = 0;
  double Top = 0;
  int Advance = 0;
  std::vector<TBar> Bars;
};

// The line's coverage inside part (not empty), drawn in pieces that each fit a surface.
TGlyphMask RasterizeLine(const TLineDrawing& line, const TRect& part);

// A turn by an escapement (tenths of a degree), counter-clockwise on a screen
// whose y axis points down, about the reference point.
class TTurn {
 public:
  explicit TTurn(int escapement);
  // The box the turned rectangle covers.
  TRect Bounds(const TRect& r) const;
  // The unturned pixels the turned pixels of r are sampled from.
  TRect Source(const TRect& r) const;
  // The turned mask inside out, sampled from src, which holds the unturned
  // coverage wherever Source(out) meets the line's mask.
  TGlyphMask Apply(const TGlyphMask& src, const TRect& out) const;

 private:
  double c_, s_;
};

}  // namespace text_detail
