#include "engine/render/LayerFlatten.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Layer.h"
#include "platform/graphics/Colors.h"
#include "platform/rtl/Arith.h"

namespace {

constexpr Integer MinLayerSize = 2;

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

// Layer's bitmap as it is drawn through the mask layer Mask: a copy whose alpha channel the
// mask limits, so that the layers themselves stay as they are.
std::unique_ptr<TMXORVBitmap> MaskedCopy(const TMXORVLayer& Layer, const TMXORVLayer& Mask) {
  TMXORVBitmap& source = *Layer.Bitmap();
  TMXORVBitmap* maskPixels = Mask.Bitmap();
  TMXORVBitmap grey;
  if (maskPixels->PixelFormat() != ie8g && !maskPixels->IsEmpty()) {
    grey.Assign(maskPixels);
    grey.SetPixelFormat(ie8g);
    grey.RemoveAlphaChannel(false, 0);
    maskPixels = &grey;
  }
  TMXORVBitmap* own = source.AlphaChannel();
  auto drawn = std::make_unique<TMXORVBitmap>();
  drawn->AssignImage(source);
  drawn->ReplaceAlphaChannel(MaskedLayerAlpha(Layer, own, Mask, *maskPixels));
  // The renderer's colour adjustments go with the pixels.
  drawn->SetContrast(source.Contrast());
  std::copy_n(source.ChannelOffsets(), 4, drawn->ChannelOffsets());
  drawn->SetChannelOffsetsActive(source.ChannelOffsetsActive());
  return drawn;
}

// Every drawable layer onto Target's pixels, as the view draws them at 100 % with its alpha
// channel on, each resampled with its own filter or none.
void DrawFlat(const TFlatLayers& Layers, TMXORVBitmap& Target) {
  const Integer imageWidth = Layers[0]->Bitmap()->Width(), imageHeight = Layers[0]->Bitmap()->Height();
  for (std::size_t i = 0; i < Layers.size(); ++i) {
    const TMXORVLayer& layer = *Layers[i];
    if (!LayerDrawable(layer)) continue;
    std::unique_ptr<TMXORVBitmap> masked;
    if (i + 1 < Layers.size() && Layers[i + 1]->IsMask && !layer.IsMask) masked = MaskedCopy(layer, *Layers[i + 1]);
    TMXORVBitmap& bitmap = masked ? *masked : *layer.Bitmap();
    TMXORVRectXYWH dst, src;
    PlaceFlat(layer, imageWidth, imageHeight, dst, src);
    TRenderRowTable rows;
    TRenderMap xmap, ymap;
    bitmap.RenderToBitmapEx(Target, rows, xmap, ymap, nullptr, dst.X, dst.Y, dst.Width, dst.Height, src.X, src.Y,
                            src.Width, src.Height, true, false, layer.Transparency,
                            layer.UseOwnFilter ? layer.Filter : rfNone, true, layer.Operation);
  }
}

// The coverage of each pixel, from the picture drawn over white and over black: the backdrop
// shows through by the same share in both, so the two differ by 255 where nothing covers the
// pixel and by 0 where it is covered fully. The renderer blends by a / 256, so the share is
// scaled back to 0..255: an opaque pixel of a layer with an alpha channel covers fully.
void CoverageFrom(TMXORVBitmap& OverWhite, TMXORVBitmap& OverBlack) {
  const Integer width = OverWhite.Width();
  TMXORVBitmap* alpha = nullptr;
  for (Integer y = 0; y < OverWhite.Height(); ++y) {
    const Byte* w = OverWhite.Scanline(y);
    const Byte* b = OverBlack.Scanline(y);
    Byte* a = alpha ? alpha->Scanline(y) : nullptr;
    for (Integer x = 0; x < width; ++x, w += 3, b += 3) {
      // The channels differ by their rounding alone; the least difference is taken.
      const Integer through = std::clamp(std::min({w[0] - b[0], w[1] - b[1], w[2] - b[2]}), 0, 255);
      const Byte coverage = Byte(std::min<Integer>(((255 - through) * 256 + 127) / 255, 255));
      if (coverage == 255 && !a) continue;
      if (!a) {
        // Rows above were covered fully: the new channel starts opaque.
        alpha = OverWhite.GetAlphaChannel();
        alpha->SetAlphaFull(false);
        a = alpha->Scanline(y);
      }
      a[x] = coverage;
    }
  }
}

}  // namespace

