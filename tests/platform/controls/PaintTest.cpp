#include <gtest/gtest.h>

#include <functional>

#include "platform/controls/CustomControl.h"
#include "platform/graphics/Blit.h"
#include "platform/controls/Form.h"
#include "platform/controls/StdCtrls.h"
#include "tests/support/HeadlessSession.h"

namespace {
constexpr TColor kRed = 0x0000FF;
constexpr TColor kGreen = 0x00FF00;
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kYellow = 0x00FFFF;

// Fills far past its client area with one colour and counts its paints.
template <class Base>
class TFill : public Base {
 public:
  TFill(TComponent* owner, TColor colour) : Base(owner), Colour(colour) {}
  TColor Colour;
  int Paints = 0;

 protected:
  void Paint() override {
    ++Paints;
    this->Canvas()->Brush()->SetColor(Colour);
    this->Canvas()->FillRect(Rect(-100, -100, 1000, 1000));
  }
};

struct TPaintForm {
  TForm* Form;
  TFill<TCustomControl>* Box;     // 20,20 100x80 red on the form
  TFill<TGraphicControl>* Spot;   // 60,40 inside the box, 30x30 green, reaching past its right edge
  TFill<TCustomControl>* Cover;   // 70,50 inside the box, 10x10 blue: windowed, so above the spot
};

TPaintForm Build() {
  TPaintForm f;
  f.Form = NewForm<TForm>(Application);
  f.Form->SetBorderStyle(fbsNone);
  f.Form->SetBounds(0, 0, 200, 150);
  f.Box = new TFill<TCustomControl>(f.Form, kRed);
  f.Box->SetParent(f.Form);
  f.Box->SetBounds(20, 20, 100, 80);
  f.Cover = new TFill<TCustomControl>(f.Form, kBlue);
  f.Cover->SetParent(f.Box);
  f.Cover->SetBounds(50, 30, 10, 10);
  f.Spot = new TFill<TGraphicControl>(f.Form, kGreen);
  f.Spot->SetParent(f.Box);
  f.Spot->SetBounds(40, 20, 80, 30);
  f.Form->Show();
  return f;
}
}  // namespace

TEST(Painting, ControlsPaintInZOrderClippedToTheirParents) {
  THeadlessSession s;
  TPaintForm f = Build();
  s.Driver().Pump();
  HWND h = f.Form->Handle();
  auto px = [&](int x, int y) { return s.Driver().Pixel(h, x, y); };
  struct TCase {
    int X, Y;
    TColor Colour;
  } cases[] = {
      {5, 5, ColorToRGB(clBtnFace)},   // the form
      {25, 25, kRed},                  // the box
      {119, 99, kRed},                 // its last pixel
      {120, 45, ColorToRGB(clBtnFace)},  // the spot stops at the box's edge
      {65, 45, kGreen},                // the spot on the box
      {75, 55, kBlue},                 // the windowed cover above the spot
      {119, 45, kGreen},
  };
  for (const TCase& c : cases) EXPECT_EQ(px(c.X, c.Y), c.Colour) << c.X << "," << c.Y;
}

TEST(Painting, InvalidatedAreasPaintWhenIdleAndUpdatePaintsAtOnce) {
  THeadlessSession s;
  TPaintForm f = Build();
  auto& d = s.Driver();
  d.Pump();
  HWND h = f.Form->Handle();
  int paints = f.Box->Paints;
  f.Box->Colour = kBlue;
  f.Box->Invalidate();
  f.Box->Invalidate();
  EXPECT_EQ(d.Pixel(h, 25, 25), kRed);
  d.Pump();
  EXPECT_EQ(d.Pixel(h, 25, 25), kBlue);
  EXPECT_EQ(f.Box->Paints, paints + 1);
  f.Box->Colour = kGreen;
  f.Box->Invalidate();
  f.Box->Update();
  EXPECT_EQ(d.Pixel(h, 25, 25), kGreen);
  f.Spot->Colour = kRed;
  f.Spot->Repaint();
  EXPECT_EQ(d.Pixel(h, 65, 45), kRed);
  // Only what was invalid is presented again.
  std::uint64_t before = s.Backend().PresentedPixels();
  TRect r = Rect(0, 0, 10, 10);
  f.Box->InvalidateRect(&r);
  d.Pump();
  EXPECT_EQ(s.Backend().PresentedPixels() - before, 100u);
}

