// The rich hint component and its window: where it may live, the plain and
// the rich layouts, the monitor's edges, the presets, the system font, the
// event before each hint, the window's shape, and components and controls
// that go away while a hint shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "kits/office/buttons/GlassButton.h"
#include "kits/office/hints/ProlookHint.h"
#include "kits/office/hints/ProlookHintWindow.h"
#include "platform/controls/Form.h"
#include "platform/controls/Screen.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/TopLevel.h"
#include "platform/controls/WinApi.h"
#include "platform/graphics/Gdi.h"
#include "tests/kits/office/PictureSupport.h"
#include "tests/support/HeadlessSession.h"

namespace {
struct THintForm {
  TForm* Form;
  TMxVorProlookHint* Hints;
  TMxVorGelasButton* Button;  // 60 x 30 at (10, 10), hint "Next Image in Current Folder"
  TPanel* Panel;              // 60 x 30 at (100, 10), hint "Current Zoom"
  HWND Handle() const { return Form->Handle(); }
};

THintForm Build(int left = 100, int top = 100) {
  THintForm f;
  f.Form = NewForm<TForm>(Application);
  f.Form->SetBorderStyle(fbsNone);
  f.Form->SetBounds(left, top, 200, 60);
  Application->SetMainForm(f.Form);
  f.Hints = new TMxVorProlookHint(f.Form);
  f.Hints->SetHintColorTo(0x70ECFE);
  f.Button = new TMxVorGelasButton(f.Form);
  f.Button->SetParent(f.Form);
  f.Button->SetBounds(10, 10, 60, 30);
  f.Button->SetHint("Next Image in Current Folder");
  f.Button->SetShowHint(true);
  f.Panel = new TPanel(f.Form);
  f.Panel->SetParent(f.Form);
  f.Panel->SetBounds(100, 10, 60, 30);
  f.Panel->SetHint("Current Zoom");
  f.Panel->SetShowHint(true);
  f.Form->Show();
  return f;
}

TMxVorProlookHintWindow* HintWindow() { return dynamic_cast<TMxVorProlookHintWindow*>(Application->HintWindow()); }

// Rests the pointer on (x, y) of the form until the hint shows.
void Rest(THeadlessSession& s, const THintForm& f, int x, int y) {
  s.Driver().MouseMove(f.Handle(), x, y);
  s.Driver().Advance(Application->HintPause() + 10);
}

// The size the platform proposes for a hint text: its window's measure.
TRect Proposed(const std::string& text) {
  return HintWindow()->CalcHintRect(Screen->Width(), text, nullptr);
}

int ChannelDistance(std::int64_t a, TColor b) {
  int d = 0;
  for (int shift : {0, 8, 16}) d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return d;
}
}  // namespace

TEST(ProlookHint, LivesOnlyOnAFormAndOnlyOnce) {
  THeadlessSession s;
  TComponent notAForm(nullptr);
  try {
    TMxVorProlookHint hint(&notAForm);
    FAIL() << "made on a component that is no form";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Control parent must be a form!");
  }
  EXPECT_EQ(notAForm.ComponentCount(), 0);
  THintForm f = Build();
  const int before = f.Form->ComponentCount();
  EXPECT_THROW(
      {
        try {
          new TMxVorProlookHint(f.Form);
        } catch (const Exception& e) {
          EXPECT_EQ(e.Message(), "Only one instance of TMxVorProlookHint allowed on form");
          throw;
        }
      },
      Exception);
  EXPECT_EQ(f.Form->ComponentCount(), before);
  ASSERT_NE(HintWindow(), nullptr) << "the application's hint window is of the component's class";
  EXPECT_EQ(f.Hints->Version(), "7.0.0.5");
  EXPECT_EQ(f.Hints->HintWidth(), 200);
  EXPECT_EQ(f.Hints->HintHelpText(), "Press F1 for more help.");
  EXPECT_EQ(f.Hints->Font()->Name(), "Segoe UI");
  delete f.Hints;
  EXPECT_NE(HintWindow(), nullptr) << "the class stays replaced";
}

