// The viewer's end-to-end test program: the viewer itself (its start as main runs it) on the
// headless backend or in a real GTK window.
//
//   e2e_viewer geometry                        prints the screen's size
//   e2e_viewer homepage                        prints the address the home page opens
//   e2e_viewer reference ACTIONS OUTDIR ARGS   starts the viewer with ARGS on the headless
//                                              backend, plays the actions and writes the
//                                              pictures they grab (NAME.png, where: NAME.rect)
//                                              and the viewer's state at each (NAME.state);
//                                              it ends once the programs it started have
//                                              ended
//   e2e_viewer show ARGS                       starts the viewer with ARGS in a GTK window, its
//                                              slideshow's step stretched as the suite's
//                                              deadline is
//
// Shown, it takes the commands of tests/tools/CommandLoop.h; "sync" answers with the shown file,
// the zoom read-out, whether a transition runs, the client size, the modal loops running, whether
// the keyboard hook is on, whether the slideshow runs, whether the window is active and its state.
// "chooser" answers "chooser accepts=1" while a file chooser shows whose accept button is
// enabled, else "chooser accepts=0": GTK enables a Save chooser's button a moment after a name
// is typed into its empty name field, and a Return before that is lost.
// "messagebox" answers "messagebox window=ID text=TEXT" for the newest message box shown (the
// chooser's replace question among them; ID its X window in hex), else "messagebox none".
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/HomePage.h"
#include "app/KeyboardHook.h"
#include "app/MainWindow.h"
#include "app/ProgramMain.h"
#include "engine/view/View.h"
#include "kits/framed/label/Label.h"
#include "kits/framed/panel/Panel.h"
#include "platform/backend/gtk/GtkBackend.h"
#include "platform/controls/Application.h"
#include "platform/controls/Timers.h"
#include "platform/rtl/CommandLine.h"
#include "tests/support/Deadline.h"
#include "tests/support/HeadlessSession.h"
#include "tests/tools/CommandLoop.h"
#include "tests/tools/E2EScript.h"
#include "tests/tools/ReferencePlayer.h"
// GTK itself only to ask about its file chooser and message boxes.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace {
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// The viewer's command line: the program's name, then the arguments after the mode's own.
void SetArguments(int argc, char** argv, int first) {
  std::vector<const char*> args = {"pixolen"};
  for (int i = first; i < argc; ++i) args.push_back(argv[i]);
  SetCommandLine(int(args.size()), args.data());
}

const char* const kWindowStates[] = {"normal", "minimized", "maximized"};

// The viewer as main starts it. A hint stays up until the pointer leaves: on a loaded machine the
// grabs of the real window may take longer than the 2.5 s a hint normally shows.
void StartViewer() {
  StartProgram();
  Application->SetHintHidePause(24 * 60 * 60 * 1000);
}

// A picture of the command line still being read counts as a transition: its own is to come.
std::string State() {
  const bool transition = mainvwer->tampil->TransitionPlayer().Running() || mainvwer->StartupImagePending();
  return "file=" + mainvwer->pnloaded->Caption() + " zoom=" + mainvwer->zstat->Caption() +
         " transition=" + (transition ? "1" : "0") +
         " size=" + std::to_string(mainvwer->ClientWidth()) + "x" + std::to_string(mainvwer->ClientHeight()) +
         " modal=" + std::to_string(Application->ModalLevel()) + " hook=" + (mainvwer->FHook->Active() ? "1" : "0") +
         " slideshow=" + (mainvwer->tmre->Enabled() ? "1" : "0") + " active=" + (mainvwer->Active() ? "1" : "0") +
         " window=" + kWindowStates[mainvwer->WindowState()];
}

int Geometry() {
  std::printf("%d %d\n", kScreenWidth, kScreenHeight);
  return 0;
}

// The viewer's own verbs, the fake clock standing in for waiting; a grab and a wait also write
// the viewer's state (NAME.state, waitN.state).
class TViewerPlayer : public TReferencePlayer {
 public:
  using TReferencePlayer::TReferencePlayer;

