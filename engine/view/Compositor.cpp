// The layer compositor: background, visible layers with their opacity, alpha, masks and
// filters, and the editing overlays, rendered into a 24-bit target; and flattening.
#include <algorithm>
#include <memory>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Layer.h"
#include "engine/render/LayerFlatten.h"
#include "engine/view/Background.h"
#include "engine/view/View.h"
#include "engine/view/ZoomTables.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/Arith.h"

namespace {

// The view's layers in their order.
TFlatLayers LayerList(const std::vector<std::unique_ptr<TMXORVLayer>>& Layers) {
  // The list holds raw pointers; the unique_ptrs in Layers keep ownership, so the list is valid
  // only while that vector is left unchanged.
  TFlatLayers list;
  for (const auto& l : Layers) list.push_back(l.get());
  return list;
}

}  // namespace

TResampleFilter TMxOrvkCoretampilvcl::LayerFilter(const TMXORVLayer& Layer) const {
  // Resampling is turned off while zoomFilterCountdown_ is positive.
  if (zoomFilterCountdown_ > 0) return rfNone;
  // A layer with no size of its own, shown at 100% on both axes, is drawn pixel for pixel, so it
  // needs no filter.
  if (Layer.Width == 0 && Layer.Height == 0 && zoomX_ == 100 && zoomY_ == 100) return rfNone;
  return Layer.UseOwnFilter ? Layer.Filter : zoomFilter_;
}

void TMxOrvkCoretampilvcl::PaintBackgroundBeforeLayer(TMXORVBitmap& Target, const TRect* ClipRect,
                                                      const TMXORVLayer* First) {
  if (First) {
    const TMXORVBitmap& b = *First->Bitmap();
    // The layer is opaque when its Transparency is 255 and its alpha cannot show through: alpha is
    // disabled, there is no alpha channel, or the channel is flagged full. RenderLayers calls this
    // after the mask has replaced the layer's alpha, so a masked layer normally fails this test.
    const bool opaque = First->Transparency >= 255 &&
                        (!enableAlpha_ || !b.HasAlphaChannel() || const_cast<TMXORVBitmap&>(b).AlphaChannel()->AlphaFull());
    // Painting is skipped only when the first layer sits at the origin, covers the whole target
    // and is opaque. With a null First, which means no layer is drawable, the background is always
    // painted.
    if (offX_ <= 0 && offY_ <= 0 && Target.Width() <= dispW_ && Target.Height() <= dispH_ && opaque) return;
  }
  // Only a target held as a VCL bitmap has a canvas to paint on; other targets get no background.
  TBitmap* vcl = Target.Location() == ieTBitmap ? Target.GetVclBitmap() : nullptr;
  if (!vcl) return;
  TCanvas* canvas = vcl->Canvas();
  // SaveDC and RestoreDC bracket the clip, so the intersected region does not stay on the target's
  // canvas.
  const int saved = SaveDC(canvas);
  // ClipRect's right and bottom edges are inclusive, while IntersectClipRect excludes them, hence
  // the +1.
  if (ClipRect) IntersectClipRect(canvas, ClipRect->Left, ClipRect->Top, ClipRect->Right + 1, ClipRect->Bottom + 1);
  bool handled = false;
  // A handler that sets handled replaces the built-in style painting.
  if (OnDrawBackground) OnDrawBackground(this, canvas, Rect(0, 0, Target.Width(), Target.Height()), handled);
  if (!handled)
    PaintBackgroundStyle(ComponentState(), canvas, vcl, backgroundStyle_, Background(), 0, 0, Target.Width(),
                         Target.Height(), offX_, offY_, offX_ + dispW_, offY_ + dispH_, chessSize_, chessBrush_,
                         gradientEnd_, wallPaper_.get(), wallPaperStyle_);
  RestoreDC(canvas, saved);
}

