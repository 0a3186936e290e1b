// The office kit's end-to-end program: the main window's bars with the
// program's three glass buttons, its rich hint component and the zoom slider
// on the zoom panel, borderless at a fixed place, the slideshow button
// enabled (as after the first image).
//
//   e2e_office geometry          prints the screen size, the form's place and size,
//                                the screen points of btnext's and btfull's centres,
//                                and of the zoom slider's thumb and where its drag ends
//   e2e_office reference FOLDER  plays the test's steps on the headless backend and
//                                writes what the screen should show at each grab:
//                                bars.png, hint.png (with hint.rect), full_down.png,
//                                full_up.png and zoom_dragged.png (with zoom.changes,
//                                the slider's OnChange values); magenta where the
//                                desktop shows
//   e2e_office show              shows the form in a real GTK window
//
// Shown, it reads the commands of tests/tools/CommandLoop.h; "sync" answers
// "synced full=D clicks=N hint=H rect=X,Y,W,H zoom=V changes=A,B,..." (btfull
// down, its OnClicks, the hint window's visibility and screen rectangle, the
// zoom slider's position and every value its OnChange reported).
#include <cstdio>
#include <stdexcept>
#include <string>

#include "kits/office/buttons/GlassButton.h"
#include "kits/office/trackbar/TrackBar.h"
#include "platform/backend/gtk/GtkBackend.h"
#include "platform/controls/Application.h"
#include "platform/controls/HintWindow.h"
#include "platform/controls/WinApi.h"
#include "platform/graphics/Bitmap.h"
#include "tests/kits/office/ProgramButtons.h"
#include "tests/kits/office/ProgramSliders.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/HeadlessSession.h"
#include "tests/tools/CommandLoop.h"
#include "tests/tools/E2EMain.h"

