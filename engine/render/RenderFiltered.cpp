// The renderer's filtered path: the part of the source in view resampled to the size it is
// drawn at, which is then drawn 1:1. The resamplers read the source rectangle in place.
#include <cstring>
#include <memory>
#include <vector>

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

// The source rectangle of r as the resamplers read it: in place, or from an edge-extended copy
// (kept in Holder) when it reaches past the bitmap.
TResampleSource PartOf(TMXORVBitmap& Bitmap, const TRenderRects& r, std::unique_ptr<TMXORVBitmap>& Holder) {
  if (r.sx + r.sw <= Bitmap.Width() && r.sy + r.sh <= Bitmap.Height()) return {&Bitmap, r.sx, r.sy, r.sw, r.sh};
  Holder = EdgeExtended(Bitmap, r.sx, r.sy, r.sw, r.sh);
  return TResampleSource::Whole(*Holder);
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
  const TResampleSource part = PartOf(Source, r, extended);
  TResampleSource alphaPart{alpha, r.sx, r.sy, r.sw, r.sh};
  if (alpha) {
    alphaPart = PartOf(*alpha, r, extendedAlpha);
    if (extendedAlpha) extendedAlpha->SetAlphaFull(alpha->AlphaFull());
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

bool ResamplesIntoDest(TMXORVBitmap& Source, const TRenderRects& r, bool UseAlpha, Integer Transparency,
                       TResampleFilter Filter, TMXORVRenderOperation Operation, const TRect* ClipRect) {
  TMXORVBitmap* alpha = UseAlpha ? ReadableAlpha(Source) : nullptr;
  const bool covered = !ClipRect || (ClipRect->Left <= r.dx && ClipRect->Top <= r.dy &&
                                     ClipRect->Right >= r.dx + r.dw - 1 && ClipRect->Bottom >= r.dy + r.dh - 1);
  return Filter == rfFastLinear && Source.PixelFormat() == ie24RGB && (!alpha || alpha->AlphaFull()) &&
         Transparency >= 255 && Operation == 0 && !Source.ChannelOffsetsActive() && Source.Contrast() == 0 && covered;
}

void ResampleIntoDest(TMXORVBitmap& Source, const TRenderRects& r, Byte* const* DestRows) {
  std::unique_ptr<TMXORVBitmap> extended;
  const TResampleSource part = PartOf(Source, r, extended);
  std::vector<Byte*> rows(static_cast<std::size_t>(r.dh));
  for (Integer y = 0; y < r.dh; ++y) rows[std::size_t(y)] = DestRows[r.dy + y] + std::size_t(r.dx) * 3;
  ResampleFastLinearIntoRows(part, rows.data(), r.dw, r.dh);
}
