// The slider's parts: what Assign copies and keeps per part, which other
// sources raise, pictures that fix the thumb's, the bar's and the buttons'
// sizes, the tick font's band, and the ten style presets.
#include <gtest/gtest.h>

#include <string>

#include "kits/office/trackbar/TrackBar.h"
#include "platform/controls/Form.h"
#include "platform/rtl/Exceptions.h"
#include "tests/kits/office/PictureSupport.h"
#include "tests/support/HeadlessSession.h"

namespace {
// Each slider gets a new form of its own as owner and parent.
TVorTrackBar* NewSlider() {
  auto* form = NewForm<TForm>(Application);
  auto* t = new TVorTrackBar(form);
  t->SetParent(form);
  return t;
}
}  // namespace

TEST(TrackBarParts, AssignCopiesAndKeepsPerPart) {
  THeadlessSession s;
  TVorTrackBar* a = NewSlider();
  TVorTrackBar* b = NewSlider();

  a->TrackLabel()->SetSpacing(30);
  a->TrackLabel()->SetFormat("%d %%");
  a->TrackLabel()->SetVisible(true);
  // SetTrackLabel copies Format and Visible but not Spacing, which stays at the 4 it started with.
  b->SetTrackLabel(a->TrackLabel());
  EXPECT_EQ(b->TrackLabel()->Format(), "%d %%");
  EXPECT_TRUE(b->TrackLabel()->Visible());
  EXPECT_EQ(b->TrackLabel()->Spacing(), 4) << "the label keeps its Spacing";

  a->Thumb()->SetShowAtMinMax(false);
  a->Thumb()->SetColorMirrorHot(clRed);
  a->Thumb()->SetSize(21);
  a->Thumb()->SetShape(tsRound);
  // Size, Shape and ColorMirrorHot are copied; ShowAtMinMax stays true.
  b->SetThumb(a->Thumb());
  EXPECT_TRUE(b->Thumb()->ShowAtMinMax()) << "the thumb keeps ShowAtMinMax";
  EXPECT_EQ(b->Thumb()->ColorMirrorHot(), clRed);
  EXPECT_EQ(b->Thumb()->Size(), 21);
  EXPECT_EQ(b->Thumb()->Shape(), tsRound);

  a->Slider()->SetDirection(VorTrackBar::gdVertical);
  a->Slider()->SetOffset(4);
  a->Slider()->SetColorCompleted(clGreen);
  // Offset and ColorCompleted come across, while Direction stays gdHorizontal.
  b->SetSlider(a->Slider());
  EXPECT_EQ(b->Slider()->Direction(), VorTrackBar::gdHorizontal) << "the bar keeps its Direction";
  EXPECT_EQ(b->Slider()->Offset(), 4);
  EXPECT_EQ(b->Slider()->ColorCompleted(), clGreen);

  a->TickMark()->SetRotateFontVert(false);
  a->TickMark()->SetShowImageAtSteps(7);
  a->TickMark()->Font()->SetName("Arial");
  // The font name and ShowImageAtSteps are copied; RotateFontVert stays true.
  b->SetTickMark(a->TickMark());
  EXPECT_TRUE(b->TickMark()->RotateFontVert()) << "the ticks keep RotateFontVert";
  EXPECT_EQ(b->TickMark()->ShowImageAtSteps(), 7);
  EXPECT_EQ(b->TickMark()->Font()->Name(), "Arial");

  a->Buttons()->SetGradient(ggRadial);
  a->Buttons()->SetGradientMirror(ggDiagonalForward);
  a->Buttons()->SetStep(3);
  a->Buttons()->SetColorMirror(clBlue);
  // Step and ColorMirror are copied, but both gradients stay ggVertical.
  b->SetButtons(a->Buttons());
  EXPECT_EQ(b->Buttons()->Gradient(), ggVertical) << "the buttons keep their gradients";
  EXPECT_EQ(b->Buttons()->GradientMirror(), ggVertical);
  EXPECT_EQ(b->Buttons()->Step(), 3);
  EXPECT_EQ(b->Buttons()->ColorMirror(), clBlue);

  // Another class: the thumb does nothing, the others raise the platform's conversion error.
  EXPECT_NO_THROW(b->Thumb()->Assign(a->Slider()));
  EXPECT_EQ(b->Thumb()->Size(), 21);
  try {
    b->Slider()->Assign(a->Thumb());
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(std::string(e.Message()), "Cannot assign a TTrackBarThumb to a TTrackBarSlider");
  }
  EXPECT_THROW(b->TickMark()->Assign(a->TrackLabel()), EConvertError);
  // A null source raises the same error as a source of the wrong class.
  EXPECT_THROW(b->Buttons()->Assign(nullptr), EConvertError);
  EXPECT_THROW(b->TrackLabel()->Assign(a->Buttons()), EConvertError);
}

