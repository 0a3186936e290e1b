/*
 * Tests timers and keyboard hooks against the headless session's fake clock and driver. Timers
 * fire from Advance, which moves the clock and delivers what has fallen due. Keyboard hooks go in
 * through SetWindowsHookEx; MakeTarget gives the keys a focused control to reach, THookLog records
 * the key and the 32-bit key data each hook call sees, and its Answer is what the hook returns.
 * Every test removes its hooks before it ends, since the hook lambdas hold references to locals.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls/CustomControl.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Form.h"
#include "platform/controls/Hooks.h"
#include "platform/controls/Keyboard.h"
#include "platform/controls/Timers.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Threads.h"
#include "tests/support/HeadlessSession.h"

TEST(Timers, TicksFollowTheFakeClockAtTheirIntervals) {
  THeadlessSession s;
  std::vector<std::string> log;
  TTimer slow(nullptr);
  slow.SetInterval(500);
  // The log subtracts 1000000, so times count from the start of the session's clock.
  slow.OnTimer = [&](TObject*) { log.push_back("slow " + std::to_string(GetTickCount64() - 1000000)); };
  TTimer fast(nullptr);
  fast.SetInterval(200);
  fast.OnTimer = [&](TObject*) { log.push_back("fast " + std::to_string(GetTickCount64() - 1000000)); };
  s.Driver().Advance(1000);
  // Both timers fall due at 1000, and the expected order puts slow before fast.
  EXPECT_EQ(log, (std::vector<std::string>{"fast 200", "fast 400", "slow 500", "fast 600", "fast 800", "slow 1000",
                                           "fast 1000"}));
}

TEST(Timers, DisablingStopsAndChangingTheIntervalRestarts) {
  THeadlessSession s;
  int ticks = 0;
  TTimer t(nullptr);
  t.SetInterval(100);
  t.OnTimer = [&](TObject*) { ++ticks; };
  // Ticks at 100 and 200; by 250 the next is not yet due.
  s.Driver().Advance(250);
  EXPECT_EQ(ticks, 2);
  t.SetEnabled(false);
  s.Driver().Advance(1000);
  EXPECT_EQ(ticks, 2);
  t.SetEnabled(true);
  s.Driver().Advance(50);
  // A new interval restarts the count from now, so the 50 ms already waited does not count toward
  // the next tick, which comes 400 ms later.
  t.SetInterval(400);
  s.Driver().Advance(399);
  EXPECT_EQ(ticks, 2);
  s.Driver().Advance(1);
  EXPECT_EQ(ticks, 3);
}

TEST(Timers, ALateTickDoesNotComeTwice) {
  THeadlessSession s;
  int ticks = 0;
  TTimer t(nullptr);
  t.SetInterval(10);
  t.OnTimer = [&](TObject*) { ++ticks; };
  // The clock moves without delivering anything, as if nine intervals had passed unseen.
  AdvanceFakeClock(95);  // time passes while the program is busy
  s.Driver().Pump();
  // One pump gives one tick, not one for each interval missed.
  EXPECT_EQ(ticks, 1);
  s.Driver().Advance(10);
  EXPECT_EQ(ticks, 2);
}

namespace {
// What each keyboard hook call saw; Answer is returned to the chain, and a nonzero answer swallows
// the key.
struct THookLog {
  struct TCall {
    WPARAM Key;
    std::uint32_t Data;
  };
  std::vector<TCall> Calls;
  LRESULT Answer = 0;
};

HHOOK Install(THookLog& log) {
  return SetWindowsHookEx(
      WH_KEYBOARD,
      [&log](int code, WPARAM w, LPARAM l) -> LRESULT {
        // Only HC_ACTION calls are expected while keys are pressed.
        EXPECT_EQ(code, HC_ACTION);
        log.Calls.push_back({w, std::uint32_t(l)});
        return log.Answer;
      },
      0, GetCurrentThreadId());
}

// A focused control that counts the key messages that reach it.
class TKeyTarget : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  int Downs = 0;
  int Chars = 0;
  // Counts, then passes every message on, so focus and default handling stay as they were.
  void Dispatch(TMessage& m) override {
    if (m.Msg == WM_KEYDOWN) ++Downs;
    if (m.Msg == WM_CHAR) ++Chars;
    TCustomControl::Dispatch(m);
  }
};

TKeyTarget* MakeTarget() {
  auto* form = NewForm<TForm>(Application);
  auto* t = new TKeyTarget(form);
  t->SetParent(form);
  t->SetTabStop(true);
  form->Show();
  // The focused control is where key messages go, so Downs and Chars count only keys that reached
  // it.
  t->SetFocus();
  return t;
}
}  // namespace

TEST(KeyboardHook, KeyDataTellsAFirstPressFromARepeatAndARelease) {
  THeadlessSession s;
  MakeTarget();
  THookLog log;
  HHOOK hook = Install(log);
  ASSERT_NE(hook, 0u);
  auto& d = s.Driver();
  d.KeyDown(VK_RIGHT);
  d.KeyDown(VK_RIGHT);  // held: the window system repeats it
  d.KeyUp(VK_RIGHT);
  ASSERT_EQ(log.Calls.size(), 3u);
  // Repeat count 1, scan code 0x4D, extended (the dedicated arrow key).
  EXPECT_EQ(log.Calls[0].Key, WPARAM(VK_RIGHT));
  EXPECT_EQ(log.Calls[0].Data, 0x014D0001u);
  // Bit 30 is now set: the key was already down, so this press is a repeat.
  EXPECT_EQ(log.Calls[1].Data, 0x414D0001u);
  // Bit 31 marks a release; bit 30 stays set because the key was down before it.
  EXPECT_EQ(log.Calls[2].Data, 0xC14D0001u);
  UnhookWindowsHookEx(hook);
}

// The key state follows the keyboard: a key released while a message box or another program
// had the keyboard is released, so its next press is a first press; a key held all along stays
// down, so its next press is an auto-repeat.
TEST(KeyboardHook, AKeyReleasedWhereTheProgramCouldNotSeeItIsReleased) {
  THeadlessSession s;
  TKeyTarget* target = MakeTarget();
  THookLog log;
  HHOOK hook = Install(log);
  auto& d = s.Driver();
  enum class TWhere { MessageBox, OtherProgram };
  const struct {
    TWhere Where;
    bool Released;
    std::uint32_t NextPress;  // the key data of the next press
  } cases[] = {{TWhere::MessageBox, true, 0x014D0001u},
               {TWhere::MessageBox, false, 0x414D0001u},
               {TWhere::OtherProgram, true, 0x014D0001u},
               {TWhere::OtherProgram, false, 0x414D0001u}};
  for (const auto& c : cases) {
    d.KeyDown(VK_RIGHT);
    if (c.Where == TWhere::MessageBox) {
      // The answer callback runs while the box is up, so a release there happens while the
      // program's windows cannot see the keyboard.
      s.Backend().AnswerMessageBox([&](const TMessageBoxRequest&) {
        if (c.Released) d.KeyUp(VK_RIGHT);
        return TMessageAnswer::Ok;
      });
      MessageBox(0, "Text", "Caption", MB_OK);
    } else {
      d.ActivateOtherProgram();
      if (c.Released) d.KeyUp(VK_RIGHT);
      d.Activate(target->Parent()->Handle());
    }
    // Only the next press and its release are measured.
    log.Calls.clear();
    d.KeyDown(VK_RIGHT);
    d.KeyUp(VK_RIGHT);
    const std::string what = std::string(c.Where == TWhere::MessageBox ? "box" : "other program") +
                             (c.Released ? ", released there" : ", held");
    ASSERT_EQ(log.Calls.size(), 2u) << what;
    EXPECT_EQ(log.Calls[0].Data, c.NextPress) << what;
  }
  UnhookWindowsHookEx(hook);
}

TEST(KeyboardHook, KeypadKeysFollowNumLock) {
  THeadlessSession s;
  MakeTarget();
  THookLog log;
  HHOOK hook = Install(log);
  auto& d = s.Driver();
  d.SetNumLock(true);
  // With Num Lock on, the keypad keys give their digit and operator codes.
  d.Keypad(VK_NUMPAD4);
  d.Keypad(VK_ADD);
  d.SetNumLock(false);
  // With Num Lock off, the same keys give VK_LEFT and VK_DELETE instead.
  d.Keypad(VK_NUMPAD4);
  d.Keypad(VK_DECIMAL);
  struct TExpect {
    WPARAM Key;
    std::uint32_t Data;
  };
  std::vector<TExpect> downs;
  // Each Keypad call is a press and a release, so every second call is a press.
  for (std::size_t i = 0; i < log.Calls.size(); i += 2) downs.push_back({log.Calls[i].Key, log.Calls[i].Data});
  ASSERT_EQ(downs.size(), 4u);
  EXPECT_EQ(downs[0].Key, WPARAM(VK_NUMPAD4));
  EXPECT_EQ(downs[0].Data, 0x004B0001u);  // not extended
  EXPECT_EQ(downs[1].Key, WPARAM(VK_ADD));
  EXPECT_EQ(downs[1].Data, 0x004E0001u);
  EXPECT_EQ(downs[2].Key, WPARAM(VK_LEFT));
  EXPECT_EQ(downs[2].Data, 0x004B0001u);  // the keypad's arrow: same scan code, not extended
  EXPECT_EQ(downs[3].Key, WPARAM(VK_DELETE));
  EXPECT_EQ(downs[3].Data, 0x00530001u);
  EXPECT_EQ(GetKeyState(VK_NUMLOCK) & 1, 0);
  UnhookWindowsHookEx(hook);
}

TEST(KeyboardHook, AltSetsBit29AndMakesSystemKeys) {
  THeadlessSession s;
  MakeTarget();
  THookLog log;
  HHOOK hook = Install(log);
  auto& d = s.Driver();
  d.KeyDown(VK_MENU);
  d.Key('X');
  d.KeyUp(VK_MENU);
  ASSERT_EQ(log.Calls.size(), 4u);
  // Bit 29 is set while Alt is down, even in Alt's own key data.
  EXPECT_EQ(log.Calls[0].Data, 0x20380001u);  // Alt itself, down
  EXPECT_EQ(log.Calls[1].Key, WPARAM('X'));
  EXPECT_EQ(log.Calls[1].Data, 0x202D0001u);
  // Releasing X while Alt is still down sets bits 31 and 30 and keeps bit 29.
  EXPECT_EQ(log.Calls[2].Data, 0xE02D0001u);
  EXPECT_EQ(log.Calls[3].Data, 0xC0380001u);  // releasing Alt: no longer down
  UnhookWindowsHookEx(hook);
}

TEST(KeyboardHook, ANonZeroAnswerSwallowsTheKeyAndNoCharacterFollows) {
  THeadlessSession s;
  TKeyTarget* target = MakeTarget();
  THookLog log;
  HHOOK hook = Install(log);
  // A nonzero answer keeps both WM_KEYDOWN and the WM_CHAR that would follow from reaching the
  // control.
  log.Answer = 1;
  s.Driver().Key('A');
  EXPECT_EQ(target->Downs, 0);
  EXPECT_EQ(target->Chars, 0);
  log.Answer = 0;
  s.Driver().Key('A');
  EXPECT_EQ(target->Downs, 1);
  EXPECT_EQ(target->Chars, 1);
  UnhookWindowsHookEx(hook);
}

TEST(KeyboardHook, HooksRunNewestFirstAndReachOlderOnesThroughCallNextHookEx) {
  THeadlessSession s;
  MakeTarget();
  std::vector<std::string> order;
  HHOOK first = SetWindowsHookEx(
      WH_KEYBOARD,
      [&](int, WPARAM, LPARAM) -> LRESULT {
        order.push_back("first");
        return 7;
      },
      0, 0);
  HHOOK second = 0;
  // The handle is set before any key is pressed, so the hook can read it through the reference it
  // captured.
  second = SetWindowsHookEx(
      WH_KEYBOARD,
      [&](int code, WPARAM w, LPARAM l) -> LRESULT {
        order.push_back("second");
        // A hook that removes itself while it runs still reaches the rest of its chain.
        UnhookWindowsHookEx(second);
        LRESULT r = CallNextHookEx(second, code, w, l);
        order.push_back("second got " + std::to_string(r));
        return 0;
      },
      0, 0);
  s.Driver().KeyDown('B');
  s.Driver().KeyUp('B');
  // On the press the newer hook runs first and gets the older hook's 7 back through
  // CallNextHookEx; on the release only the older hook is left.
  EXPECT_EQ(order, (std::vector<std::string>{"second", "first", "second got 7", "first"}));
  UnhookWindowsHookEx(first);
  // A handle already removed cannot be removed twice.
  EXPECT_FALSE(UnhookWindowsHookEx(first));
  // A hook type other than WH_KEYBOARD, and a null procedure, are both refused with 0.
  EXPECT_EQ(SetWindowsHookEx(13, [](int, WPARAM, LPARAM) -> LRESULT { return 0; }, 0, 0), 0u);
  EXPECT_EQ(SetWindowsHookEx(WH_KEYBOARD, nullptr, 0, 0), 0u);
}
