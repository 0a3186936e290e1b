// The view's layer stack: selecting, adding, removing and clearing layers, hit tests, grips and layer geometry.
#include <algorithm>

#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Layer.h"
#include "engine/view/View.h"
#include "engine/view/ViewGeometry.h"
#include "platform/rtl/Arith.h"
#include "platform/rtl/SysUtils.h"

TMXORVLayer* TMxOrvkCoretampilvcl::GetLayer(Integer Index) const {
  // With 3 layers, index 3 throws "List index out of bounds (3)".
  if (Index < 0 || Index >= LayerCount()) throw EListError(Format("List index out of bounds (%d)", Index));
  return layers_[std::size_t(Index)].get();
}

void TMxOrvkCoretampilvcl::SelectLayer(Integer Index) {
  // Asking for the current index does nothing, so callers set currentLayer_ to -1 first when they
  // need a fresh selection.
  if (Index < 0 || Index >= LayerCount() || Index == currentLayer_) return;
  // The selection keeps its place on the image while the layer under it changes.
  const bool carry = currentLayer_ >= 0 && selectionExists_;
  // The push happens only when a layer is current and a selection exists, and the pop happens
  // under the same condition, so the two stay paired.
  if (carry) PushSelectionSnapshot();
  // The loop below steps down to the nearest selectable layer, and layer 0 is taken even when it
  // is not selectable: with layers 2 and 3 not selectable, SelectLayer(3) ends on 1.
  currentLayer_ = Index;
  while (!layers_[std::size_t(currentLayer_)]->Selectable && currentLayer_ != 0) --currentLayer_;
  if (carry) PopSelectionSnapshot(true, 2);
  NotifyBitmapObservers();
  Update();
}

Integer TMxOrvkCoretampilvcl::AddLayer() {
  // The new layer is made from the current layer's bitmap and goes to the top of the stack. It is
  // selected before FillWithBackground, which paints the current layer's image.
  layers_.push_back(std::make_unique<TMXORVLayer>(this, *GetEngineBitmap()));
  Integer index = LayerCount() - 1;
  SelectLayer(index);
  FillWithBackground();
  return index;
}

void TMxOrvkCoretampilvcl::RemoveLayer(Integer Index) {
  if (LayerCount() < 2 || Index < 0 || Index >= LayerCount()) return;
  // A layer followed by a mask layer is removed together with that mask.
  const bool withMask = Index + 1 < LayerCount() && layers_[std::size_t(Index) + 1]->IsMask;
  // The stack never becomes empty.
  if (withMask && LayerCount() == 2) return;
  // The mask goes first, at the higher index, so Index still names its own layer for the second
  // erase.
  if (withMask) layers_.erase(layers_.begin() + Index + 1);
  layers_.erase(layers_.begin() + Index);
  const Integer old = currentLayer_;
  // Setting currentLayer_ to -1 gets past SelectLayer's same-index check and stops it from
  // carrying a selection over from a layer that is gone. With layer 3 current, removing layer 1
  // selects layer 2.
  if (Index == old) {
    currentLayer_ = -1;
    SelectLayer(std::min(Index, LayerCount() - 1));
  } else if (Index < old) {
    currentLayer_ = -1;
    SelectLayer(std::clamp(old - 1, 0, LayerCount() - 1));
  } else if (currentLayer_ >= LayerCount()) {
    currentLayer_ = -1;
    SelectLayer(LayerCount() - 1);
  }
}

void TMxOrvkCoretampilvcl::ClearLayers() {
  if (LayerCount() > 1) {
    // Only layer 0 is kept, and it is reset after being made current.
    layers_.erase(layers_.begin() + 1, layers_.end());
    currentLayer_ = -1;
    SelectLayer(0);
    layers_[0]->Reset();
  }
  // This runs with a single layer too, so the current image is always blanked.
  FillWithBackground();
}

void TMxOrvkCoretampilvcl::SyncLayerSizes() {
  TMXORVBitmap* image = GetEngineBitmap();
  // A size or format changed through the platform bitmap is taken over.
  if (image->Location() == ieTBitmap && image->GetVclBitmap()) image->SyncWithTBitmap();
  // The image size always comes from layer 0, whichever layer is current.
  imageWidth_ = layers_[0]->Bitmap()->Width();
  imageHeight_ = layers_[0]->Bitmap()->Height();
}

Integer TMxOrvkCoretampilvcl::LayerAt(Integer X, Integer Y) {
  // The scan runs from the highest index down, so where layers overlap the one with the highest
  // index wins.
  for (Integer i = LayerCount() - 1; i >= 0; --i) {
    TMXORVLayer& l = *layers_[std::size_t(i)];
    const TRect& b = l.ClientAreaBox;
    if (!l.Selectable || !l.Visible || !PointInRect(X, Y, b.Left, b.Top, b.Right, b.Bottom)) continue;
    TMXORVBitmap& bitmap = *l.Bitmap();
    // Without an alpha channel, or with iesoSelectTranspLayers set, any point inside the box
    // counts; otherwise only a pixel with alpha above 0 counts.
    if (!bitmap.HasAlphaChannel() || selectionOptions_.Contains(iesoSelectTranspLayers)) return i;
    // The box edges are inclusive, so the mapped point can land one past the last pixel; the clamp
    // keeps GetAlpha inside the bitmap, and max(..., 0) keeps the range valid for a zero-size
    // bitmap.
    Integer cx = std::clamp(l.ClientToLayerX(X), 0, std::max(bitmap.Width() - 1, 0));
    Integer cy = std::clamp(l.ClientToLayerY(Y), 0, std::max(bitmap.Height() - 1, 0));
    if (bitmap.GetAlpha(cx, cy) > 0) return i;
  }
  return -1;
}

