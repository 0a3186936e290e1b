// The renderer's internals: the rectangles after clipping, the filtered path's resampling, and
// the kernels (for each source format one that writes the source colour and one that blends it
// through the alpha channel and the transparency, each drawing a clipped range of destination
// rows and columns through the coordinate tables).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/bitmap/Bitmap.h"

struct TRenderRects {
  Integer dx, dy, dw, dh;  // destination
  Integer sx, sy, sw, sh;  // source
};

// The rectangles of a call (destination Dst*, source Src*) clipped to a Dest of DW x DH and a
// source of SW x SH as ClipRenderRects does, with the ratios of the rectangles as given (source
// pixels per destination pixel); false when nothing is drawn.
bool PlaceRender(Integer DW, Integer DH, Integer SW, Integer SH, Integer DstX, Integer DstY, Integer DstWidth,
                 Integer DstHeight, Integer SrcX, Integer SrcY, Integer SrcWidth, Integer SrcHeight, TRenderRects& r,
                 double& RatioX, double& RatioY);

// Source position of each destination position Origin..Last: Trunc((p - Origin) x Ratio + Start),
// kept inside a source of Size pixels.
std::vector<Integer> BuildRenderMap(Integer Origin, Integer Last, double Ratio, Integer Start, Integer Size);

// Clips the destination rectangle to a Dest of DW x DH, moving the source rectangle with it by
// the ratio of the rectangles as given, then clamps both (the source to SW x SH); false when
// an empty rectangle is left.
bool ClipRenderRects(TRenderRects& r, Integer DW, Integer DH, Integer SW, Integer SH);

// The alpha channel a bitmap is blended through: ie8g of the bitmap's own size, else none.
TMXORVBitmap* ReadableAlpha(TMXORVBitmap& Bitmap);

// Whether the filtered path draws the clipped rectangles: a filter, sizes that differ, an ie1g
// or ie24RGB source, and more than one source pixel for the kernel filters.
bool RendersFiltered(TMXORVBitmap& Source, const TRenderRects& r, TResampleFilter Filter);
// The source rectangle resampled to the destination's size, with the alpha channel when
// UseAlpha, and the source's channel offsets and contrast.
std::unique_ptr<TMXORVBitmap> ResampleForRender(TMXORVBitmap& Source, const TRenderRects& r, bool UseAlpha,
                                                TResampleFilter Filter);
// Whether the filtered rectangle would then be drawn 1:1 as it is (rfFastLinear of an ie24RGB
// source without alpha, transparency, operation or adjustments, inside ClipRect), so that it
// may be resampled straight into the destination's rows instead.
bool ResamplesIntoDest(TMXORVBitmap& Source, const TRenderRects& r, bool UseAlpha, Integer Transparency,
                       TResampleFilter Filter, TMXORVRenderOperation Operation, const TRect* ClipRect);
void ResampleIntoDest(TMXORVBitmap& Source, const TRenderRects& r, Byte* const* DestRows);

struct TRenderJob {
  Byte* const* DestRows;  // Dest's row addresses, row y at DestRows[y]
  Integer X1, X2, Y1, Y2;  // the destination range, inclusive, inside Dest
  const Integer* XMap;     // source column of destination column X1 + i, inside the source
  const Integer* YMap;     // source row of destination row Y1 + i, inside the source
  TMXORVBitmap* Source;
  TMXORVBitmap* Alpha;     // the source's alpha channel when it is blended through, else null
  Integer Transparency;    // 1..255
  bool RepeatRows;
  TMXORVRenderOperation Operation;
};

using TRenderKernel = void (*)(const TRenderJob& Job);

// The kernel of a source format (null for none); Blended when Transparency is below 255 or
// the alpha channel is used.
TRenderKernel RenderKernelFor(TMXORVPixelFormat Format, bool Blended);

// The colours the opaque kernel of Job.Source's format would write into destination row Y of
// Y1..Y2 (after the channel adjustment; Job.Operation must be 0), put into Colours (X2 - X1 + 1
// of them, with room for one more) instead of being written; DestRows and Alpha are not used.
// Made once for the job, whose tables and source must outlive it, and then asked row by row in
// any order. Null when the source shows nothing (ie8p without a palette, a format without a
// kernel).
using TColourRowReader = std::function<void(Integer Y, TRGB* Colours)>;
TColourRowReader ColourRowReader(const TRenderJob& Job);

// 1:1 copy of an opaque ie24RGB source without adjustment: destination row y gets the pixels
// from (X1 + Dx, y + Dy) of the source, which must hold them.
void RenderRowsDirect(const TRenderJob& Job, Integer Dx, Integer Dy);
