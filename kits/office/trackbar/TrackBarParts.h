// The slider's five appearance parts: the thumb, the bar, the tick marks, the
// minus and plus buttons and the position label. Each setter stores a
// changed value and raises OnChange, which the slider answers with a repaint;
// properties noted "direct" only store and show at the next repaint. Picture
// setters copy into the part's own picture, whose change does what each part
// says. Assign takes only a part of the same class: for any other source the
// thumb does nothing and the others raise EConvertError "Cannot assign a ...".
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "kits/office/pictures/GDIPPicture.h"
#include "kits/office/trackbar/TrackBarTypes.h"
#include "platform/graphics/GraphicsObjects.h"

class TCustomVorTrackBar;

// True when the picture has bytes that decode to a picture of some size (measured here).
bool HoldsImage(TGDIPPicture* picture);

class TTrackBarPart : public TPersistent {
 public:
  TNotifyEvent OnChange;
  // The slider the part belongs to; its orientation decides which picture
  // side becomes which size.
  void SetTrackBar(const TCustomVorTrackBar* trackBar) { trackBar_ = trackBar; }

 protected:
  void Changed() {
    if (OnChange) OnChange(this);
  }
  template <class T>
  void Store(T& field, T value) {
    if (field == value) return;
    field = value;
    Changed();
  }
  bool Vertical() const;
  // A new picture whose change event calls onChange.
  static std::unique_ptr<TGDIPPicture> NewPicture(std::function<void()> onChange);

  const TCustomVorTrackBar* trackBar_ = nullptr;
};

// What the thumb and the step buttons share: their border and face colours
// in the normal, hot and down states, the colours of their mirrored lower
// half, and the gradients of the two halves.
class TTrackBarFace : public TTrackBarPart {
 public:
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor v) { Store(borderColor_, v); }
  TColor BorderColorHot() const { return borderColorHot_; }
  void SetBorderColorHot(TColor v) { Store(borderColorHot_, v); }
  TColor BorderColorDown() const { return borderColorDown_; }
  void SetBorderColorDown(TColor v) { Store(borderColorDown_, v); }
  TColor Color() const { return color_; }
  void SetColor(TColor v) { Store(color_, v); }
  TColor ColorTo() const { return colorTo_; }
  void SetColorTo(TColor v) { Store(colorTo_, v); }
  TColor ColorHot() const { return colorHot_; }
  void SetColorHot(TColor v) { Store(colorHot_, v); }
  TColor ColorHotTo() const { return colorHotTo_; }
  void SetColorHotTo(TColor v) { Store(colorHotTo_, v); }
  TColor ColorDown() const { return colorDown_; }
  void SetColorDown(TColor v) { Store(colorDown_, v); }
  TColor ColorDownTo() const { return colorDownTo_; }
  void SetColorDownTo(TColor v) { Store(colorDownTo_, v); }
  // Direct on the buttons, notifying on the thumb.
  TColor ColorMirror() const { return colorMirror_; }
  void SetColorMirror(TColor v) { SetMirror(colorMirror_, v); }
  TColor ColorMirrorTo() const { return colorMirrorTo_; }
  void SetColorMirrorTo(TColor v) { SetMirror(colorMirrorTo_, v); }
  // Direct.
  TColor ColorMirrorHot() const { return colorMirrorHot_; }
  void SetColorMirrorHot(TColor v) { colorMirrorHot_ = v; }
  TColor ColorMirrorHotTo() const { return colorMirrorHotTo_; }
  void SetColorMirrorHotTo(TColor v) { colorMirrorHotTo_ = v; }
  TColor ColorMirrorDown() const { return colorMirrorDown_; }
  void SetColorMirrorDown(TColor v) { colorMirrorDown_ = v; }
  TColor ColorMirrorDownTo() const { return colorMirrorDownTo_; }
  void SetColorMirrorDownTo(TColor v) { colorMirrorDownTo_ = v; }
  TGDIPGradient Gradient() const { return gradient_; }
  void SetGradient(TGDIPGradient v) { Store(gradient_, v); }
  TGDIPGradient GradientMirror() const { return gradientMirror_; }
  void SetGradientMirror(TGDIPGradient v) { Store(gradientMirror_, v); }

 protected:
  TTrackBarFace(TColor borderColor, TGDIPGradient gradientMirror, bool mirrorNotifies)
      : borderColor_(borderColor), gradientMirror_(gradientMirror), mirrorNotifies_(mirrorNotifies) {}
  // The other face's colours: the nine state colours through their setters
  // (notify) or directly, the six mirror colours directly, and the gradients
  // too when asked.
  void CopyFace(const TTrackBarFace& source, bool notify, bool gradients);

 private:
  void SetMirror(TColor& field, TColor v) {
    if (mirrorNotifies_) {
      Store(field, v);
    } else {
      field = v;
    }
  }

  TColor borderColor_;
  TColor borderColorHot_ = 0x99CEDB;
  TColor borderColorDown_ = 0x45667B;
  TColor color_ = 0xEEDBC8;
  TColor colorTo_ = 0xF6DDC9;
  TColor colorHot_ = 0xEBFDFF;
  TColor colorHotTo_ = 0xACECFF;
  TColor colorDown_ = 0x76AFF1;
  TColor colorDownTo_ = 0x4190F3;
  TColor colorMirror_ = 0xEDD4C0;
  TColor colorMirrorTo_ = 0xF7E1D0;
  TColor colorMirrorHot_ = 0x59DAFF;
  TColor colorMirrorHotTo_ = 0xA4E9FF;
  TColor colorMirrorDown_ = 0x0E72F1;
  TColor colorMirrorDownTo_ = 0x4C9FFD;
  TGDIPGradient gradient_ = ggVertical;
  TGDIPGradient gradientMirror_;
  bool mirrorNotifies_;
};

