// The program's context menu drawn by the styled engine on the headless
// backend: its windows' frames, icon column, separators and selection, where
// its submenu opens, and a click that runs an item.
#include <gtest/gtest.h>

#include "platform/controls/MenuWindow.h"
#include "platform/controls/WinApi.h"
#include "tests/officecontrols/ProgramMenu.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/HeadlessSession.h"

namespace {
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

std::vector<TMenuWindow*> OpenMenuWindows(THeadlessBackend& b) {
  std::vector<TMenuWindow*> out;
  for (TWindowId id : b.WindowIds())
    if (TMenuWindow* w = TMenuWindow::FindWindow(id); w && b.Window(id)->Visible) out.push_back(w);
  return out;
}

TPoint CentreOf(TMenuWindow* w, int index) {
  const TRect r = w->ItemRect(index);
  return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}
}  // namespace

TEST(ProgramMenu, LookWithZoomOpen) {
  THeadlessSession s;
  s.UseBareScreen(kScreenWidth, kScreenHeight);
  TProgramMenu m;
  BuildProgramMenu(m);
  auto& d = s.Driver();
  auto& b = s.Backend();
  b.WhenIdle([&] {
    TMenuWindow* first = OpenMenuWindows(b).at(0);
    const TPoint zoom = CentreOf(first, 3);
    d.MouseMove(first->Handle(), zoom.X, zoom.Y);
    d.Advance(500);
    TMenuWindow* sub = OpenMenuWindows(b).at(1);
    const TPoint fifty = CentreOf(sub, 2);
    d.MouseMove(sub->Handle(), fifty.X, fifty.Y);
    d.Pump();
    WritePng(*ComposeScreen(b, kScreenWidth, kScreenHeight, clFuchsia), ArtifactPath("menu_zoom_open.png"));
    d.Key(VK_ESCAPE);
    d.Key(VK_ESCAPE);
  });
  const HWND view = m.Form->Handle();
  d.MouseMove(view, 150, 100);
  d.Click(view, 150, 100, TPointerButton::Right);
  d.Pump();
}
