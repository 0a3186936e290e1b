// The hook component on the thread's hook chain: installing once, consuming or passing on,
// moving to another thread, loading, a failed installation, and the pause around dialogs.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app/KeyboardHook.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Threads.h"

// Its installation always fails.
class TRefusingHook : public THook {
 public:
  using THook::THook;

 protected:
  // SetActive takes the zero handle returned here as a failed installation, which the
  // failed-installation test below depends on.
  HHOOK CreateHook() override { return 0; }
};

namespace {

constexpr LPARAM kKeyData = 0x001E0001;  // one press of A, scan code 0x1E

// Pre gets a copy of every message the handler sees, consumed ones included, and Post gets only
// the messages that were passed on.
struct TRecorder {
  std::vector<THookMsg> Pre, Post;
  void Listen(THook& hook) {
    hook.OnPreExecute = [this](THook*, THookMsg& m) {
      Pre.push_back(m);
      // A non-zero Result marks the event consumed, so 'A' comes back from the chain as 7. Any
      // other key keeps Result 0 and is passed on.
      if (m.WParam == 'A') m.Result = 7;
    };
    hook.OnPostExecute = [this](THook*, THookMsg& m) { Post.push_back(m); };
  }
};

}  // namespace

TEST(KeyboardHook, InstallsOnceAndRemovesWhatItInstalled) {
  TKeyboardHook hook(nullptr);
  TRecorder r;
  r.Listen(hook);
  EXPECT_FALSE(hook.Active());
  // Switching off a hook that was never on does nothing and leaves no handle.
  hook.SetActive(false);
  EXPECT_EQ(hook.Handle(), 0u);
  hook.SetActive(true);
  // The second call must not add a second hook. After the single SetActive(false) below, the chain
  // answers 0 and Pre stays at 1, which would fail if a copy were left on the chain.
  hook.SetActive(true);
  EXPECT_EQ(CallHookChain(WH_KEYBOARD, HC_ACTION, 'A', kKeyData), 7);
  EXPECT_EQ(r.Pre.size(), 1u);
  hook.SetActive(false);
  EXPECT_EQ(hook.Handle(), 0u);
  EXPECT_EQ(CallHookChain(WH_KEYBOARD, HC_ACTION, 'A', kKeyData), 0);
  EXPECT_EQ(r.Pre.size(), 1u);
}

// A consumed event stops there; any other goes to the next hook, whose answer OnPostExecute
// sees and the chain returns. Every code reaches the handler.
TEST(KeyboardHook, ConsumedEventsStopOthersGoToTheNextHook) {
  int olderCalls = 0;
  const HHOOK older = SetWindowsHookEx(
      WH_KEYBOARD,
      [&](int, WPARAM, LPARAM) -> LRESULT {
        ++olderCalls;
        return 5;
      },
      0, 0);
  TKeyboardHook hook(nullptr);
  TRecorder r;
  r.Listen(hook);
  hook.SetActive(true);

  EXPECT_EQ(CallHookChain(WH_KEYBOARD, HC_ACTION, 'A', kKeyData), 7);
  // The older hook never ran, so a consumed event goes no further.
  EXPECT_EQ(olderCalls, 0);
  EXPECT_TRUE(r.Post.empty());

  // 'B' is not consumed, so the older hook's 5 comes back. The handler must see the code, key and
  // LParam exactly as sent, top bit included, and OnPostExecute sees the 5.
  EXPECT_EQ(CallHookChain(WH_KEYBOARD, HC_NOREMOVE, 'B', kKeyData | LPARAM(1) << 31), 5);
  EXPECT_EQ(olderCalls, 1);
  ASSERT_EQ(r.Pre.size(), 2u);
  EXPECT_EQ(r.Pre[1].Code, HC_NOREMOVE);
  EXPECT_EQ(r.Pre[1].WParam, WPARAM('B'));
  EXPECT_EQ(r.Pre[1].LParam, kKeyData | LPARAM(1) << 31);
  EXPECT_EQ(r.Pre[1].Result, 0);
  ASSERT_EQ(r.Post.size(), 1u);
  EXPECT_EQ(r.Post[0].Result, 5);

  // A negative code still reaches OnPreExecute, so Pre grows to 3, and it is passed on to the
  // older hook.
  EXPECT_EQ(CallHookChain(WH_KEYBOARD, -1, 'C', 0), 5);
  EXPECT_EQ(r.Pre.size(), 3u);
  hook.SetActive(false);
  UnhookWindowsHookEx(older);
}

