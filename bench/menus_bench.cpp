// The program's context menu painted by the styled engine beside the same
// items in the window system's own look (DrawMenuItemClassic), in one run:
// each iteration repaints and presents the menu's first window and its &Zoom
// submenu, as opening the menu does.
#include <benchmark/benchmark.h>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/controls/Application.h"
#include "platform/controls/MenuWindow.h"
#include "platform/controls/WinApi.h"
#include "platform/controls/WindowSystem.h"
#include "tests/kits/office/ProgramMenu.h"

namespace {
// The two windows of a menu showing its items and &Zoom's.
struct TOpenMenu {
  TMenuWindow* First;
  TMenuWindow* Zoom;
  TOpenMenu(TPopupMenu* menu, TMenuItem* zoom)
      : First(new TMenuWindow(menu, menu->Items(), 0)), Zoom(new TMenuWindow(menu, zoom, 1)) {
    int x = 100;
    for (TMenuWindow* w : {First, Zoom}) {
      w->LayoutItems();
      SetWindowPos(w->Handle(), HWND_TOPMOST, x, 100, w->Width(), w->Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
      x += w->Width();
    }
    WindowSystem().PaintAll();
  }
  ~TOpenMenu() {
    delete Zoom;
    delete First;
  }
  void Repaint() {
    First->Invalidate();
    Zoom->Invalidate();
    WindowSystem().PaintAll();
  }
};

void BM_ProgramMenu(benchmark::State& state, bool styled) {
  THeadlessBackend backend;
  TControlsSession session(backend);
  TProgramMenu m;
  BuildProgramMenu(m);
  if (!styled) m.Popu->SetOwnerDraw(false);
  TOpenMenu open(m.Popu, m.Zoom);
  for (auto _ : state) open.Repaint();
}
BENCHMARK_CAPTURE(BM_ProgramMenu, styled, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ProgramMenu, DrawMenuItemClassic, false)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