namespace {
constexpr int kScreenWidth = 700;
constexpr int kScreenHeight = 520;
constexpr int kFormLeft = 40;
constexpr int kFormTop = 30;
constexpr int kFormWidth = 608;
constexpr int kFormHeight = 428;
constexpr TColor kDesktop = 0xFF00FF;
// The zoom slider's drag: from the thumb's middle, right past the slider's end in equal steps.
constexpr int kDragSteps = 8;
constexpr int kDragStep = 20;

struct TOfficeForm {
  TProgramButtons Buttons;
  TVorTrackBar* Zoom = nullptr;
  int Clicks = 0;
  std::string Changes;
};

void BuildForm(TOfficeForm& f) {
  f.Buttons = BuildProgramButtons();
  TForm* form = f.Buttons.Bars.Form;
  form->SetCaption("Pixolen office");
  form->SetBorderStyle(fbsNone);
  form->SetBounds(kFormLeft, kFormTop, kFormWidth, kFormHeight);
  f.Buttons.Full->SetEnabled(true);
  f.Buttons.Full->OnClick = [&f](TObject*) { ++f.Clicks; };
  f.Zoom = AddZoomSlider(f.Buttons.Bars);
  f.Zoom->OnChange = [&f](TObject*) {
    f.Changes += (f.Changes.empty() ? "" : ",") + std::to_string(f.Zoom->Position());
  };
}

TPoint CentreOf(TControl* c) { return c->ClientToScreen(Point(c->Width() / 2, c->Height() / 2)); }

// The screen point of the zoom slider's thumb, where the drag starts.
TPoint ZoomThumb(TVorTrackBar* zoom) {
  const TRect r = zoom->GetThumbRect();
  return zoom->ClientToScreen(Point(r.Left + r.Width() / 2, r.Top + 5));
}

int Geometry() {
  THeadlessSession s;
  TOfficeForm f;
  BuildForm(f);
  const TPoint next = CentreOf(f.Buttons.Next), full = CentreOf(f.Buttons.Full), thumb = ZoomThumb(f.Zoom);
  std::printf("%d %d %d %d %d %d %d %d %d %d %d %d %d %d\n", kScreenWidth, kScreenHeight, kFormLeft, kFormTop,
              kFormWidth, kFormHeight, next.X, next.Y, full.X, full.Y, thumb.X, thumb.Y, kDragSteps, kDragStep);
  return 0;
}

// The screen as the X server shows it, magenta where the desktop shows.
void SaveScreen(THeadlessBackend& backend, const std::string& file) {
  WritePng(*ComposeScreen(backend, kScreenWidth, kScreenHeight, kDesktop), file);
}

int Reference(const std::string& folder) {
  THeadlessSession s;
  s.Backend().SetMonitors({{Rect(0, 0, kScreenWidth, kScreenHeight), Rect(0, 0, kScreenWidth, kScreenHeight), true}});
  TOfficeForm f;
  BuildForm(f);
  THeadlessDriver& d = s.Driver();
  const HWND h = f.Buttons.Bars.Form->Handle();
  auto toClient = [&](TPoint screen) { return f.Buttons.Bars.Form->ScreenToClient(screen); };
  const TPoint park = toClient(Point(kFormLeft + 5, kFormTop + 100));
  d.MouseMove(h, park.X, park.Y);
  d.Pump();
  SaveScreen(s.Backend(), folder + "/bars.png");

  const TPoint next = toClient(CentreOf(f.Buttons.Next));
  d.MouseMove(h, next.X, next.Y);
  d.Advance(Application->HintPause() + 50);
  THintWindow* hint = Application->HintWindow();
  if (!IsWindowVisible(hint->Handle())) throw std::runtime_error("the hint did not show");
  SaveScreen(s.Backend(), folder + "/hint.png");
  if (FILE* rect = std::fopen((folder + "/hint.rect").c_str(), "w")) {
    std::fprintf(rect, "%d %d %d %d\n", hint->Left(), hint->Top(), hint->Width(), hint->Height());
    std::fclose(rect);
  }
  d.MouseMove(h, park.X, park.Y);
  d.Advance(50);

  // A few pixels apart, as the test clicks, so that the two clicks make no double click.
  TPoint full = toClient(CentreOf(f.Buttons.Full));
  for (const char* name : {"full_down", "full_up"}) {
    d.MouseMove(h, full.X, full.Y);
    d.MouseDown(h, full.X, full.Y);
    d.MouseUp(h, full.X, full.Y);
    full.X += 4;
    d.MouseMove(h, park.X, park.Y);
    d.Advance(50);
    SaveScreen(s.Backend(), folder + "/" + name + ".png");
  }
  if (f.Clicks != 2 || f.Buttons.Full->Down()) throw std::runtime_error("the headless clicks went wrong");

  TPoint at = toClient(ZoomThumb(f.Zoom));
  d.MouseMove(h, at.X, at.Y);
  d.MouseDown(h, at.X, at.Y);
  for (int i = 0; i < kDragSteps; ++i) {
    at.X += kDragStep;
    d.MouseMove(h, at.X, at.Y);
  }
  d.MouseUp(h, at.X, at.Y);
  d.MouseMove(h, park.X, park.Y);
  d.Advance(50);
  SaveScreen(s.Backend(), folder + "/zoom_dragged.png");
  if (FILE* changes = std::fopen((folder + "/zoom.changes").c_str(), "w")) {
    std::fprintf(changes, "%s\n", f.Changes.c_str());
    std::fclose(changes);
  }
  return 0;
}

int Show() {
  TGtkBackend backend;
  TControlsSession session(backend);
  TOfficeForm f;
  BuildForm(f);
  TCommandLoop commands(backend, f.Buttons.Bars.Form, [&f] {
    THintWindow* hint = Application->HintWindow();
    const bool shown = hint && hint->HandleAllocated() && IsWindowVisible(hint->Handle());
    const TRect r = shown ? hint->BoundsRect() : Rect(0, 0, 0, 0);
    return "full=" + std::to_string(f.Buttons.Full->Down() ? 1 : 0) + " clicks=" + std::to_string(f.Clicks) +
           " hint=" + std::to_string(shown ? 1 : 0) + " rect=" + std::to_string(r.Left) + "," +
           std::to_string(r.Top) + "," + std::to_string(r.Width()) + "," + std::to_string(r.Height()) +
           " zoom=" + std::to_string(f.Zoom->Position()) + " changes=" + f.Changes;
  });
  Application->Run();
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  return RunE2EProgram("e2e_office", argc, argv, {Geometry, Reference, Show});
}