 protected:
  void Other(const TE2EAction& a, const TE2EAction*) override {
    THeadlessDriver& d = session_.Driver();
    if (a.Verb == "clickwindow") {
      TWindowId dialog = 0;
      for (TWindowId id : session_.Backend().WindowIds()) {
        const THeadlessBackend::TWindow* w = session_.Backend().Window(id);
        if (w->Visible && w->Traits.Kind == TWindowKind::Normal && id != mainvwer->Handle()) dialog = id;
      }
      if (!dialog) throw std::runtime_error("no other window to click");
      d.Click(dialog, std::stoi(a.Args[0]), std::stoi(a.Args[1]));
    } else if (a.Verb == "windowsize") {
      d.Resize(mainvwer->Handle(), std::stoi(a.Args[0]), std::stoi(a.Args[1]));
    } else if (a.Verb == "hover") {
      d.MouseMove(mainvwer->Handle(), std::stoi(a.Args[0]), std::stoi(a.Args[1]));
      d.Advance(Application->HintPause() + 100);
    } else if (a.Verb == "settle") {
      d.Advance(2000);
    } else if (a.Verb == "wait") {
      d.Advance(std::stoull(a.Args[0]));
      d.Pump();
      std::ofstream(outDir_ + "/wait" + std::to_string(++waits_) + ".state") << State() << "\n";
    } else if (a.Verb == "hold") {
      // The X server repeats a held key after 660 ms, every 40 ms.
      const std::uint16_t key = VirtualKeyOf(a.Args[0]);
      const int ms = std::stoi(a.Args[1]);
      d.KeyDown(key);
      int held = 660;
      d.Advance(660);
      for (; held + 40 <= ms; held += 40) {
        d.KeyDown(key);
        d.Advance(40);
      }
      d.Advance(std::uint64_t(ms - held));
      d.KeyUp(key);
    } else if (a.Verb == "box") {
      // Answered with its default button when it showed; its text is what the screen's must say.
      const std::vector<TMessageBoxRequest>& boxes = session_.Backend().MessageBoxes();
      if (boxes.empty()) throw std::runtime_error("no message box showed");
      std::ofstream(outDir_ + "/" + a.Args[0] + ".txt") << boxes.back().Text << "\n";
    } else if (a.Verb != "choose" && a.Verb != "save" && a.Verb != "replace") {
      // "choose", "save" and "replace": answered when the script was read.
      throw std::runtime_error("the viewer's reference does not play " + a.Verb);
    }
    d.Pump();
  }
  void Grabbed(const std::string& name) override { std::ofstream(outDir_ + "/" + name + ".state") << State() << "\n"; }

 private:
  int waits_ = 0;
};

// The file choosers the script opens (also inside a modal loop), answered in its order:
// "choose NAME" picks NAME in the folder the chooser shows, "save NAME" names NAME in outDir,
// "replace NAME" names NAME in the shown picture's folder, "dialog" cancels.
void AnswerFileChoosers(THeadlessBackend& backend, const std::vector<TE2EAction>& actions, const std::string& outDir) {
  for (const TE2EAction& a : actions) {
    if (a.Verb == "dialog") backend.AnswerFileDialog([](const TFileDialogRequest&, TFileDialogResult&) { return false; });
    if (a.Verb == "replace") {
      backend.AnswerFileDialog([name = a.Args[0]](const TFileDialogRequest&, TFileDialogResult& result) {
        result.Files = {CurrentFolder + name};
        return true;
      });
    }
    if (a.Verb == "choose" || a.Verb == "save") {
      const std::string folder = a.Verb == "save" ? outDir : "";
      backend.AnswerFileDialog([name = a.Args[0], folder](const TFileDialogRequest& r, TFileDialogResult& result) {
        result.Files = {(folder.empty() ? r.InitialDir : folder) + "/" + name};
        return true;
      });
    }
    AnswerFileChoosers(backend, a.Inside, outDir);
  }
}

