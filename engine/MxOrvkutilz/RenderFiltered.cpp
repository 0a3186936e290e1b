// The renderer's filtered path: the part of the source in view resampled to the size it is
// drawn at, which is then drawn 1:1. The resamplers read the source rectangle in place.
#include <memory>

#include "engine/MxOrvkCoreprosedur/ResampleSource.h"
#include "engine/MxOrvkutilz/RenderKernels.h"

bool RendersFiltered(TMXORVBitmap& Source, const TRenderRects& r, TResampleFilter Filter) {
  const TMXORVPixelFormat f = Source.PixelFormat();
  if (Filter == rfNone || (r.sw == r.dw && r.sh == r.dh) || (f != ie1g && f != ie24RGB)) return false;
  // The kernels need two source pixels along one axis; one pixel is drawn as it is.
  return !(IsKernelFilter(Filter) && r.sw < 2 && r.sh < 2);
}

std::unique_ptr<TMXORVBitmap> ResampleForRender(TMXORVBitmap& Source, const TRenderRects& r, bool UseAlpha,
                                                TResampleFilter Filter) {
  auto result = std::make_unique<TMXORVBitmap>(r.dw, r.dh, ie24RGB);
  TMXORVBitmap* alpha = UseAlpha ? ReadableAlpha(Source) : nullptr;
  const TResampleSource part{&Source, r.sx, r.sy, r.sw, r.sh};
  if (Source.PixelFormat() == ie1g && r.sw >= r.dw && !alpha && !IsProjectionFilter(Filter)) {
    // 1-bit line art reduced in width: the box average shows every pixel's share.
    Resample1BitToGray(Source, r.sx, r.sy, r.sx + r.sw - 1, r.sy + r.sh - 1, *result);
  } else {
    if (Source.PixelFormat() == ie1g)
      Resample1BitRect(part, *result, Filter);
    else
      Resample24Rect(part, *result, Filter, TResampleProgress{});
    if (alpha) {
      auto a = TMXORVBitmap::CreateAlpha(r.dw, ieMemory, r.dh);
      ResampleGray8Rect(TResampleSource{alpha, r.sx, r.sy, r.sw, r.sh}, *a, Filter);
      a->SetAlphaFull(alpha->AlphaFull());
      result->ReplaceAlphaChannel(std::move(a));
    }
  }
  for (int c = 0; c < 4; ++c) result->ChannelOffsets()[c] = Source.ChannelOffsets()[c];
  result->SetChannelOffsetsActive(Source.ChannelOffsetsActive());
  result->SetContrast(Source.Contrast());
  return result;
}