TEST(TrackBarParts, PicturesFixSizes) {
  THeadlessSession s;
  TVorTrackBar* t = NewSlider();
  int changes = 0;
  t->Thumb()->OnChange = [&](TObject*) { ++changes; };
  // Loading PictureHot leaves Size at 15 yet raises OnChange once.
  LoadFixture(*t->Thumb()->PictureHot(), "BLUE");
  EXPECT_EQ(t->Thumb()->Size(), 15) << "only Picture's size is adopted";
  EXPECT_EQ(changes, 1);
  // Lying flat, the 3 x 2 picture gives Size 2 (its height) and Width 3.
  LoadFixture(*t->Thumb()->Picture(), "KEYED");  // 3 x 2
  EXPECT_EQ(t->Thumb()->Size(), 2);
  EXPECT_EQ(t->Thumb()->Width(), 3);
  t->Thumb()->SetSize(30);
  t->Thumb()->SetWidth(30);
  EXPECT_EQ(t->Thumb()->Size(), 2) << "ignored while the picture is set";
  // Clearing the picture keeps the adopted 3, and after that SetWidth takes effect again.
  t->Thumb()->SetPicture(nullptr);
  EXPECT_EQ(t->Thumb()->Width(), 3) << "clearing keeps the last adopted size";
  t->Thumb()->SetWidth(12);
  EXPECT_EQ(t->Thumb()->Width(), 12);

  // The bar's picture fixes Size at 8 and sets BorderColor to clNone.
  LoadFixture(*t->Slider()->Picture(), "BLUE");
  EXPECT_EQ(t->Slider()->Size(), 8);
  EXPECT_EQ(t->Slider()->BorderColor(), clNone) << "a bar picture takes the border away";

  // The buttons take 3 from the 3 x 2 picture and then ignore SetSize.
  LoadFixture(*t->Buttons()->MaxPicture(), "KEYED");
  EXPECT_EQ(t->Buttons()->Size(), 3);
  t->Buttons()->SetSize(40);
  EXPECT_EQ(t->Buttons()->Size(), 3);

  // Upright, the thumb's sides swap; bytes that do not decode count as no picture.
  TVorTrackBar* v = NewSlider();
  // Upright, the same picture gives Size 3 and Width 2.
  v->SetOrientation(trVertical);
  LoadFixture(*v->Thumb()->Picture(), "KEYED");
  EXPECT_EQ(v->Thumb()->Size(), 3);
  EXPECT_EQ(v->Thumb()->Width(), 2);
  // The truncated bytes leave Size at 3, and the thumb rectangle's width follows Size.
  LoadFixture(*v->Thumb()->Picture(), "TRUNCATED");
  EXPECT_EQ(v->Thumb()->Size(), 3) << "nothing adopted";
  EXPECT_EQ(v->GetThumbRect().Right - v->GetThumbRect().Left, 3);

  // The tick texts' band follows the tick font.
  t->TickMark()->SetShowText(true);
  const int band = t->GetBottomTickRect().Height();
  // The negative height asks for a 30-pixel font, which grows the band by more than 10.
  t->TickMark()->Font()->SetHeight(-30);
  EXPECT_GT(t->GetBottomTickRect().Height(), band + 10);
}

