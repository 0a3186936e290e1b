/*
 * A view layer: a bitmap it either owns or only points to, plus its display settings, and
 * conversions between the owning view's client coordinates and the layer bitmap's pixels. Width or
 * Height 0 means the bitmap's own size; any other value stretches the bitmap to that size. PosX
 * and PosY are offsets in view bitmap units, scaled to client pixels by the view's zoom
 * percentage.
 */
#include "engine/MxOrvkCoretampilvcl/Layer.h"

#include "engine/MxOrvkCoretampilvcl/View.h"
#include "engine/MxOrvkutilz/Bitmap.h"
#include "platform/rtl/Arith.h"

TMXORVLayer::TMXORVLayer(TMxOrvkCoretampilvcl* Owner, std::unique_ptr<TMXORVBitmap> Bitmap) : owner_(Owner) {
  // A null Bitmap is replaced by an empty one, so bitmap_ is set after construction.
  SetOwnedBitmap(Bitmap ? std::move(Bitmap) : std::make_unique<TMXORVBitmap>());
  Reset();
}

// Takes the template's location, size and pixel format, but not its pixels.
TMXORVLayer::TMXORVLayer(TMxOrvkCoretampilvcl* Owner, TMXORVBitmap& Template) : owner_(Owner) {
  auto bitmap = std::make_unique<TMXORVBitmap>();
  bitmap->SetLocation(Template.Location());
  bitmap->Allocate(Template.Width(), Template.Height(), Template.PixelFormat());
  SetOwnedBitmap(std::move(bitmap));
  Reset();
}

TMXORVLayer::~TMXORVLayer() = default;

// Frees any owned bitmap; the layer only points at Bitmap and does not own it.
void TMXORVLayer::SetExternalBitmap(TMXORVBitmap* Bitmap) {
  owned_.reset();
  bitmap_ = Bitmap;
}

void TMXORVLayer::SetOwnedBitmap(std::unique_ptr<TMXORVBitmap> Bitmap) {
  owned_ = std::move(Bitmap);
  bitmap_ = owned_.get();
}

// Bitmap, Filter, UseOwnFilter and Name are left as they are.
void TMXORVLayer::Reset() {
  Width = Height = 0;
  Visible = true;
  ShowBox = true;
  Transparency = 255;
  PosX = PosY = 0;
  ClientAreaBox = TRect();
  Cropped = false;
  Locked = false;
  Selectable = true;
  Magnifier = false;
  MagnifierRate = 2.0;
  MagnifierShape = 0;
  MagnifierSource = 1;
  Operation = 0;
  UserData.clear();
  IsMask = false;
  DrawnRect = TMXORVRectXYWH();
  DrawnSource = TMXORVRectXYWH();
  MarkOuter = false;
}

// Pixels are copied only when both layers have a bitmap and the two differ. DrawnRect and
// DrawnSource are not copied.
void TMXORVLayer::Assign(const TMXORVLayer& Source) {
  Width = Source.Width;
  Height = Source.Height;
  if (Source.bitmap_ && bitmap_ && Source.bitmap_ != bitmap_) bitmap_->Assign(Source.bitmap_);
  Visible = Source.Visible;
  ShowBox = Source.ShowBox;
  Selectable = Source.Selectable;
  Transparency = Source.Transparency;
  PosX = Source.PosX;
  PosY = Source.PosY;
  ClientAreaBox = Source.ClientAreaBox;
  Cropped = Source.Cropped;
  Locked = Source.Locked;
  Magnifier = Source.Magnifier;
  MagnifierRate = Source.MagnifierRate;
  MagnifierShape = Source.MagnifierShape;
  MagnifierSource = Source.MagnifierSource;
  Operation = Source.Operation;
  UserData = Source.UserData;
  Filter = Source.Filter;
  UseOwnFilter = Source.UseOwnFilter;
  Name = Source.Name;
  IsMask = Source.IsMask;
  MarkOuter = Source.MarkOuter;
}

Integer TMXORVLayer::GetWidth() const { return Width != 0 ? Width : bitmap_->Width(); }
Integer TMXORVLayer::GetHeight() const { return Height != 0 ? Height : bitmap_->Height(); }

Integer TMXORVLayer::ClientToLayerX(Integer X) const {
  Integer w = GetWidth();
  if (w == 0) return 0;
  // Removes the layer offset in client pixels, maps the rest to view bitmap units, then scales by
  // bitmap width over shown width. Example: PosX 50 at zoom 200 is a 100-pixel offset; with the
  // bitmap 100 wide shown 200 wide, view column 50 gives layer column 25.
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
  // The inverse of ClientToLayerX, giving client column 0 plus the offset when the bitmap has no
  // width.
  Integer c = bw == 0 ? 0 : Integer(Trunc(double(Column) * GetWidth() / bw));
  return owner_->BitmapToClientX(c) + Integer(Trunc(PosX * owner_->ZoomX() / 100));
}

Integer TMXORVLayer::LayerToClientY(Integer Row) const {
  Integer bh = bitmap_->Height();
  Integer r = bh == 0 ? 0 : Integer(Trunc(double(Row) * GetHeight() / bh));
  return owner_->BitmapToClientY(r) + Integer(Trunc(PosY * owner_->ZoomY() / 100));
}
