#include "engine/render/LayerFlatten.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/ColorSpaces.h"
#include "engine/bitmap/Layer.h"
#include "engine/render/LayerBlend.h"
#include "engine/render/LayerRows.h"
#include "platform/rtl/Arith.h"

namespace {

constexpr Integer MinLayerSize = 2;

// Whether Count alpha values are all 255, eight at a time.
bool AllOpaque(const Byte* Alpha, Integer Count) {
  Integer i = 0;
  for (; i + 8 <= Count; i += 8) {
    std::uint64_t v;
    std::memcpy(&v, Alpha + i, 8);
    if (v != ~std::uint64_t(0)) return false;
  }
  for (; i < Count; ++i)
    if (Alpha[i] != 255) return false;
  return true;
}

// A drawable layer with what composing its rows needs: its operation's blend and the coverage
// of each alpha value through its opacity.
class TFlatLayer {
 public:
  TFlatLayer(const TMXORVLayer& Layer, const TMXORVLayer* Mask, TPoint Size, Integer ImageWidth, Integer ImageHeight,
             Integer Opacity)
      : rows_(Layer, Mask, Size, ImageWidth, ImageHeight), operation_(Layer.Operation),
        blend_(LayerBlendFor(Layer.Operation)), opaqueNormal_(!blend_ && Opacity == 255) {
    // a x opacity of 255 x 255, rounded to 16 bits.
    for (Int64 a = 0; a < 256; ++a) cover_[a] = Word((a * Opacity * FullCover + 65025 / 2) / 65025);
    const std::size_t n = std::size_t(std::max(rows_.Right() - rows_.Left(), 0));
    source_.resize(3 * n);
    if (blend_) blended_.resize(3 * n);
  }

  // Moves to target row Y; false when the layer has no pixels there.
  bool Read(Integer Y) {
    if (!rows_.Covers(Y)) return false;
    rows_.Read(Y);
    return true;
  }
  // Whether the row read covers columns From .. To - 1.
  bool Spans(Integer From, Integer To) const { return rows_.Left() <= From && To <= rows_.Right(); }
  // Whether it hides what lies below it there: normal, opaque and covering fully.
  bool Hides(Integer From, Integer To) const {
    return opaqueNormal_ && (!rows_.Alpha() || AllOpaque(rows_.Alpha() + (From - rows_.Left()), To - From));
  }
  TLayerRows& Rows() { return rows_; }

  // Count pixels of the row read from column X on laid over Colours and Cover (those pixels of
  // the picture so far); Covered when every one of them is covered fully.
  void LayOverSpan(Integer X, Integer Count, Word* Colours, Word* Cover, bool Covered) {
    rows_.Words(X, Count, source_.data());
    const Word* blended = source_.data();
    if (blend_) {
      blend_(operation_, Colours, source_.data(), blended_.data(), Count);
      blended = blended_.data();
    }
    const Byte* alpha = rows_.Alpha() ? rows_.Alpha() + (X - rows_.Left()) : nullptr;
    if (Covered)
      LayOverCovered(Colours, blended, alpha, cover_, Count);
    else
      LayOver(Colours, Cover, source_.data(), blended, alpha, cover_, Count);
  }

 private:
  TLayerRows rows_;
  TMXORVRenderOperation operation_;
  TLayerBlendRow blend_;
  bool opaqueNormal_;
  Word cover_[256];
  std::vector<Word> source_, blended_;
};

// The drawable layers, bottom first, let go top first: each holds its bitmaps in read mode while
// it lives, and layers that share a bitmap hand it back in the reverse order they took it, so
// that it ends in the mode it had (a file-backed bitmap left in read mode drops later writes).
class TFlatStack {
 public:
  TFlatStack() = default;
  TFlatStack(const TFlatStack&) = delete;
  TFlatStack& operator=(const TFlatStack&) = delete;
  ~TFlatStack() {
    while (!layers_.empty()) layers_.pop_back();
  }
  std::vector<std::unique_ptr<TFlatLayer>>& Layers() { return layers_; }

 private:
  std::vector<std::unique_ptr<TFlatLayer>> layers_;
};

// The flattened picture composed row by row: each target row through every layer that covers
// it, the picture so far one row of straight colours and coverage at 16 bits a channel. Where a
// normal layer covers fully, nothing below it is read; where nothing lies over it either, its
// pixels are copied when they are the target's own format.
class TFlattener {
 public:
  TFlattener(std::vector<std::unique_ptr<TFlatLayer>>& Layers, TMXORVBitmap& Target)
      : layers_(Layers), target_(Target), width_(Target.Width()), deep_(Target.PixelFormat() == ieRGB48),
        colours_(3 * std::size_t(width_)), cover_(std::size_t(width_)) {}

  void ComposeRow(Integer Y) {
    row_ = target_.Scanline(Y);
    full_ = true;
    active_.clear();
    cuts_.assign({0, width_});
    for (const auto& l : layers_)
      if (l->Read(Y)) {
        active_.push_back(l.get());
        cuts_.push_back(l->Rows().Left());
        cuts_.push_back(l->Rows().Right());
      }
    std::sort(cuts_.begin(), cuts_.end());
    for (std::size_t i = 0; i + 1 < cuts_.size(); ++i)
      if (cuts_[i] < cuts_[i + 1]) ComposeSpan(cuts_[i], cuts_[i + 1]);
    StoreAlpha(Y);
  }

