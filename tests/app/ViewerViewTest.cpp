// What the main window does with a shown image as it is resized, and the zoom read-out.
#include "engine/view/View.h"
#include "MxFormComps/MxLabel/MxLabel.h"
#include "MxFormComps/MxPanel/MxPanel.h"
#include "pngcontrols/MxPNGAdv.h"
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

TEST_F(TViewerTest, TheNavigationBarStaysCentred) {
  Start();
  for (int width : {608, 901, 1280, 466, 200}) {
    session_->Driver().Resize(mainvwer->Handle(), width, 428);
    session_->Driver().Pump();
    EXPECT_EQ(mainvwer->pnbbar->Width(), width);
    EXPECT_EQ(mainvwer->pnnav->Left(), width / 2 - 465 / 2) << width;
  }
}
