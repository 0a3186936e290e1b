// The viewer's end-to-end test program: the viewer itself (its start as main runs it) on the
// headless backend or in a real GTK window.
//
//   e2e_viewer geometry                        prints the screen's size
//   e2e_viewer reference ACTIONS OUTDIR ARGS   starts the viewer with ARGS on the headless
//                                              backend, plays the actions and writes the
//                                              pictures they grab (NAME.png, where: NAME.rect)
//                                              and the viewer's state at each (NAME.state)
//   e2e_viewer show ARGS                       starts the viewer with ARGS in a GTK window
//
// Shown, it takes the commands of tests/tools/CommandLoop.h; "sync" answers with the shown file,
// the zoom read-out, whether a transition runs, the client size and the modal loops running.
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "app/ProgramMain.h"
#include "engine/view/View.h"
#include "MxFormComps/MxLabel/MxLabel.h"
#include "platform/backend/gtk/GtkBackend.h"
#include "platform/controls/Application.h"
#include "platform/rtl/CommandLine.h"
#include "tests/support/HeadlessSession.h"
#include "tests/tools/CommandLoop.h"
#include "tests/tools/E2EScript.h"

namespace {
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// The viewer's command line: the program's name, then the arguments after the mode's own.
void SetArguments(int argc, char** argv, int first) {
  std::vector<const char*> args = {"pixolen"};
  for (int i = first; i < argc; ++i) args.push_back(argv[i]);
  SetCommandLine(int(args.size()), args.data());
}

std::string State() {
  return "file=" + CurrentFolder + CurrentFileName + " zoom=" + mainvwer->zstat->Caption() +
         " transition=" + (mainvwer->tampil->TransitionPlayer().Running() ? "1" : "0") +
         " size=" + std::to_string(mainvwer->ClientWidth()) + "x" + std::to_string(mainvwer->ClientHeight()) +
         " modal=" + std::to_string(Application->ModalLevel());
}

int Geometry() {
  std::printf("%d %d\n", kScreenWidth, kScreenHeight);
  return 0;
}

// The actions on the headless backend, the fake clock standing in for waiting.
int Reference(const std::string& actionsFile, const std::string& outDir) {
  const std::vector<TE2EAction> actions = ReadE2EActions(actionsFile);
  THeadlessSession s;
  s.UseBareScreen(kScreenWidth, kScreenHeight);
  StartProgram();
  mainvwer->Show();
  s.Driver().Pump();
  for (const TE2EAction& a : actions) {
    const TWindowId window = mainvwer->Handle();
    if (a.Verb == "grab") {
      const std::string base = outDir + "/" + a.Args[0];
      if (!s.Backend().SavePng(window, base + ".png")) throw std::runtime_error("cannot write " + base + ".png");
      const TRect r = s.Backend().Window(window)->Client;
      std::ofstream(base + ".rect") << r.Left << " " << r.Top << " " << r.Width() << " " << r.Height() << "\n";
      std::ofstream(base + ".state") << State() << "\n";
    } else if (a.Verb == "windowsize") {
      s.Driver().Resize(window, std::stoi(a.Args[0]), std::stoi(a.Args[1]));
    } else if (a.Verb == "settle") {
      s.Driver().Advance(2000);
    } else {
      throw std::runtime_error("the viewer's reference does not play " + a.Verb);
    }
    s.Driver().Pump();
  }
  return 0;
}

int Show() {
  TGtkBackend backend;
  TControlsSession session(backend);
  StartProgram();
  TCommandLoop commands(backend, mainvwer, State);
  Application->Run();
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "geometry") return Geometry();
    if (mode == "reference" && argc >= 4) {
      SetArguments(argc, argv, 4);
      return Reference(argv[2], argv[3]);
    }
    if (mode == "show") {
      SetArguments(argc, argv, 2);
      return Show();
    }
    std::fprintf(stderr, "usage: e2e_viewer geometry | reference ACTIONS OUTDIR [ARGS] | show [ARGS]\n");
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "e2e_viewer: %s\n", e.what());
    return 1;
  }
}