TEST(TrackBarParts, StylePresets) {
  struct TCase {
    int Index;
    TColor ThumbColor, ButtonsColorTo, ThumbBorder, ButtonsBorder, SliderBorder, Tick, Hot, MirrorHotTo;
  };
  // The constructor's values, which indexes without colours of their own leave.
  const TCase defaults{-1, 0xEEDBC8, 0xF6DDC9, 0x9D6F40, 0x8D572F, 0xC29674, clBlack, 0xEBFDFF, 0xA4E9FF};
  const TCase cases[] = {
      {0, 0xEEDBC8, 0xF9DBC4, 0xE0B99B, 0x9C613B, 0xC29674, 0xC29674, 0xCCF4FF, 0x91D0FF},
      {3, 0xFFFFFF, 0xC9D1D5, 0x000000, 0x000000, 0x927476, 0x927476, 0xEBFDFF, 0xA4E9FF},
      {6, 0xFFFFFF, 0xB9D8DC, 0xB9D8DC, 0xB9D8DC, 0x927476, 0x927476, 0xEFD3C6, 0xEFD3C6},
      {7, 0xFFFFFF, 0xDFEDF0, 0x99A8AC, 0x99A8AC, 0x927476, 0x927476, 0xCCF4FF, 0x91D0FF},
      {9, 0xF3F3F1, 0xF5F5F3, 0xCCCAC9, 0xCCCAC9, 0xCCCAC9, 0xCCCAC9, 0xEBFDFF, 0xA4E9FF},
      {8, defaults.ThumbColor, defaults.ButtonsColorTo, defaults.ThumbBorder, defaults.ButtonsBorder,
       defaults.SliderBorder, defaults.Tick, defaults.Hot, defaults.MirrorHotTo},
      // The index is one byte read whole: 128 is no preset, not preset 0.
      {128, defaults.ThumbColor, defaults.ButtonsColorTo, defaults.ThumbBorder, defaults.ButtonsBorder,
       defaults.SliderBorder, defaults.Tick, defaults.Hot, defaults.MirrorHotTo},
  };
  // Each case first sets values no preset uses, so that the common settings show up as changes.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Index);
    THeadlessSession s;
    TVorTrackBar* t = NewSlider();
    t->Thumb()->SetShape(tsRound);
    LoadFixture(*t->Thumb()->Picture(), "BLUE");
    LoadFixture(*t->Slider()->PictureCompleted(), "BLUE");
    t->Slider()->SetOffset(2);
    t->TickMark()->SetPosition(tmBoth);
    t->Buttons()->SetSpacing(9);
    t->Thumb()->SetGradientMirror(ggRadial);
    // The preset is applied through the IStylePreset interface, with the index narrowed to one
    // byte.
    IStylePreset* preset = t;
    preset->ApplyStylePreset(std::uint8_t(c.Index));
    // Every index: the common settings.
    EXPECT_EQ(t->Thumb()->Shape(), tsPointer);
    EXPECT_TRUE(t->Thumb()->Picture()->Empty());
    EXPECT_TRUE(t->Slider()->PictureCompleted()->Empty());
    EXPECT_EQ(t->Slider()->Offset(), 10);
    EXPECT_EQ(t->TickMark()->Position(), tmBottomRight);
    EXPECT_EQ(t->Buttons()->Spacing(), 2);
    EXPECT_EQ(t->Thumb()->Color(), c.ThumbColor);
    EXPECT_EQ(t->Buttons()->ColorTo(), c.ButtonsColorTo);
    EXPECT_EQ(t->Thumb()->BorderColor(), c.ThumbBorder);
    EXPECT_EQ(t->Buttons()->BorderColor(), c.ButtonsBorder);
    EXPECT_EQ(t->Slider()->BorderColor(), c.SliderBorder);
    EXPECT_EQ(t->TickMark()->Color(), c.Tick);
    EXPECT_EQ(t->Thumb()->ColorHot(), c.Hot);
    EXPECT_EQ(t->Buttons()->ColorMirrorHotTo(), c.MirrorHotTo);
    // Presets 0 to 9 reset GradientMirror to ggVertical except preset 8; preset 8 and index 128
    // keep the ggRadial set above.
    EXPECT_EQ(t->Thumb()->GradientMirror(), c.Index == 8 || c.Index > 9 ? ggRadial : ggVertical);
  }
}
