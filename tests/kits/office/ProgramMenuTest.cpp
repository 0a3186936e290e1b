// The program's context menu drawn by the styled engine on the headless
// backend, &Zoom selected and its submenu open with "Zoom 50%" selected: the
// windows' frames against their cut, the icon column, the separators and the
// selection, where the submenu opens, and the chosen item's OnClick. The
// screen is written to menu_zoom_open.png to look at.
#include <gtest/gtest.h>

#include "platform/controls/MenuWindow.h"
#include "platform/controls/WinApi.h"
#include "tests/kits/office/ProgramMenu.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/HeadlessSession.h"

namespace {
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr TColor kBorder = clSilver;
constexpr TColor kBack = TColor(0xF6F6F6);
constexpr TColor kLine = TColor(0xC5C5C5);

// A menu window as it was presented.
struct TShot {
  TRect Bounds;
  std::vector<TRect> Shape;
  int Width = 0;
  std::vector<std::uint32_t> Pixels;
  std::vector<TRect> Items;  // client rectangles of the level's items
  TColor At(int x, int y) const {
    const std::uint32_t p = Pixels[std::size_t(y) * Width + x];
    return RGB(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF);
  }
};

TShot Shoot(THeadlessBackend& b, TMenuWindow* w) {
  const THeadlessBackend::TWindow* r = b.Window(w->Handle());
  TShot s{w->BoundsRect(), r->Shape, r->Width, r->Pixels, {}};
  for (int i = 0; i < w->Level()->Count(); ++i) s.Items.push_back(w->ItemRect(i));
  return s;
}

std::vector<TMenuWindow*> OpenMenuWindows(THeadlessBackend& b) {
  std::vector<TMenuWindow*> out;
  for (TWindowId id : b.WindowIds())
    if (TMenuWindow* w = TMenuWindow::FindWindow(id); w && b.Window(id)->Visible) out.push_back(w);
  return out;
}

TPoint CentreOf(const TRect& r) { return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); }

int Grey(TColor c) { return GetRValue(c); }
}  // namespace