TEST(Painting, TheCanvasDrawsOutsidePaintOnlyOverTheControl) {
  THeadlessSession s;
  TPaintForm f = Build();
  auto& d = s.Driver();
  d.Pump();
  HWND h = f.Form->Handle();
  TCanvas* c = f.Cover->Canvas();
  c->Brush()->SetColor(kYellow);
  c->FillRect(Rect(-50, -50, 50, 50));
  d.Pump();
  EXPECT_EQ(d.Pixel(h, 75, 55), kYellow);
  EXPECT_EQ(d.Pixel(h, 69, 55), kGreen);  // the spot, untouched
  EXPECT_EQ(d.Pixel(h, 81, 55), kGreen);
  EXPECT_EQ(d.Pixel(h, 65, 35), kRed);
  // A graphic control's canvas is clipped to it on its parent's surface.
  TCanvas* g = f.Spot->Canvas();
  g->Brush()->SetColor(kBlue);
  g->FillRect(Rect(-50, -50, 500, 500));
  d.Pump();
  EXPECT_EQ(d.Pixel(h, 61, 41), kBlue);
  EXPECT_EQ(d.Pixel(h, 59, 41), kRed);
  EXPECT_EQ(d.Pixel(h, 61, 39), kRed);
  EXPECT_EQ(d.Pixel(h, 121, 41), ColorToRGB(clBtnFace));
  EXPECT_EQ(d.Pixel(h, 75, 55), kYellow);  // the windowed cover lies above the spot
  // A window's canvas does not draw over its windowed children either.
  TCanvas* b = f.Box->Canvas();
  b->Brush()->SetColor(kGreen);
  b->FillRect(Rect(0, 0, 100, 80));
  d.Pump();
  EXPECT_EQ(d.Pixel(h, 25, 25), kGreen);
  EXPECT_EQ(d.Pixel(h, 75, 55), kYellow);
}

TEST(Painting, BlitsOntoTheCanvasOutsidePaintAreShown) {
  THeadlessSession s;
  TPaintForm f = Build();
  auto& d = s.Driver();
  d.Pump();
  HWND h = f.Form->Handle();
  TBitmap picture;
  picture.SetPixelFormat(pf24bit);
  picture.SetWidth(20);
  picture.SetHeight(20);
  picture.Canvas()->Brush()->SetColor(kYellow);
  picture.Canvas()->FillRect(Rect(0, 0, 20, 20));
  TCanvas* c = f.Box->Canvas();
  struct {
    const char* Name;
    std::function<void()> Draw;
    int X, Y;
    TColor Colour;
  } cases[] = {
      {"BitBlt", [&] { BitBlt(c, 0, 0, 20, 20, picture.Canvas(), 0, 0, SRCCOPY); }, 25, 25, kYellow},
      {"StretchBlt", [&] { StretchBlt(c, 0, 50, 10, 10, picture.Canvas(), 0, 0, 20, 20, SRCCOPY); }, 25, 75, kYellow},
      {"PatBlt", [&] { PatBlt(c, 80, 0, 10, 10, BLACKNESS); }, 105, 25, TColor(0)},
  };
  for (const auto& k : cases) {
    k.Draw();
    d.Pump();
    EXPECT_EQ(d.Pixel(h, k.X, k.Y), k.Colour) << k.Name;
  }
}

TEST(Painting, HiddenControlsLeaveTheirParentsPaintBehind) {
  THeadlessSession s;
  TPaintForm f = Build();
  auto& d = s.Driver();
  d.Pump();
  HWND h = f.Form->Handle();
  f.Cover->Hide();
  d.Pump();
  EXPECT_EQ(d.Pixel(h, 75, 55), kGreen);
  f.Spot->Hide();
  d.Pump();
  EXPECT_EQ(d.Pixel(h, 75, 55), kRed);
  f.Box->SetBounds(100, 20, 100, 80);
  d.Pump();
  EXPECT_EQ(d.Pixel(h, 25, 25), ColorToRGB(clBtnFace));
  EXPECT_EQ(d.Pixel(h, 105, 25), kRed);
}

// A panel given a new caption after its first paint shows what a panel painted with that
// caption from the start shows.
TEST(Painting, APanelRepaintsWhenItsCaptionChanges) {
  THeadlessSession s;
  auto panelForm = [](const std::string& caption) {
    TForm* f = NewForm<TForm>(Application);
    f->SetBorderStyle(fbsNone);
    f->SetBounds(0, 0, 160, 50);
    auto* p = new TPanel(f);
    p->SetParent(f);
    p->SetBounds(10, 10, 140, 30);
    p->SetCaption(caption);
    f->Show();
    return p;
  };
  TPanel* changed = panelForm("first.png");
  s.Driver().Pump();
  changed->SetCaption("the second picture.png");
  s.Driver().Pump();
  TPanel* fresh = panelForm("the second picture.png");
  s.Driver().Pump();
  int differ = 0;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 160; ++x)
      differ += s.Driver().Pixel(changed->Parent()->Handle(), x, y) != s.Driver().Pixel(fresh->Parent()->Handle(), x, y);
  EXPECT_EQ(differ, 0);
}