  void Finish() {
    target_.ReleaseAllRows();
    if (alpha_) alpha_->ReleaseAllRows();
  }

 private:
  // Columns From .. To - 1, which the same layers cover.
  void ComposeSpan(Integer From, Integer To) {
    const Integer n = To - From;
    Word* colours = colours_.data() + 3 * From;
    Word* cover = cover_.data() + From;
    // The topmost layer that hides what lies below it; only it and the layers above it show.
    std::size_t first = 0;
    TFlatLayer* base = nullptr;
    for (std::size_t i = active_.size(); i-- > 0;)
      if (active_[i]->Spans(From, To) && active_[i]->Hides(From, To)) {
        base = active_[i];
        first = i + 1;
        break;
      }
    bool over = false;
    for (std::size_t i = first; i < active_.size(); ++i) over = over || active_[i]->Spans(From, To);
    static_assert(FullCover == 0xFFFF);
    std::memset(cover, base ? 0xFF : 0, 2 * std::size_t(n));
    const std::size_t size = deep_ ? 6 : 3;
    if (const Byte* own = base && !over ? base->Rows().Pixels(From, target_.PixelFormat()) : nullptr) {
      std::memcpy(row_ + size * std::size_t(From), own, size * std::size_t(n));
      return;
    }
    if (base)
      base->Rows().Words(From, n, colours);
    else
      std::fill_n(colours, 3 * std::size_t(n), 0);
    for (std::size_t i = first; i < active_.size(); ++i)
      if (active_[i]->Spans(From, To)) active_[i]->LayOverSpan(From, n, colours, cover, base);
    // Over a layer that covers fully, every pixel stays covered fully.
    if (!base) full_ = full_ && std::all_of(cover, cover + n, [](Word v) { return NarrowWord(v) == 255; });
    Store(From, n, colours, cover, base);
  }

  // The composed colours into the target row, white where nothing covers the pixel.
  void Store(Integer From, Integer Count, const Word* Colours, const Word* Cover, bool Covered) {
    if (deep_) {
      TRGB48* p = reinterpret_cast<TRGB48*>(row_) + From;
      for (Integer x = 0; x < Count; ++x, Colours += 3)
        p[x] = Cover[x] == 0 ? TRGB48{FullCover, FullCover, FullCover} : TRGB48{Colours[2], Colours[1], Colours[0]};
      return;
    }
    TRGB* p = reinterpret_cast<TRGB*>(row_) + From;
    NarrowWords(Colours, reinterpret_cast<Byte*>(p), 3 * Count);
    if (Covered) return;
    for (Integer x = 0; x < Count; ++x)
      if (Cover[x] == 0) p[x] = TRGB{255, 255, 255};
  }

  // Row Y of the alpha channel, which the target gets (all 255 so far) at the first pixel not
  // covered fully.
  void StoreAlpha(Integer Y) {
    if (!alpha_ && full_) return;
    const Word* cover = cover_.data();
    if (!alpha_) {
      alpha_ = target_.GetAlphaChannel();
      alpha_->SetAlphaFull(false);
    }
    Byte* a = alpha_->Scanline(Y);
    for (Integer x = 0; x < width_; ++x) a[x] = NarrowWord(cover[x]);
  }

  std::vector<std::unique_ptr<TFlatLayer>>& layers_;
  TMXORVBitmap& target_;
  TMXORVBitmap* alpha_ = nullptr;
  const Integer width_;
  const bool deep_;
  Byte* row_ = nullptr;
  bool full_ = true;  // every pixel of the row so far covered fully
  std::vector<Word> colours_, cover_;
  std::vector<TFlatLayer*> active_;  // the layers on the row, bottom first
  std::vector<Integer> cuts_;        // where layers on the row start and end
};

// Layer 0's bitmap holds 16 bits a channel: the flattened picture keeps them.
bool Deep(const TMXORVLayer& First) {
  const TMXORVPixelFormat f = First.Bitmap()->PixelFormat();
  return f == ieRGB48 || f == ie16g;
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
    if (l->Cropped || l->IsMask) continue;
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
  const Integer imageWidth = Layers[0]->Bitmap()->Width(), imageHeight = Layers[0]->Bitmap()->Height();
  TFlatStack stack;
  std::vector<std::unique_ptr<TFlatLayer>>& layers = stack.Layers();
  for (std::size_t i = 0; i < Layers.size(); ++i) {
    const TMXORVLayer& layer = *Layers[i];
    const Integer opacity = IMin(layer.Transparency, 255);
    if (!LayerDrawable(layer) || opacity <= 0) continue;
    const TMXORVLayer* mask = i + 1 < Layers.size() && Layers[i + 1]->IsMask && !layer.IsMask ? Layers[i + 1] : nullptr;
    layers.push_back(std::make_unique<TFlatLayer>(layer, mask, extent, imageWidth, imageHeight, opacity));
  }
  // A picture of its size: a large one goes to a temporary file, as any picture would.
  Target.Allocate(extent.X, extent.Y, Deep(*Layers[0]) ? ieRGB48 : ie24RGB);
  Target.RemoveAlphaChannel(false, 0);
  TFlattener flattener(layers, Target);
  for (Integer y = 0; y < extent.Y; ++y) flattener.ComposeRow(y);
  flattener.Finish();
}