void TMxOrvkCoretampilvcl::ApplyMaskLayer(TMXORVLayer& Layer, TMXORVLayer& Mask,
                                          std::unique_ptr<TMXORVBitmap>& SavedAlpha) {
  // The mask is converted to 8-bit gray on the mask layer itself and stays converted.
  TMXORVBitmap& m = *Mask.Bitmap();
  if (m.PixelFormat() != ie8g && !m.IsEmpty()) {
    m.SetPixelFormat(ie8g);
    if (m.HasAlphaChannel()) m.RemoveAlphaChannel(false, Background());
  }
  TMXORVBitmap& l = *Layer.Bitmap();
  // SavedAlpha receives a copy of the layer's own alpha. RenderLayers puts that copy back once the
  // layer has been drawn, so the masked alpha is used for this one draw only.
  SavedAlpha = std::make_unique<TMXORVBitmap>();
  SavedAlpha->Assign(l.GetAlphaChannel());
  l.ReplaceAlphaChannel(MaskedLayerAlpha(Layer, SavedAlpha.get(), Mask, m));
}

void TMxOrvkCoretampilvcl::RefreshMagnifier(TMXORVLayer& Layer, TMXORVBitmap& Target, TResampleFilter Filter) {
  TMXORVBitmap& b = *Layer.Bitmap();
  if (Layer.Width > 0) b.SetWidth(Layer.Width);
  if (Layer.Height > 0) b.SetHeight(Layer.Height);
  const Integer bw = b.Width(), bh = b.Height();
  if (bw <= 0 || bh <= 0) return;
  // sw is the width in client pixels of the area to enlarge. For example, bw = 200, MagnifierRate
  // = 2 and zxf_ = 1 give sw = 100, so a 100-pixel client area is shown 200 pixels wide.
  const Integer sw = Integer(Trunc(bw / (Layer.MagnifierRate / zxf_)));
  const Integer sh = Integer(Trunc(bh / (Layer.MagnifierRate / zyf_)));
  const Integer cx = BitmapToClientX(Layer.PosX) + Integer(Trunc(bw * zxf_ / 2));
  const Integer cy = BitmapToClientY(Layer.PosY) + Integer(Trunc(bh * zyf_ / 2));
  // The rectangle is centred on the layer's client centre (cx, cy). Writing the right edge as cx +
  // sw - sw/2 keeps its width exactly sw even when sw is odd.
  const TRect client = Rect(cx - sw / 2, cy - sh / 2, cx + sw - sw / 2, cy + sh - sh / 2);
  if (Layer.MagnifierSource == 0) {
    if (b.PixelFormat() != ie24RGB) b.SetPixelFormat(ie24RGB);
    const Integer l = ClientToBitmapX(client.Left), t = ClientToBitmapY(client.Top);
    const Integer w = ClientToBitmapX(client.Right) - l + 1, h = ClientToBitmapY(client.Bottom) - t + 1;
    // The source region is rendered only when it lies inside the image; otherwise the bitmap keeps
    // its previous content.
    if (t >= 0 && l >= 0 && l < imageWidth_ - w && t < imageHeight_ - h && w < imageWidth_ && h < imageHeight_) {
      b.Fill(0);
      layers_[0]->Bitmap()->RenderToBitmap(b, 0, Filter, 255, l, t, w, h, 0, 0, bw, bh);
    }
  } else if (Layer.MagnifierSource == 1 && Target.Location() == ieTBitmap) {
    if (b.PixelFormat() != ie24RGB) b.SetPixelFormat(ie24RGB);
    b.SetLocation(ieTBitmap);
    if (TBitmap* vcl = b.GetVclBitmap()) vcl->Canvas()->CopyRect(Rect(0, 0, bw, bh), Target.GetCanvas(), client);
  }
  if (Layer.MagnifierShape == 0) {
    b.GetAlphaChannel()->Fill(255);
  } else if (Layer.MagnifierShape == 1) {
    TMXORVBitmap* alpha = b.GetAlphaChannel();
    alpha->SetLocation(ieTBitmap);
    alpha->Fill(0);
    alpha->SetAlphaFull(false);
    if (TCanvas* c = alpha->GetCanvas()) {
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(clWhite);
      c->Pen()->SetStyle(psSolid);
      c->Pen()->SetWidth(1);
      c->Pen()->SetColor(clWhite);
      c->Ellipse(0, 0, bw - 1, bh - 1);
    }
  }
}