bool LayerDrawable(const TMXORVLayer& Layer) {
  const TMXORVBitmap& b = *Layer.Bitmap();
  return Layer.Visible && Layer.GetWidth() != 0 && Layer.GetHeight() != 0 &&
         (b.Width() >= MinLayerSize || b.Height() >= MinLayerSize);
}

TPoint FlattenedExtent(const TFlatLayers& Layers) {
  const TMXORVLayer& first = *Layers[0];
  TPoint extent{first.PosX + first.GetWidth(), first.PosY + first.GetHeight()};
  for (const TMXORVLayer* l : Layers) {
    if (l->Cropped) continue;
    extent.X = std::max(extent.X, l->PosX + l->GetWidth());
    extent.Y = std::max(extent.Y, l->PosY + l->GetHeight());
  }
  return extent;
}

std::unique_ptr<TMXORVBitmap> MaskedLayerAlpha(const TMXORVLayer& Layer, TMXORVBitmap* OwnAlpha,
                                               const TMXORVLayer& Mask, TMXORVBitmap& MaskPixels) {
  const Integer w = Layer.Bitmap()->Width(), h = Layer.Bitmap()->Height();
  auto alpha = std::make_unique<TMXORVBitmap>(w, h, ie8g);
  // Scales in image pixels per bitmap pixel.
  const double sL = w ? double(Layer.GetWidth()) / w : 0, tL = h ? double(Layer.GetHeight()) / h : 0;
  const bool empty = MaskPixels.IsEmpty();
  const double sM = empty ? 0 : double(Mask.GetWidth()) / MaskPixels.Width();
  const double tM = empty ? 0 : double(Mask.GetHeight()) / MaskPixels.Height();
  const bool usable = !empty && MaskPixels.PixelFormat() == ie8g && sM != 0 && tM != 0;
  std::vector<Integer> mx(std::size_t(std::max(w, 0)), -1);
  if (usable)
    for (Integer x = 0; x < w; ++x) mx[std::size_t(x)] = Integer(Round((x * sL + Layer.PosX - Mask.PosX) / sM));
  const std::vector<Byte> opaque(std::size_t(std::max(w, 0)), 255);
  for (Integer y = 0; y < h; ++y) {
    const Integer my = usable ? Integer(Round((y * tL + Layer.PosY - Mask.PosY) / tM)) : -1;
    const Byte* mrow = usable && my >= 0 && my < MaskPixels.Height() ? MaskPixels.GetRowExtra(my) : nullptr;
    const Byte* own = OwnAlpha ? OwnAlpha->GetScanline(y) : opaque.data();
    Byte* dst = alpha->GetScanline(y);
    for (Integer x = 0; x < w; ++x) {
      const Integer c = mx[std::size_t(x)];
      const Byte v = mrow && c >= 0 && c < MaskPixels.Width() ? mrow[c] : 0;
      dst[x] = std::min(own[x], v);
    }
    if (mrow) MaskPixels.ReleaseRowExtra(my);
  }
  return alpha;
}

void FlattenLayers(const TFlatLayers& Layers, TMXORVBitmap& Target) {
  if (Layers.empty()) return;
  const TPoint extent = FlattenedExtent(Layers);
  if (extent.X <= 0 || extent.Y <= 0) return;
  // The renderer draws only into bitmaps held in memory: a picture large enough to go to a
  // temporary file would come out blank.
  Target.SetMemoryThreshold(std::numeric_limits<Int64>::max());
  Target.Allocate(extent.X, extent.Y, ie24RGB);
  Target.RemoveAlphaChannel(false, 0);
  Target.Fill(double(clWhite));
  DrawFlat(Layers, Target);
  TMXORVBitmap overBlack;
  overBlack.SetMemoryThreshold(std::numeric_limits<Int64>::max());
  overBlack.Allocate(extent.X, extent.Y, ie24RGB);
  overBlack.Fill(0);
  DrawFlat(Layers, overBlack);
  CoverageFrom(Target, overBlack);
}
