// The commands on the shown picture: the context menu's items, the zoom steps and the wheel,
// rotation, the zoom panel and the home page.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/HomePage.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/view/View.h"
#include "kits/framed/label/Label.h"
#include "kits/framed/panel/Panel.h"
#include "kits/office/menus/PopupMenu.h"
#include "kits/office/trackbar/TrackBar.h"
#include "kits/png/imagebutton/ImageButton.h"
#include "platform/controls/Application.h"
#include "platform/controls/Menus.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Files.h"
#include "tests/app/ViewerTestSupport.h"
#include "tests/support/GraphicsTestSupport.h"

namespace {

std::vector<std::string> Captions(const TMenuItem* parent) {
  std::vector<std::string> captions;
  for (int i = 0; i < parent->Count(); ++i) captions.push_back(parent->Items(i)->Caption());
  return captions;
}

// The colour of the shown picture at (x, y) as 0xRRGGBB.
std::uint32_t PictureColour(int x, int y) {
  const Byte* p = mainvwer->tampil->GetEngineBitmap()->Scanline(y) + x * 3;
  return std::uint32_t(p[2]) << 16 | p[1] << 8 | p[0];
}

}  // namespace

TEST_F(TViewerTest, TheContextMenuHoldsTheCommandsInOrder) {
  Start({ThreePictures() + "B.psd"});
  const TMenuItem* root = mainvwer->popu->Items();
  EXPECT_EQ(Captions(root),
            (std::vector<std::string>{"Jump to &First", "Jump to &Last", "-", "&Zoom", "-", "Rotate View &Clockwise",
                                      "Rotate View Counterclock&wise", "-", "Save As &JPG", "-", "E&xit"}));
  const TMenuItem* zoom = root->Items(3);
  EXPECT_EQ(Captions(zoom), (std::vector<std::string>{"Best &Fit", "Zoom 25%", "Zoom 50%", "Zoom 75%", "Actual Size",
                                                      "Zoom 150%", "Zoom 200%", "Zoom 300%"}));
  EXPECT_EQ(zoom->Items(0)->AutoHotkeys(), maParent);
  for (int i = 1; i < zoom->Count(); ++i) EXPECT_EQ(zoom->Items(i)->AutoHotkeys(), maManual) << i;

  // Each zoom item, then the best fit: 800 x 600 into 608 x 349.
  const struct {
    int Item;
    double Zoom;
    const char* Shown;
  } zooms[] = {{1, 25, "25%"},   {2, 50, "50%"},   {3, 75, "75%"}, {5, 150, "150%"},
               {6, 200, "200%"}, {7, 300, "300%"}, {4, 100, "100%"}, {0, 100.0 * 349 / 600, "58%"}};
  for (const auto& z : zooms) {
    zoom->Items(z.Item)->Click();
    EXPECT_DOUBLE_EQ(mainvwer->tampil->Zoom(), z.Zoom) << z.Item;
    EXPECT_EQ(mainvwer->zstat->Caption(), z.Shown) << z.Item;
    EXPECT_EQ(mainvwer->btfitzs->Visible(), z.Zoom == 100) << z.Item;
    EXPECT_EQ(mainvwer->btaczs->Visible(), z.Zoom != 100) << z.Item;
  }
  EXPECT_FALSE(mainvwer->tampil->AutoFit());

  root->Items(1)->Click();
  EXPECT_EQ(ShownWidth(), 320);
  root->Items(0)->Click();
  EXPECT_EQ(ShownWidth(), 1600);
  root->Items(5)->Click();
  EXPECT_EQ(ShownWidth(), 1000);
  root->Items(6)->Click();
  EXPECT_EQ(ShownWidth(), 1600);
  root->Items(10)->Click();
  Application->ProcessMessages();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_TRUE(errors_.empty()) << Errors();
}

// Clockwise turns the left side to the top. At 100 % the zoom stays; at any other zoom the
// turned picture is fitted.
TEST_F(TViewerTest, RotationTurnsThePictureAndKeepsActualSizeOrFits) {
  TBitmap halves;
  halves.SetPixelFormat(pf24bit);
  halves.SetSize(40, 20);
  halves.Canvas()->Brush()->SetColor(0x0000FF);  // red
  halves.Canvas()->FillRect(Rect(0, 0, 20, 20));
  halves.Canvas()->Brush()->SetColor(0xFF0000);  // blue
  halves.Canvas()->FillRect(Rect(20, 0, 40, 20));
  ASSERT_TRUE(ForceDirectories(sandbox_.Path("pictures")));
  WritePng(halves, sandbox_.Path("pictures/halves.png"));
  Start({sandbox_.Path("pictures/halves.png")});
  ASSERT_EQ(mainvwer->tampil->Zoom(), 100.0);

  Driver().Key('R');
  EXPECT_EQ(mainvwer->tampil->ImageWidth(), 20);
  EXPECT_EQ(mainvwer->tampil->ImageHeight(), 40);
  EXPECT_EQ(PictureColour(5, 5), 0xFF0000u);
  EXPECT_EQ(PictureColour(5, 35), 0x0000FFu);
  EXPECT_EQ(mainvwer->tampil->Zoom(), 100.0);
  EXPECT_TRUE(mainvwer->btfitzs->Visible());

  mainvwer->Zoom1501Click(nullptr);
  Driver().Key('E');
  EXPECT_EQ(mainvwer->tampil->ImageWidth(), 40);
  EXPECT_EQ(PictureColour(5, 5), 0xFF0000u);
  EXPECT_EQ(PictureColour(35, 5), 0x0000FFu);
  EXPECT_DOUBLE_EQ(mainvwer->tampil->Zoom(), 100.0 * 608 / 40);
  EXPECT_EQ(mainvwer->zstat->Caption(), "1520%");

  Driver().Key('E');
  EXPECT_EQ(PictureColour(5, 5), 0x0000FFu);
  EXPECT_EQ(PictureColour(5, 35), 0xFF0000u);
  EXPECT_DOUBLE_EQ(mainvwer->tampil->Zoom(), 100.0 * 349 / 40);
  EXPECT_TRUE(errors_.empty()) << Errors();
}

