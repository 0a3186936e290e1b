// Changing a control's place among its siblings: the last one paints on top.
#include <gtest/gtest.h>

#include "platform/controls/CustomControl.h"
#include "platform/controls/Form.h"
#include "tests/support/HeadlessSession.h"

namespace {
// Fills its whole area with one colour.
class TSwatch : public TCustomControl {
 public:
  TSwatch(TComponent* owner, TColor colour) : TCustomControl(owner), colour_(colour) {}

 protected:
  // Paints its whole client area in one colour, so the colour of a pixel tells which swatch
  // painted there last.
  void Paint() override {
    Canvas()->Brush()->SetColor(colour_);
    Canvas()->FillRect(ClientRect());
  }

 private:
  TColor colour_;
};
}  // namespace

TEST(ZOrder, SendingToBackAndBringingToFrontChangeWhatPaintsOnTop) {
  THeadlessSession s;
  TForm* form = NewForm<TForm>(Application);
  form->SetBorderStyle(fbsNone);
  form->SetBounds(0, 0, 60, 40);
  auto* red = new TSwatch(form, clRed);
  red->SetParent(form);
  red->SetBounds(0, 0, 40, 40);
  auto* blue = new TSwatch(form, clBlue);
  blue->SetParent(form);
  // Red covers x 0 to 39 and blue covers x 20 to 59, so pixel (30, 20) lies in both, and shows
  // whichever of the two is on top.
  blue->SetBounds(20, 0, 40, 40);
  form->Show();
  s.Driver().Pump();
  EXPECT_EQ(s.Driver().Pixel(form->Handle(), 30, 20), clBlue);
  // SendToBack moves blue to index 0 of the form's controls while keeping its parent; red now
  // paints after it and covers the overlap.
  blue->SendToBack();
  s.Driver().Pump();
  EXPECT_EQ(blue->Parent(), form);
  EXPECT_EQ(form->Controls(0), blue);
  EXPECT_EQ(s.Driver().Pixel(form->Handle(), 30, 20), clRed);
  // BringToFront puts blue back at the last index, so it paints last again.
  blue->BringToFront();
  s.Driver().Pump();
  EXPECT_EQ(form->Controls(1), blue);
  EXPECT_EQ(s.Driver().Pixel(form->Handle(), 30, 20), clBlue);
}
