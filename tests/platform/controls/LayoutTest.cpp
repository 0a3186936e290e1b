/*
 * Checks how a form places its children. Edge-aligned panels take strips off the parent's client
 * area in turn, and a client-aligned panel fills what is left. While loading, stored positions
 * decide the stacking order. Panel bevels and borders shrink the area children align in, anchors
 * keep fixed distances when the parent resizes, and a framed form's client size leaves out the
 * window frame. Each test uses a headless session, and most use a borderless form so that client
 * and window coordinates agree.
 */
#include <gtest/gtest.h>

#include "platform/controls/Form.h"
#include "platform/controls/StdCtrls.h"
#include "tests/support/HeadlessSession.h"

namespace {
// The bounds set before the alignment give the size the panel keeps across its edge: an alTop
// panel keeps its height and an alLeft panel keeps its width.
TPanel* MakePanel(TWinControl* parent, TAlign align, TRect bounds) {
  auto* p = new TPanel(parent);
  p->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  p->SetParent(parent);
  p->SetAlign(align);
  return p;
}
}  // namespace

TEST(Align, EdgesTakeTheirSidesInOrderAndClientTakesTheRest) {
  THeadlessSession s;
  auto* form = NewForm<TForm>(Application);
  // With no frame, the client area is the whole 400x300, so the expected rectangles need no border
  // offsets.
  form->SetBorderStyle(fbsNone);
  form->SetBounds(0, 0, 400, 300);
  TPanel* top = MakePanel(form, alTop, Bounds(0, 0, 50, 30));
  TPanel* bottom = MakePanel(form, alBottom, Bounds(0, 0, 50, 40));
  TPanel* left = MakePanel(form, alLeft, Bounds(0, 0, 60, 10));
  TPanel* right = MakePanel(form, alRight, Bounds(0, 0, 70, 10));
  TPanel* client = MakePanel(form, alClient, Bounds(5, 5, 10, 10));
  // Top takes rows 0-30 and bottom takes rows 260-300 (300-40). Left and right then share rows
  // 30-260, with left at 0-60 and right at 330-400 (400-70). The client panel gets the rest,
  // 60-330, and its own 5,5,10,10 bounds are ignored.
  EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 400, 30));
  EXPECT_EQ(bottom->BoundsRect(), Rect(0, 260, 400, 300));
  EXPECT_EQ(left->BoundsRect(), Rect(0, 30, 60, 260));
  EXPECT_EQ(right->BoundsRect(), Rect(330, 30, 400, 260));
  EXPECT_EQ(client->BoundsRect(), Rect(60, 30, 330, 260));
  // Resizing the parent lays the children out again; a hidden child gives its place up.
  form->SetBounds(0, 0, 500, 300);
  // Widening to 500 moves right to 430-500, so the client area's right edge follows to 430.
  EXPECT_EQ(client->BoundsRect(), Rect(60, 30, 430, 260));
  left->Hide();
  // The hidden left panel no longer takes 60 columns, so the client area starts at 0.
  EXPECT_EQ(client->BoundsRect(), Rect(0, 30, 430, 260));
}

TEST(Align, ControlsOfOneSideStackInTheOrderOfTheirPositions) {
  THeadlessSession s;
  auto* form = NewForm<TForm>(Application);
  form->SetBorderStyle(fbsNone);
  form->SetBounds(0, 0, 200, 200);
  // As when a form's stored properties are read: the places decide, not the order of creation.
  form->BeginLoading();
  TPanel* second = MakePanel(form, alTop, Bounds(0, 50, 10, 20));
  TPanel* first = MakePanel(form, alTop, Bounds(0, 10, 10, 30));
  form->Loaded();
  // first has Top 10 and second has Top 50, so first stacks at the top with its height 30. second
  // follows at 30-50 with its height 20, even though it was created earlier.
  EXPECT_EQ(first->BoundsRect(), Rect(0, 0, 200, 30));
  EXPECT_EQ(second->BoundsRect(), Rect(0, 30, 200, 50));
}

TEST(Align, PanelBevelsShrinkTheAreaChildrenAlignIn) {
  THeadlessSession s;
  auto* form = NewForm<TForm>(Application);
  form->SetBorderStyle(fbsNone);
  form->SetBounds(0, 0, 200, 200);
  // outer fills the 200x200 form, so each side of inner is inset by the bevel and border total.
  TPanel* outer = MakePanel(form, alClient, Bounds(0, 0, 1, 1));
  outer->SetBevelInner(bvLowered);
  outer->SetBorderWidth(3);
  TPanel* inner = MakePanel(outer, alClient, Bounds(0, 0, 1, 1));
  // raised outer bevel 1 + border band 3 + lowered inner bevel 1
  EXPECT_EQ(inner->BoundsRect(), Rect(5, 5, 195, 195));
}

TEST(Align, AnchorsKeepTheDistanceToTheRightAndBottomEdges) {
  THeadlessSession s;
  auto* form = NewForm<TForm>(Application);
  form->SetBorderStyle(fbsNone);
  form->SetBounds(0, 0, 200, 100);
  auto* corner = new TButton(form);
  corner->SetParent(form);
  corner->SetBounds(150, 70, 40, 20);
  // Anchored right and bottom, the button keeps 10 pixels to the right edge (200-190) and 10 to
  // the bottom edge (100-90).
  corner->SetAnchors({akRight, akBottom});
  auto* stretch = new TButton(form);
  stretch->SetParent(form);
  stretch->SetBounds(10, 10, 100, 20);
  // Anchored left and right, the button keeps its left edge at 10 and its 90-pixel gap to the
  // right edge (200-110), so it stretches.
  stretch->SetAnchors({akLeft, akTop, akRight});
  form->SetBounds(0, 0, 300, 150);
  // At 300x150 the corner button moves to 300-10-40 = 250 and 150-10-20 = 120. The stretched
  // button's right edge becomes 300-90 = 210.
  EXPECT_EQ(corner->BoundsRect(), Rect(250, 120, 290, 140));
  EXPECT_EQ(stretch->BoundsRect(), Rect(10, 10, 210, 30));
}

TEST(Align, AFormsClientSizeExcludesTheFrameTheWindowManagerDraws) {
  THeadlessSession s;
  auto* form = NewForm<TForm>(Application);
  form->SetBorderStyle(fbsSingle);
  // For a single border the form's size grows by 6 in width and 25 in height around the requested
  // client size.
  form->SetClientSize(608, 428);
  EXPECT_EQ(form->ClientWidth(), 608);
  EXPECT_EQ(form->ClientHeight(), 428);
  EXPECT_EQ(form->Width(), 608 + 6);
  EXPECT_EQ(form->Height(), 428 + 25);
  form->SetBounds(100, 50, form->Width(), form->Height());
  form->Show();
  const auto* w = s.Backend().Window(form->Handle());
  // The client origin at 103,72 is 3 in from the left and 22 down from the top of the 100,50
  // window. This splits the frame as 3 on each side and 22 above plus 3 below.
  EXPECT_EQ(w->Client, Bounds(103, 72, 608, 428));
}