void TMxOrvkCoretampilvcl::RenderLayers(TMXORVBitmap& Target, TRenderRowTable* TargetRows, const TRect* ClipRect,
                                        bool PaintBackground, bool DrawOverlays) {
  SyncLayerSizes();
  ComputeViewRanges();
  BuildZoomLookupTables();
  TMXORVBitmap& image = *GetEngineBitmap();
  // Nothing is drawn while designing, when the image is empty, or when the image's alpha channel
  // differs from it in size.
  if (ComponentState().Contains(csDesigning) || image.Width() == 0 || image.Height() == 0) return;
  if (TMXORVBitmap* a = image.AlphaChannel(); a && (a->Width() != image.Width() || a->Height() != image.Height()))
    return;
  TRenderRowTable ownRows;
  TRenderRowTable& rows = TargetRows ? *TargetRows : ownRows;
  TBitmap* overlayTarget = Target.Location() == ieTBitmap ? Target.GetVclBitmap() : nullptr;
  // first stays true until the first drawable layer, so the background is painted once, just
  // before that layer.
  bool first = true;
  for (Integer i = 0; i < LayerCount(); ++i) {
    TMXORVLayer& layer = *layers_[std::size_t(i)];
    if (!LayerDrawable(layer)) continue;
    std::unique_ptr<TMXORVBitmap> savedAlpha;
    // Only a non-mask layer directly followed by a mask layer is masked.
    if (i + 1 < LayerCount() && layers_[std::size_t(i) + 1]->IsMask && !layer.IsMask)
      ApplyMaskLayer(layer, *layers_[std::size_t(i) + 1], savedAlpha);
    if (first && PaintBackground) PaintBackgroundBeforeLayer(Target, ClipRect, &layer);
    const TResampleFilter filter = LayerFilter(layer);
    const bool repeatRows = first && backgroundStyle_ == iebsSolid;
    TMXORVBitmap& bitmap = *layer.Bitmap();
    TRenderMap xmap, ymap;
    TMXORVRectXYWH dst, src;
    // Layer 0 at its own size and at the origin uses the view's precomputed ranges. dst is the
    // display rectangle and src the visible columns and rows. The axis maps borrow the forward
    // zoom tables from the view's offset, and their length is capped by the display size and by
    // what remains of each table.
    if (i == 0 && layer.Width == 0 && layer.Height == 0 && layer.PosX == 0 && layer.PosY == 0) {
      dst = {offX_, offY_, dispW_, dispH_};
      src = {firstCol_, firstRow_, colCount_, rowCount_};
      const TZoomAxisTable &tx = tables_->X, &ty = tables_->Y;
      if (tx.Length > 0 && ty.Length > 0) {
        xmap.Borrow(tx.Forward.data() + tx.ForwardView,
                    std::min<std::size_t>(std::size_t(dispW_), tx.Forward.size() - std::size_t(tx.ForwardView)));
        ymap.Borrow(ty.Forward.data() + ty.ForwardView,
                    std::min<std::size_t>(std::size_t(dispH_), ty.Forward.size() - std::size_t(ty.ForwardView)));
      }
      layer.ClientAreaBox = Rect(dst.X, dst.Y, dst.X + dst.Width, dst.Y + dst.Height);
    } else {
      if (layer.Magnifier && i != 0 && layer.MagnifierRate >= 1.0) RefreshMagnifier(layer, Target, filter);
      const Integer w = layer.GetWidth(), h = layer.GetHeight();
      Integer x = BitmapToClientX(layer.PosX), y = BitmapToClientY(layer.PosY);
      // The width and height are the differences of two converted edges, so neighbouring layers
      // meet without gaps.
      Integer width = BitmapToClientX(layer.PosX + w) - x, height = BitmapToClientY(layer.PosY + h) - y;
      src = {0, 0, bitmap.Width(), bitmap.Height()};
      layer.ClientAreaBox = Rect(x, y, x + width, y + height);
      if (layer.Cropped) {
        const Integer l0w = layers_[0]->Bitmap()->Width(), l0h = layers_[0]->Bitmap()->Height();
        if (ClientToBitmapX(x) < 0) {
          // With PosX negative, this skips the part of the bitmap left of the image. For example,
          // a 200-pixel bitmap in a layer 100 pixels wide at PosX = -10 skips 20 source columns,
          // and the destination starts at image column 0.
          src.X = -Integer(Trunc(double(bitmap.Width()) / w * layer.PosX));
          src.Width = bitmap.Width() - src.X;
          x = BitmapToClientX(0);
          width = BitmapToClientX(layer.PosX + w) - x;
        }
        if (ClientToBitmapY(y) < 0) {
          src.Y = -Integer(Trunc(double(bitmap.Height()) / h * layer.PosY));
          src.Height = bitmap.Height() - src.Y;
          y = BitmapToClientY(0);
          height = BitmapToClientY(layer.PosY + h) - y;
        }
        const TRect& box = layer.ClientAreaBox;
        if (l0w < ClientToBitmapX(x + width) && box.Right != box.Left) {
          width = BitmapToClientX(l0w) - x;
          // The source is scaled by the uncropped box width. For example, a 200-pixel bitmap in a
          // 100-pixel box that is cut to 60 pixels keeps 120 source columns.
          src.Width = Integer(Trunc(double(bitmap.Width()) / (box.Right - box.Left) * width));
        }
        if (l0h < ClientToBitmapY(y + height) && box.Bottom != box.Top) {
          height = BitmapToClientY(l0h) - y;
          src.Height = Integer(Trunc(double(bitmap.Height()) / (box.Bottom - box.Top) * height));
        }
      }
      dst = {x, y, width, height};
    }
    bitmap.RenderToBitmapEx(Target, rows, xmap, ymap, ClipRect, dst.X, dst.Y, dst.Width, dst.Height, src.X, src.Y,
                            src.Width, src.Height, enableAlpha_, repeatRows, layer.Transparency, filter, true,
                            layer.Operation);
    // The drawn destination and source rectangles are recorded on the layer.
    layer.DrawnRect = dst;
    layer.DrawnSource = src;
    // Overlays are drawn only on the current layer, and right after it, so the layers above it
    // cover them. The box shows when moving or resizing is enabled; the grips show only for
    // resizing and only on an unlocked layer.
    if (DrawOverlays && overlayTarget && i == currentLayer_) {
      if (layer.ShowBox && (mouseInteract_.Contains(miMoveLayers) || mouseInteract_.Contains(miResizeLayers)))
        DrawLayerBox(*overlayTarget, i);
      if (layer.ShowBox && mouseInteract_.Contains(miResizeLayers) && !layer.Locked) DrawLayerGrips(*overlayTarget, i);
      if (layer.MarkOuter) DrawLayerMarkOuter(*overlayTarget, i);
    }
    if (savedAlpha) bitmap.ReplaceAlphaChannel(std::move(savedAlpha));
    first = false;
  }
  // When no layer was drawable, the whole target still gets the background.
  if (first && PaintBackground) PaintBackgroundBeforeLayer(Target, ClipRect, nullptr);
}