// The program's case: a plain text in a box 4 wider and 8 higher than
// proposed, the text at (4, 4), white fading to $70ECFE, a grey frame and cut corners.
TEST(ProlookHint, APlainHintOfAGlassButton) {
  THeadlessSession s;
  THintForm f = Build();
  Rest(s, f, 40, 25);
  TMxVorProlookHintWindow* w = HintWindow();
  ASSERT_TRUE(IsWindowVisible(w->Handle()));
  EXPECT_EQ(w->Caption(), "Next Image in Current Folder");
  const TRect proposed = Proposed("Next Image in Current Folder");
  EXPECT_EQ(w->Width(), proposed.Width() + 4);
  EXPECT_EQ(w->Height(), proposed.Height() + 8);
  const TPoint cursor = f.Form->ClientToScreen(Point(40, 25));
  EXPECT_EQ(w->Left(), cursor.X);
  const HWND h = w->Handle();
  THeadlessDriver& d = s.Driver();
  const int W = w->Width(), H = w->Height();
  // The gradient runs from white at the top to about $70ECFE in the last row
  // (its 64 bands are thinner than a pixel here); the frame's right and
  // bottom lines lie one pixel inside the window.
  EXPECT_LE(ChannelDistance(d.Pixel(h, W / 2, 1), clWhite), 16) << std::hex << d.Pixel(h, W / 2, 1);
  EXPECT_LE(ChannelDistance(d.Pixel(h, W / 2, H - 1), 0x70ECFE), 4) << std::hex << d.Pixel(h, W / 2, H - 1);
  EXPECT_LE(ChannelDistance(d.Pixel(h, W / 2, H - 3), 0x70ECFE), 24) << std::hex << d.Pixel(h, W / 2, H - 3);
  for (TPoint p : {Point(0, H / 2), Point(W - 2, H / 2), Point(W / 2, 0), Point(W / 2, H - 2)})
    EXPECT_EQ(d.Pixel(h, p.X, p.Y), 0x808080) << p.X << "," << p.Y;
  // The text starts just right of and below (4, 4).
  int firstX = W, firstY = H;
  for (int y = 0; y < H - 1; ++y)
    for (int x = 1; x < W - 1; ++x)
      if (GetRValue(TColor(d.Pixel(h, x, y))) < 0x60) firstX = std::min(firstX, x), firstY = std::min(firstY, y);
  EXPECT_GE(firstX, 4);
  EXPECT_LE(firstX, 6);
  EXPECT_GE(firstY, 4);
  EXPECT_LE(firstY, 7);
  // The shape leaves out the corners.
  const auto& shape = s.Backend().Window(h)->Shape;
  auto inShape = [&](int x, int y) {
    return std::any_of(shape.begin(), shape.end(), [&](const TRect& r) { return PtInRect(r, Point(x, y)); });
  };
  ASSERT_FALSE(shape.empty());
  EXPECT_FALSE(inShape(0, 0));
  EXPECT_FALSE(inShape(W - 1, H - 1));
  EXPECT_TRUE(inShape(W / 2, 0));
  EXPECT_TRUE(inShape(0, H / 2));
}

TEST(ProlookHint, APlainHintIsAtLeast22High) {
  THeadlessSession s;
  Screen->HintFont()->SetHeight(-6);
  THintForm f = Build();
  Rest(s, f, 130, 25);
  EXPECT_EQ(HintWindow()->Caption(), "Current Zoom");
  EXPECT_LT(Proposed("Current Zoom").Height() + 8, 22);
  EXPECT_EQ(HintWindow()->Height(), 22);
}

// The shape is set when the size changes only: setting it repaints the
// window, so setting it at every paint would paint for ever.
TEST(ProlookHint, PaintingLeavesNothingToPaint) {
  THeadlessSession s;
  [[maybe_unused]] const THintForm hinted = Build();  // the hint component makes the window below
  TMxVorProlookHintWindow* w = HintWindow();
  w->ActivateHint(Bounds(300, 300, 80, 15), "Current Zoom");
  for (int i = 0; i < 3; ++i) {
    w->Update();
    EXPECT_FALSE(w->TopLevelData()->HasInvalid) << "paint " << i;
  }
  ASSERT_NE(w->WindowRegion(), nullptr);
  EXPECT_EQ(*w->WindowRegion(), CreateRoundRectRgn(0, 0, w->Width(), w->Height(), 4, 4));
  w->ActivateHint(Bounds(300, 300, 120, 15), "Current Zoom, wider");
  w->Update();
  EXPECT_EQ(*w->WindowRegion(), CreateRoundRectRgn(0, 0, w->Width(), w->Height(), 4, 4)) << "a new size, a new shape";
}

