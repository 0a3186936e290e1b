// The main window's look: which members show at start, the gradient bars,
// every hint in the rich hint's plain look,
// the window's place and state kept from one start to the next, and the
// program's icon on its windows.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/InfoBox.h"
#include "app/JpegDialog.h"
#include "app/OptionsDialog.h"
#include "engine/view/View.h"
#include "kits/framed/label/Label.h"
#include "kits/framed/panel/Panel.h"
#include "kits/office/buttons/GlassButton.h"
#include "kits/office/hints/ProlookHintWindow.h"
#include "kits/office/trackbar/TrackBar.h"
#include "kits/png/imagebutton/ImageButton.h"
#include "platform/controls/Application.h"
#include "platform/controls/WinApi.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/text/DrawText.h"
#include "platform/rtl/Files.h"
#include "tests/app/ViewerTestSupport.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

std::uint32_t Grey(std::int64_t pixel) { return std::uint32_t(pixel & 0xFF); }
bool IsGrey(std::int64_t pixel) {
  return (pixel & 0xFF) == ((pixel >> 8) & 0xFF) && (pixel & 0xFF) == ((pixel >> 16) & 0xFF);
}

int ChannelDistance(std::int64_t a, TColor b) {
  int d = 0;
  for (int shift : {0, 8, 16}) d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return d;
}

}  // namespace

// Before the first picture: the zoom button pair shows Fit, the zoom panel is
// closed, the slideshow button and the view take no input; everything else is
// there to use.
TEST_F(TViewerTest, WhatTheWindowShowsAtStart) {
  Start();
  const struct {
    const char* Name;
    const TControl* Control;
    bool Visible;
    bool Enabled;
  } members[] = {
      {"MxPanel1", mainvwer->MxPanel1, true, true},   {"pnloaded", mainvwer->pnloaded, true, true},
      {"zstat", mainvwer->zstat, true, true},         {"goBttn", mainvwer->goBttn, true, true},
      {"pnbbar", mainvwer->pnbbar, true, true},       {"pnnav", mainvwer->pnnav, true, true},
      {"btNew", mainvwer->btNew, true, true},         {"btjpg", mainvwer->btjpg, true, true},
      {"btopt", mainvwer->btopt, true, true},         {"btinfo", mainvwer->btinfo, true, true},
      {"btprev", mainvwer->btprev, true, true},       {"btfull", mainvwer->btfull, true, false},
      {"btnext", mainvwer->btnext, true, true},       {"btaczs", mainvwer->btaczs, false, true},
      {"btfitzs", mainvwer->btfitzs, true, true},     {"btzoom", mainvwer->btzoom, true, true},
      {"btrotleft", mainvwer->btrotleft, true, true}, {"btrotright", mainvwer->btrotright, true, true},
      {"pnjuum", mainvwer->pnjuum, false, true},      {"trbjuum", mainvwer->trbjuum, true, true},
      {"tampil", mainvwer->tampil, true, false},
  };
  for (const auto& m : members) {
    EXPECT_EQ(m.Control->Visible(), m.Visible) << m.Name;
    EXPECT_EQ(m.Control->Enabled(), m.Enabled) << m.Name;
  }
  EXPECT_EQ(mainvwer->trbjuum->Position(), 85);
  EXPECT_FALSE(mainvwer->btfull->Down());
}

// The dialogs' single border without border icons reaches the window manager: it is to offer no
// close, minimize, maximize or resize on them. The main window keeps them all.
TEST_F(TViewerTest, TheDialogsOfferTheWindowManagerNoButtons) {
  Start();
  const auto traits = [&](TForm* form) { return session_->Backend().Window(form->Handle())->Traits; };
  const TWindowTraits main = traits(mainvwer);
  EXPECT_TRUE(main.Decorated);
  EXPECT_TRUE(main.Resizable);
  EXPECT_TRUE(main.Minimizable);
  EXPECT_TRUE(main.Closable);
  for (TForm* dialog : std::initializer_list<TForm*>{finfo, foptn, fexptjpg}) {
    const TWindowTraits t = traits(dialog);
    EXPECT_TRUE(t.Decorated) << dialog->Caption();
    EXPECT_FALSE(t.Resizable) << dialog->Caption();
    EXPECT_FALSE(t.Minimizable) << dialog->Caption();
    EXPECT_FALSE(t.Closable) << dialog->Caption();
  }
}

