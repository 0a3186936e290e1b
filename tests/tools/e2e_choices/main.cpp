// The end-to-end program of the kit's check box and radio groups: the JPEG
// options dialog's form with its quality slider and cbProp, and the options
// dialog's form with asoPng and asoPsd (set to "Yes" and "No" as the dialog
// sets them when it shows), both borderless at fixed places.
//
//   e2e_choices geometry          prints the screen size, the two forms' places and sizes,
//                                 and the screen points of cbProp and of asoPng's "No"
//   e2e_choices reference FOLDER  plays the test's steps on the headless backend and
//                                 writes what the screen should show at each grab:
//                                 shown.png, prop_checked.png, prop_unchecked.png and
//                                 png_no.png; magenta where the desktop shows
//   e2e_choices show              shows the forms in real GTK windows
//
// Shown, it reads the commands of tests/tools/CommandLoop.h; "sync" answers
// "synced prop=C propclicks=N png=I pngclicks=M psd=J" (cbProp checked, its
// OnClicks, asoPng's ItemIndex and OnClicks, asoPsd's ItemIndex).
#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/backend/gtk/GtkBackend.h"
#include "platform/controls/Application.h"
#include "platform/graphics/Bitmap.h"
#include "tests/kits/office/ProgramChoices.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/HeadlessSession.h"
#include "tests/tools/CommandLoop.h"
#include "tests/tools/E2EMain.h"

namespace {
constexpr int kScreenWidth = 680;
constexpr int kScreenHeight = 380;
constexpr TColor kDesktop = 0xFF00FF;
const TRect kJpegForm = Rect(20, 30, 286, 256);
const TRect kOptionsForm = Rect(330, 30, 640, 345);

struct TChoicesForms {
  TProgressiveCheck Jpeg;
  TAssociationGroups Options;
  int PropClicks = 0;
  int PngClicks = 0;
};

void Place(TForm* form, const TRect& r) {
  form->SetBorderStyle(fbsNone);
  form->SetBoundsRect(r);
}

void BuildForms(TChoicesForms& f) {
  f.Jpeg = BuildProgressiveCheck();
  // Its closing ends the program.
  Application->SetMainForm(f.Jpeg.Form);
  f.Jpeg.Form->SetCaption("Pixolen JPEG options");
  Place(f.Jpeg.Form, kJpegForm);
  f.Options = BuildAssociationGroups();
  f.Options.Form->SetCaption("Pixolen options");
  Place(f.Options.Form, kOptionsForm);
  f.Options.Png->SetItemIndex(0);
  f.Options.Psd->SetItemIndex(1);
  // The window the X server activates first (the one shown last) starts on asoPng's choice.
  f.Options.Form->SetActiveControl(f.Options.Png->Buttons(0));
  f.Jpeg.Check->OnClick = [&f](TObject*) { ++f.PropClicks; };
  f.Options.Png->OnClick = [&f](TObject*) { ++f.PngClicks; };
}

// The screen points the test clicks: cbProp's box and asoPng's "No" beside its glyph.
TPoint PropPoint(const TChoicesForms& f) { return f.Jpeg.Check->ClientToScreen(Point(6, 10)); }
TPoint NoPoint(const TChoicesForms& f) { return f.Options.Png->Buttons(1)->ClientToScreen(Point(20, 10)); }

std::string Status(const TChoicesForms& f) {
  return "prop=" + std::to_string(f.Jpeg.Check->Checked() ? 1 : 0) + " propclicks=" + std::to_string(f.PropClicks) +
         " png=" + std::to_string(f.Options.Png->ItemIndex()) + " pngclicks=" + std::to_string(f.PngClicks) +
         " psd=" + std::to_string(f.Options.Psd->ItemIndex());
}

int Geometry() {
  THeadlessSession s;
  TChoicesForms f;
  BuildForms(f);
  const TPoint prop = PropPoint(f), no = NoPoint(f);
  std::printf("%d %d %d %d %d %d\n", kScreenWidth, kScreenHeight, prop.X, prop.Y, no.X, no.Y);
  return 0;
}

void SaveScreen(THeadlessBackend& backend, const std::string& file) {
  WritePng(*ComposeScreen(backend, kScreenWidth, kScreenHeight, kDesktop), file);
}

int Reference(const std::string& folder) {
  THeadlessSession s;
  s.UseBareScreen(kScreenWidth, kScreenHeight);
  TChoicesForms f;
  BuildForms(f);
  THeadlessDriver& d = s.Driver();
  const HWND park = f.Jpeg.Form->Handle();
  auto clickAt = [&](TCustomForm* form, TPoint screen) {
    const TPoint p = form->ScreenToClient(screen);
    d.Activate(form->Handle());
    d.MouseMove(form->Handle(), p.X, p.Y);
    d.MouseDown(form->Handle(), p.X, p.Y);
    d.MouseUp(form->Handle(), p.X, p.Y);
    d.MouseMove(park, 2, 2);
    d.Advance(50);
  };
  // The X server gives the window shown last the focus.
  d.Activate(f.Options.Form->Handle());
  d.MouseMove(park, 2, 2);
  d.Pump();
  SaveScreen(s.Backend(), folder + "/shown.png");
  // A few pixels apart, as the test clicks, so that the two clicks make no double click.
  TPoint prop = PropPoint(f);
  for (const char* name : {"prop_checked", "prop_unchecked"}) {
    clickAt(f.Jpeg.Form, prop);
    prop.X += 3;
    SaveScreen(s.Backend(), folder + "/" + name + ".png");
  }
  clickAt(f.Options.Form, NoPoint(f));
  SaveScreen(s.Backend(), folder + "/png_no.png");
  if (Status(f) != "prop=0 propclicks=2 png=1 pngclicks=1 psd=1")
    throw std::runtime_error("the headless clicks went wrong: " + Status(f));
  return 0;
}

int Show() {
  TGtkBackend backend;
  TControlsSession session(backend);
  TChoicesForms f;
  BuildForms(f);
  TCommandLoop commands(backend, f.Jpeg.Form, [&f] { return Status(f); });
  Application->Run();
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  return RunE2EProgram("e2e_choices", argc, argv, {Geometry, Reference, Show});
}
