/*
 * Checks that a shown form gets a visible backend window and that, once the session has pumped,
 * its client area paints in clBtnFace.
 */
#include <gtest/gtest.h>

#include "platform/controls/CustomControl.h"
#include "platform/controls/Form.h"
#include "tests/support/HeadlessSession.h"

TEST(Smoke, FormShowsAndPaints) {
  THeadlessSession s;
  TForm* form = NewForm<TForm>(Application);
  form->SetBounds(10, 10, 200, 150);
  form->Show();
  s.Driver().Pump();
  HWND h = form->Handle();
  const auto* w = s.Backend().Window(h);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->Visible);
  EXPECT_EQ(s.Driver().Pixel(h, 5, 5), ColorToRGB(clBtnFace));
}