// Probed at points no control covers: the title strip runs from $8C8C8C to
// black over its 27 rows above its flat line ($454545 brightened by the
// panels' adjustment of 30: $656565); the bottom bar from $8B8B8B to black
// under its own line.
TEST_F(TViewerTest, TheBarsAreGreyGradientsToBlack) {
  Start();
  const HWND h = mainvwer->Handle();
  const struct {
    const char* Bar;
    int Line;       // the border row
    int First;      // the gradient's first and last rows
    int Last;
    std::uint32_t Start;
    std::vector<int> Columns;
  } bars[] = {{"title strip", 27, 0, 26, 0x8C, {5, 303, 602}}, {"bottom bar", 377, 378, 427, 0x8B, {5, 60, 602}}};
  for (const auto& b : bars) {
    for (int x : b.Columns) {
      SCOPED_TRACE(std::string(b.Bar) + " at x " + std::to_string(x));
      EXPECT_EQ(Driver().Pixel(h, x, b.Line), 0x656565);
      EXPECT_LE(b.Start - Grey(Driver().Pixel(h, x, b.First)), 8u);
      EXPECT_LE(Grey(Driver().Pixel(h, x, b.Last)), 8u);
      for (int y = b.First; y <= b.Last; ++y) {
        ASSERT_TRUE(IsGrey(Driver().Pixel(h, x, y))) << "row " << y;
        if (y > b.First) {
          EXPECT_LE(Grey(Driver().Pixel(h, x, y)), Grey(Driver().Pixel(h, x, y - 1))) << "row " << y;
        }
      }
    }
  }
}

