// The resampling dispatcher, the routine of each kind of source, and nearest neighbour.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/pixels/ResampleSource.h"
#include "platform/rtl/Arith.h"

namespace {

// Copies, for each target column, the Bytes-byte pixel at source column c into the next place of
// d; it only copies whole pixels, so it serves every byte-aligned format.
template <int Bytes>
void GatherRow(const Byte* s, Byte* d, const std::vector<Integer>& col) {
  for (Integer c : col) {
    std::memcpy(d, s + std::size_t(c) * Bytes, Bytes);
    d += Bytes;
  }
}

}  // namespace

// A -1 side follows the other side's ratio. For example, W 300, H 200, NewWidth -150, NewHeight -1
// gives Width 150 and Height 150 x 200 div 300 = 100. Height is worked out from the Width already
// computed, not from NewWidth.
bool ResampleSize(Integer W, Integer H, Integer NewWidth, Integer NewHeight, Integer& Width, Integer& Height) {
  if (W <= 0 || H <= 0 || (NewWidth < 0 && NewHeight < 0)) return false;
  // In 64 bits, as a side times a side need not fit 32; sides past 32 bits are kept at 2^31 - 1.
  auto side = [](Int64 v) { return Integer(std::clamp<Int64>(v, 1, MaxInt)); };
  Width = side(NewWidth == -1 ? Int64(NewHeight) * W / H : NewWidth != 0 ? std::abs(Int64(NewWidth)) : W);
  Height = side(NewHeight == -1 ? Int64(Width) * H / W : NewHeight != 0 ? std::abs(Int64(NewHeight)) : H);
  return true;
}

// Reallocates at the target's current size only when the format differs; a target with no width or
// height is left in its old format.
void EnsureFormat(TMXORVBitmap& Target, TMXORVPixelFormat Format) {
  if (Target.PixelFormat() != Format && Target.Width() > 0 && Target.Height() > 0)
    Target.Allocate(Target.Width(), Target.Height(), Format);
}

// Both bitmaps must already share one format with a known bit count; otherwise it returns without
// writing anything.
void ResampleNearestRect(const TResampleSource& Source, TMXORVBitmap& Target, const TResampleProgress& Progress) {
  const Integer W = Source.Width, H = Source.Height, w = Target.Width(), h = Target.Height();
  const TMXORVPixelFormat f = Source.Format();
  if (Source.Empty() || w <= 0 || h <= 0 || Target.PixelFormat() != f || PixelFormatBitCount(f) == 0) return;
  TAccessModeScope reading(*Source.Bitmap, AccessRead), writing(Target, AccessWrite);
  // For ie8p only the shorter of the two palettes is copied, so any extra target entries keep
  // their old colours.
  if (f == ie8p && Target.Palette() && Source.Bitmap->Palette()) {
    // The indices mean nothing without their colours.
    const Integer n = IMin(Target.PaletteLength(), Source.Bitmap->PaletteLength());
    std::memcpy(Target.Palette(), Source.Bitmap->Palette(), std::size_t(n) * sizeof(TRGB));
    Target.UpdateTBitmapPalette();
  }
  // The column map is built once and serves every row. For example, W 10 and w 4 give 10/4 x i =
  // 0, 2.5, 5, 7.5, truncated to columns 0, 2, 5, 7.
  std::vector<Integer> col(static_cast<std::size_t>(w));
  for (Integer i = 0; i < w; ++i) col[std::size_t(i)] = ClampInt(Integer(Trunc(double(W) / w * i)), 0, W - 1);
  for (Integer l = 0; l < h; ++l) {
    const Byte* s = Source.Row(ClampInt(Integer(Trunc(double(H) / h * l)), 0, H - 1));
    Byte* d = Target.Scanline(l);
    switch (PixelFormatBitCount(f)) {
      // Bits are ORed into the row, so it is zeroed first. Source bits are addressed from Source.X
      // because a 1-bit rectangle can start in the middle of a byte; target bits start at 0.
      case 1:
        std::memset(d, 0, std::size_t(Target.RowLen()));
        for (Integer i = 0; i < w; ++i)
          if (GetBit(s, Cardinal(Source.X + col[std::size_t(i)]))) d[i >> 3] |= BitMask[i & 7];
        break;
      case 8: GatherRow<1>(s, d, col); break;
      case 16: GatherRow<2>(s, d, col); break;
      case 24: GatherRow<3>(s, d, col); break;
      case 32: GatherRow<4>(s, d, col); break;
      case 48: GatherRow<6>(s, d, col); break;
      default: break;
    }
    // Progress stays below 100. For example, with h 4 the last row reports Trunc(100 / 4.5 x 3) =
    // 66.
    Progress(Integer(Trunc(100 / (h + 0.5) * l)));
  }
}

