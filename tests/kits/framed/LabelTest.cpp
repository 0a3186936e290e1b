// The framed label: angle and rotation rules, the text passes of its styles,
// sizes of auto-sized labels, blinking on the shared timer, fly-by colours and
// curved text. tests/tools/framed_gallery draws a gallery of labels to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "kits/framed/common/SharedTimers.h"
#include "kits/framed/label/Label.h"
#include "kits/framed/panel/Panel.h"
#include "platform/controls/Form.h"
#include "platform/rtl/Arith.h"
#include "tests/kits/framed/FramedTestSupport.h"
#include "tests/support/HeadlessSession.h"

namespace {
constexpr TColor kBack = 0xF0F0F0;

class TCountingLabel : public TMxLabel {
 public:
  using TMxLabel::TMxLabel;
  int Paints = 0;

 protected:
  void Paint() override {
    ++Paints;
    TMxLabel::Paint();
  }
};

TForm* PlainForm(int w, int h) {
  TForm* f = NewForm<TForm>(Application);
  f->SetBorderStyle(fbsNone);
  f->SetBounds(0, 0, w, h);
  f->SetColor(kBack);
  return f;
}

template <class T = TMxLabel>
T* NewLabel(TForm* f, const std::string& caption, int x = 10, int y = 10) {
  auto* l = new T(f);
  l->SetParent(f);
  l->SetLeft(x);
  l->SetTop(y);
  l->SetParentFont(false);
  l->Font()->SetName("DejaVu Sans");
  l->Font()->SetHeight(-24);
  l->Font()->SetColor(clBlack);
  l->Font()->SetQuality(fqNonAntialiased);
  l->SetCaption(caption);
  return l;
}

// The bounding box of the pixels of one colour in a rectangle of the window.
TRect InkBox(THeadlessDriver& d, HWND h, TColor c, TRect area) {
  TRect box{MaxInt, MaxInt, -1, -1};
  for (int y = area.Top; y < area.Bottom; ++y) {
    for (int x = area.Left; x < area.Right; ++x) {
      if (d.Pixel(h, x, y) != c) continue;
      box.Left = std::min(box.Left, x);
      box.Top = std::min(box.Top, y);
      box.Right = std::max(box.Right, x + 1);
      box.Bottom = std::max(box.Bottom, y + 1);
    }
  }
  return box.Right < 0 ? TRect{} : box;
}
}  // namespace

TEST(MxLabel, AnglesAreKeptIn0To359AndTurnTheRotationOn) {
  THeadlessSession s;
  TForm* f = PlainForm(100, 100);
  auto* l = NewLabel(f, "A");
  struct TCase {
    int Given, Stored;
  };
  for (TCase c : {TCase{-90, 270}, TCase{450, 90}, TCase{-400, 320}, TCase{360, 0}, TCase{45, 45}, TCase{-720, 0}}) {
    l->SetAngle(c.Given);
    EXPECT_EQ(l->Angle(), c.Stored) << c.Given;
  }
  l->SetAngle(45);
  EXPECT_EQ(l->Rotation(), roFlat);
  // roFlat and roNone reset the angle; roFlat also centres the curve point.
  l->SetCenterPoint(cpLowerLeft);
  l->SetRotation(roFlat);
  EXPECT_EQ(l->Angle(), 0);
  EXPECT_EQ(l->CenterPoint(), cpCenter);
  l->SetRotation(roCurve);
  l->SetAngle(30);
  EXPECT_EQ(l->Rotation(), roCurve);
  EXPECT_EQ(l->Angle(), 30);
  l->SetRotation(roNone);
  EXPECT_EQ(l->Angle(), 0);
}

