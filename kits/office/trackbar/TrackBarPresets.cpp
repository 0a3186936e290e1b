// The slider's ten colour presets. Every index first resets what all presets
// share (pointer thumb, no pictures, ticks below or right); the index is read
// as one whole byte, so 8 and anything above 9 set nothing more.
#include <iterator>

#include "kits/office/trackbar/TrackBar.h"

namespace {
// Hot and down colours, the same for the thumb and the buttons.
struct TStateSet {
  TColor Hot, HotTo, MirrorHot, MirrorHotTo, BorderHot;
  TColor Down, DownTo, MirrorDown, MirrorDownTo, BorderDown;
};

constexpr TStateSet kPlainStates{0xCCF4FF, 0xACECFF, 0x59DAFF, 0x91D0FF, 0x99CEDB,
                                 0x76AFF1, 0x4190F3, 0x0E72F1, 0x4C9FFD, 0x45667B};
constexpr TStateSet kWarmStates{0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF, 0x99CEDB,
                                0x76AFF1, 0x4190F3, 0x0E72F1, 0x4C9FFD, 0x45667B};
constexpr TStateSet kSelectionStates{0xEFD3C6, 0xEFD3C6, 0xEFD3C6, 0xEFD3C6, clHighlight,
                                     0xB59284, 0xB59284, 0xB59284, 0xB59284, clHighlight};

// The faces of the thumb and the buttons, their borders, the bar's border and the ticks.
struct TFaces {
  TColor Color, ColorTo, Mirror, MirrorTo;
};
struct TPreset {
  TFaces Thumb, Buttons;
  TColor ThumbBorder, ButtonsBorder, SliderBorder, Tick;
  const TStateSet* States;  // set before the faces; nullptr: none
  const TStateSet* After;   // set after them; nullptr: none
};

constexpr TFaces kBlue{0xEEDBC8, 0xF6DDC9, 0xEDD4C0, 0xF7E1D0};
constexpr TPreset kPresets[] = {
    {kBlue, {0xFEECDD, 0xF9DBC4, 0xFEECDD, 0xE2A981}, 0xE0B99B, 0x9C613B, 0xC29674, 0xC29674, &kPlainStates,
     nullptr},
    {{0xEDD4C0, 0xE6D8D8, 0xEDD4C0, 0xC8B2B3}, {0xEDD4C0, 0xE6D8D8, 0xEDD4C0, 0xC8B2B3}, 0x927476, 0x927476,
     0x927476, 0x927476, &kPlainStates, nullptr},
    {{0xCFF0EA, 0xCFF0EA, 0xCFF0EA, 0x8CC0B1}, {0xCFF0EA, 0xCFF0EA, 0xCFF0EA, 0x8CC0B1}, 0x8CC0B1, 0x8CC0B1,
     0x8CC0B1, 0x8CC0B1, &kPlainStates, nullptr},
    {{0xFFFFFF, 0xC9D1D5, 0xFFFFFF, 0xC9D1D5}, {0xFFFFFF, 0xC9D1D5, 0xFFFFFF, 0xC9D1D5}, 0x000000, 0x000000,
     0x927476, 0x927476, nullptr, &kWarmStates},
    {kBlue, kBlue, 0xE0B99B, 0xE0B99B, 0xC29674, 0xC29674, nullptr, &kWarmStates},
    {{0xDFDED6, 0xE4E2DB, 0xD7D5CE, 0xE7E5E0}, {0xDFDED6, 0xE4E2DB, 0xD7D5CE, 0xE7E5E0}, 0xC0BCB2, 0xC0BCB2,
     0xC0BCB2, 0xC0BCB2, nullptr, &kWarmStates},
    {{0xFFFFFF, 0xB9D8DC, 0xB9D8DC, 0xB9D8DC}, {0xFFFFFF, 0xB9D8DC, 0xB9D8DC, 0xB9D8DC}, 0xB9D8DC, 0xB9D8DC,
     0x927476, 0x927476, nullptr, &kSelectionStates},
    {{0xFFFFFF, 0xDFEDF0, 0xDFEDF0, 0xDFEDF0}, {0xFFFFFF, 0xDFEDF0, 0xDFEDF0, 0xDFEDF0}, 0x99A8AC, 0x99A8AC,
     0x927476, 0x927476, &kPlainStates, nullptr},
    {},  // 8: nothing of its own
    {{0xF3F3F1, 0xF5F5F3, 0xEEEAE7, 0xF8F7F6}, {0xF3F3F1, 0xF5F5F3, 0xEEEAE7, 0xF8F7F6}, 0xCCCAC9, 0xCCCAC9,
     0xCCCAC9, 0xCCCAC9, nullptr, &kWarmStates},
};
constexpr std::uint8_t kEmptyPreset = 8;

// The mirror colours of the thumb's hot and down states and all of the
// buttons' mirrors have no notifying setters: they are stored directly,
// which is what their plain setters do.
void SetStates(TTrackBarFace& p, const TStateSet& s) {
  p.SetColorHot(s.Hot);
  p.SetColorHotTo(s.HotTo);
  p.SetColorMirrorHot(s.MirrorHot);
  p.SetColorMirrorHotTo(s.MirrorHotTo);
  p.SetBorderColorHot(s.BorderHot);
  p.SetColorDown(s.Down);
  p.SetColorDownTo(s.DownTo);
  p.SetColorMirrorDown(s.MirrorDown);
  p.SetColorMirrorDownTo(s.MirrorDownTo);
  p.SetBorderColorDown(s.BorderDown);
}

void SetFaces(TTrackBarFace& p, const TFaces& f, TColor border) {
  p.SetColor(f.Color);
  p.SetColorTo(f.ColorTo);
  p.SetColorMirror(f.Mirror);
  p.SetColorMirrorTo(f.MirrorTo);
  p.SetBorderColor(border);
  p.SetGradient(ggVertical);
  p.SetGradientMirror(ggVertical);
}
}  // namespace

void TCustomVorTrackBar::ApplyStylePreset(std::uint8_t index) {
  TTrackBarSlider& s = *slider_;
  s.SetOffset(10);
  for (TGDIPPicture* p : {s.Picture(), s.PictureDisabled(), s.PictureCompleted(), s.PictureCompletedDisabled()})
    p->Assign(nullptr);
  s.SetPictureStretched(false);
  tickMark_->Picture()->Assign(nullptr);
  tickMark_->PictureDisabled()->Assign(nullptr);
  tickMark_->SetPosition(tmBottomRight);
  TTrackBarThumb& t = *thumb_;
  for (TGDIPPicture* p : {t.Picture(), t.PictureHot(), t.PictureDown(), t.PictureDisabled()}) p->Assign(nullptr);
  t.SetShape(tsPointer);
  buttons_->SetSpacing(2);
  if (index < std::size(kPresets) && index != kEmptyPreset) {
    const TPreset& p = kPresets[index];
    if (p.States) {
      SetStates(t, *p.States);
      SetStates(*buttons_, *p.States);
      t.SetGradient(ggVertical);
      t.SetGradientMirror(ggVertical);
      buttons_->SetGradient(ggVertical);
      buttons_->SetGradientMirror(ggVertical);
    }
    SetFaces(t, p.Thumb, p.ThumbBorder);
    SetFaces(*buttons_, p.Buttons, p.ButtonsBorder);
    s.SetBorderColor(p.SliderBorder);
    tickMark_->SetColor(p.Tick);
    if (p.After) {
      SetStates(t, *p.After);
      SetStates(*buttons_, *p.After);
    }
  }
  Invalidate();
}