class TTrackBarThumb : public TTrackBarFace {
 public:
  TTrackBarThumb();
  void Assign(const TPersistent* source) override;

  TColor BorderColorDisabled() const { return borderColorDisabled_; }
  void SetBorderColorDisabled(TColor v) { Store(borderColorDisabled_, v); }
  TColor ColorDisabled() const { return colorDisabled_; }
  void SetColorDisabled(TColor v) { Store(colorDisabled_, v); }
  TColor ColorDisabledTo() const { return colorDisabledTo_; }
  void SetColorDisabledTo(TColor v) { Store(colorDisabledTo_, v); }
  TColor ColorMirrorDisabled() const { return colorMirrorDisabled_; }
  void SetColorMirrorDisabled(TColor v) { Store(colorMirrorDisabled_, v); }
  TColor ColorMirrorDisabledTo() const { return colorMirrorDisabledTo_; }
  void SetColorMirrorDisabledTo(TColor v) { Store(colorMirrorDisabledTo_, v); }
  // The bands of the thumb's GDI gradient.
  int GradientSteps() const { return gradientSteps_; }

  // A change of any of the four adopts Picture's size (AdoptPictureSize).
  TGDIPPicture* Picture() const { return picture_.get(); }
  void SetPicture(const TGDIPPicture* v) { picture_->Assign(v); }
  TGDIPPicture* PictureHot() const { return pictureHot_.get(); }
  void SetPictureHot(const TGDIPPicture* v) { pictureHot_->Assign(v); }
  TGDIPPicture* PictureDown() const { return pictureDown_.get(); }
  void SetPictureDown(const TGDIPPicture* v) { pictureDown_->Assign(v); }
  TGDIPPicture* PictureDisabled() const { return pictureDisabled_.get(); }
  void SetPictureDisabled(const TGDIPPicture* v) { pictureDisabled_->Assign(v); }

  // Shown also at Min and at Max.
  bool ShowAtMinMax() const { return showAtMinMax_; }
  void SetShowAtMinMax(bool v) { Store(showAtMinMax_, v); }
  // Across the track, and along it; both ignored while Picture is set.
  int Size() const { return size_; }
  void SetSize(int v);
  int Width() const { return width_; }
  void SetWidth(int v);
  TThumbShape Shape() const { return shape_; }
  void SetShape(TThumbShape v) { Store(shape_, v); }

  // With Picture holding an image and the slider known: Size and Width
  // become the picture's (height and width; swapped on a vertical slider).
  // OnChange follows either way.
  void AdoptPictureSize();

