// The info box's end-to-end program: the info box's controls as the program
// sets them (tests/kits/office/ProgramInfoBox.h), borderless at a fixed
// place, the "Homepage" anchor leading to kHomePage.
//
//   e2e_infobox geometry          prints the screen size and the screen point
//                                 of the middle of "Homepage"
//   e2e_infobox reference FOLDER  writes what the screen should show, the
//                                 pointer away from the anchor, as infobox.png
//                                 (magenta where the desktop shows)
//   e2e_infobox show              shows the info box in a real GTK window
//
// Shown, it reads the commands of tests/tools/CommandLoop.h; "sync" answers
// "synced cursor=C" (the anchor label's cursor: 1 for the hand).
#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/backend/gtk/GtkBackend.h"
#include "platform/controls/Application.h"
#include "platform/graphics/Bitmap.h"
#include "tests/kits/office/ProgramInfoBox.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/HeadlessSession.h"
#include "tests/tools/CommandLoop.h"
#include "tests/tools/E2EMain.h"

namespace {
constexpr int kScreenWidth = 460;
constexpr int kScreenHeight = 360;
constexpr int kFormLeft = 30;
constexpr int kFormTop = 20;
constexpr TColor kDesktop = 0xFF00FF;
constexpr const char* kHomePage = "https://example.org/pixolen?from=info&v=1.0";

TProgramInfoBox BuildForm() {
  TProgramInfoBox box = BuildProgramInfoBox(kHomePage);
  box.Form->SetBorderStyle(fbsNone);
  box.Form->SetBounds(kFormLeft, kFormTop, 390, 292);
  return box;
}

// The middle of the anchor's text, on the screen.
TPoint HomepagePoint(const TProgramInfoBox& box) {
  TMxVorReflLabel* l = box.Homepage;
  return l->ClientToScreen(Point(l->TextWidth() / 2, l->TextHeight() / 2));
}

int Geometry() {
  THeadlessSession s;
  TProgramInfoBox box = BuildForm();
  s.Driver().Pump();
  const TPoint home = HomepagePoint(box);
  std::printf("%d %d %d %d\n", kScreenWidth, kScreenHeight, home.X, home.Y);
  return 0;
}

int Reference(const std::string& folder) {
  THeadlessSession s;
  s.Backend().SetMonitors({{Rect(0, 0, kScreenWidth, kScreenHeight), Rect(0, 0, kScreenWidth, kScreenHeight), true}});
  BuildForm();
  s.Driver().Pump();
  WritePng(*ComposeScreen(s.Backend(), kScreenWidth, kScreenHeight, kDesktop), folder + "/infobox.png");
  return 0;
}

int Show() {
  TGtkBackend backend;
  TControlsSession session(backend);
  TProgramInfoBox box = BuildForm();
  Application->SetMainForm(box.Form);
  TCommandLoop commands(backend, box.Form, [&box] {
    return "cursor=" + std::to_string(box.Homepage->Cursor() == crHandPoint ? 1 : 0);
  });
  Application->Run();
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  return RunE2EProgram("e2e_infobox", argc, argv, {Geometry, Reference, Show});
}
