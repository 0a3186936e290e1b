// The styled menus' end-to-end program: the viewer's context menu `popu` with
// its styler `menstay` on a borderless form whose grey panel stands for the
// view, at a fixed place on the screen.
//
//   e2e_menus reference FOLDER  plays the test's steps on the headless backend
//                               and writes what the screen should show at each
//                               step (menu.png, zoom.png, fifty.png, closed.png;
//                               magenta where the desktop shows) and, in
//                               points.txt, the screen size and the points the
//                               test needs: where to right-click, the centres
//                               of &Zoom and "Zoom 50%", a point the first
//                               window's cut leaves to the view, and each
//                               menu window's bounds
//   e2e_menus show              shows the form in a real GTK window
//
// Shown, it reads the commands of tests/tools/CommandLoop.h; "sync" answers
// "synced clicks=CAPTIONS menus=N windows=X,Y,W,H;..." (the items clicked,
// the menu windows that exist and their bounds).
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/backend/gtk/GtkBackend.h"
#include "platform/controls/MenuWindow.h"
#include "platform/controls/WindowSystem.h"
#include "platform/graphics/Bitmap.h"
#include "tests/kits/office/ProgramMenu.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/HeadlessSession.h"
#include "tests/tools/CommandLoop.h"
#include "tests/tools/E2EMain.h"

namespace {
constexpr int kScreenWidth = 700;
constexpr int kScreenHeight = 520;
constexpr int kFormLeft = 40;
constexpr int kFormTop = 30;
constexpr TPoint kRightClick = {200, 120};  // on the view, in the form
constexpr TColor kDesktop = 0xFF00FF;

// The menu windows that exist, outermost first.
std::vector<TMenuWindow*> MenuWindows() {
  std::vector<TMenuWindow*> out;
  for (TWinControl* top : WindowSystem().TopLevels())
    if (auto* w = dynamic_cast<TMenuWindow*>(top)) out.push_back(w);
  return out;
}

std::string Describe(const TRect& r) {
  return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Width()) + "," +
         std::to_string(r.Height());
}

std::string Status(const TProgramMenu& m) {
  std::string clicks;
  for (const std::string& c : m.Clicked) clicks += (clicks.empty() ? "" : "|") + c;
  std::string windows;
  for (TMenuWindow* w : MenuWindows()) windows += Describe(w->BoundsRect()) + ";";
  return "clicks=" + clicks + " menus=" + std::to_string(MenuWindows().size()) + " windows=" + windows;
}

TPoint ScreenCentre(TMenuWindow* w, int index) {
  const TRect r = w->ItemRect(index);
  return w->ClientToScreen(Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
}

int Reference(const std::string& folder) {
  THeadlessSession s;
  s.UseBareScreen(kScreenWidth, kScreenHeight);
  TProgramMenu m;
  BuildProgramMenu(m, kFormLeft, kFormTop);
  THeadlessBackend& b = s.Backend();
  THeadlessDriver& d = s.Driver();
  auto save = [&](const std::string& name) {
    WritePng(*ComposeScreen(b, kScreenWidth, kScreenHeight, kDesktop), folder + "/" + name + ".png");
  };
  std::ofstream points(folder + "/points.txt");
  const TPoint click = m.Form->ClientToScreen(kRightClick);
  points << kScreenWidth << " " << kScreenHeight << " " << click.X << " " << click.Y;
  b.WhenIdle([&] {
    TMenuWindow* first = MenuWindows().at(0);
    save("menu");
    const TPoint zoom = ScreenCentre(first, 3);
    // Inside the window's rectangle, in the strip its region cuts off.
    const TPoint cut = first->ClientToScreen(Point(first->Width() - 10, first->Height() / 2));
    const TPoint at = first->ScreenToClient(zoom);
    d.MouseMove(first->Handle(), at.X, at.Y);
    d.Advance(500);
    TMenuWindow* sub = MenuWindows().at(1);
    save("zoom");
    const TPoint fifty = ScreenCentre(sub, 2);
    points << " " << zoom.X << " " << zoom.Y << " " << fifty.X << " " << fifty.Y << " " << cut.X << " " << cut.Y
           << " " << Describe(first->BoundsRect()) << " " << Describe(sub->BoundsRect()) << "\n";
    const TPoint in = sub->ScreenToClient(fifty);
    d.MouseMove(sub->Handle(), in.X, in.Y);
    d.Pump();
    save("fifty");
    d.MouseDown(sub->Handle(), in.X, in.Y);
    d.MouseUp(sub->Handle(), in.X, in.Y);
  });
  const HWND form = m.Form->Handle();
  d.MouseMove(form, kRightClick.X, kRightClick.Y);
  d.Click(form, kRightClick.X, kRightClick.Y, TPointerButton::Right);
  d.Pump();
  save("closed");
  if (m.Clicked != std::vector<std::string>{"Zoom 50%"} || !MenuWindows().empty())
    throw std::runtime_error("the headless menu went wrong: " + Status(m));
  return 0;
}

int Show() {
  TGtkBackend backend;
  TControlsSession session(backend);
  TProgramMenu m;
  BuildProgramMenu(m, kFormLeft, kFormTop);
  TCommandLoop commands(backend, m.Form, [&m] { return Status(m); });
  Application->Run();
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  return RunE2EProgram("e2e_menus", argc, argv, {nullptr, Reference, Show});
}