 private:
  TColor borderColorDisabled_ = clBlack;
  TColor colorDisabled_ = clBlack;
  TColor colorDisabledTo_ = clBlack;
  TColor colorMirrorDisabled_ = clBlack;
  TColor colorMirrorDisabledTo_ = clBlack;
  int gradientSteps_ = 64;
  std::unique_ptr<TGDIPPicture> picture_;
  std::unique_ptr<TGDIPPicture> pictureHot_;
  std::unique_ptr<TGDIPPicture> pictureDown_;
  std::unique_ptr<TGDIPPicture> pictureDisabled_;
  bool showAtMinMax_ = true;
  int size_ = 15;
  int width_ = 10;
  TThumbShape shape_ = tsPointer;
};

// The bar the thumb runs along, with an optional completed stretch up to the thumb.
class TTrackBarSlider : public TTrackBarPart {
 public:
  TTrackBarSlider();
  void Assign(const TPersistent* source) override;

  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor v) { Store(borderColor_, v); }
  TColor BorderColorDisabled() const { return borderColorDisabled_; }
  void SetBorderColorDisabled(TColor v) { Store(borderColorDisabled_, v); }
  TColor Color() const { return color_; }
  void SetColor(TColor v) { Store(color_, v); }
  TColor ColorTo() const { return colorTo_; }
  void SetColorTo(TColor v) { Store(colorTo_, v); }
  TColor ColorDisabled() const { return colorDisabled_; }
  void SetColorDisabled(TColor v) { Store(colorDisabled_, v); }
  TColor ColorDisabledTo() const { return colorDisabledTo_; }
  void SetColorDisabledTo(TColor v) { Store(colorDisabledTo_, v); }
  TColor ColorCompleted() const { return colorCompleted_; }
  void SetColorCompleted(TColor v) { Store(colorCompleted_, v); }
  TColor ColorCompletedTo() const { return colorCompletedTo_; }
  void SetColorCompletedTo(TColor v) { Store(colorCompletedTo_, v); }
  TColor ColorCompletedDisabled() const { return colorCompletedDisabled_; }
  void SetColorCompletedDisabled(TColor v) { Store(colorCompletedDisabled_, v); }
  TColor ColorCompletedDisabledTo() const { return colorCompletedDisabledTo_; }
  void SetColorCompletedDisabledTo(TColor v) { Store(colorCompletedDisabledTo_, v); }
  VorTrackBar::TGradientDirection Direction() const { return direction_; }
  void SetDirection(VorTrackBar::TGradientDirection v) { Store(direction_, v); }
  int GradientSteps() const { return gradientSteps_; }

  // A change of any of the four: with Picture holding an image, Size becomes
  // its height (its width on a vertical slider) and the border goes (clNone).
  TGDIPPicture* Picture() const { return picture_.get(); }
  void SetPicture(const TGDIPPicture* v) { picture_->Assign(v); }
  TGDIPPicture* PictureDisabled() const { return pictureDisabled_.get(); }
  void SetPictureDisabled(const TGDIPPicture* v) { pictureDisabled_->Assign(v); }
  TGDIPPicture* PictureCompleted() const { return pictureCompleted_.get(); }
  void SetPictureCompleted(const TGDIPPicture* v) { pictureCompleted_->Assign(v); }
  TGDIPPicture* PictureCompletedDisabled() const { return pictureCompletedDisabled_.get(); }
  void SetPictureCompletedDisabled(const TGDIPPicture* v) { pictureCompletedDisabled_->Assign(v); }
  bool PictureStretched() const { return pictureStretched_; }
  void SetPictureStretched(bool v) { Store(pictureStretched_, v); }

  // The bar's thickness.
  int Size() const { return size_; }
  void SetSize(int v) { Store(size_, v); }
  bool Border3D() const { return border3D_; }
  void SetBorder3D(bool v) { Store(border3D_, v); }
  bool Rounded() const { return rounded_; }
  void SetRounded(bool v) { Store(rounded_, v); }
  bool Visible() const { return visible_; }
  void SetVisible(bool v) { Store(visible_, v); }
  // The gap between the inner area's edge and the track.
  int Offset() const { return offset_; }
  void SetOffset(int v) { Store(offset_, v); }

 private:
  void PictureChanged();

  TColor borderColor_ = 0xC29674;
  TColor borderColorDisabled_ = clBlack;
  TColor color_ = clWhite;
  TColor colorTo_ = clBlack;
  TColor colorDisabled_ = clBlack;
  TColor colorDisabledTo_ = clBlack;
  TColor colorCompleted_ = clNone;
  TColor colorCompletedTo_ = clNone;
  TColor colorCompletedDisabled_ = clNone;
  TColor colorCompletedDisabledTo_ = clNone;
  VorTrackBar::TGradientDirection direction_ = VorTrackBar::gdHorizontal;
  int gradientSteps_ = 20;
  std::unique_ptr<TGDIPPicture> picture_;
  std::unique_ptr<TGDIPPicture> pictureDisabled_;
  std::unique_ptr<TGDIPPicture> pictureCompleted_;
  std::unique_ptr<TGDIPPicture> pictureCompletedDisabled_;
  bool pictureStretched_ = false;
  int size_ = 2;
  bool border3D_ = true;
  bool rounded_ = false;
  bool visible_ = true;
  int offset_ = 10;
};