TEST(ProlookHint, RichLayouts) {
  struct TCase {
    const char* Name;
    const char* Title;
    const char* Notes;
    const char* Hint;
    int HintWidth;
    bool ShowHelp;
  };
  const TCase cases[] = {
      {"title and notes", "Slideshow", "Shows the pictures one after another", "", 200, false},
      {"with the help line", "Slideshow", "Shows the pictures one after another", "", 200, true},
      {"notes only", "", "Shows the pictures one after another", "", 200, false},
      {"one line", "Slideshow", "Shows the pictures one after another", "", 0, false},
      {"title without a hint text", "Slideshow", "", "", 200, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    THeadlessSession s;
    THintForm f = Build();
    TVorHintInfo* info = f.Button->ProlooksHint();
    info->SetTitle(c.Title);
    info->Notes()->SetText(c.Notes);
    info->SetShowHelp(c.ShowHelp);
    f.Button->SetHint(c.Hint);
    f.Hints->SetHintWidth(c.HintWidth);
    Rest(s, f, 40, 25);
    TMxVorProlookHintWindow* w = HintWindow();
    ASSERT_TRUE(IsWindowVisible(w->Handle()));
    EXPECT_EQ(w->Caption(), "*") << "a rich hint shows without a hint text of its own";
    // The hint's own measures in its font.
    TBitmap scratch(1, 1, pf32bit);
    f.Hints->ApplyFont(scratch.Canvas());
    const int line = scratch.Canvas()->TextHeight("gh");
    const int notesWidth = scratch.Canvas()->TextWidth(c.Notes);
    const int proposedWidth = Proposed("*").Width() + 4;
    const int notesLines = *c.Notes == 0 ? 0 : c.HintWidth == 0 || notesWidth <= proposedWidth + 200 - 16 ? 1 : 2;
    int height = notesLines * line + line / 2;
    if (*c.Title) height += line + line / 2;
    if (c.ShowHelp) height += line + line / 2;
    EXPECT_EQ(w->Height(), std::max(22, height));
    if (*c.Title && c.HintWidth) {
      EXPECT_EQ(w->Width(), proposedWidth + c.HintWidth);
    } else if (*c.Notes) {
      EXPECT_EQ(w->Width(), notesWidth + 24) << "the width follows the notes";
    }
    s.Driver().MouseMove(f.Handle(), 190, 55);
    s.Driver().Advance(10);
  }
}

// A hint that would leave the monitor moves back inside by the excess.
TEST(ProlookHint, AHintStaysOnItsMonitor) {
  THeadlessSession s;
  s.Backend().SetMonitors({{Rect(0, 0, 400, 300), Rect(0, 0, 400, 280), true}});
  THintForm f = Build(200, 235);
  Rest(s, f, 150, 25);
  TMxVorProlookHintWindow* w = HintWindow();
  ASSERT_TRUE(IsWindowVisible(w->Handle()));
  EXPECT_EQ(w->Left() + w->Width(), 400);
  EXPECT_EQ(w->Top() + w->Height(), 300);
}

TEST(ProlookHint, PresetsSetTheThreeColours) {
  struct TCase {
    int Index;
    TColor Color, ColorTo, HelpLine;
  };
  const TColor u = clNone;  // unchanged
  const TCase cases[] = {
      {0, 0xFCE1CB, 0xE0A57D, 0x962D00}, {3, 0xFFFFFF, 0xC9D1D5, 0x8C8D8E}, {4, 0xFFFFFF, 0xEFD9CA, 0xFFC69A},
      {6, 0xFFFFFF, clBtnFace, 0x808080}, {7, 0xF5F9FA, 0xA8C0C0, 0x7E9898}, {8, u, u, u},
      {9, 0xF2F1F0, 0xC9C2BD, 0xC9C2BD}, {10, u, u, u},                      {127, u, u, u},
      {128 + 1, 0xECE2E1, 0xB39698, 0x947C7C}, {132, 0xFFFFFF, 0xEFD9CA, 0xFFC69A}, {255, u, u, u},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Index);
    THeadlessSession s;
    THintForm f = Build();
    f.Hints->SetHintColor(0x010203);
    f.Hints->SetHintColorTo(0x040506);
    f.Hints->SetHintHelpLineColor(0x070809);
    IStylePreset* preset = f.Hints;
    preset->ApplyStylePreset(std::uint8_t(c.Index));
    EXPECT_EQ(f.Hints->HintColor(), c.Color == u ? 0x010203 : c.Color);
    EXPECT_EQ(f.Hints->HintColorTo(), c.ColorTo == u ? 0x040506 : c.ColorTo);
    EXPECT_EQ(f.Hints->HintHelpLineColor(), c.HelpLine == u ? 0x070809 : c.HelpLine);
  }
}