void TMxOrvkCoretampilvcl::FlattenLayersTo(TMXORVBitmap& Target) {
  const TMXORVLayer& l0 = *layers_[0];
  // The target grows to the flattened extent of all the layers, and the new area is filled with
  // the background.
  const TPoint extent = FlattenedExtent(LayerList(layers_));
  // A new target is the background wherever no layer covers it, its first pixel too: the canvas
  // grows from it.
  if (Target.PixelFormat() != ie24RGB || Target.IsEmpty()) {
    // A new target starts as one background pixel, so ResizeCanvas extends the background from it.
    Target.Allocate(1, 1, ie24RGB);
    Target.Fill(double(Background()));
  }
  Target.ResizeCanvas(extent.X, extent.Y, Background(), 255, 0, 0);
  const double zx = zoomX_, zy = zoomY_;
  const Integer vx = viewX_, vy = viewY_, iw = imageWidth_, ih = imageHeight_;
  const Integer l0w = l0.Bitmap()->Width(), l0h = l0.Bitmap()->Height();
  // The layers are rendered at 100% with no view offset, and the display area matches layer 0's
  // bitmap, so layer 0 maps pixel to pixel onto the target.
  SetZoomFactors(100, 100);
  viewX_ = viewY_ = 0;
  offX_ = offY_ = 0;
  dispW_ = extentW_ = l0w;
  dispH_ = extentH_ = l0h;
  // Whether or not rendering throws, the zoom, the view position and the image size are restored;
  // an exception is passed on after that.
  try {
    // The call is made without a background and without overlays, so only layer pixels reach the
    // flattened result.
    RenderLayers(Target, nullptr, nullptr, false, false);
  } catch (...) {
    SetZoomFactors(zx, zy);
    viewX_ = vx, viewY_ = vy, imageWidth_ = iw, imageHeight_ = ih;
    throw;
  }
  SetZoomFactors(zx, zy);
  viewX_ = vx, viewY_ = vy, imageWidth_ = iw, imageHeight_ = ih;
  Update();
}