class TTrackBarTick : public TTrackBarPart {
 public:
  TTrackBarTick();
  void Assign(const TPersistent* source) override;

  TColor Color() const { return color_; }
  void SetColor(TColor v) { Store(color_, v); }
  TColor ColorDisabled() const { return colorDisabled_; }
  void SetColorDisabled(TColor v) { Store(colorDisabled_, v); }
  // The tick texts' font (Tahoma); its changes raise OnChange.
  TFont* Font() const { return font_.get(); }
  void SetFont(const TFont* v) { font_->Assign(v); }
  bool Line3D() const { return line3D_; }
  void SetLine3D(bool v) { Store(line3D_, v); }
  // Kept for their owner: the slider draws image-list images, not these.
  TGDIPPicture* Picture() const { return picture_.get(); }
  void SetPicture(const TGDIPPicture* v) { picture_->Assign(v); }
  TGDIPPicture* PictureDisabled() const { return pictureDisabled_.get(); }
  void SetPictureDisabled(const TGDIPPicture* v) { pictureDisabled_->Assign(v); }
  TTickMark Position() const { return position_; }
  void SetPosition(TTickMark v) { Store(position_, v); }
  bool RotateFontVert() const { return rotateFontVert_; }
  void SetRotateFontVert(bool v) { Store(rotateFontVert_, v); }
  TTickStyle Style() const { return style_; }
  void SetStyle(TTickStyle v) { Store(style_, v); }
  bool ShowText() const { return showText_; }
  void SetShowText(bool v) { Store(showText_, v); }
  bool ShowImageAtThumbOnly() const { return showImageAtThumbOnly_; }
  void SetShowImageAtThumbOnly(bool v) { Store(showImageAtThumbOnly_, v); }
  int ShowImageAtSteps() const { return showImageAtSteps_; }
  void SetShowImageAtSteps(int v) { Store(showImageAtSteps_, v); }
  // The gap between a tick band and the bar.
  int Spacing() const { return spacing_; }
  void SetSpacing(int v) { Store(spacing_, v); }
  // The tick's length.
  int Size() const { return size_; }
  void SetSize(int v) { Store(size_, v); }

 private:
  TColor color_ = clBlack;
  TColor colorDisabled_ = clBlack;
  std::unique_ptr<TFont> font_;
  bool line3D_ = false;
  std::unique_ptr<TGDIPPicture> picture_;
  std::unique_ptr<TGDIPPicture> pictureDisabled_;
  TTickMark position_ = tmBottomRight;
  bool rotateFontVert_ = true;
  TTickStyle style_ = tsAuto;
  bool showText_ = false;
  bool showImageAtThumbOnly_ = false;
  int showImageAtSteps_ = 1;
  int spacing_ = 8;
  int size_ = 4;
};

// The minus and plus buttons at the ends of the track (hidden by default).
class TTrackBarButtons : public TTrackBarFace {
 public:
  TTrackBarButtons();
  void Assign(const TPersistent* source) override;

