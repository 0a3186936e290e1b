#include "engine/render/LayerFlatten.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/ColorSpaces.h"
#include "engine/bitmap/Layer.h"
#include "engine/render/LayerBlend.h"
#include "engine/render/RenderKernels.h"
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

// Layer's bitmap as a document shows it through the mask layer Mask: a copy whose alpha channel
// is the layer's own alpha times the mask's value (a document's mask scales the layer's
// transparency; the view takes the smaller of the two), so that the layers stay as they are.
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
  std::unique_ptr<TMXORVBitmap> alpha = MaskedLayerAlpha(Layer, nullptr, Mask, *maskPixels);
  if (TMXORVBitmap* own = ReadableAlpha(source)) {
    const TAccessModeScope reading(*own, AccessRead);
    for (Integer y = 0; y < alpha->Height(); ++y) {
      const Byte* o = own->Scanline(y);
      Byte* a = alpha->Scanline(y);
      for (Integer x = 0; x < alpha->Width(); ++x) a[x] = Byte((o[x] * a[x] + 127) / 255);
    }
  }
  auto drawn = std::make_unique<TMXORVBitmap>();
  drawn->AssignImage(source);
  drawn->ReplaceAlphaChannel(std::move(alpha));
  // The renderer's colour adjustments go with the pixels.
  drawn->SetContrast(source.Contrast());
  std::copy_n(source.ChannelOffsets(), 4, drawn->ChannelOffsets());
  drawn->SetChannelOffsetsActive(source.ChannelOffsetsActive());
  return drawn;
}

// Row gets, for every row Y of a Size.X x Size.Y picture that Bitmap covers when drawn at Dest
// from its part Source (placed, resampled with Filter and adjusted as RenderToBitmapEx with its
// alpha channel would draw it), the first column X, the number of columns, the colours there
// and the bitmap's alpha values (null where it has none or a full one): nothing is blended.
using TLayerRowSink =
    std::function<void(Integer Y, Integer X, Integer Count, const TRGB* Colours, const Byte* Alpha)>;

void LayerRows(TMXORVBitmap& Bitmap, TPoint Size, const TMXORVRectXYWH& Dest, const TMXORVRectXYWH& Source,
               TResampleFilter Filter, const TLayerRowSink& Row) {
  const TAccessModeScope reading(Bitmap, AccessRead);
  TRenderRects r;
  double rx, ry;
  if (!PlaceRender(Size.X, Size.Y, Bitmap.Width(), Bitmap.Height(), Dest.X, Dest.Y, Dest.Width, Dest.Height,
                   Source.X, Source.Y, Source.Width, Source.Height, r, rx, ry))
    return;
  if (RendersFiltered(Bitmap, r, Filter)) {
    const std::unique_ptr<TMXORVBitmap> resampled = ResampleForRender(Bitmap, r, true, Filter);
    LayerRows(*resampled, Size, {r.dx, r.dy, r.dw, r.dh}, {0, 0, r.dw, r.dh}, rfNone, Row);
    return;
  }
  const Integer x2 = IMin(r.dx + r.dw - 1, Size.X - 1), y2 = IMin(r.dy + r.dh - 1, Size.Y - 1);
  const std::vector<Integer> xm = BuildRenderMap(r.dx, x2, rx, r.sx, Bitmap.Width());
  const std::vector<Integer> ym = BuildRenderMap(r.dy, y2, ry, r.sy, Bitmap.Height());
  TMXORVBitmap* alpha = ReadableAlpha(Bitmap);
  if (alpha && alpha->AlphaFull()) alpha = nullptr;
  std::optional<TAccessModeScope> alphaReading;
  if (alpha) alphaReading.emplace(*alpha, AccessRead);
  const Integer n = x2 - r.dx + 1;
  std::vector<Byte> values(alpha ? std::size_t(n) : 0);
  const TRenderJob job{nullptr, r.dx, x2, r.dy, y2, xm.data(), ym.data(), &Bitmap, nullptr, 255, false, 0};
  RenderColourRows(job, [&](Integer y, const TRGB* colours) {
    if (alpha) {
      const Byte* a = alpha->Scanline(ym[std::size_t(y - r.dy)]);
      for (Integer i = 0; i < n; ++i) values[std::size_t(i)] = a[xm[std::size_t(i)]];
    }
    Row(y, r.dx, n, colours, alpha ? values.data() : nullptr);
  });
}

constexpr float WordMax = 65535;

// The layers composed so far, 16 bits a channel: straight colours (not multiplied by their
// coverage) and how much of each pixel is covered.
struct TComposed {
  TMXORVBitmap& Colours;  // ieRGB48
  TMXORVBitmap& Cover;    // ie16g
};

// One layer's row over the composed row, the way the W3C's Compositing and Blending Level 1
// composes a layer with its backdrop: the layer's coverage as = its alpha x its opacity, its
// colour blended only where something lies below it, Cs' = (1 - ab) x Cs + ab x B(Cb, Cs), then
// laid over the backdrop with source-over.
class TLayerComposer {
 public:
  TLayerComposer(TComposed& Composed, TMXORVRenderOperation Operation, Integer Opacity)
      : composed_(Composed), operation_(Operation), blend_(LayerBlendFor(Operation)),
        opacity_(float(Opacity) / (255.0f * 255.0f)) {}