TEST(KeyboardHook, AnActiveHookMovesToAnotherThreadAnInactiveOneOnlyRemembersIt) {
  TKeyboardHook hook(nullptr);
  std::atomic<int> calls{0};
  hook.OnPreExecute = [&](THook*, THookMsg&) { ++calls; };
  const DWORD here = GetCurrentThreadId();
  EXPECT_EQ(hook.ThreadID(), here);

  std::atomic<DWORD> otherId{0};
  std::atomic<bool> go{false};
  std::atomic<LRESULT> otherAnswer{-1};
  // The other thread publishes its id, then waits for go, so it calls the chain only after the
  // hook has been installed for it.
  std::thread other([&] {
    otherId = GetCurrentThreadId();
    while (!go) std::this_thread::yield();
    otherAnswer = CallHookChain(WH_KEYBOARD, HC_ACTION, 'Q', kKeyData);
  });
  while (!otherId) std::this_thread::yield();

  // On an inactive hook, SetThreadID only records the thread: there is no handle and the hook
  // stays inactive.
  hook.SetThreadID(otherId);
  EXPECT_EQ(hook.Handle(), 0u);
  EXPECT_FALSE(hook.Active());
  hook.SetActive(true);
  // Installed for the other thread, the hook is not on this thread's chain.
  CallHookChain(WH_KEYBOARD, HC_ACTION, 'Q', kKeyData);
  EXPECT_EQ(calls, 0);
  go = true;
  other.join();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(otherAnswer, 0);

  // On an active hook, SetThreadID moves the installation: the hook stays active and answers calls
  // made on this thread.
  hook.SetThreadID(here);
  EXPECT_TRUE(hook.Active());
  CallHookChain(WH_KEYBOARD, HC_ACTION, 'Q', kKeyData);
  EXPECT_EQ(calls, 2);
}

TEST(KeyboardHook, AValueStoredWhileLoadingTakesEffectWhenLoadingEnds) {
  TKeyboardHook hook(nullptr);
  int calls = 0;
  hook.OnPreExecute = [&](THook*, THookMsg&) { ++calls; };
  hook.BeginLoading();
  // While loading, SetActive only stores the value, and Loaded applies it.
  hook.SetActive(true);
  EXPECT_FALSE(hook.Active());
  CallHookChain(WH_KEYBOARD, HC_ACTION, 'L', kKeyData);
  EXPECT_EQ(calls, 0);
  hook.Loaded();
  EXPECT_TRUE(hook.Active());
  CallHookChain(WH_KEYBOARD, HC_ACTION, 'L', kKeyData);
  EXPECT_EQ(calls, 1);
}

TEST(KeyboardHook, AFailedInstallationRaisesTheClassNameAndStaysInactive) {
  TRefusingHook hook(nullptr);
  try {
    hook.SetActive(true);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    // The message begins with the runtime class name, so a subclass reports itself.
    EXPECT_EQ(e.Message(), "TRefusingHook CREATION FAILED!");
  }
  EXPECT_FALSE(hook.Active());
}

TEST(KeyboardHook, APauseSwitchesOffAndBackToWhatItWasAlsoWhenLeftByAnException) {
  TKeyboardHook hook(nullptr);
  hook.OnPreExecute = [](THook*, THookMsg& m) { m.Result = 1; };
  hook.SetActive(true);
  try {
    // The pause switches the hook off when constructed and restores the earlier state in its
    // destructor, which also runs when the exception unwinds the block.
    THookPause pause(hook);
    EXPECT_FALSE(hook.Active());
    EXPECT_EQ(CallHookChain(WH_KEYBOARD, HC_ACTION, 'A', kKeyData), 0);
    throw std::runtime_error("a dialog failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(hook.Active());
  EXPECT_EQ(CallHookChain(WH_KEYBOARD, HC_ACTION, 'A', kKeyData), 1);
  hook.SetActive(false);
  { THookPause pause(hook); }
  EXPECT_FALSE(hook.Active());
}
