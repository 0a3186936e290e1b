#include "engine/render/LayerRows.h"

#include <algorithm>
#include <cstring>

#include "engine/base/ByteOrder.h"
#include "engine/bitmap/Layer.h"
#include "engine/render/LayerBlend.h"
#include "engine/render/LayerFlatten.h"
#include "platform/rtl/Arith.h"

namespace {

// The part of a layer's bitmap drawn and where it lands at 100 %. A Cropped layer is cut at
// the edges of layer 0's image (ImageWidth x ImageHeight), as the view cuts it.
void PlaceFlat(const TMXORVLayer& L, Integer ImageWidth, Integer ImageHeight, TMXORVRectXYWH& Dest,
               TMXORVRectXYWH& Source) {
  const Integer bw = L.Bitmap()->Width(), bh = L.Bitmap()->Height();
  const Integer w = L.GetWidth(), h = L.GetHeight();
  Dest = {L.PosX, L.PosY, w, h};
  Source = {0, 0, bw, bh};
  if (!L.Cropped) return;
  if (Dest.X < 0) {
    Source.X = -Integer(Trunc(double(bw) / w * L.PosX));
    Source.Width = bw - Source.X;
    Dest.X = 0;
    Dest.Width = L.PosX + w;
  }
  if (Dest.Y < 0) {
    Source.Y = -Integer(Trunc(double(bh) / h * L.PosY));
    Source.Height = bh - Source.Y;
    Dest.Y = 0;
    Dest.Height = L.PosY + h;
  }
  if (ImageWidth < Dest.X + Dest.Width) {
    Dest.Width = ImageWidth - Dest.X;
    Source.Width = Integer(Trunc(double(bw) / w * Dest.Width));
  }
  if (ImageHeight < Dest.Y + Dest.Height) {
    Dest.Height = ImageHeight - Dest.Y;
    Source.Height = Integer(Trunc(double(bh) / h * Dest.Height));
  }
}

// The alpha a layer is composed through when the mask layer Mask follows it: its own alpha
// times the mask's value (a document's mask scales the layer's transparency; the view takes the
// smaller of the two), an ie8g bitmap of the size of the layer's bitmap.
std::unique_ptr<TMXORVBitmap> DocumentMaskedAlpha(const TMXORVLayer& Layer, const TMXORVLayer& Mask) {
  TMXORVBitmap* maskPixels = Mask.Bitmap();
  TMXORVBitmap grey;
  if (maskPixels->PixelFormat() != ie8g && !maskPixels->IsEmpty()) {
    grey.Assign(maskPixels);
    grey.SetPixelFormat(ie8g);
    grey.RemoveAlphaChannel(false, 0);
    maskPixels = &grey;
  }
  std::unique_ptr<TMXORVBitmap> alpha = MaskedLayerAlpha(Layer, nullptr, Mask, *maskPixels);
  if (TMXORVBitmap* own = ReadableAlpha(*Layer.Bitmap())) {
    const TAccessModeScope reading(*own, AccessRead);
    for (Integer y = 0; y < alpha->Height(); ++y) {
      const Byte* o = own->Scanline(y);
      Byte* a = alpha->Scanline(y);
      for (Integer x = 0; x < alpha->Width(); ++x) a[x] = Byte((o[x] * a[x] + 127) / 255);
    }
  }
  return alpha;
}

// A copy of Source's pixels with Alpha as its alpha channel and Source's colour adjustments,
// for the resamplers, which take the alpha channel of the bitmap they resample.
std::unique_ptr<TMXORVBitmap> WithAlpha(TMXORVBitmap& Source, std::unique_ptr<TMXORVBitmap> Alpha) {
  auto drawn = std::make_unique<TMXORVBitmap>();
  drawn->AssignImage(Source);
  drawn->ReplaceAlphaChannel(std::move(Alpha));
  drawn->SetContrast(Source.Contrast());
  std::copy_n(Source.ChannelOffsets(), 4, drawn->ChannelOffsets());
  drawn->SetChannelOffsetsActive(Source.ChannelOffsetsActive());
  return drawn;
}

// Each column of the map the one after the column before: the row is drawn 1:1.
bool Consecutive(const std::vector<Integer>& Map) {
  for (std::size_t i = 1; i < Map.size(); ++i)
    if (Map[i] != Map[0] + Integer(i)) return false;
  return true;
}

}  // namespace