  void Row(Integer Y, Integer X, Integer Count, const TRGB* Colours, const Byte* Alpha) {
    const std::size_t n = std::size_t(Count);
    backdrop_.resize(3 * n);
    source_.resize(3 * n);
    blended_.resize(3 * n);
    TRGB48* colour = reinterpret_cast<TRGB48*>(composed_.Colours.Scanline(Y)) + X;
    Word* cover = reinterpret_cast<Word*>(composed_.Cover.Scanline(Y)) + X;
    for (std::size_t i = 0; i < n; ++i) {
      backdrop_[3 * i] = colour[i].b / WordMax;
      backdrop_[3 * i + 1] = colour[i].g / WordMax;
      backdrop_[3 * i + 2] = colour[i].r / WordMax;
      source_[3 * i] = Colours[i].b / 255.0f;
      source_[3 * i + 1] = Colours[i].g / 255.0f;
      source_[3 * i + 2] = Colours[i].r / 255.0f;
    }
    blend_(operation_, backdrop_.data(), source_.data(), blended_.data(), Count);
    for (std::size_t i = 0; i < n; ++i) {
      const float as = float(Alpha ? Alpha[i] : 255) * opacity_;
      if (as <= 0) continue;
      const float ab = cover[i] / WordMax, ao = as + ab * (1 - as);
      float c[3];
      for (std::size_t k = 0; k < 3; ++k) {
        const float cb = backdrop_[3 * i + k], cs = (1 - ab) * source_[3 * i + k] + ab * blended_[3 * i + k];
        c[k] = (as * cs + (1 - as) * ab * cb) / ao;
      }
      colour[i] = TRGB48{ToWord(c[2]), ToWord(c[1]), ToWord(c[0])};
      cover[i] = ToWord(ao);
    }
  }

 private:
  static Word ToWord(float v) { return Word(std::lround(std::clamp(v, 0.0f, 1.0f) * WordMax)); }

  TComposed& composed_;
  TMXORVRenderOperation operation_;
  TLayerBlendRow blend_;
  float opacity_;
  std::vector<float> backdrop_, source_, blended_;
};

// Every drawable layer composed in order, each through its opacity, its alpha channel and the
// mask layer behind it, at its place and shown size, resampled with its own filter or none.
void ComposeLayers(const TFlatLayers& Layers, TComposed& Composed) {
  const TPoint size{Composed.Cover.Width(), Composed.Cover.Height()};
  const Integer imageWidth = Layers[0]->Bitmap()->Width(), imageHeight = Layers[0]->Bitmap()->Height();
  for (std::size_t i = 0; i < Layers.size(); ++i) {
    const TMXORVLayer& layer = *Layers[i];
    const Integer opacity = IMin(layer.Transparency, 255);
    if (!LayerDrawable(layer) || opacity <= 0) continue;
    std::unique_ptr<TMXORVBitmap> masked;
    if (i + 1 < Layers.size() && Layers[i + 1]->IsMask && !layer.IsMask) masked = MaskedCopy(layer, *Layers[i + 1]);
    TMXORVRectXYWH dst, src;
    PlaceFlat(layer, imageWidth, imageHeight, dst, src);
    TLayerComposer composer(Composed, layer.Operation, opacity);
    LayerRows(masked ? *masked : *layer.Bitmap(), size, dst, src, layer.UseOwnFilter ? layer.Filter : rfNone,
              [&composer](Integer Y, Integer X, Integer Count, const TRGB* Colours, const Byte* Alpha) {
                composer.Row(Y, X, Count, Colours, Alpha);
              });
  }
}

// Target's pixels and alpha channel from the composed picture, 8 bits a channel: the colours,
// white where nothing covers the pixel; no alpha channel when every pixel is covered fully.
void StoreComposed(TComposed& Composed, TMXORVBitmap& Target) {
  TMXORVBitmap& alpha = *Target.GetAlphaChannel();
  bool full = true;
  const auto toByte = [](Word v) { return Byte((v + 128) / 257); };
  for (Integer y = 0; y < Target.Height(); ++y) {
    const TRGB48* colour = reinterpret_cast<const TRGB48*>(Composed.Colours.Scanline(y));
    const Word* cover = reinterpret_cast<const Word*>(Composed.Cover.Scanline(y));
    TRGB* p = reinterpret_cast<TRGB*>(Target.Scanline(y));
    Byte* a = alpha.Scanline(y);
    for (Integer x = 0; x < Target.Width(); ++x) {
      a[x] = toByte(cover[x]);
      full = full && a[x] == 255;
      p[x] = cover[x] == 0 ? TRGB{255, 255, 255} : TRGB{toByte(colour[x].b), toByte(colour[x].g), toByte(colour[x].r)};
    }
  }
  Target.ReleaseAllRows();
  alpha.ReleaseAllRows();
  if (full)
    Target.RemoveAlphaChannel(false, 0);
  else
    alpha.SetAlphaFull(false);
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
  // Pictures of their size: a large one goes to a temporary file, as any picture would.
  TMXORVBitmap colours(extent.X, extent.Y, ieRGB48), cover(extent.X, extent.Y, ie16g);
  colours.Fill(0);
  cover.Fill(0);
  TComposed composed{colours, cover};
  ComposeLayers(Layers, composed);
  Target.Allocate(extent.X, extent.Y, ie24RGB);
  StoreComposed(composed, Target);
}