void TMxOrvkCoretampilvcl::PaintBackgroundTo(TCanvas* Canvas) {
  // The image rectangle is empty, so the style covers the control's whole Width() x Height(). No
  // target bitmap is passed.
  PaintBackgroundStyle(ComponentState(), Canvas, nullptr, backgroundStyle_, Background(), 0, 0, Width(), Height(), 0,
                       0, 0, 0, chessSize_, chessBrush_, gradientEnd_, wallPaper_.get(), wallPaperStyle_);
}

void TMxOrvkCoretampilvcl::DrawLayerBox(TBitmap& Bitmap, Integer Layer) {
  // When OnDrawLayerBox is set, it replaces the default box.
  if (OnDrawLayerBox) {
    OnDrawLayerBox(this, &Bitmap, Layer);
    return;
  }
  TCanvas* c = Bitmap.Canvas();
  c->Pen()->SetStyle(psDot);
  // pmNot inverts the pixels under the dotted pen, so the box shows on any colour. The clear brush
  // leaves the inside untouched, and the pen is reset to pmCopy and psSolid afterwards.
  c->Pen()->SetMode(pmNot);
  c->Brush()->SetStyle(bsClear);
  c->Rectangle(GetLayer(Layer)->ClientAreaBox);
  c->Pen()->SetMode(pmCopy);
  c->Pen()->SetStyle(psSolid);
}

void TMxOrvkCoretampilvcl::DrawLayerGrips(TBitmap& Bitmap, Integer Layer) {
  TRect grips[8];
  GetLayerGripRects(Layer, grips);
  // When OnDrawLayerGrip is set, it is called once for each of the eight grips, with its index 0
  // to 7, instead of the default white squares.
  if (OnDrawLayerGrip) {
    for (int g = 0; g < 8; ++g) OnDrawLayerGrip(this, &Bitmap, Layer, g, grips[g]);
    return;
  }
  TCanvas* c = Bitmap.Canvas();
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetMode(pmCopy);
  c->Pen()->SetColor(clBlack);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clWhite);
  for (const TRect& g : grips) c->Rectangle(g);
}

void TMxOrvkCoretampilvcl::DrawLayerMarkOuter(TBitmap& Bitmap, Integer Layer) {
  // Pixels are written directly as 3-byte BGR triples, which requires a 24-bit bitmap.
  if (Bitmap.PixelFormat() != pf24bit) return;
  const TRect& b = GetLayer(Layer)->ClientAreaBox;
  for (Integer r = 0; r < Bitmap.Height(); ++r) {
    Byte* p = Bitmap.ScanLine(r);
    const bool rowOutside = r < b.Top || r > b.Bottom;
    // Starting at r & 1 makes a checkerboard: row 0 marks columns 0, 2, 4 and so on, while row 1
    // marks columns 1, 3, 5. The box's right and bottom edges count as inside.
    for (Integer i = (r & 1); i < Bitmap.Width(); i += 2) {
      if (!rowOutside && i >= b.Left && i <= b.Right) continue;
      p[i * 3] = p[i * 3 + 1] = p[i * 3 + 2] = 97;
    }
  }
}
