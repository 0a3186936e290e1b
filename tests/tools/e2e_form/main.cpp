// The end-to-end test's program.
//
//   e2e_form geometry                   prints the screen size and the client rectangle
//   e2e_form reference ACTIONS OUTDIR   plays the actions on the headless backend and
//                                       writes the pictures they grab and expected.log
//   e2e_form show                       shows the form in a real GTK window
//
// Shown, it reads commands from standard input, one a line, and answers on
// standard output, where every line the form logs appears as "log: ...":
//   sync   handles every event the X server has sent, paints, waits until the
//          X server has drawn it all, and answers "synced active=A modal=M",
//          A 1 when the form is active, M the number of modal loops running
//          (a native dialog's among them)
//   quit   closes the form, which ends the program
// Commands travel from a reader thread to the loop by PostMessage.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "platform/backend/VirtualKeys.h"
#include "platform/backend/gtk/GtkBackend.h"
#include "platform/controls/Application.h"
#include "platform/controls/Messages.h"
#include "platform/controls/WinApi.h"
#include "platform/controls/WindowSystem.h"
#include "tests/support/HeadlessSession.h"
#include "tests/tools/e2e_form/E2EForm.h"
#include "tests/tools/e2e_form/Script.h"
#include "tests/tools/CommandReader.h"

namespace {

int Geometry() {
  std::printf("%d %d %d %d %d %d\n", kE2EScreenWidth, kE2EScreenHeight, kE2EClientLeft, kE2EClientTop,
              kE2EClientWidth, kE2EClientHeight);
  return 0;
}

// --- The reference: the same actions on the headless backend ----------------

class TReferencePlayer {
 public:
  TReferencePlayer(THeadlessSession& s, TE2EForm* form, std::string outDir)
      : s_(s), form_(form), outDir_(std::move(outDir)) {}

  void Play(const std::vector<TE2EAction>& actions) {
    for (const TE2EAction& a : actions) {
      // What runs inside the modal loop the action opens waits for that loop to wait.
      if (!a.Inside.empty()) s_.Backend().WhenIdle([this, inside = a.Inside] { Play(inside); });
      Do(a);
    }
  }

 private:
  int Arg(const TE2EAction& a, std::size_t i) const { return std::stoi(a.Args.at(i)); }

  // The window's pixels as NAME.png and its client rectangle on the screen as NAME.rect.
  void Save(TWindowId window, const std::string& name) {
    if (!s_.Backend().SavePng(window, outDir_ + "/" + name + ".png")) throw std::runtime_error("cannot write " + name);
    const TRect r = s_.Backend().Window(window)->Client;
    std::ofstream(outDir_ + "/" + name + ".rect") << r.Left << " " << r.Top << " " << r.Width() << " " << r.Height()
                                                  << "\n";
  }

  void Do(const TE2EAction& a) {
    THeadlessDriver& d = s_.Driver();
    const TWindowId form = form_->Handle();
    const std::string& v = a.Verb;
    if (v == "grab") {
      Save(form, a.Args[0]);
    } else if (v == "grabpopup") {
      TWindowId popup = 0;
      for (TWindowId id : s_.Backend().WindowIds()) {
        const THeadlessBackend::TWindow* w = s_.Backend().Window(id);
        if (w->Visible && w->Traits.Kind == TWindowKind::Popup) popup = id;
      }
      if (!popup) throw std::runtime_error("no popup window to grab");
      Save(popup, a.Args[0]);
    } else if (v == "click" || v == "rclick") {
      d.Click(form, Arg(a, 0), Arg(a, 1), v == "click" ? TPointerButton::Left : TPointerButton::Right);
    } else if (v == "dblclick") {
      d.DoubleClick(form, Arg(a, 0), Arg(a, 1));
    } else if (v == "wheel") {
      d.Wheel(form, Arg(a, 0), Arg(a, 1), a.Args[2] == "up" ? WHEEL_DELTA : -WHEEL_DELTA);
    } else if (v == "type") {
      d.Type(a.Args[0]);
    } else if (v == "key") {
      Key(a.Args[0]);
    } else if (v == "keypad") {
      d.Keypad(std::uint16_t(VK_NUMPAD0 + Arg(a, 0)));
    } else if (v == "leave") {
      d.MouseLeave(form);
    }
    // "dialog": the headless backend answered the dialog when it opened.
  }

  void Key(const std::string& name) {
    THeadlessDriver& d = s_.Driver();
    if (name == "Num_Lock") {
      // The X server turns the lock over as the key goes down.
      d.SetNumLock(!d.NumLock());
      d.Key(VK_NUMLOCK);
      return;
    }
    static const std::pair<const char*, std::uint16_t> kKeys[] = {
        {"Return", VK_RETURN}, {"Escape", VK_ESCAPE}, {"Tab", VK_TAB}, {"BackSpace", VK_BACK}, {"F5", VK_F5}};
    for (const auto& [n, vk] : kKeys) {
      if (name == n) {
        d.Key(vk);
        return;
      }
    }
    throw std::runtime_error("no key " + name);
  }

  THeadlessSession& s_;
  TE2EForm* form_;
  std::string outDir_;
};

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
  TReferencePlayer(s, form, outDir).Play(actions);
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
  TCommandLoop loop(form, backend, [&] {
    return std::string("synced active=") + (form->Active() ? "1" : "0") +
           " modal=" + std::to_string(Application->ModalLevel());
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