void TMxOrvkCoretampilvcl::GetLayerGripRects(Integer Index, TRect (&Grips)[8]) {
  const TRect& b = GetLayer(Index)->ClientAreaBox;
  const Integer cx = (b.Left + b.Right) / 2, cy = (b.Top + b.Bottom) / 2;
  // Order: the corners clockwise from top-left, then the left and right middles, then the top and
  // bottom middles. For a box (10, 10, 50, 30), grip 5 is centred on (10, 20).
  const TPoint centres[8] = {Point(b.Left, b.Top),  Point(b.Right, b.Top), Point(b.Right, b.Bottom),
                             Point(b.Left, b.Bottom), Point(b.Left, cy),   Point(b.Right, cy),
                             Point(cx, b.Top),       Point(cx, b.Bottom)};
  for (int i = 0; i < 8; ++i)
    Grips[i] = Rect(centres[i].X - 4, centres[i].Y - 4, centres[i].X + 4, centres[i].Y + 4);
}

Integer TMxOrvkCoretampilvcl::LayerGripAt(Integer X, Integer Y) {
  if (currentLayer_ < 0) return 0;
  TRect grips[8];
  GetLayerGripRects(currentLayer_, grips);
  for (int i = 0; i < 8; ++i)
    if (PointInRect(X, Y, grips[i].Left, grips[i].Top, grips[i].Right, grips[i].Bottom)) return i + 1;
  return 0;
}

void TMxOrvkCoretampilvcl::SetExternalBitmap(TMXORVBitmap* Bitmap) {
  if (currentLayer_ < 0) return;
  // A null Bitmap gives the layer a new empty bitmap of its own, but only when it does not already
  // own one.
  if (Bitmap)
    CurrentLayer()->SetExternalBitmap(Bitmap);
  else if (!CurrentLayer()->OwnsBitmap())
    CurrentLayer()->SetOwnedBitmap(std::make_unique<TMXORVBitmap>());
  // The bitmap object behind the view changed either way: observers must not keep the old one.
  NotifyBitmapObservers();
  Update();
}

void TMxOrvkCoretampilvcl::SwapSelectionBase() { std::swap(selectionBase_, savedSelectionBase_); }

void TMxOrvkCoretampilvcl::DoLayerNotify(Integer Layer, TMXORVLayerEvent Event) {
  if (!OnLayerNotify) return;
  // The handler sees the saved selection base; a second swap puts the live one back, and the catch
  // swaps back as well before the exception goes on.
  SwapSelectionBase();
  try {
    OnLayerNotify(this, Layer, Event);
  } catch (...) {
    SwapSelectionBase();
    throw;
  }
  SwapSelectionBase();
}

// A layer's geometry follows the view's zoom and scroll, so it is computed here.
Integer TMXORVLayer::ClientToLayerX(Integer X) const {
  Integer w = GetWidth();
  if (w == 0) return 0;
  // The layer's position, scaled by zoom percent, is removed first. With PosX 20 at zoom 200 that
  // is 40 pixels; a bitmap column of 50, a bitmap width of 100 and a shown width of 200 give 25.
  // The Int64 product keeps c times the width from overflowing.
  Int64 c = owner_->ClientToBitmapX(X - Integer(Trunc(PosX * owner_->ZoomX() / 100)));
  return Integer(Trunc(double(c * bitmap_->Width()) / w));
}

Integer TMXORVLayer::ClientToLayerY(Integer Y) const {
  Integer h = GetHeight();
  if (h == 0) return 0;
  Int64 r = owner_->ClientToBitmapY(Y - Integer(Trunc(PosY * owner_->ZoomY() / 100)));
  return Integer(Trunc(double(r * bitmap_->Height()) / h));
}

Integer TMXORVLayer::LayerToClientX(Integer Column) const {
  Integer bw = bitmap_->Width();
  // This is the inverse of ClientToLayerX; a bitmap of width 0 maps every column to 0.
  Integer c = bw == 0 ? 0 : Integer(Trunc(double(Column) * GetWidth() / bw));
  return owner_->BitmapToClientX(c) + Integer(Trunc(PosX * owner_->ZoomX() / 100));
}

Integer TMXORVLayer::LayerToClientY(Integer Row) const {
  Integer bh = bitmap_->Height();
  Integer r = bh == 0 ? 0 : Integer(Trunc(double(Row) * GetHeight() / bh));
  return owner_->BitmapToClientY(r) + Integer(Trunc(PosY * owner_->ZoomY() / 100));
}
