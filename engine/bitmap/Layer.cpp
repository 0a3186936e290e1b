/*
 * Builds and copies layers. Each constructor installs a bitmap, owned unless it was set with
 * SetExternalBitmap, and then applies Reset's defaults; bitmap_ always points at the bitmap in
 * use.
 */
#include "engine/bitmap/Layer.h"

#include "engine/bitmap/Bitmap.h"

TMXORVLayer::TMXORVLayer(TMxOrvkCoretampilvcl* Owner, std::unique_ptr<TMXORVBitmap> Bitmap) : owner_(Owner) {
  SetOwnedBitmap(Bitmap ? std::move(Bitmap) : std::make_unique<TMXORVBitmap>());
  Reset();
}

TMXORVLayer::TMXORVLayer(TMxOrvkCoretampilvcl* Owner, TMXORVBitmap& Template) : owner_(Owner) {
  // Location is copied before Allocate, ahead of the pixels being made; no pixel values are
  // copied.
  auto bitmap = std::make_unique<TMXORVBitmap>();
  bitmap->SetLocation(Template.Location());
  bitmap->Allocate(Template.Width(), Template.Height(), Template.PixelFormat());
  SetOwnedBitmap(std::move(bitmap));
  Reset();
}

TMXORVLayer::~TMXORVLayer() = default;

void TMXORVLayer::SetExternalBitmap(TMXORVBitmap* Bitmap) {
  // The owned bitmap is freed first, so a layer showing an external bitmap never frees that bitmap
  // on destruction.
  owned_.reset();
  bitmap_ = Bitmap;
}

void TMXORVLayer::SetOwnedBitmap(std::unique_ptr<TMXORVBitmap> Bitmap) {
  owned_ = std::move(Bitmap);
  bitmap_ = owned_.get();
}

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

void TMXORVLayer::Assign(const TMXORVLayer& Source) {
  Width = Source.Width;
  Height = Source.Height;
  // Pixels are copied only when both layers have bitmaps and those bitmaps differ; two layers
  // sharing one bitmap copy nothing.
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

// Needs a bitmap: a Width of 0 reads the bitmap's width, and any other value overrides it.
Integer TMXORVLayer::GetWidth() const { return Width != 0 ? Width : bitmap_->Width(); }
Integer TMXORVLayer::GetHeight() const { return Height != 0 ? Height : bitmap_->Height(); }
