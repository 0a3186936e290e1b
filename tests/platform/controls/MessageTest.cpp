/*
 * Checks how messages reach controls. Perform goes through the replaceable WindowProc into chains
 * of Dispatch overrides, and property setters send their control messages only on a real change.
 * Posted messages wait for the loop and die with their window, and window longs last for the
 * window's life. A post from another thread wakes a blocked loop. Exceptions from handlers,
 * painting, timers and the idle handler become error boxes titled with the application title, and
 * the loop continues. TProbe and its subclass log each message they handle so that order and
 * results can be compared.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>

#include "platform/controls/CustomControl.h"
#include "platform/controls/Form.h"
#include "platform/controls/Timers.h"
#include "platform/controls/WinApi.h"
#include "platform/controls/WindowSystem.h"
#include "tests/support/HeadlessSession.h"

namespace {
// A private message number in the WM_USER range, so it clashes with no system message.
constexpr UINT WM_PROBE = WM_USER + 7;

// Records the messages its handlers see, in order.
class TProbe : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  std::vector<std::string> Log;
  // WM_PROBE is answered here with twice wParam and returns without calling the base. The control
  // messages are logged and then still passed on to TCustomControl.
  void Dispatch(TMessage& m) override {
    switch (m.Msg) {
      case WM_PROBE:
        Log.push_back("probe " + std::to_string(m.WParam));
        m.Result = LRESULT(m.WParam * 2);
        return;
      case CM_ENABLEDCHANGED:
        Log.push_back("enabled changed");
        break;
      case CM_TEXTCHANGED: Log.push_back("text changed"); break;
      default: break;
    }
    TCustomControl::Dispatch(m);
  }
};

// A subclass of the probe that handles WM_PROBE first and then asks its base.
class TDerivedProbe : public TProbe {
 public:
  using TProbe::TProbe;
  void Dispatch(TMessage& m) override {
    if (m.Msg == WM_PROBE) Log.push_back("derived");
    // Logging before calling the base puts "derived" ahead of the base's entry.
    TProbe::Dispatch(m);
  }
};
}  // namespace

TEST(Messages, PerformGoesThroughWindowProcToTheClassHandlers) {
  THeadlessSession s;
  TDerivedProbe p(nullptr);
  // 21 doubled by TProbe's handler gives 42, and the log shows the subclass ran first.
  EXPECT_EQ(p.Perform(WM_PROBE, 21), 42);
  EXPECT_EQ(p.Log, (std::vector<std::string>{"derived", "probe 21"}));
  // Subclassing: a replaced window procedure sees the message first and may chain.
  auto old = p.WindowProc;
  int seen = 0;
  p.WindowProc = [&](TMessage& m) {
    if (m.Msg == WM_PROBE) ++seen;
    old(m);
  };
  // The wrapper counts the message and chains to the saved procedure, which still doubles 5 to 10.
  EXPECT_EQ(p.Perform(WM_PROBE, 5), 10);
  EXPECT_EQ(seen, 1);
}

TEST(Messages, PropertyChangesSendTheirControlMessages) {
  THeadlessSession s;
  TProbe p(nullptr);
  p.SetEnabled(false);
  // Repeating the same value sends no message: each setter logs once below.
  p.SetEnabled(false);
  p.SetCaption("x");
  p.SetCaption("x");
  EXPECT_EQ(p.Log, (std::vector<std::string>{"enabled changed", "text changed"}));
}

TEST(Messages, PostedMessagesWaitForTheLoopAndDieWithTheirWindow) {
  THeadlessSession s;
  auto* form = NewForm<TForm>(Application);
  auto* p = new TProbe(form);
  p->SetParent(form);
  HWND h = p->Handle();
  EXPECT_TRUE(PostMessage(h, WM_PROBE, 1, 0));
  EXPECT_TRUE(PostMessage(h, WM_PROBE, 2, 0));
  // PostMessage only queues; nothing runs until the loop takes the messages.
  EXPECT_TRUE(p->Log.empty());
  Application->ProcessMessages();
  // Both posts are handled in posting order.
  EXPECT_EQ(p->Log, (std::vector<std::string>{"probe 1", "probe 2"}));
  // A message to a window destroyed before the loop takes it is dropped.
  PostMessage(h, WM_PROBE, 3, 0);
  delete p;
  Application->ProcessMessages();
  EXPECT_FALSE(IsWindow(h));
  // The handle is dead, so sending to it returns 0 and reaches no handler. p's log can no longer
  // be read.
  EXPECT_EQ(SendMessage(h, WM_PROBE, 4, 0), 0);
}

TEST(Messages, WindowLongsReadTheStylesAndKeepUserDataForTheWindowsLife) {
  THeadlessSession s;
  auto* form = NewForm<TForm>(Application);
  auto* p = new TProbe(form);
  p->SetParent(form);
  p->SetBounds(0, 0, 50, 40);
  HWND h = p->Handle();
  EXPECT_EQ(GetWindowLong(h, GWL_STYLE) & WS_CHILD, std::intptr_t(WS_CHILD));
  // SetWindowLong returns the previous value, which is 0 on a fresh window.
  EXPECT_EQ(SetWindowLong(h, GWL_USERDATA, 1234), 0);
  EXPECT_EQ(GetWindowLong(h, GWL_USERDATA), 1234);
  SetWindowLong(h, GWL_EXSTYLE, GetWindowLong(h, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
  // A client edge takes 2 pixels on each side, so the 50-wide control has 46 client pixels.
  EXPECT_EQ(p->ClientWidth(), 50 - 4);
  delete p;
  // After destruction, reads give 0 and writes are ignored.
  EXPECT_EQ(GetWindowLong(h, GWL_USERDATA), 0);
  EXPECT_EQ(SetWindowLong(h, GWL_USERDATA, 5), 0);
  EXPECT_EQ(GetWindowLong(h, GWL_USERDATA), 0);
}

TEST(Messages, PostMessageFromAnotherThreadWakesTheBlockedLoop) {
  THeadlessSession s(false);
  auto* form = NewForm<TForm>(Application);
  auto* p = new TProbe(form);
  p->SetParent(form);
  HWND h = p->Handle();
  std::atomic<bool> go{false};
  // The worker spins until go is set, then sleeps 20 ms so the main thread is already waiting when
  // the post arrives.
  std::thread worker([&] {
    while (!go.load()) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    PostMessage(h, WM_PROBE, 9, 0);
  });
  go = true;
  // HandleMessage blocks in the backend's wait until the worker's message arrives.
  while (p->Log.empty()) Application->HandleMessage();
  worker.join();
  EXPECT_EQ(p->Log, (std::vector<std::string>{"probe 9"}));
}

TEST(Messages, AnExceptionInAHandlerShowsAnErrorBoxAndTheLoopGoesOn) {
  THeadlessSession s;
  Application->SetTitle("Viewer");
  // AllocateHWnd gives a window whose messages go straight to this lambda.
  HWND w = AllocateHWnd([](TMessage& m) {
    if (m.Msg == WM_PROBE) throw Exception("Something failed");
    // Abort raises a silent exception, so only the first post leaves a box.
    if (m.Msg == WM_PROBE + 1) Abort();
  });
  PostMessage(w, WM_PROBE, 0, 0);
  PostMessage(w, WM_PROBE + 1, 0, 0);
  Application->ProcessMessages();
  const auto& boxes = s.Backend().MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // The box shows the exception's text with a period added and the application title as its
  // caption.
  EXPECT_EQ(boxes[0].Text, "Something failed.");
  EXPECT_EQ(boxes[0].Caption, "Viewer");
  EXPECT_EQ(boxes[0].Icon, TMessageIcon::Error);
  DeallocateHWnd(w);
}

// Whatever a handler raises is shown as the platform's exceptions are, with
// its own text where it has one, and the loop goes on: EAbort stays silent.
TEST(Messages, ExceptionsOfEveryKindShowLikeThePlatformsOwn) {
  THeadlessSession s;
  Application->SetTitle("Viewer");
  bool wentOn = false;
  HWND w = AllocateHWnd([&](TMessage& m) {
    if (m.Msg != WM_PROBE) return;
    switch (m.WParam) {
      case 0: throw Exception("Something failed");
      case 1: Abort();
      case 2: throw std::bad_alloc();
      case 3: throw std::runtime_error("Disk on fire");
      case 4: throw 7;
      default: wentOn = true;
    }
  });
  // Kinds 0 to 4 raise, and kind 5 reaches the default branch, which proves the loop went on after
  // every raise.
  for (WPARAM kind = 0; kind <= 5; ++kind) PostMessage(w, WM_PROBE, kind, 0);
  Application->ProcessMessages();
  std::vector<std::string> texts;
  for (const auto& box : s.Backend().MessageBoxes()) {
    texts.push_back(box.Text);
    EXPECT_EQ(box.Caption, "Viewer");
    EXPECT_EQ(box.Icon, TMessageIcon::Error);
  }
  // A standard exception shows its what() text, a thrown int shows "Unknown exception.", and Abort
  // shows nothing.
  EXPECT_EQ(texts, (std::vector<std::string>{"Something failed.", "std::bad_alloc.", "Disk on fire.",
                                             "Unknown exception."}));
  EXPECT_TRUE(wentOn);
  DeallocateHWnd(w);
}

namespace {
// Fails its first painting as a failed allocation would.
class TPaintFails : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  int Paints = 0;

 protected:
  void Paint() override {
    // Only the first paint fails, so later paints succeed.
    if (++Paints == 1) throw std::bad_alloc();
  }
};
}  // namespace

// What painting, a timer or the idle handler raise reaches the application's
// loop, which shows it and runs on until it is ended.
TEST(Messages, RunShowsWhatPaintingTimersAndIdleRaiseAndGoesOn) {
  THeadlessSession s;
  TForm* main = nullptr;
  // CreateForm makes this the main form, which Run shows and runs until terminated.
  Application->CreateForm(main);
  main->SetBounds(0, 0, 200, 100);
  auto* failing = new TPaintFails(main);
  failing->SetParent(main);
  failing->SetBounds(10, 10, 50, 50);
  bool idleRaised = false;
  Application->OnIdle = [&](TObject*, bool&) {
    // exchange returns the old flag, so only the first idle call throws.
    if (std::exchange(idleRaised, true)) return;
    throw 7;
  };
  TTimer timer(nullptr);
  timer.SetInterval(100);
  // The timer stops itself and asks the loop to end before throwing. Its box still appears,
  // because the loop handles the exception before it ends.
  timer.OnTimer = [&](TObject*) {
    timer.SetEnabled(false);
    Application->Terminate();
    throw std::runtime_error("The timer broke");
  };
  Application->Run();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_GE(failing->Paints, 1);
  std::multiset<std::string> texts;
  for (const auto& box : s.Backend().MessageBoxes()) texts.insert(box.Text);
  // A multiset, because the order of the three boxes is not fixed.
  EXPECT_EQ(texts, (std::multiset<std::string>{"std::bad_alloc.", "Unknown exception.", "The timer broke."}));
  // Cleared because the handler refers to this test's local flag and must not run after it.
  Application->OnIdle = nullptr;
}