TEST(ProgramMenu, ZoomOpenShowsTheStyledLookAndAChoiceRunsItsItem) {
  THeadlessSession s;
  s.UseBareScreen(kScreenWidth, kScreenHeight);
  TProgramMenu m;
  BuildProgramMenu(m);
  auto& d = s.Driver();
  auto& b = s.Backend();
  TShot first, sub;
  b.WhenIdle([&] {
    TMenuWindow* w = OpenMenuWindows(b).at(0);
    const TPoint zoom = CentreOf(w->ItemRect(3));
    d.MouseMove(w->Handle(), zoom.X, zoom.Y);
    d.Advance(500);
    TMenuWindow* z = OpenMenuWindows(b).at(1);
    const TPoint fifty = CentreOf(z->ItemRect(2));
    d.MouseMove(z->Handle(), fifty.X, fifty.Y);
    d.Pump();
    first = Shoot(b, w);
    sub = Shoot(b, z);
    WritePng(*ComposeScreen(b, kScreenWidth, kScreenHeight, clFuchsia), ArtifactPath("menu_zoom_open.png"));
    d.Click(z->Handle(), fifty.X, fifty.Y);
  });
  // A right click on the view at (150, 100), screen (250, 180).
  const HWND form = m.Form->Handle();
  d.MouseMove(form, 150, 100);
  d.Click(form, 150, 100, TPointerButton::Right);
  d.Pump();
  EXPECT_EQ(m.Clicked, std::vector<std::string>{"Zoom 50%"});
  EXPECT_TRUE(OpenMenuWindows(b).empty());

  // The first window: placed at the click less 1 left and 2 up, cut 1 pixel
  // around and 18 on the right, where its two frame lines meet the items.
  ASSERT_FALSE(first.Pixels.empty());
  const int w1 = first.Bounds.Width(), h1 = first.Bounds.Height();
  EXPECT_EQ(first.Bounds.TopLeft(), Point(249, 178));
  EXPECT_EQ(first.Shape, std::vector<TRect>{Rect(1, 1, w1 - 18, h1 - 1)});
  const int row = CentreOf(first.Items[0]).Y;
  const int right = first.Items[0].Right - 17;  // where the engine's items end
  EXPECT_EQ(right, w1 - 20);
  EXPECT_EQ(first.At(1, row), kBorder);
  EXPECT_EQ(first.At(2, row), kBack);
  EXPECT_EQ(first.At(right, row), kBack);
  EXPECT_EQ(first.At(right + 1, row), kBorder);
  EXPECT_EQ(first.At(30, 1), kBorder);
  EXPECT_EQ(first.At(30, 2), kBack);
  EXPECT_EQ(first.At(30, h1 - 3), kBack);
  EXPECT_EQ(first.At(30, h1 - 2), kBorder);
  // The icon column: silver to $D2D2D2 across its 24 pixels, one gradient over
  // the whole menu, with the $C5C5C5 line as its last column.
  for (const int y : {row, CentreOf(first.Items[10]).Y}) {
    for (int i = 0; i < 23; ++i) EXPECT_EQ(Grey(first.At(3 + i, y)), 0xC0 + i * (0xD2 - 0xC0) / 24) << i;
    EXPECT_EQ(first.At(26, y), kLine);
    EXPECT_EQ(first.At(27, y), kBack);
  }
  // Separators: a $C5C5C5 line inset 2 pixels from the column and the item's end.
  for (const int index : {2, 4, 7, 9}) {
    const TRect sep = first.Items[std::size_t(index)];
    EXPECT_EQ(sep.Height(), 3);
    const int y = sep.Top + 1;
    EXPECT_EQ(first.At(28, y), kBack);
    EXPECT_EQ(first.At(29, y), kLine);
    EXPECT_EQ(first.At(right - 3, y), kLine);
    EXPECT_EQ(first.At(right - 2, y), kBack);
    EXPECT_EQ(first.At(40, sep.Top), kBack);
  }
  // The selected &Zoom: a $B6B6B6 frame around $EBFDFF to $D8D8D8 above
  // silver to $CECECE, each half one gradient of 10 rows.
  const TRect zoom = first.Items[3];
  ASSERT_EQ(zoom.Height(), 20);
  const int x = right - 20;
  EXPECT_EQ(first.At(3, zoom.Top + 10), TColor(0xB6B6B6));
  EXPECT_EQ(first.At(right - 1, zoom.Top + 10), TColor(0xB6B6B6));
  EXPECT_EQ(first.At(x, zoom.Top), TColor(0xB6B6B6));
  EXPECT_EQ(first.At(x, zoom.Top + 1), RGB(0xFF - 39 / 10, 0xFD - 37 / 10, 0xEB - 19 / 10));
  EXPECT_EQ(first.At(x, zoom.Top + 10), clSilver);
  EXPECT_EQ(first.At(x, zoom.Top + 18), RGB(0xC0 + 8 * 14 / 10, 0xC0 + 8 * 14 / 10, 0xC0 + 8 * 14 / 10));
  EXPECT_EQ(first.At(x, zoom.Bottom - 1), TColor(0xB6B6B6));
  EXPECT_EQ(first.At(right - 9, zoom.Top + 10), clBlack) << "the arrow";

  // The submenu: right of &Zoom where the window system puts it (its frame
  // over the first window's edge), then 14 pixels left; cut like the first;
  // its frame where the cut ends, as on the first window, so it meets the items.
  ASSERT_FALSE(sub.Pixels.empty());
  const int w2 = sub.Bounds.Width(), h2 = sub.Bounds.Height();
  EXPECT_EQ(sub.Bounds.TopLeft(), Point(first.Bounds.Right - 3 - 14, first.Bounds.Top + zoom.Top - 3));
  EXPECT_EQ(sub.Shape, std::vector<TRect>{Rect(1, 1, w2 - 18, h2 - 1)});
  const int subRow = CentreOf(sub.Items[0]).Y;
  EXPECT_EQ(sub.At(1, subRow), kBorder);
  EXPECT_EQ(sub.At(2, subRow), kBack);
  EXPECT_EQ(sub.At(3, subRow), clSilver);
  EXPECT_EQ(sub.At(w2 - 20, subRow), kBack);
  EXPECT_EQ(sub.At(w2 - 19, subRow), kBorder);
  EXPECT_EQ(sub.At(w2 - 19, 1), kBorder);
  const TRect fifty = sub.Items[2];
  EXPECT_EQ(sub.At(3, fifty.Top + 10), TColor(0xB6B6B6));
  EXPECT_EQ(sub.At(fifty.Right - 18, fifty.Top + 10), TColor(0xB6B6B6));
}