// The stored face (Arial on the main window) gives way to the system's face; the rest stays.
TEST(ProlookHint, TheSystemFontReplacesTheFaceOnly) {
  THeadlessSession s;
  THintForm f = Build();
  f.Hints->Font()->SetName("Arial");
  f.Hints->Font()->SetHeight(-13);
  f.Hints->Font()->SetStyle({fsItalic});
  TBitmap scratch(1, 1, pf32bit);
  f.Hints->ApplyFont(scratch.Canvas());
  EXPECT_EQ(scratch.Canvas()->Font()->Name(), "Segoe UI");
  EXPECT_EQ(scratch.Canvas()->Font()->Height(), -13);
  EXPECT_TRUE(scratch.Canvas()->Font()->Style().Contains(fsItalic));
  f.Hints->SetSystemFont(false);
  f.Hints->ApplyFont(scratch.Canvas());
  EXPECT_EQ(scratch.Canvas()->Font()->Name(), "Arial");
  f.Hints->SetSystemFont(true);
  EXPECT_EQ(f.Hints->Font()->Name(), "Segoe UI");
}

TEST(ProlookHint, TheEventBeforeEachHintMayAskForTheRichLayout) {
  THeadlessSession s;
  THintForm f = Build();
  TControl* seen = nullptr;
  std::string notes;
  int lines = 0;
  f.Hints->OnBeforeShowHint = [&](TObject* sender, TControl* control, TVorHintInfo* info, bool& rich) {
    EXPECT_EQ(sender, f.Hints);
    seen = control;
    lines = info->Notes()->Count();
    notes = info->Notes()->Strings(0);
    EXPECT_FALSE(rich);
    info->SetTitle("Zoom");
    rich = true;
  };
  Rest(s, f, 130, 25);
  EXPECT_EQ(seen, f.Panel);
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(notes, "Current Zoom");
  EXPECT_EQ(HintWindow()->Width(), Proposed("Current Zoom").Width() + 4 + 200) << "laid out rich";
}

// The window keeps the component, and the component the control, only while they live.
TEST(ProlookHint, AComponentOrControlGoneWhileTheHintShows) {
  THeadlessSession s;
  THintForm f = Build();
  Rest(s, f, 130, 25);
  TMxVorProlookHintWindow* w = HintWindow();
  ASSERT_EQ(w->HintComponent(), f.Hints);
  ASSERT_EQ(f.Hints->HintControl(), f.Panel);
  delete f.Panel;
  EXPECT_EQ(f.Hints->HintControl(), nullptr);
  w->Invalidate();
  s.Driver().Pump();
  delete f.Hints;
  EXPECT_EQ(w->HintComponent(), nullptr);
  w->Invalidate();
  s.Driver().Pump();
  // Without a component on the main form no hint shows at all.
  ShowWindow(w->Handle(), SW_HIDE);
  Rest(s, f, 40, 25);
  EXPECT_FALSE(IsWindowVisible(w->Handle()));
}
