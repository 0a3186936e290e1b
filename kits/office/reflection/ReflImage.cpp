/*
 * Implements the reflection image control. Changes to the owned picture, SetReflection and Loaded
 * all call BuildReflectionBitmap. That method writes the picture's bytes to a stream, has
 * BuildReflection turn them into a faded mirror bitmap, and caches the result in
 * reflectionBitmap_. Paint draws the cached bitmap under the picture and then the picture at the
 * origin. ReflectionAxis is applied only when drawing, so changing it just repaints.
 */
#include "kits/office/reflection/ReflImage.h"

#include "kits/office/base/VersionText.h"
#include "kits/office/reflection/Reflection.h"
#include "platform/gdiplus/GPGraphics.h"

TMxVorReflImage::TMxVorReflImage(TComponent* owner)
    : TGraphicControl(owner), picture_(std::make_unique<TGDIPPicture>()),
      prolooksHint_(std::make_unique<TVorHintInfo>()) {
  SetControlStyle(TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks});
  // Any OnChange of the owned picture rebuilds the reflection and repaints.
  picture_->OnChange = [this](TObject*) { PictureChanged(); };
  SetShowHint(false);
  SetBounds(Left(), Top(), 32, 32);
}

TMxVorReflImage::~TMxVorReflImage() = default;

std::string TMxVorReflImage::Version() const { return VersionText(PackedVersion()); }

void TMxVorReflImage::SetPicture(const TGDIPPicture* value) {
  picture_->Assign(value);
  Invalidate();
}

void TMxVorReflImage::SetReflection(int value) {
  if (reflection_ == value) return;
  reflection_ = value;
  BuildReflectionBitmap();
  Invalidate();
}

void TMxVorReflImage::SetReflectionAxis(int value) {
  if (reflectionAxis_ == value) return;
  reflectionAxis_ = value;
  Invalidate();
}

void TMxVorReflImage::PictureChanged() {
  BuildReflectionBitmap();
  Invalidate();
}

void TMxVorReflImage::Loaded() {
  TGraphicControl::Loaded();
  BuildReflectionBitmap();
}

void TMxVorReflImage::BuildReflectionBitmap() {
  // Building is skipped during loading, and Loaded calls this once loading is over. With an empty
  // picture the old bitmap is kept, but it is never drawn because DrawImageWithReflection returns
  // early on an empty picture.
  if (picture_->Empty() || ComponentState().Contains(csLoading)) return;
  picture_->UpdateImageSize();
  reflectionBitmap_ = BuildReflection([this](TStream& bytes) { picture_->SaveToStream(bytes); }, picture_->Width(),
                                      picture_->Height(), reflection_,
                                      "Could not allocate memory for reflection image");
}

void TMxVorReflImage::Paint() {
  TGraphicControl::Paint();
  DrawImageWithReflection(Canvas());
}

void TMxVorReflImage::DrawImageWithReflection(TCanvas* canvas) {
  if (picture_->Empty()) {
    canvas->Pen()->SetStyle(psDot);
    canvas->Pen()->SetColor(clBlue);
    canvas->Brush()->SetStyle(bsClear);
    canvas->Rectangle(ClientRect());
    return;
  }
  picture_->UpdateImageSize();
  if (reflectionBitmap_) {
    TGPGraphics graphics(canvas);
    // Example: a 64 x 48 picture with ReflectionAxis 1 puts the reflection's top at y = 49,
    // leaving row 48 empty between picture and reflection.
    graphics.DrawImage(reflectionBitmap_.get(), 0, picture_->Height() + reflectionAxis_, picture_->Width(),
                       picture_->Height());
  }
  // The picture is drawn last so it covers any part of the reflection it overlaps when
  // ReflectionAxis is negative.
  canvas->Draw(0, 0, picture_.get());
}
