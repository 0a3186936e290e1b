/*
 * Builds and copies the slider's appearance parts. Each part owns its pictures and fonts, made by
 * NewPicture and NewFont with a callback into the part, so a loaded or changed picture reaches
 * that part. The thumb, bar and buttons first take their size from the picture and then raise
 * OnChange. HoldsImage decides whether a picture counts as set. In the thumb's and buttons' Assign
 * the pictures come before the sizes, and a size setter is ignored while a picture is present, so
 * a size taken from a picture outlives the source's stored size.
 */
#include "kits/office/trackbar/TrackBarParts.h"

#include "kits/office/trackbar/TrackBar.h"

bool HoldsImage(TGDIPPicture* picture) {
  // A null or empty picture, or one whose size cannot be measured, counts as none, and so does a
  // measured size of zero in either direction.
  if (!picture || picture->Empty() || !picture->UpdateImageSize()) return false;
  return picture->Width() > 0 && picture->Height() > 0;
}

// Without a slider the part reads as horizontal.
bool TTrackBarPart::Vertical() const { return trackBar_ && trackBar_->Orientation() == trVertical; }

std::unique_ptr<TGDIPPicture> TTrackBarPart::NewPicture(std::function<void()> onChange) {
  auto picture = std::make_unique<TGDIPPicture>();
  // The callback is moved into the change event and called without the sender; the parts pass
  // lambdas capturing this, and each part owns its pictures.
  picture->OnChange = [onChange = std::move(onChange)](TObject*) { onChange(); };
  return picture;
}

namespace {
std::unique_ptr<TFont> NewFont(std::function<void()> onChange) {
  auto font = std::make_unique<TFont>();
  // The name is set before OnChange is attached, so creating the font notifies no one.
  font->SetName("Tahoma");
  font->OnChange = [onChange = std::move(onChange)](TObject*) { onChange(); };
  return font;
}
}  // namespace

// --- Thumb and buttons' face --------------------------------------------------

void TTrackBarFace::CopyFace(const TTrackBarFace& s, bool notify, bool gradients) {
  // With notify, Store writes and raises OnChange only for a value that differs; without it, the
  // fields are written silently. The six mirror colours are always written directly, even on the
  // thumb, whose own mirror setters notify.
  auto copy = [&](TColor& field, TColor value) {
    if (notify) {
      Store(field, value);
    } else {
      field = value;
    }
  };
  copy(borderColor_, s.borderColor_);
  copy(borderColorHot_, s.borderColorHot_);
  copy(borderColorDown_, s.borderColorDown_);
  copy(color_, s.color_);
  copy(colorTo_, s.colorTo_);
  copy(colorHot_, s.colorHot_);
  copy(colorHotTo_, s.colorHotTo_);
  copy(colorDown_, s.colorDown_);
  copy(colorDownTo_, s.colorDownTo_);
  colorMirror_ = s.colorMirror_;
  colorMirrorTo_ = s.colorMirrorTo_;
  colorMirrorHot_ = s.colorMirrorHot_;
  colorMirrorHotTo_ = s.colorMirrorHotTo_;
  colorMirrorDown_ = s.colorMirrorDown_;
  colorMirrorDownTo_ = s.colorMirrorDownTo_;
  // The thumb asks for the gradients; the buttons keep their own.
  if (gradients) {
    gradient_ = s.gradient_;
    gradientMirror_ = s.gradientMirror_;
  }
}

// --- Thumb ------------------------------------------------------------------

TTrackBarThumb::TTrackBarThumb() : TTrackBarFace(0x9D6F40, ggRadial, true) {
  // A change to any of the four pictures re-adopts the size, though AdoptPictureSize reads only
  // Picture.
  picture_ = NewPicture([this] { AdoptPictureSize(); });
  pictureHot_ = NewPicture([this] { AdoptPictureSize(); });
  pictureDown_ = NewPicture([this] { AdoptPictureSize(); });
  pictureDisabled_ = NewPicture([this] { AdoptPictureSize(); });
}