// The actions on the headless backend: the screen of the X server the test starts, NumLock off.
int Reference(const std::string& actionsFile, const std::string& outDir) {
  const std::vector<TE2EAction> actions = ReadE2EActions(actionsFile);
  THeadlessSession s;
  s.UseBareScreen(kScreenWidth, kScreenHeight);
  s.Driver().SetNumLock(false);
  AnswerFileChoosers(s.Backend(), actions, outDir);
  StartViewer();
  mainvwer->Show();
  s.Driver().Pump();
  // The command line's picture is read on a thread of its own; the actions begin once it opened.
  const bool opened = WaitUntil([&] {
    s.Driver().Pump();
    return !mainvwer->StartupImagePending();
  });
  if (!opened) throw std::runtime_error("the command line's picture did not open");
  TViewerPlayer(s, [] { return mainvwer->Handle(); }, outDir).Play(actions);
  // What the programs the viewer started (openers) note is complete once they have ended.
  if (!WaitForChildProcesses()) throw std::runtime_error("a program the viewer started still runs");
  return 0;
}

// The newest message box shown, as the command "messagebox" answers.
std::string MessageBoxShown() {
  std::string answer = "messagebox none";
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next) {
    if (!GTK_IS_MESSAGE_DIALOG(w->data) || !gtk_widget_get_visible(GTK_WIDGET(w->data))) continue;
    gchar* text = nullptr;
    g_object_get(w->data, "text", &text, nullptr);
    char window[32];
    std::snprintf(window, sizeof window, "0x%lx", gdk_x11_window_get_xid(gtk_widget_get_window(GTK_WIDGET(w->data))));
    answer = std::string("messagebox window=") + window + " text=" + (text ? text : "");
    g_free(text);
  }
  g_list_free(windows);
  return answer;
}

bool ChooserAccepts() {
  bool accepts = false;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next) {
    if (!GTK_IS_FILE_CHOOSER_DIALOG(w->data) || !gtk_widget_get_visible(GTK_WIDGET(w->data))) continue;
    GtkWidget* accept = gtk_dialog_get_widget_for_response(GTK_DIALOG(w->data), GTK_RESPONSE_ACCEPT);
    accepts = accepts || (accept && gtk_widget_is_sensitive(accept));
  }
  g_list_free(windows);
  return accepts;
}

// The slideshow's step, stretched as the suite's deadline is on a busy machine (60 s when quiet):
// the key that stops the slideshow after its first step must come before its second, and on a
// loaded machine the tools that press it may take seconds to start.
void StretchSlideshow() {
  const auto quiet = std::chrono::milliseconds(60000);
  const auto deadline = std::max(TestDeadline(), quiet);
  mainvwer->tmre->SetInterval(UINT(std::uint64_t(mainvwer->tmre->Interval()) * deadline.count() / quiet.count()));
}

int Show() {
  TGtkBackend backend(TGtkProgram{kProgramName, kProgramClass, ProgramIconPngs()});
  TControlsSession session(backend);
  StartViewer();
  StretchSlideshow();
  TCommandLoop commands(backend, mainvwer, State, [](const std::string& command) {
    if (command == "chooser") std::printf("chooser accepts=%d\n", ChooserAccepts() ? 1 : 0);
    if (command == "messagebox") std::printf("%s\n", MessageBoxShown().c_str());
    std::fflush(stdout);
  });
  Application->Run();
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "geometry") return Geometry();
    if (mode == "homepage") {
      std::printf("%s\n", HomePageAddress().c_str());
      return 0;
    }
    if (mode == "reference" && argc >= 4) {
      SetArguments(argc, argv, 4);
      return Reference(argv[2], argv[3]);
    }
    if (mode == "show") {
      SetArguments(argc, argv, 2);
      return Show();
    }
    std::fprintf(stderr, "usage: e2e_viewer geometry | homepage | reference ACTIONS OUTDIR [ARGS] | show [ARGS]\n");
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "e2e_viewer: %s\n", e.what());
    return 1;
  }
}
