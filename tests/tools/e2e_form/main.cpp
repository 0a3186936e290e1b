// The end-to-end test's program.
//
//   e2e_form geometry                   prints the screen size and the client rectangle
//   e2e_form reference ACTIONS OUTDIR   plays the actions on the headless backend and
//                                       writes the pictures they grab and expected.log
//   e2e_form show                       shows the form in a real GTK window
//
// Shown, it reads the commands of tests/tools/CommandLoop.h and answers on
// standard output, where every line the form logs appears as "log: ...";
// "sync" answers "synced active=A modal=M", A 1 when the form is active, M the
// number of modal loops running (a native dialog's among them).
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/backend/gtk/GtkBackend.h"
#include "platform/controls/Application.h"
#include "platform/controls/WinApi.h"
#include "tests/support/HeadlessSession.h"
#include "tests/tools/CommandLoop.h"
#include "tests/tools/e2e_form/E2EForm.h"
#include "tests/tools/E2EScript.h"
#include "tests/tools/ReferencePlayer.h"

namespace {

int Geometry() {
  std::printf("%d %d %d %d %d %d\n", kE2EScreenWidth, kE2EScreenHeight, kE2EClientLeft, kE2EClientTop,
              kE2EClientWidth, kE2EClientHeight);
  return 0;
}

// --- The reference: the same actions on the headless backend ----------------

int Reference(const std::string& actionsFile, const std::string& outDir) {
  std::vector<TE2EAction> actions = ReadE2EActions(actionsFile);
  THeadlessSession s;
  // The screen of the X server the test starts: one monitor, no panels, NumLock off.
  TMonitorInfo screen;
  screen.Bounds = Rect(0, 0, kE2EScreenWidth, kE2EScreenHeight);
  screen.WorkArea = screen.Bounds;
  screen.Primary = true;
  s.Backend().SetMonitors({screen});
  s.Driver().SetNumLock(false);
  std::vector<std::string> log;
  TE2EForm* form = nullptr;
  Application->CreateForm(form);
  form->Log = [&log](const std::string& line) { log.push_back(line); };
  form->Show();
  s.Driver().Pump();
  TReferencePlayer(s, [form] { return form->Handle(); }, outDir).Play(actions);
  std::ofstream out(outDir + "/expected.log");
  for (const std::string& line : log) out << line << "\n";
  return out ? 0 : 1;
}

// --- Shown on the display ------------------------------------------------------

void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

int Show() {
  TGtkBackend backend;
  TControlsSession session(backend);
  TE2EForm* form = nullptr;
  Application->CreateForm(form);
  form->Log = [](const std::string& line) { Say("log: " + line); };
  TCommandLoop commands(backend, form, [form] {
    return std::string("active=") + (form->Active() ? "1" : "0") + " modal=" + std::to_string(Application->ModalLevel());
  });
  Application->Run();
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  try {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "geometry") return Geometry();
    if (mode == "reference" && argc == 4) return Reference(argv[2], argv[3]);
    if (mode == "show") return Show();
    std::fprintf(stderr, "usage: e2e_form geometry | reference ACTIONS OUTDIR | show\n");
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "e2e_form: %s\n", e.what());
    return 1;
  }
}