TEST(MxLabel, TextStylesDrawTheirPassesAtTheirOffsets) {
  THeadlessSession s;
  TForm* f = PlainForm(200, 80);
  auto* l = NewLabel(f, "\xE2\x96\x88");  // a full block: solid ink with square edges
  l->SetAutoSize(false);
  l->SetBounds(10, 10, 60, 50);  // room around the text for the offset copies
  l->SetAlignment(taCenter);
  l->SetLayout(tlCenter);
  l->SetTransparent(true);
  l->SetShadowColor(clRed);
  l->SetHighlightColor(clBlue);
  l->SetTextStyle(tsRaised);
  f->Show();
  auto& d = s.Driver();
  d.Pump();
  const HWND h = f->Handle();
  const TRect area = Rect(0, 0, 200, 80);
  const TRect text = InkBox(d, h, clBlack, area);
  ASSERT_FALSE(IsRectEmpty(text));
  // Raised: shadow one pixel lower right, highlight one pixel upper left, text on top.
  EXPECT_EQ(InkBox(d, h, clRed, area), Rect(text.Left + 1, text.Top + 1, text.Right + 1, text.Bottom + 1));
  EXPECT_EQ(InkBox(d, h, clBlue, area).TopLeft(), Point(text.Left - 1, text.Top - 1));
  // The light style leaves the first colour out of a raised label.
  l->SetLightTextStyle(true);
  d.Pump();
  EXPECT_TRUE(IsRectEmpty(InkBox(d, h, clRed, area)));
  EXPECT_FALSE(IsRectEmpty(InkBox(d, h, clBlue, area)));
  // Recessed swaps the colours.
  l->SetLightTextStyle(false);
  l->SetTextStyle(tsRecessed);
  d.Pump();
  EXPECT_EQ(InkBox(d, h, clRed, area).TopLeft(), Point(text.Left - 1, text.Top - 1));
  // Shadow: the whole text again ShadowDepth lower right.
  l->SetTextStyle(tsShadow);
  l->SetShadowDepth(3);
  d.Pump();
  const TRect shadow = InkBox(d, h, clRed, area);
  EXPECT_EQ(shadow.BottomRight(), Point(text.Right + 3, text.Bottom + 3));
  // Disabled: embossed whatever the style.
  l->SetEnabled(false);
  d.Pump();
  EXPECT_TRUE(IsRectEmpty(InkBox(d, h, clRed, area)));
  EXPECT_TRUE(IsRectEmpty(InkBox(d, h, clBlack, area)));
  const TRect grey = InkBox(d, h, ColorToRGB(clBtnShadow), area);
  EXPECT_EQ(grey, text);
  EXPECT_EQ(InkBox(d, h, ColorToRGB(clBtnHighlight), area).BottomRight(), Point(text.Right + 1, text.Bottom + 1));
}

TEST(MxLabel, AutoSizedLabelsGrowByTheirFramesShadowsAndRotation) {
  THeadlessSession s;
  TForm* f = PlainForm(300, 300);
  auto* plain = NewLabel(f, "Size me");
  const int w = plain->Width(), h = plain->Height();
  ASSERT_GT(w, h);
  auto* framed = NewLabel(f, "Size me");
  framed->SetBorderOuter(fsFlatBold);
  EXPECT_EQ(framed->Width(), w + 4);
  EXPECT_EQ(framed->Height(), h + 4);
  framed->SetBorderSides({sdLeft});
  EXPECT_EQ(framed->Width(), w + 2);
  EXPECT_EQ(framed->Height(), h);
  auto* shadow = NewLabel(f, "Size me");
  shadow->SetTextStyle(tsShadow);
  shadow->SetShadowDepth(3);
  shadow->SetCaption("Size me!");
  shadow->SetCaption("Size me");
  EXPECT_EQ(shadow->Width(), w + 3);
  EXPECT_EQ(shadow->Height(), h + 3);
  auto* turned = NewLabel(f, "Size me");
  turned->SetAngle(90);
  EXPECT_EQ(turned->Width(), h);
  EXPECT_EQ(turned->Height(), w);
  turned->SetAngle(45);
  const double c = std::cos(std::numbers::pi / 4), sn = std::sin(std::numbers::pi / 4);
  EXPECT_EQ(turned->Width(), Round(c * w + sn * h));
  EXPECT_EQ(turned->Height(), Round(sn * w + c * h));
  // A right-aligned label keeps its right edge.
  auto* right = NewLabel(f, "x", 100, 100);
  right->SetAlignment(taRightJustify);
  const int edge = right->Left() + right->Width();
  right->SetCaption("wider text");
  EXPECT_EQ(right->Left() + right->Width(), edge);
  // Condensing switches auto-size off.
  right->SetCondenseCaption(ccAtEnd);
  EXPECT_FALSE(right->AutoSize());
}