TLayerRows::TLayerRows(const TMXORVLayer& Layer, const TMXORVLayer* Mask, TPoint Size, Integer ImageWidth,
                       Integer ImageHeight) {
  TMXORVBitmap* bitmap = Layer.Bitmap();
  TMXORVRectXYWH dst, src;
  PlaceFlat(Layer, ImageWidth, ImageHeight, dst, src);
  double rx, ry;
  if (!PlaceRender(Size.X, Size.Y, bitmap->Width(), bitmap->Height(), dst.X, dst.Y, dst.Width, dst.Height, src.X,
                   src.Y, src.Width, src.Height, r_, rx, ry))
    return;
  if (Mask) maskedAlpha_ = DocumentMaskedAlpha(Layer, *Mask);
  const TResampleFilter filter = Layer.UseOwnFilter ? Layer.Filter : rfNone;
  if (RendersFiltered(*bitmap, r_, filter)) {
    // The resampled part is drawn 1:1; a mask goes into the alpha channel resampled with it.
    const std::unique_ptr<TMXORVBitmap> masked = maskedAlpha_ ? WithAlpha(*bitmap, std::move(maskedAlpha_)) : nullptr;
    TMXORVBitmap& source = masked ? *masked : *bitmap;
    {
      const TAccessModeScope reading(source, AccessRead);
      resampled_ = ResampleForRender(source, r_, true, filter);
    }
    bitmap = resampled_.get();
    if (!PlaceRender(Size.X, Size.Y, bitmap->Width(), bitmap->Height(), r_.dx, r_.dy, r_.dw, r_.dh, 0, 0, r_.dw, r_.dh,
                     r_, rx, ry))
      return;
  }
  bitmap_ = bitmap;
  alpha_ = maskedAlpha_ ? maskedAlpha_.get() : ReadableAlpha(*bitmap);
  if (alpha_ && alpha_->AlphaFull()) alpha_ = nullptr;
  x2_ = IMin(r_.dx + r_.dw - 1, Size.X - 1);
  y2_ = IMin(r_.dy + r_.dh - 1, Size.Y - 1);
  xm_ = BuildRenderMap(r_.dx, x2_, rx, r_.sx, bitmap->Width());
  ym_ = BuildRenderMap(r_.dy, y2_, ry, r_.sy, bitmap->Height());
  oneToOne_ = Consecutive(xm_);
  const bool adjusted = bitmap->ChannelOffsetsActive() || bitmap->Contrast() != 0;
  const bool ranged = bitmap->DisplayRangeMax() != bitmap->DisplayRangeMin();
  switch (bitmap->PixelFormat()) {
    case ie24RGB: source_ = adjusted ? TSource::Reader : TSource::Bytes; break;
    case ieRGB48: source_ = adjusted ? TSource::Reader : TSource::Words; break;
    case ie16g: source_ = ranged ? TSource::Reader : TSource::GreyWords; break;
    default: source_ = TSource::Reader; break;
  }
  const std::size_t n = xm_.size();
  if (source_ == TSource::Reader) {
    reader_ = ColourRowReader({nullptr, r_.dx, x2_, r_.dy, y2_, xm_.data(), ym_.data(), bitmap, nullptr, 255, false, 0});
    if (!reader_) return;
    bytes_.resize(n + 1);
  }
  reading_.emplace(*bitmap, AccessRead);
  if (alpha_) {
    alphaReading_.emplace(*alpha_, AccessRead);
    alphaValues_.resize(n);
  }
  drawn_ = true;
}

void TLayerRows::Read(Integer Y) {
  row_ = Y;
  if (!alpha_) return;
  const Byte* a = alpha_->Scanline(ym_[std::size_t(Y - r_.dy)]);
  // A row of a bitmap in memory stays where it is; one kept in a file is copied.
  if (oneToOne_ && alpha_->Location() == ieMemory) {
    alphaRow_ = a + xm_[0];
    return;
  }
  for (std::size_t i = 0; i < alphaValues_.size(); ++i) alphaValues_[i] = a[xm_[i]];
  alphaRow_ = alphaValues_.data();
}

void TLayerRows::Words(Integer X, Integer Count, Word* Out) {
  const std::size_t from = std::size_t(X - r_.dx);
  const Integer* map = xm_.data() + from;
  if (source_ == TSource::Reader) {
    if (readerRow_ != row_) {
      reader_(row_, bytes_.data());
      readerRow_ = row_;
    }
    WidenBytes(reinterpret_cast<const Byte*>(bytes_.data() + from), Out, 3 * Count);
    return;
  }
  const Byte* row = bitmap_->Scanline(ym_[std::size_t(row_ - r_.dy)]);
  switch (source_) {
    case TSource::Bytes:
      if (oneToOne_) {
        WidenBytes(row + 3 * std::size_t(map[0]), Out, 3 * Count);
        break;
      }
      for (Integer i = 0; i < Count; ++i, Out += 3) {
        const Byte* p = row + 3 * std::size_t(map[i]);
        Out[0] = Word(p[0] * 257);
        Out[1] = Word(p[1] * 257);
        Out[2] = Word(p[2] * 257);
      }
      break;
    case TSource::Words:
      for (Integer i = 0; i < Count; ++i, Out += 3) {
        const Byte* p = row + 6 * std::size_t(map[i]);
        Out[0] = GetLE16(p + 4);
        Out[1] = GetLE16(p + 2);
        Out[2] = GetLE16(p);
      }
      break;
    default:
      for (Integer i = 0; i < Count; ++i, Out += 3) std::fill_n(Out, 3, GetLE16(row + 2 * std::size_t(map[i])));
      break;
  }
}

const Byte* TLayerRows::Pixels(Integer X, TMXORVPixelFormat Format) const {
  const bool own = (Format == ie24RGB && source_ == TSource::Bytes) || (Format == ieRGB48 && source_ == TSource::Words);
  if (!own || !oneToOne_) return nullptr;
  const std::size_t size = Format == ie24RGB ? 3 : 6;
  return bitmap_->Scanline(ym_[std::size_t(row_ - r_.dy)]) + size * std::size_t(xm_[std::size_t(X - r_.dx)]);
}