void TTrackBarThumb::SetSize(int v) {
  // Any non-empty Picture blocks the setter, even one that HoldsImage rejects.
  if (picture_->Empty()) Store(size_, v);
}

void TTrackBarThumb::SetWidth(int v) {
  if (picture_->Empty()) Store(width_, v);
}

void TTrackBarThumb::AdoptPictureSize() {
  if (trackBar_ && HoldsImage(picture_.get())) {
    const int w = picture_->Width(), h = picture_->Height();
    // Example: a picture 12 wide and 20 high gives Size 20 and Width 12 on a horizontal slider,
    // and Size 12 and Width 20 on a vertical one. The fields are set directly, so only the one
    // Changed below fires.
    size_ = Vertical() ? w : h;
    width_ = Vertical() ? h : w;
  }
  Changed();
}

void TTrackBarThumb::Assign(const TPersistent* source) {
  auto* s = dynamic_cast<const TTrackBarThumb*>(source);
  if (!s) return;
  CopyFace(*s, false, true);
  borderColorDisabled_ = s->borderColorDisabled_;
  colorDisabled_ = s->colorDisabled_;
  colorDisabledTo_ = s->colorDisabledTo_;
  colorMirrorDisabled_ = s->colorMirrorDisabled_;
  colorMirrorDisabledTo_ = s->colorMirrorDisabledTo_;
  gradientSteps_ = s->gradientSteps_;
  picture_->Assign(s->picture_.get());
  pictureHot_->Assign(s->pictureHot_.get());
  pictureDown_->Assign(s->pictureDown_.get());
  pictureDisabled_->Assign(s->pictureDisabled_.get());
  // Assigning the pictures above already adopted the picture's size, so these setters store the
  // source's values only when no Picture is set.
  SetWidth(s->width_);
  SetShape(s->shape_);
  SetSize(s->size_);
}

// --- Slider bar -------------------------------------------------------------

TTrackBarSlider::TTrackBarSlider() {
  picture_ = NewPicture([this] { PictureChanged(); });
  pictureDisabled_ = NewPicture([this] { PictureChanged(); });
  pictureCompleted_ = NewPicture([this] { PictureChanged(); });
  pictureCompletedDisabled_ = NewPicture([this] { PictureChanged(); });
}

void TTrackBarSlider::PictureChanged() {
  // Only Picture is read, even when the disabled or completed picture changed. SetBorderColor may
  // notify, and Changed then notifies again.
  if (HoldsImage(picture_.get())) {
    size_ = Vertical() ? picture_->Width() : picture_->Height();
    SetBorderColor(clNone);
  }
  Changed();
}

void TTrackBarSlider::Assign(const TPersistent* source) {
  auto* s = dynamic_cast<const TTrackBarSlider*>(source);
  if (!s) {
    TTrackBarPart::Assign(source);
    return;
  }
  // These fields are copied directly; assigning the pictures below may then replace size_ and the
  // border through PictureChanged.
  borderColor_ = s->borderColor_;
  borderColorDisabled_ = s->borderColorDisabled_;
  color_ = s->color_;
  colorTo_ = s->colorTo_;
  colorDisabled_ = s->colorDisabled_;
  colorDisabledTo_ = s->colorDisabledTo_;
  colorCompleted_ = s->colorCompleted_;
  colorCompletedTo_ = s->colorCompletedTo_;
  colorCompletedDisabled_ = s->colorCompletedDisabled_;
  colorCompletedDisabledTo_ = s->colorCompletedDisabledTo_;
  size_ = s->size_;
  rounded_ = s->rounded_;
  SetBorder3D(s->border3D_);
  SetVisible(s->visible_);
  picture_->Assign(s->picture_.get());
  pictureDisabled_->Assign(s->pictureDisabled_.get());
  pictureCompleted_->Assign(s->pictureCompleted_.get());
  pictureCompletedDisabled_->Assign(s->pictureCompletedDisabled_.get());
  pictureStretched_ = s->pictureStretched_;
  SetOffset(s->offset_);
}

// --- Tick marks -------------------------------------------------------------