  // A change of MinPicture or MaxPicture adopts their size (AdoptPictureSize);
  // the hot and down pictures only store.
  TGDIPPicture* MinPicture() const { return minPicture_.get(); }
  void SetMinPicture(const TGDIPPicture* v) { minPicture_->Assign(v); }
  TGDIPPicture* MinPictureHot() const { return minPictureHot_.get(); }
  void SetMinPictureHot(const TGDIPPicture* v) { minPictureHot_->Assign(v); }
  TGDIPPicture* MinPictureDown() const { return minPictureDown_.get(); }
  void SetMinPictureDown(const TGDIPPicture* v) { minPictureDown_->Assign(v); }
  TGDIPPicture* MaxPicture() const { return maxPicture_.get(); }
  void SetMaxPicture(const TGDIPPicture* v) { maxPicture_->Assign(v); }
  TGDIPPicture* MaxPictureHot() const { return maxPictureHot_.get(); }
  void SetMaxPictureHot(const TGDIPPicture* v) { maxPictureHot_->Assign(v); }
  TGDIPPicture* MaxPictureDown() const { return maxPictureDown_.get(); }
  void SetMaxPictureDown(const TGDIPPicture* v) { maxPictureDown_->Assign(v); }

  // Direct: the repeat's first and later pauses (ms), whether holding a button repeats, the step.
  int InitRepeatPause() const { return initRepeatPause_; }
  void SetInitRepeatPause(int v) { initRepeatPause_ = v; }
  int RepeatPause() const { return repeatPause_; }
  void SetRepeatPause(int v) { repeatPause_ = v; }
  bool RepeatClick() const { return repeatClick_; }
  void SetRepeatClick(bool v) { repeatClick_ = v; }
  int Step() const { return step_; }
  void SetStep(int v) { step_ = v; }
  bool RotateText() const { return rotateText_; }
  void SetRotateText(bool v) { Store(rotateText_, v); }
  bool Visible() const { return visible_; }
  void SetVisible(bool v) { Store(visible_, v); }
  // Each button's extent along the track; ignored while a min or max picture is set.
  int Size() const { return size_; }
  void SetSize(int v);
  TTrackButtonShape Shape() const { return shape_; }
  void SetShape(TTrackButtonShape v) { Store(shape_, v); }
  // The gap between a button and the track.
  int Spacing() const { return spacing_; }
  void SetSpacing(int v) { Store(spacing_, v); }
  // Kept and copied, never drawn.
  int CornerRadius() const { return cornerRadius_; }
  void SetCornerRadius(int v) { Store(cornerRadius_, v); }

  // With MinPicture (else MaxPicture) holding an image and the slider known:
  // Size becomes its width (its height on a vertical slider). OnChange follows either way.
  void AdoptPictureSize();

 private:
  std::unique_ptr<TGDIPPicture> minPicture_;
  std::unique_ptr<TGDIPPicture> minPictureHot_;
  std::unique_ptr<TGDIPPicture> minPictureDown_;
  std::unique_ptr<TGDIPPicture> maxPicture_;
  std::unique_ptr<TGDIPPicture> maxPictureHot_;
  std::unique_ptr<TGDIPPicture> maxPictureDown_;
  int initRepeatPause_ = 400;
  int repeatPause_ = 100;
  bool repeatClick_ = true;
  bool rotateText_ = true;
  bool visible_ = false;
  int size_ = 20;
  TTrackButtonShape shape_ = bsRound;
  int spacing_ = 2;
  int step_ = 1;
  int cornerRadius_ = 0;
};

// The position as text, in a band above or below the bar (hidden by default).
class TTrackBarLabel : public TTrackBarPart {
 public:
  TTrackBarLabel();
  void Assign(const TPersistent* source) override;

  bool Visible() const { return visible_; }
  void SetVisible(bool v) { Store(visible_, v); }
  TLabelPosition Position() const { return position_; }
  void SetPosition(TLabelPosition v) { Store(position_, v); }
  // Tahoma; its changes raise OnChange.
  TFont* Font() const { return font_.get(); }
  void SetFont(const TFont* v) { font_->Assign(v); }
  // The platform's Format with the position as its one integer argument.
  const std::string& Format() const { return format_; }
  void SetFormat(const std::string& v) { Store(format_, v); }
  // Added to the text's height to give the band's depth.
  int Spacing() const { return spacing_; }
  void SetSpacing(int v) { Store(spacing_, v); }

 private:
  bool visible_ = false;
  TLabelPosition position_ = lpTopCenter;
  std::unique_ptr<TFont> font_;
  std::string format_ = "Pos: %d";
  int spacing_ = 4;
};