void Resample24Rect(const TResampleSource& Source, TMXORVBitmap& Target, TResampleFilter Filter,
                    const TResampleProgress& Progress) {
  if (Source.Format() != ie24RGB) return;
  // Projection filters return before EnsureFormat, so ProjectRect chooses the target format
  // itself. Every other filter forces an ie24RGB target.
  if (IsProjectionFilter(Filter)) return ProjectRect(Source, Target, Filter == rfProjectWB, Progress);
  EnsureFormat(Target, ie24RGB);
  if (Filter == rfFastLinear)
    ResampleFastLinearRect(Source, Target, Progress);
  else if (Filter == rfBilinear || Filter == rfBicubic)
    ResampleAreaInterpolateRect(Source, Target, Filter == rfBicubic, Progress);
  else if (IsKernelFilter(Filter))
    ResampleKernelRect(Source, Target, Filter, Progress);
  else
    ResampleNearestRect(Source, Target, Progress);
}

// Reports no progress. rfFastLinear, rfBilinear and rfBicubic all take the 1-bit fast-linear path,
// which turns the target into ie24RGB grey. The kernels also write ie24RGB, and only the remaining
// filters keep ie1g.
void Resample1BitRect(const TResampleSource& Source, TMXORVBitmap& Target, TResampleFilter Filter) {
  if (Source.Format() != ie1g) return;
  const TResampleProgress none;
  if (IsProjectionFilter(Filter)) return ProjectRect(Source, Target, Filter == rfProjectWB, none);
  if (Filter == rfFastLinear || Filter == rfBilinear || Filter == rfBicubic)
    return ResampleFastLinear1BitRect(Source, Target, none);
  EnsureFormat(Target, IsKernelFilter(Filter) ? ie24RGB : ie1g);
  if (IsKernelFilter(Filter))
    ResampleKernelRect(Source, Target, Filter, none);
  else
    ResampleNearestRect(Source, Target, none);
}

// Converts neither bitmap. The projection filters and rfBilinear/rfBicubic fall through to fast
// linear here.
void ResampleGray8Rect(const TResampleSource& Source, TMXORVBitmap& Target, TResampleFilter Filter) {
  if (Source.Format() != ie8g || Target.PixelFormat() != ie8g) return;
  const TResampleProgress none;
  if (IsKernelFilter(Filter))
    ResampleKernelRect(Source, Target, Filter, none);
  else if (Filter == rfNone)
    ResampleNearestRect(Source, Target, none);
  else
    ResampleFastLinearRect(Source, Target, none);
}

void ResampleNearest(TMXORVBitmap& Source, TMXORVBitmap& Target, TObject* Sender,
                     const TMXORVProgressEvent& Progress) {
  ResampleNearestRect(TResampleSource::Whole(Source), Target, TResampleProgress{Sender, &Progress});
}

void Resample24(TMXORVBitmap& Source, TMXORVBitmap& Target, TResampleFilter Filter, TObject* Sender,
                const TMXORVProgressEvent& Progress) {
  Resample24Rect(TResampleSource::Whole(Source), Target, Filter, TResampleProgress{Sender, &Progress});
}