TTrackBarTick::TTrackBarTick() : font_(NewFont([this] { Changed(); })) {
  picture_ = NewPicture([this] { Changed(); });
  pictureDisabled_ = NewPicture([this] { Changed(); });
}

void TTrackBarTick::Assign(const TPersistent* source) {
  auto* s = dynamic_cast<const TTrackBarTick*>(source);
  if (!s) {
    TTrackBarPart::Assign(source);
    return;
  }
  // Each setter here raises OnChange for a changed value; the two image filters below are copied
  // without notifying.
  SetColor(s->color_);
  SetColorDisabled(s->colorDisabled_);
  SetSize(s->size_);
  SetPosition(s->position_);
  SetStyle(s->style_);
  picture_->Assign(s->picture_.get());
  pictureDisabled_->Assign(s->pictureDisabled_.get());
  font_->Assign(s->font_.get());
  SetShowText(s->showText_);
  SetLine3D(s->line3D_);
  showImageAtThumbOnly_ = s->showImageAtThumbOnly_;
  showImageAtSteps_ = s->showImageAtSteps_;
  SetSpacing(s->spacing_);
}

// --- Buttons ----------------------------------------------------------------

TTrackBarButtons::TTrackBarButtons() : TTrackBarFace(0x8D572F, ggVertical, false) {
  minPicture_ = NewPicture([this] { AdoptPictureSize(); });
  // The hot and down pictures get an empty callback, so changing them raises no OnChange.
  minPictureHot_ = NewPicture([] {});
  minPictureDown_ = NewPicture([] {});
  maxPicture_ = NewPicture([this] { AdoptPictureSize(); });
  maxPictureHot_ = NewPicture([] {});
  maxPictureDown_ = NewPicture([] {});
}

void TTrackBarButtons::SetSize(int v) {
  // A non-empty min or max picture blocks a new size.
  if (minPicture_->Empty() && maxPicture_->Empty()) Store(size_, v);
}

void TTrackBarButtons::AdoptPictureSize() {
  // MaxPicture is used only while MinPicture is empty.
  TGDIPPicture* picture = minPicture_->Empty() ? maxPicture_.get() : minPicture_.get();
  if (trackBar_ && HoldsImage(picture)) size_ = Vertical() ? picture->Height() : picture->Width();
  Changed();
}

void TTrackBarButtons::Assign(const TPersistent* source) {
  auto* s = dynamic_cast<const TTrackBarButtons*>(source);
  if (!s) {
    TTrackBarPart::Assign(source);
    return;
  }
  // The face colours go through their setters and the gradients stay; the pictures come before
  // SetSize so a size taken from a picture stays.
  CopyFace(*s, true, false);
  minPicture_->Assign(s->minPicture_.get());
  minPictureHot_->Assign(s->minPictureHot_.get());
  minPictureDown_->Assign(s->minPictureDown_.get());
  maxPicture_->Assign(s->maxPicture_.get());
  maxPictureHot_->Assign(s->maxPictureHot_.get());
  maxPictureDown_->Assign(s->maxPictureDown_.get());
  SetVisible(s->visible_);
  SetSize(s->size_);
  SetShape(s->shape_);
  SetCornerRadius(s->cornerRadius_);
  repeatClick_ = s->repeatClick_;
  repeatPause_ = s->repeatPause_;
  SetRotateText(s->rotateText_);
  initRepeatPause_ = s->initRepeatPause_;
  SetSpacing(s->spacing_);
  step_ = s->step_;
}

// --- Label ------------------------------------------------------------------

TTrackBarLabel::TTrackBarLabel() : font_(NewFont([this] { Changed(); })) {}

void TTrackBarLabel::Assign(const TPersistent* source) {
  auto* s = dynamic_cast<const TTrackBarLabel*>(source);
  if (!s) {
    TTrackBarPart::Assign(source);
    return;
  }
  // visible_ and format_ are copied without notifying; the font assignment and SetPosition may
  // notify.
  visible_ = s->visible_;
  format_ = s->format_;
  font_->Assign(s->font_.get());
  SetPosition(s->position_);
}