TEST(MxLabel, BlinkingLabelsAlternateInStepOnTheSharedTimer) {
  THeadlessSession s;
  TForm* f = PlainForm(200, 100);
  auto* a = NewLabel<TCountingLabel>(f, "\xE2\x96\x88", 10, 10);
  auto* b = NewLabel<TCountingLabel>(f, "B", 60, 10);
  auto* still = NewLabel<TCountingLabel>(f, "C", 120, 10);
  ASSERT_NE(BlinkingControls, nullptr);
  EXPECT_EQ(BlinkingControls->GetCount(), 3);
  for (TMxLabel* l : {static_cast<TMxLabel*>(a), static_cast<TMxLabel*>(b)}) {
    l->SetBlinkColor(clRed);
    l->SetBlinking(true);
  }
  f->Show();
  auto& d = s.Driver();
  d.Pump();
  EXPECT_EQ(a->Perform(CM_BLINKQUERY), 1);
  EXPECT_EQ(still->Perform(CM_BLINKQUERY), 0);
  const int stillPaints = still->Paints;
  const TPoint inA{a->Left() + a->Width() / 2, a->Top() + a->Height() / 2};
  std::vector<TColor> seen;
  for (int tick = 0; tick < 4; ++tick) {
    d.Advance(500);
    seen.push_back(a->TextColor());
    EXPECT_EQ(b->TextColor(), a->TextColor());
    EXPECT_EQ(d.Pixel(f->Handle(), inA.X, inA.Y), a->TextColor());
  }
  EXPECT_EQ(seen, (std::vector<TColor>{clBlack, clRed, clBlack, clRed}));
  EXPECT_EQ(still->Paints, stillPaints);
  // A shorter on phase, set through one label, changes the rhythm of both.
  b->SetBlinkIntervalOn(200);
  EXPECT_EQ(a->BlinkIntervalOn(), 200);
  d.Advance(500);  // off
  EXPECT_EQ(a->TextColor(), clBlack);
  d.Advance(500);  // on, for 200 ms now
  EXPECT_EQ(a->TextColor(), clRed);
  d.Advance(200);
  EXPECT_EQ(a->TextColor(), clBlack);
  EXPECT_EQ(b->TextColor(), clBlack);
  // Stopping puts the normal colour back at once.
  d.Advance(500);
  EXPECT_EQ(a->TextColor(), clRed);
  a->SetBlinking(false);
  EXPECT_EQ(a->TextColor(), clBlack);
  // The list goes with the last label.
  delete a;
  delete b;
  delete still;
  EXPECT_EQ(BlinkingControls, nullptr);
}

TEST(MxLabel, FlyByColourWhileThePointerIsOver) {
  THeadlessSession s;
  TForm* f = PlainForm(200, 100);
  auto* l = NewLabel(f, "\xE2\x96\x88");
  l->SetFlyByEnabled(true);
  l->SetFlyByColor(clRed);
  f->Show();
  auto& d = s.Driver();
  const HWND h = f->Handle();
  const TPoint in{l->Left() + l->Width() / 2, l->Top() + l->Height() / 2};
  d.MouseMove(h, in.X, in.Y);
  EXPECT_EQ(l->Font()->Color(), clRed);
  EXPECT_EQ(d.Pixel(h, in.X, in.Y), clRed);
  d.MouseMove(h, 190, 90);
  EXPECT_EQ(l->Font()->Color(), clBlack);
  EXPECT_EQ(d.Pixel(h, in.X, in.Y), clBlack);
  // Switching fly-by off while the pointer is over puts the colour back.
  d.MouseMove(h, in.X, in.Y);
  l->SetFlyByEnabled(false);
  EXPECT_EQ(l->Font()->Color(), clBlack);
  d.MouseMove(h, 190, 90);
  EXPECT_EQ(l->Font()->Color(), clBlack);
}

TEST(MxLabel, CurvedLabels) {
  THeadlessSession s;
  TForm* f = PlainForm(200, 140);
  // An empty curved caption draws frame and background only.
  auto* empty = NewLabel(f, "", 10, 10);
  empty->SetAutoSize(false);
  empty->SetBounds(10, 10, 40, 30);
  empty->SetTransparent(false);
  empty->SetParentColor(false);
  empty->SetColor(clWhite);
  empty->SetBorderOuter(fsFlat);
  empty->SetRotation(roCurve);
  // A curve with no horizontal radius draws its text flat instead of dividing by it.
  auto* flat = NewLabel(f, "\xE2\x96\x88", 60, 10);
  flat->SetAutoSize(false);
  flat->SetBounds(60, 10, 40, 40);
  flat->SetBorderWidth(10);
  flat->SetCenterPoint(cpUpperCenter);
  flat->SetRotation(roCurve);
  ASSERT_EQ(flat->Width() / 2 - 2 * flat->BorderWidth(), 0);
  f->Show();
  auto& d = s.Driver();
  d.Pump();
  const HWND h = f->Handle();
  // Inside its frame the empty label is its background colour and nothing else.
  int notBackground = 0;
  for (int y = 11; y < 39; ++y)
    for (int x = 11; x < 49; ++x) notBackground += d.Pixel(h, x, y) != clWhite;
  EXPECT_EQ(notBackground, 0);
  EXPECT_EQ(InkBox(d, h, ColorToRGB(ShiftColorLuminance(clBtnShadow, 30)), Rect(10, 10, 50, 40)), Rect(10, 10, 50, 40));
  EXPECT_FALSE(IsRectEmpty(InkBox(d, h, clBlack, Rect(60, 10, 100, 50))));
}
