// The asynchronous-load end-to-end test's program: a borderless form filled by a fitting view
// whose IO component loads a large picture on a worker thread while a timer ticks.
//
//   e2e_asyncload geometry                     prints the screen size and the client rectangle
//   e2e_asyncload reference PICTURE FILE.png   loads PICTURE at once, headless, and renders the
//                                              form into FILE.png
//   e2e_asyncload show PICTURE                 shows the form in a real GTK window
//
// Shown, it reads commands from standard input, one a line:
//   load   starts loading PICTURE with AsyncMode on and answers "started"; the events of the
//          load are logged as they come: "progress P gui=G ticks=T" and "finished aborting=A
//          gui=G ticks=T width=W", where G is 1 on the loop's thread and T the timer's ticks
//   settle waits until the load's workers have ended
//   sync   handles every event the X server has sent, paints, waits until the X server has
//          drawn it all, and answers "synced"
//   quit   closes the form, which ends the program
// Commands travel from a reader thread to the loop by PostMessage.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/bitmap/Bitmap.h"
#include "engine/EngineStartup.h"
#include "engine/io/CoreMK.h"
#include "engine/view/View.h"
#include "platform/backend/gtk/GtkBackend.h"
#include "platform/controls/Application.h"
#include "platform/controls/Form.h"
#include "platform/controls/Timers.h"
#include "tests/support/HeadlessSession.h"
#include "tests/tools/CommandLoop.h"

namespace {
constexpr int kScreenWidth = 480;
constexpr int kScreenHeight = 360;
constexpr int kClientLeft = 30;
constexpr int kClientTop = 20;
constexpr int kClientWidth = 300;
constexpr int kClientHeight = 200;

struct TLoadForm {
  TForm* Form = nullptr;
  TMxOrvkCoretampilvcl* View = nullptr;
};

TLoadForm BuildForm() {
  InitializeEngine();
  TLoadForm f;
  Application->CreateForm(f.Form);
  f.Form->SetCaption("Pixolen async load");
  f.Form->SetBorderStyle(fbsNone);
  f.Form->SetBounds(kClientLeft, kClientTop, kClientWidth, kClientHeight);
  f.View = new TMxOrvkCoretampilvcl(f.Form);
  f.View->SetParent(f.Form);
  f.View->SetBorderStyle(bsNone);
  f.View->SetAlign(alClient);
  f.View->SetAutoFit(true);
  f.View->IOComponent();
  return f;
}

int Geometry() {
  std::printf("%d %d %d %d %d %d\n", kScreenWidth, kScreenHeight, kClientLeft, kClientTop, kClientWidth,
              kClientHeight);
  return 0;
}

int Reference(const std::string& picture, const std::string& file) {
  THeadlessSession s;
  TLoadForm f = BuildForm();
  f.Form->Show();
  f.View->IOComponent()->LoadFromFile(picture);
  if (f.View->IOComponent()->Aborting()) throw std::runtime_error("cannot load " + picture);
  s.Driver().Pump();
  return s.Backend().SavePng(f.Form->Handle(), file) ? 0 : 1;
}

int Show(const std::string& picture) {
  TGtkBackend backend;
  TControlsSession session(backend);
  TLoadForm f = BuildForm();
  const std::thread::id gui = std::this_thread::get_id();
  int ticks = 0;
  TTimer timer(nullptr);
  timer.SetInterval(10);
  timer.OnTimer = [&](TObject*) { ++ticks; };
  f.View->SetOnProgress([&](TObject*, Integer percent) {
    std::printf("progress %d gui=%d ticks=%d\n", percent, std::this_thread::get_id() == gui ? 1 : 0, ticks);
    std::fflush(stdout);
  });
  f.View->SetOnFinishWork([&](TObject*) {
    std::printf("finished aborting=%d gui=%d ticks=%d width=%d\n", f.View->IOComponent()->Aborting(),
                std::this_thread::get_id() == gui ? 1 : 0, ticks, f.View->GetEngineBitmap()->Width());
    std::fflush(stdout);
  });
  TCommandLoop loop(backend, f.Form, [] { return std::string(); }, [&](const std::string& command) {
    TMxOrvkCoreMK& io = *f.View->IOComponent();
    if (command == "settle") io.WaitForIOThreads(false);
    if (command != "load") return;
    io.SetAsyncMode(true);
    std::printf("started ticks=%d\n", ticks);
    std::fflush(stdout);
    io.LoadFromFile(picture);
  });
  f.Form->Show();
  Application->Run();
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  try {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "geometry") return Geometry();
    if (mode == "reference" && argc == 4) return Reference(argv[2], argv[3]);
    if (mode == "show" && argc == 3) return Show(argv[2]);
    std::fprintf(stderr, "usage: e2e_asyncload geometry | reference PICTURE FILE.png | show PICTURE\n");
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "e2e_asyncload: %s\n", e.what());
    return 1;
  }
}
