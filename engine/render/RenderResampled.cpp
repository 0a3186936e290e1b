// Copying a scaled rectangle of an ie1g or ie24RGB bitmap into an ie24RGB one together with an
// alpha value, without blending.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/render/RenderKernels.h"
#include "platform/rtl/Arith.h"

namespace {

// Start + ((p - Origin) x Scale) shr 14 for p = First..Last (First >= Origin), kept inside a
// source of Size pixels; a product too large for 64 bits lies past the source anyway.
std::vector<Integer> ScaledMap(Integer Origin, Integer First, Integer Last, Int64 Scale, Integer Start, Integer Size) {
  std::vector<Integer> map(std::size_t(Last - First + 1));
  for (std::size_t i = 0; i < map.size(); ++i) {
    const Int64 d = Int64(First) + Int64(i) - Origin;
    const Int64 v = Scale > 0 && d > (Int64(1) << 62) / Scale ? Int64(Size) : Start + ((d * Scale) >> 14);
    map[i] = Integer(std::clamp<Int64>(v, 0, Size - 1));
  }
  return map;
}

}  // namespace

void TMXORVBitmap::RenderResampled(TMXORVBitmap& Dest, Integer DstX, Integer DstY, Integer DstWidth,
                                   Integer DstHeight, Integer SrcX, Integer SrcY, Integer SrcWidth, Integer SrcHeight,
                                   Byte Alpha, TResampleFilter Filter) {
  TAccessModeScope reading(*this, AccessRead);
  const Integer DW = Dest.GetWidth(), DH = Dest.GetHeight();
  if (DstWidth <= 0 || DstHeight <= 0 || SrcWidth <= 0 || SrcHeight <= 0 || IsEmpty() || &Dest == this) return;
  if (Dest.GetPixelFormat() != ie24RGB || DW <= 0 || DH <= 0) return;

  // Filtered: only the part inside Dest is resampled, so that no rectangle of the caller's makes
  // the intermediate picture larger than Dest.
  TRenderRects r{DstX, DstY, DstWidth, DstHeight, SrcX, SrcY, SrcWidth, SrcHeight};
  if (DstX <= DW - 1 && DstY <= DH - 1 && ClipRenderRects(r, DW, DH, width_, height_) &&
      RendersFiltered(*this, r, Filter)) {
    std::unique_ptr<TMXORVBitmap> resampled = ResampleForRender(*this, r, true, Filter);
    resampled->RenderResampled(Dest, r.dx, r.dy, r.dw, r.dh, 0, 0, r.dw, r.dh, Alpha, rfNone);
    return;
  }

  const Integer x1 = IMax(DstX, 0), x2 = Integer(std::min<Int64>(Int64(DstX) + DstWidth - 1, DW - 1));
  const Integer y1 = IMax(DstY, 0), y2 = Integer(std::min<Int64>(Int64(DstY) + DstHeight - 1, DH - 1));
  if (x1 > x2 || y1 > y2) return;
  const Int64 xScale = Trunc(double(SrcWidth) / DstWidth * 16384), yScale = Trunc(double(SrcHeight) / DstHeight * 16384);
  TMXORVBitmap* alpha = ReadableAlpha(*this);
  if (alpha && alpha->AlphaFull()) alpha = nullptr;
  // The row copies of 1:1 need the whole rectangle inside the source; tables serve otherwise.
  const bool copies = xScale == 16384 && yScale == 16384 && pixelFormat_ == ie24RGB && !alpha && SrcX >= 0 &&
                      SrcY >= 0 && Int64(SrcX) + x2 - DstX < width_ && Int64(SrcY) + y2 - DstY < height_;
  std::vector<Integer> columns, rows;
  if (!copies) {
    columns = ScaledMap(DstX, x1, x2, xScale, SrcX, width_);
    rows = ScaledMap(DstY, y1, y2, yScale, SrcY, height_);
  }
  const Integer n = x2 - x1 + 1;

  TMXORVBitmap* destAlpha = Dest.GetAlphaChannel();
  if (destAlpha && destAlpha->Width() >= x2 + 1 && destAlpha->Height() >= y2 + 1) {
    std::unique_ptr<TAccessModeScope> alphaReading;
    if (alpha) alphaReading = std::make_unique<TAccessModeScope>(*alpha, AccessRead);
    for (Integer y = y1; y <= y2; ++y) {
      Byte* d = destAlpha->Scanline(y) + x1;
      if (!alpha) {
        std::memset(d, Alpha, std::size_t(n));
        continue;
      }
      const Byte* a = alpha->Scanline(rows[std::size_t(y - y1)]);
      for (Integer i = 0; i < n; ++i) d[i] = std::min(a[columns[std::size_t(i)]], Alpha);
    }
  }

  if (pixelFormat_ != ie1g && pixelFormat_ != ie24RGB) return;
  for (Integer y = y1; y <= y2; ++y) {
    Byte* d = Dest.GetScanline(y) + std::size_t(x1) * 3;
    if (copies) {
      std::memcpy(d, Scanline(SrcY + y - DstY) + std::size_t(SrcX + x1 - DstX) * 3, std::size_t(n) * 3);
      continue;
    }
    const Byte* s = Scanline(rows[std::size_t(y - y1)]);
    for (Integer i = 0; i < n; ++i, d += 3) {
      const Integer c = columns[std::size_t(i)];
      if (pixelFormat_ == ie1g)
        d[0] = d[1] = d[2] = GetBit(s, Cardinal(c)) ? 255 : 0;
      else
        std::memcpy(d, s + std::size_t(c) * 3, 3);
    }
  }
}