void Resample1Bit(TMXORVBitmap& Source, TMXORVBitmap& Target, TResampleFilter Filter) {
  Resample1BitRect(TResampleSource::Whole(Source), Target, Filter);
}

void ResampleGray8(TMXORVBitmap& Source, TMXORVBitmap& Target, TResampleFilter Filter) {
  ResampleGray8Rect(TResampleSource::Whole(Source), Target, Filter);
}

// Only the overlap of the bitmap's and the alpha channel's sizes is visited. Rows whose alpha has
// no zero byte are skipped without touching their pixels.
void FillTransparentPixels(TMXORVBitmap& Bitmap, TRGB Colour) {
  TMXORVBitmap* alpha = Bitmap.AlphaChannel();
  if (!alpha || Bitmap.PixelFormat() != ie24RGB) return;
  TAccessModeScope reading(*alpha, AccessRead);
  const Integer rows = IMin(Bitmap.Height(), alpha->Height()), columns = IMin(Bitmap.Width(), alpha->Width());
  for (Integer y = 0; y < rows; ++y) {
    const Byte* a = alpha->Scanline(y);
    if (std::memchr(a, 0, std::size_t(columns)) == nullptr) continue;
    TRGB* p = reinterpret_cast<TRGB*>(Bitmap.Scanline(y));
    for (Integer x = 0; x < columns; ++x)
      if (a[x] == 0) p[x] = Colour;
  }
}

void ResampleBitmap(TMXORVBitmap& Source, TMXORVBitmap& Target, TResampleFilter Filter, TObject* Sender,
                    const TMXORVProgressEvent& Progress) {
  if (Source.IsEmpty() || Target.Width() <= 0 || Target.Height() <= 0) return;
  TMXORVBitmap* alpha = Source.AlphaChannel();
  // Source itself is changed before any filter reads it, so hidden colours of transparent pixels
  // are lost to the caller as well.
  if (alpha) FillTransparentPixels(Source, MakeRGB(128, 128, 128));
  // The kernels need two pixels along one axis at least; a single pixel is simply repeated
  // rather than leaving the target unwritten.
  if (IsKernelFilter(Filter) && Source.Width() < 2 && Source.Height() < 2) Filter = rfNone;
  // The format is read after the kernel fallback. A single-pixel source therefore goes through
  // nearest neighbour in its own format.
  const TMXORVPixelFormat format = Source.PixelFormat();
  if (Filter == rfNone) {
    EnsureFormat(Target, format);
    ResampleNearest(Source, Target, Sender, Progress);
  } else if (format == ie1g) {
    // Decides the target format before Resample1Bit, which applies the same choice again for the
    // filters it handles.
    EnsureFormat(Target, IsProjectionFilter(Filter) ? ie1g : ie24RGB);
    Resample1Bit(Source, Target, Filter);
  } else if (format == ie24RGB) {
    Resample24(Source, Target, Filter, Sender, Progress);
  } else if (format == ie8g) {
    EnsureFormat(Target, ie8g);
    ResampleGray8(Source, Target, Filter);
  } else {
    // The filters serve colour and grey bytes only; the other formats keep their own pixels.
    EnsureFormat(Target, format);
    ResampleNearest(Source, Target, Sender, Progress);
  }
  // Alpha is resized only when the source has one. With rfNone it follows nearest neighbour;
  // otherwise it goes through ResampleGray8, which writes nothing unless both channels are ie8g.
  TMXORVBitmap* targetAlpha = alpha ? Target.GetAlphaChannel() : nullptr;
  if (!targetAlpha) return;
  if (Filter == rfNone)
    ResampleNearest(*alpha, *targetAlpha, nullptr, TMXORVProgressEvent());
  else
    ResampleGray8(*alpha, *targetAlpha, Filter);
  // Carries over the source channel's full-alpha flag, because resampling does not change whether
  // every pixel is opaque.
  targetAlpha->SetAlphaFull(alpha->AlphaFull());
}
