// The renderer's filtered path: the part of the source in view resampled to the size it is
// drawn at, which is then drawn 1:1. The resamplers read the source rectangle in place.
#include <cstring>
#include <memory>

#include "engine/pixels/ResampleSource.h"
#include "engine/render/RenderKernels.h"

namespace {

// The W x H rectangle at (X, Y) of an ie1g, ie8g or ie24RGB bitmap, with the pixels past its
// right and bottom edges repeating the last column and row, as the coordinate tables do.
std::unique_ptr<TMXORVBitmap> EdgeExtended(TMXORVBitmap& Bitmap, Integer X, Integer Y, Integer W, Integer H) {
  auto part = std::make_unique<TMXORVBitmap>(W, H, Bitmap.PixelFormat());
  TAccessModeScope reading(Bitmap, AccessRead);
  const Integer bytes = PixelFormatBytes(Bitmap.PixelFormat()), inside = IMin(W, Bitmap.Width() - X);
  for (Integer y = 0; y < H; ++y) {
    const Byte* s = Bitmap.Scanline(IMin(Y + y, Bitmap.Height() - 1));
    Byte* d = part->Scanline(y);
    for (Integer x = 0; x < W; ++x) {
      const Integer from = X + IMin(x, inside - 1);
      if (bytes == 0)
        SetBit(d, Cardinal(x), GetBit(s, Cardinal(from)));
      else
        std::memcpy(d + std::size_t(x) * bytes, s + std::size_t(from) * bytes, std::size_t(bytes));
    }
  }
  return part;
}

}  // namespace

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
  // A source rectangle past the bitmap's edges reads the edges again, from a copy.
  std::unique_ptr<TMXORVBitmap> extended, extendedAlpha;
  TResampleSource part{&Source, r.sx, r.sy, r.sw, r.sh}, alphaPart{alpha, r.sx, r.sy, r.sw, r.sh};
  if (r.sx + r.sw > Source.Width() || r.sy + r.sh > Source.Height()) {
    extended = EdgeExtended(Source, r.sx, r.sy, r.sw, r.sh);
    part = TResampleSource::Whole(*extended);
    if (alpha) {
      extendedAlpha = EdgeExtended(*alpha, r.sx, r.sy, r.sw, r.sh);
      extendedAlpha->SetAlphaFull(alpha->AlphaFull());
      alphaPart = TResampleSource::Whole(*extendedAlpha);
    }
  }
  if (Source.PixelFormat() == ie1g && r.sw >= r.dw && !alpha && !IsProjectionFilter(Filter)) {
    // 1-bit line art reduced in width: the box average shows every pixel's share.
    Resample1BitToGray(*part.Bitmap, part.X, part.Y, part.X + r.sw - 1, part.Y + r.sh - 1, *result);
  } else {
    if (Source.PixelFormat() == ie1g)
      Resample1BitRect(part, *result, Filter);
    else
      Resample24Rect(part, *result, Filter, TResampleProgress{});
    if (alpha) {
      auto a = TMXORVBitmap::CreateAlpha(r.dw, ieMemory, r.dh);
      ResampleGray8Rect(alphaPart, *a, Filter);
      a->SetAlphaFull(alpha->AlphaFull());
      result->ReplaceAlphaChannel(std::move(a));
    }
  }
  for (int c = 0; c < 4; ++c) result->ChannelOffsets()[c] = Source.ChannelOffsets()[c];
  result->SetChannelOffsetsActive(Source.ChannelOffsetsActive());
  result->SetContrast(Source.Contrast());
  return result;
}