// Names of folders and files are shown as they are: each "&" draws as itself and underlines
// nothing. The strip equals its own background (its caption cleared) with the path drawn over
// it by DrawText without accelerator prefixes, on one line centred in the strip.
TEST_F(TViewerTest, TheFileNamePanelShowsANameAsItIs) {
  const std::string picture = CopySample("c.png", "R&D/a_Tom & Jerry.png");
  Start({picture});
  ASSERT_EQ(mainvwer->pnloaded->Caption(), picture);
  const TControl* strip = mainvwer->pnloaded;
  const auto grab = [&] {
    auto shot = std::make_unique<TBitmap>(strip->Width(), strip->Height(), pf32bit);
    for (int y = 0; y < strip->Height(); ++y)
      for (int x = 0; x < strip->Width(); ++x) {
        const TPoint p = FormPoint(strip, x, y);
        shot->Canvas()->SetPixels(x, y, TColor(Driver().Pixel(mainvwer->Handle(), p.X, p.Y)));
      }
    return shot;
  };
  const std::unique_ptr<TBitmap> shown = grab();
  mainvwer->pnloaded->SetCaption("");
  Driver().Pump();
  const std::unique_ptr<TBitmap> expected = grab();
  TCanvas* c = expected->Canvas();
  c->Font()->Assign(mainvwer->pnloaded->Font());
  ASSERT_LT(c->TextWidth(picture), strip->Width()) << "the path must fit on one line";
  SetBkMode(c, TRANSPARENT);
  TRect r = Rect(0, 0, strip->Width(), strip->Height());
  DrawText(c, picture, r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  int wrong = 0;
  for (int y = 0; y < strip->Height(); ++y)
    for (int x = 0; x < strip->Width(); ++x)
      if (PixelColor(*shown, x, y) != PixelColor(*expected, x, y)) ++wrong;
  if (wrong) {
    WritePng(*shown, ArtifactPath("name-panel-shown.png"));
    WritePng(*expected, ArtifactPath("name-panel-expected.png"));
  }
  EXPECT_EQ(wrong, 0) << "pictures in " << ArtifactPath("name-panel-*.png");
}

// Every hint of the window shows in the rich hint's plain look: its own text
// in a box white at the top and $70ECFE at the bottom, only as high as its
// one line needs (no help line under it).
TEST_F(TViewerTest, EveryHintInThePlainRichLook) {
  Start({ThreePictures() + "c.png"});
  const struct {
    const TControl* Control;
    const char* Hint;
  } hinted[] = {
      {mainvwer->pnloaded, "Current Filename"},
      {mainvwer->zstat, "Current Zoom"},
      {mainvwer->goBttn, "Visit Homepage"},
      {mainvwer->btNew, "Open Image"},
      {mainvwer->btjpg, "Save as JPG"},
      {mainvwer->btopt, "Options"},
      {mainvwer->btinfo, "Program Info"},
      {mainvwer->btprev, "Previous Image in Current Folder"},
      {mainvwer->btfull, "Start/Stop Slideshow"},
      {mainvwer->btnext, "Next Image in Current Folder"},
      {mainvwer->btfitzs, "Fit Viewer"},
      {mainvwer->btzoom, "Zoom"},
      {mainvwer->btrotleft, "Rotate View Counterclockwise"},
      {mainvwer->btrotright, "Rotate View Clockwise"},
  };
  const HWND form = mainvwer->Handle();
  for (const auto& c : hinted) {
    SCOPED_TRACE(c.Hint);
    Driver().MouseLeave(form);
    Driver().Advance(3000);
    const TPoint p = FormPoint(c.Control, c.Control->Width() / 2, c.Control->Height() / 2);
    Driver().MouseMove(form, p.X, p.Y);
    Driver().Advance(Application->HintPause() + 10);
    auto* w = dynamic_cast<TMxVorProlookHintWindow*>(Application->HintWindow());
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(IsWindowVisible(w->Handle()));
    EXPECT_EQ(w->Caption(), c.Hint);
    const TRect proposed = w->CalcHintRect(1000, c.Hint, nullptr);
    EXPECT_EQ(w->Height(), std::max(proposed.Height() + 8, 22));
    const HWND hint = w->Handle();
    const int W = w->Width(), H = w->Height();
    EXPECT_LE(ChannelDistance(Driver().Pixel(hint, W / 2, 1), clWhite), 16);
    EXPECT_LE(ChannelDistance(Driver().Pixel(hint, W / 2, H - 1), 0x70ECFE), 4);
  }
}

// The window comes back where it was closed, at that size, and maximised when
// it was closed maximised, over the normal rectangle it had.
TEST_F(TViewerTest, TheWindowsPlaceSizeAndStateLastFromOneStartToTheNext) {
  const auto restart = [this] {
    session_.reset();
    session_ = std::make_unique<THeadlessSession>();
    Start();
  };
  Start();
  const TWindowId first = mainvwer->Handle();
  EXPECT_EQ(session_->Backend().Window(first)->Client.Width(), 608);
  Driver().Move(first, 140, 90);
  Driver().Resize(first, 720, 510);
  const TRect normal = session_->Backend().Window(first)->Client;
  ASSERT_EQ(normal, Bounds(140, 90, 720, 510));

  restart();
  EXPECT_EQ(mainvwer->WindowState(), wsNormal);
  EXPECT_EQ(session_->Backend().Window(mainvwer->Handle())->Client, normal);
  EXPECT_EQ(mainvwer->pnnav->Left(), 720 / 2 - 465 / 2);

  Driver().SetState(mainvwer->Handle(), TWindowMode::Maximized);
  restart();
  const THeadlessBackend::TWindow* w = session_->Backend().Window(mainvwer->Handle());
  EXPECT_EQ(mainvwer->WindowState(), wsMaximized);
  EXPECT_EQ(w->State, TWindowMode::Maximized);
  EXPECT_EQ(w->NormalClient, normal);
  EXPECT_EQ(mainvwer->pnnav->Left(), w->Client.Width() / 2 - 465 / 2);
  Driver().SetState(mainvwer->Handle(), TWindowMode::Normal);
  EXPECT_EQ(w->Client, normal);
}

// The window's icon is the program's icon at every size of the hicolor theme, each picture as
// libpng decodes it.
TEST_F(TViewerTest, TheWindowShowsTheProgramsIcon) {
  Start();
  const std::vector<TIconImage>& icon = session_->Backend().Window(mainvwer->Handle())->Icon;
  const int sizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
  ASSERT_EQ(icon.size(), std::size(sizes));
  for (std::size_t i = 0; i < icon.size(); ++i) {
    const std::string size = std::to_string(sizes[i]);
    SCOPED_TRACE(size);
    std::string file;
    ASSERT_TRUE(ReadWholeFile(SourceDir() + "app/icons/hicolor/" + size + "x" + size +
                                  "/apps/pixolen.png",
                              file));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, file.data(), file.size()));
    image.format = PNG_FORMAT_BGRA;
    std::vector<std::uint32_t> argb(std::size_t(image.width) * image.height);
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, argb.data(), 0, nullptr));
    EXPECT_EQ(icon[i].Width, sizes[i]);
    EXPECT_EQ(icon[i].Height, sizes[i]);
    EXPECT_EQ(icon[i].Argb, argb);
  }
}