// A wheel step shows the zoom it proposes; one that would leave 1 % for 0 % changes nothing.
TEST_F(TViewerTest, TheWheelShowsTheZoomItApplies) {
  Start({CopySample("c.png", "pictures/c.png")});
  const TPoint view = FormPoint(mainvwer->tampil, 300, 170);
  Driver().Click(mainvwer->Handle(), view.X, view.Y);
  const struct {
    double From;
    int Delta;  // positive: away from the user, out
    double To;
    const char* Shown;
  } steps[] = {{100, 120, 92, "92%"}, {93, -120, 100, "100%"}, {1, 120, 1, "1%"}, {1, -120, 2, "2%"}};
  for (const auto& s : steps) {
    mainvwer->tampil->SetZoomPercent(s.From);
    UpdateZoomLabel();
    mainvwer->UpdateViewInfo();
    Driver().Wheel(mainvwer->Handle(), view.X, view.Y, s.Delta);
    EXPECT_DOUBLE_EQ(mainvwer->tampil->Zoom(), s.To) << s.From;
    EXPECT_EQ(mainvwer->zstat->Caption(), s.Shown) << s.From;
    EXPECT_EQ(mainvwer->btfitzs->Visible(), s.To == 100) << s.From;
    EXPECT_EQ(mainvwer->btaczs->Visible(), s.To != 100) << s.From;
  }
}

TEST_F(TViewerTest, TheZoomButtonShowsTheZoomPanelAlsoWithoutAPicture) {
  Start();
  const TPoint zoom = FormPoint(mainvwer->btzoom, 26, 18);
  Driver().Click(mainvwer->Handle(), zoom.X, zoom.Y);
  EXPECT_TRUE(mainvwer->pnjuum->Visible());
}

// The slider's position becomes the zoom, whatever the zoom was; it does not follow other zooms.
TEST_F(TViewerTest, TheZoomSliderSetsTheZoom) {
  Start({CopySample("a.png", "pictures/a.png")});
  const TPoint zoom = FormPoint(mainvwer->btzoom, 26, 18);
  Driver().Click(mainvwer->Handle(), zoom.X, zoom.Y);
  ASSERT_TRUE(mainvwer->pnjuum->Visible());
  mainvwer->Zoom1501Click(nullptr);
  EXPECT_EQ(mainvwer->trbjuum->Position(), 85);
  mainvwer->trbjuum->SetPosition(120);
  EXPECT_EQ(mainvwer->tampil->Zoom(), 120.0);
  EXPECT_EQ(mainvwer->zstat->Caption(), "120%");
  EXPECT_TRUE(mainvwer->btaczs->Visible());

  // The thumb dragged past the slider's right end: the largest zoom.
  const TRect thumb = mainvwer->trbjuum->GetThumbRect();
  const TPoint from = FormPoint(mainvwer->trbjuum, (thumb.Left + thumb.Right) / 2, (thumb.Top + thumb.Bottom) / 2);
  Driver().Drag(mainvwer->Handle(), from.X, from.Y, from.X + 200, from.Y, 10);
  EXPECT_EQ(mainvwer->trbjuum->Position(), 500);
  EXPECT_EQ(mainvwer->tampil->Zoom(), 500.0);
  EXPECT_EQ(mainvwer->zstat->Caption(), "500%");
  EXPECT_TRUE(errors_.empty()) << Errors();
}

// The home-page button runs the desktop's opener once, with the address as its one argument.
TEST_F(TViewerTest, TheHomePageButtonRunsTheOpenerWithTheAddress) {
  FakeOpener();
  Start();
  const TPoint home = FormPoint(mainvwer->goBttn, 17, 9);
  Driver().Click(mainvwer->Handle(), home.X, home.Y);
  EXPECT_EQ(Opened(), std::multiset<std::string>{HomePageAddress() + "\n"});
  EXPECT_TRUE(errors_.empty()) << Errors();
}
