// What the main window does with a shown image as it is resized, and the zoom read-out.
#include <cstdint>
#include <vector>

#include "engine/view/View.h"
#include "kits/framed/label/Label.h"
#include "kits/framed/panel/Panel.h"
#include "kits/png/imagebutton/ImageButton.h"
#include "tests/app/ViewerTestSupport.h"

TEST(ZoomReadOut, ShowsTheWholePercentCutNotRounded) {
  const std::pair<double, const char*> cases[] = {
      {100, "100%"}, {66.67, "66%"}, {34.9, "34%"}, {0.5, "0%"}, {99.99999999999999, "100%"},
      {99.9999, "99%"}, {1234.5, "1234%"}, {1, "1%"}};
  for (const auto& [zoom, text] : cases) EXPECT_EQ(ZoomLabelText(zoom), text) << zoom;
}

TEST_F(TViewerTest, AResizeRefitsAZoomedImage) {
  Start({CopySample("a.png", "pictures/a.png")});
  mainvwer->tampil->SetZoomPercent(150);
  mainvwer->UpdateViewInfo();
  session_->Driver().Resize(mainvwer->Handle(), 900, 700);
  session_->Driver().Pump();
  // 900 x (700 - 28 - 51): the width decides.
  EXPECT_NEAR(mainvwer->tampil->Zoom(), 100.0 * 900 / 1600, 0.01);
  EXPECT_EQ(mainvwer->zstat->Caption(), "56%");
  EXPECT_TRUE(mainvwer->btaczs->Visible());
  EXPECT_TRUE(errors_.empty()) << Errors();
}

TEST_F(TViewerTest, AResizeKeepsActualSize) {
  Start({CopySample("c.png", "pictures/c.png")});
  ASSERT_EQ(mainvwer->tampil->Zoom(), 100.0);
  session_->Driver().Resize(mainvwer->Handle(), 300, 200);
  session_->Driver().Pump();
  EXPECT_EQ(mainvwer->tampil->Zoom(), 100.0);
  EXPECT_EQ(mainvwer->zstat->Caption(), "100%");
  EXPECT_TRUE(mainvwer->btfitzs->Visible());
  EXPECT_FALSE(mainvwer->btaczs->Visible());
}

// The navigation bar's 465 columns sit at half the bar's width minus half their own, showing
// the same pixels at every width where they fit, with the plain gradient on either side.
TEST_F(TViewerTest, TheNavigationBarStaysCentred) {
  Start();
  const HWND h = mainvwer->Handle();
  const auto row = [&](int left, int y) {
    std::vector<std::int64_t> pixels;
    for (int x = left; x < left + 465; ++x) pixels.push_back(Driver().Pixel(h, x, y));
    return pixels;
  };
  const int designed = 608 / 2 - 465 / 2;
  const std::vector<std::int64_t> buttons = row(designed, 390), captions = row(designed, 397);
  for (int width : {608, 901, 1280, 479, 466, 200}) {
    Driver().Resize(h, width, 428);
    EXPECT_EQ(mainvwer->pnbbar->Width(), width);
    const int left = width / 2 - 465 / 2;
    EXPECT_EQ(mainvwer->pnnav->Left(), left) << width;
    if (left < 0) continue;
    EXPECT_EQ(row(left, 390), buttons) << width;
    EXPECT_EQ(row(left, 397), captions) << width;
    for (int x : {left - 1, left + 465}) {
      if (x < 0 || x >= width) continue;
      EXPECT_EQ(Driver().Pixel(h, x, 397), Driver().Pixel(h, 0, 397)) << width;
    }
  }
}
