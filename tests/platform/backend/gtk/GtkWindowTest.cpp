// The GTK backend on a private X server without a window manager: where its
// windows land, what the screen shows after Present, the states it carries
// out itself, the pointer grab, the wait, the keys held and the functions a
// window names for a window manager. The screen and the windows' properties
// are read back through a connection of the test's own (XGetImage) and the
// pointer and the keys are moved through XTest, so the checks do not go
// through the backend they check.
#include <gtest/gtest.h>
#include <unistd.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/VirtualKeys.h"
#include "platform/backend/gtk/GtkBackend.h"
#include "tests/support/Deadline.h"
// After our headers: Xlib's macros (None, Bool, Status) would break their names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {
constexpr TWindowId kWindow = 1;

struct TConfigured {
  TWindowId Window;
  TRect Client;
  TWindowMode State;
};

class TRecordingHost : public IBackendHost {
 public:
  std::vector<TPointerInput> Pointer;
  std::vector<TConfigured> Configs;
  bool ThrowOnConfigured = false;

  void PointerEvent(TWindowId, const TPointerInput& input) override { Pointer.push_back(input); }
  void KeyEvent(TWindowId, const TKeyInput&) override {}
  void Configured(TWindowId window, const TRect& client, TWindowMode state) override {
    Configs.push_back({window, client, state});
    if (ThrowOnConfigured) throw std::runtime_error("from the handler");
  }
  void CloseRequested(TWindowId) override {}
  void ActiveChanged(TWindowId, bool) override {}
  void Exposed(TWindowId, const TRect&) override {}
  void FilesDropped(TWindowId, TPoint, const std::vector<std::string>&) override {}
  void CaptureLost(TWindowId) override {}
  void Pump() override {}
  void AdvanceTime(std::uint64_t) override {}
};

// A 32-bit surface the test fills: one colour, or a colour per rectangle.
struct TSurface {
  int Width;
  int Height;
  std::vector<std::uint32_t> Px;  // 0x00RRGGBB, bytes blue, green, red, unused
  TSurface(int w, int h, std::uint32_t colour) : Width(w), Height(h), Px(std::size_t(w) * h, colour) {}
  void Fill(const TRect& r, std::uint32_t colour) {
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) Px[std::size_t(y) * Width + x] = colour;
  }
  TPixels Pixels() const {
    return {reinterpret_cast<const std::uint8_t*>(Px.data()), Width, Height, std::ptrdiff_t(Width) * 4};
  }
};

class GtkWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    x_ = XOpenDisplay(nullptr);
    ASSERT_NE(x_, nullptr) << "no X display";
    backend_ = std::make_unique<TGtkBackend>();
    backend_->SetHost(&host_);
  }
  void TearDown() override {
    backend_.reset();
    if (x_) XCloseDisplay(x_);
  }

  TWindowTraits Traits(const TRect& client, TWindowKind kind = TWindowKind::Normal) {
    TWindowTraits s;
    s.Kind = kind;
    s.Title = "backend test";
    s.Bounds = client;
    return s;
  }

  // Lets the X server and GTK trade everything outstanding. GTK hands on
  // motion and redraws exposed areas at its frame clock's beat, so the loop
  // runs for a few frames' time.
  void Settle() {
    using Clock = std::chrono::steady_clock;
    for (int round = 0; round < 3; ++round) {
      backend_->Sync();
      const auto end = Clock::now() + std::chrono::milliseconds(40);
      for (auto now = Clock::now(); now < end; now = Clock::now())
        backend_->WaitForEvents(int(std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count()) + 1);
    }
    backend_->Sync();
  }

  // Settles, then goes on until `done` holds or the suite's deadline passed:
  // a loaded machine may take longer than a few frames.
  void SettleUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + TestDeadline();
    Settle();
    while (!done() && std::chrono::steady_clock::now() < end) Settle();
  }

  std::uint32_t Screen(int x, int y) {
    XImage* image = XGetImage(x_, DefaultRootWindow(x_), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0xFFFFFFFF;
    std::uint32_t p = std::uint32_t(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return p;
  }

  // Every pixel of r on the screen is `colour`.
  bool ScreenIs(const TRect& r, std::uint32_t colour) {
    XImage* image = XGetImage(x_, DefaultRootWindow(x_), r.Left, r.Top, unsigned(r.Width()), unsigned(r.Height()),
                              AllPlanes, ZPixmap);
    if (!image) return false;
    bool all = true;
    for (int y = 0; y < r.Height() && all; ++y)
      for (int x = 0; x < r.Width() && all; ++x) all = (std::uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF) == colour;
    XDestroyImage(image);
    return all;
  }

  // The top-level window of the server titled `name`, 0 for none.
  Window TopLevelNamed(const std::string& name) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
      char* title = nullptr;
      if (XFetchName(x_, children[i], &title) && title) {
        if (name == title) found = children[i];
        XFree(title);
      }
    }
    if (children) XFree(children);
    return found;
  }

  // A window's property of 32-bit values; empty when it has none.
  std::vector<long> Property(Window window, const char* name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    const Atom atom = XInternAtom(x_, name, False);
    if (XGetWindowProperty(x_, window, atom, 0, 64, False, AnyPropertyType, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32) {
      const long* v = reinterpret_cast<const long*>(data);
      values.assign(v, v + count);
    }
    if (data) XFree(data);
    return values;
  }

  void MovePointer(int x, int y) {
    XTestFakeMotionEvent(x_, DefaultScreen(x_), x, y, CurrentTime);
    XSync(x_, False);
  }

  Display* x_ = nullptr;
  TRecordingHost host_;
  std::unique_ptr<TGtkBackend> backend_;
};

constexpr std::uint32_t kRed = 0xD02010;
constexpr std::uint32_t kBlue = 0x1030C0;
constexpr std::uint32_t kGreen = 0x20B040;

TEST_F(GtkWindow, TheClientAreaLandsWhereItWasPlacedAndShowsWhatWasPresented) {
  const TRect client = Bounds(120, 90, 200, 150);
  backend_->CreateWindow(kWindow, Traits(client));
  TSurface s(200, 150, kRed);
  s.Fill(Rect(0, 0, 1, 1), kGreen);
  s.Fill(Rect(199, 149, 200, 150), kBlue);
  backend_->Present(kWindow, s.Pixels(), Rect(0, 0, 200, 150));
  backend_->SetVisible(kWindow, true, true);
  SettleUntil([&] { return Screen(319, 239) == kBlue; });
  EXPECT_EQ(Screen(120, 90), kGreen);
  EXPECT_EQ(Screen(319, 239), kBlue);
  EXPECT_TRUE(ScreenIs(Rect(121, 91, 319, 239), kRed));
  EXPECT_FALSE(ScreenIs(Bounds(110, 100, 10, 10), kRed));  // just left of the window

  // Moved and resized by the program.
  backend_->SetBounds(kWindow, Bounds(300, 200, 100, 80));
  TSurface t(100, 80, kBlue);
  backend_->Present(kWindow, t.Pixels(), Rect(0, 0, 100, 80));
  SettleUntil([&] { return ScreenIs(Bounds(300, 200, 100, 80), kBlue); });
  EXPECT_TRUE(ScreenIs(Bounds(300, 200, 100, 80), kBlue));
  EXPECT_FALSE(ScreenIs(Bounds(121, 91, 20, 20), kRed));  // gone from where it was
}

TEST_F(GtkWindow, PresentShowsOnlyTheAreaItNames) {
  backend_->CreateWindow(kWindow, Traits(Bounds(50, 50, 120, 100)));
  TSurface s(120, 100, kRed);
  backend_->Present(kWindow, s.Pixels(), Rect(0, 0, 120, 100));
  backend_->SetVisible(kWindow, true, true);
  SettleUntil([&] { return ScreenIs(Bounds(50, 50, 120, 100), kRed); });
  s.Fill(Rect(0, 0, 120, 100), kBlue);
  backend_->Present(kWindow, s.Pixels(), Rect(10, 20, 40, 60));
  SettleUntil([&] { return ScreenIs(Bounds(60, 70, 30, 40), kBlue); });
  EXPECT_TRUE(ScreenIs(Bounds(60, 70, 30, 40), kBlue));
  EXPECT_TRUE(ScreenIs(Bounds(50, 50, 120, 20), kRed));
  EXPECT_TRUE(ScreenIs(Bounds(90, 70, 80, 80), kRed));

  // Areas past the surface are cut to it; empty and inverted ones draw nothing.
  const TRect hostile[] = {Rect(-50, -50, 500, 500), Rect(100, 80, 100000, 100000), Rect(60, 60, 20, 20),
                           Rect(0, 0, 0, 0), Rect(-10, -10, -1, -1)};
  s.Fill(Rect(0, 0, 120, 100), kGreen);
  for (const TRect& r : hostile) backend_->Present(kWindow, s.Pixels(), r);
  SettleUntil([&] { return ScreenIs(Bounds(50, 50, 120, 100), kGreen); });
  EXPECT_TRUE(ScreenIs(Bounds(50, 50, 120, 100), kGreen));
}

TEST_F(GtkWindow, WithoutAWindowManagerTheBackendMaximizesMinimizesAndRestoresItself) {
  const TRect normal = Bounds(100, 100, 160, 120);
  backend_->CreateWindow(kWindow, Traits(normal));
  TSurface small(160, 120, kRed);
  backend_->Present(kWindow, small.Pixels(), Rect(0, 0, 160, 120));
  backend_->SetVisible(kWindow, true, true);
  Settle();

  int screenW = DisplayWidth(x_, DefaultScreen(x_));
  int screenH = DisplayHeight(x_, DefaultScreen(x_));
  const TRect full = Rect(0, 0, screenW, screenH);
  backend_->SetState(kWindow, TWindowMode::Maximized);
  ASSERT_EQ(host_.Configs.size(), 1u);  // reported before SetState returns
  EXPECT_EQ(host_.Configs[0].Client, full);
  EXPECT_EQ(host_.Configs[0].State, TWindowMode::Maximized);
  TSurface big(screenW, screenH, kBlue);
  backend_->Present(kWindow, big.Pixels(), full);
  SettleUntil([&] { return Screen(0, 0) == kBlue && Screen(screenW - 1, screenH - 1) == kBlue; });
  EXPECT_EQ(Screen(0, 0), kBlue);
  EXPECT_EQ(Screen(screenW - 1, screenH - 1), kBlue);

  // Bounds set while maximized are where the window returns to.
  const TRect moved = Bounds(200, 150, 160, 120);
  backend_->SetBounds(kWindow, moved);
  backend_->SetState(kWindow, TWindowMode::Normal);
  ASSERT_EQ(host_.Configs.size(), 2u);
  EXPECT_EQ(host_.Configs[1].Client, moved);
  EXPECT_EQ(host_.Configs[1].State, TWindowMode::Normal);
  backend_->Present(kWindow, small.Pixels(), Rect(0, 0, 160, 120));
  SettleUntil([&] { return ScreenIs(moved, kRed); });
  EXPECT_TRUE(ScreenIs(moved, kRed));
  EXPECT_NE(Screen(10, 10), kBlue);

  backend_->SetState(kWindow, TWindowMode::Minimized);
  SettleUntil([&] { return Screen(250, 200) != kRed; });
  ASSERT_EQ(host_.Configs.size(), 3u);
  EXPECT_EQ(host_.Configs[2].State, TWindowMode::Minimized);
  EXPECT_NE(Screen(250, 200), kRed);

  backend_->SetState(kWindow, TWindowMode::Normal);
  SettleUntil([&] { return ScreenIs(moved, kRed); });
  EXPECT_TRUE(ScreenIs(moved, kRed));
}

TEST_F(GtkWindow, AShapeCutsTheWindow) {
  backend_->CreateWindow(kWindow, Traits(Bounds(100, 100, 100, 100), TWindowKind::Popup));
  TSurface s(100, 100, kGreen);
  backend_->Present(kWindow, s.Pixels(), Rect(0, 0, 100, 100));
  backend_->SetShape(kWindow, {Rect(0, 0, 100, 50), Rect(0, 50, 50, 100)});
  backend_->SetVisible(kWindow, true, false);
  SettleUntil([&] { return ScreenIs(Bounds(100, 150, 50, 50), kGreen); });
  EXPECT_TRUE(ScreenIs(Bounds(100, 100, 100, 50), kGreen));
  EXPECT_TRUE(ScreenIs(Bounds(100, 150, 50, 50), kGreen));
  EXPECT_NE(Screen(175, 175), kGreen);

  backend_->SetShape(kWindow, {});
  SettleUntil([&] { return ScreenIs(Bounds(100, 100, 100, 100), kGreen); });
  EXPECT_TRUE(ScreenIs(Bounds(100, 100, 100, 100), kGreen));
}

// A popup menu cuts its window as it first paints it; on a busy machine GTK has handled the
// window's map by then, and nothing of the window is left to redraw when the cut only takes away.
TEST_F(GtkWindow, AShapeSetOnAWindowAlreadyShownAndDrawnCutsIt) {
  backend_->CreateWindow(kWindow, Traits(Bounds(100, 100, 100, 100), TWindowKind::Popup));
  TSurface s(100, 100, kGreen);
  backend_->Present(kWindow, s.Pixels(), Rect(0, 0, 100, 100));
  backend_->SetVisible(kWindow, true, false);
  SettleUntil([&] { return ScreenIs(Bounds(100, 100, 100, 100), kGreen); });
  ASSERT_TRUE(ScreenIs(Bounds(100, 100, 100, 100), kGreen));

  backend_->SetShape(kWindow, {Rect(1, 1, 82, 99)});
  // Cut off: the left column, the top and bottom rows and the strip on the right.
  const TPoint outside[] = {Point(100, 150), Point(150, 100), Point(150, 199), Point(190, 150)};
  const auto cut = [&] {
    return std::none_of(std::begin(outside), std::end(outside), [&](TPoint p) { return Screen(p.X, p.Y) == kGreen; });
  };
  SettleUntil(cut);
  for (TPoint p : outside) EXPECT_NE(Screen(p.X, p.Y), kGreen) << "at " << p.X << "," << p.Y;
  EXPECT_TRUE(ScreenIs(Bounds(101, 101, 81, 98), kGreen));
}

TEST_F(GtkWindow, CaptureSendsThePointerOutsideTheWindowInClientCoordinates) {
  backend_->CreateWindow(kWindow, Traits(Bounds(200, 200, 100, 100)));
  TSurface s(100, 100, kRed);
  backend_->Present(kWindow, s.Pixels(), Rect(0, 0, 100, 100));
  backend_->SetVisible(kWindow, true, true);
  SettleUntil([&] { return ScreenIs(Bounds(200, 200, 100, 100), kRed); });

  MovePointer(230, 240);
  SettleUntil([&] { return !host_.Pointer.empty() && host_.Pointer.back().Pos == Point(30, 40); });
  ASSERT_FALSE(host_.Pointer.empty());
  EXPECT_EQ(host_.Pointer.back().Pos, Point(30, 40));

  backend_->SetCapture(kWindow);
  Settle();
  host_.Pointer.clear();
  MovePointer(150, 170);
  SettleUntil([&] { return !host_.Pointer.empty() && host_.Pointer.back().Pos == Point(-50, -30); });
  ASSERT_FALSE(host_.Pointer.empty());
  EXPECT_EQ(host_.Pointer.back().Action, TPointerAction::Move);
  EXPECT_EQ(host_.Pointer.back().Pos, Point(-50, -30));

  backend_->ReleaseCapture();
  Settle();
  host_.Pointer.clear();
  MovePointer(160, 170);
  Settle();
  // A move back into the window arrives after anything the move outside brought.
  MovePointer(230, 240);
  SettleUntil([&] { return !host_.Pointer.empty() && host_.Pointer.back().Pos == Point(30, 40); });
  ASSERT_FALSE(host_.Pointer.empty());
  for (const TPointerInput& p : host_.Pointer) {
    if (p.Action == TPointerAction::Move) {
      EXPECT_EQ(p.Pos, Point(30, 40));
    }
  }
}

TEST_F(GtkWindow, MonitorsAndThePointerAreTheServers) {
  std::vector<TMonitorInfo> monitors = backend_->Monitors();
  ASSERT_EQ(monitors.size(), 1u);
  const TRect screen = Rect(0, 0, DisplayWidth(x_, DefaultScreen(x_)), DisplayHeight(x_, DefaultScreen(x_)));
  EXPECT_EQ(monitors[0].Bounds, screen);
  EXPECT_EQ(monitors[0].WorkArea, screen);  // no panels
  EXPECT_TRUE(monitors[0].Primary);
  MovePointer(321, 123);
  EXPECT_EQ(backend_->CursorPos(), Point(321, 123));
}

// The keys held are the server's, named as key events name them, whichever window has the focus.
TEST_F(GtkWindow, TheKeysHeldAreTheServers) {
  const struct {
    KeySym Sym;
    std::uint16_t VirtualKey;
    bool Keypad;
  } keys[] = {{XK_Right, VK_RIGHT, false}, {XK_a, 'A', false}, {XK_KP_4, VK_NUMPAD4, true}};
  const auto held = [&](std::uint16_t vk) {
    for (const TKeyInput& k : backend_->HeldKeys())
      if (k.VirtualKey == vk) return true;
    return false;
  };
  for (const auto& k : keys) {
    const KeyCode code = XKeysymToKeycode(x_, k.Sym);
    ASSERT_NE(code, 0) << k.VirtualKey;
    XTestFakeKeyEvent(x_, code, True, CurrentTime);
    XSync(x_, False);
    const std::vector<TKeyInput> down = backend_->HeldKeys();
    const auto it = std::find_if(down.begin(), down.end(), [&](const TKeyInput& d) { return d.VirtualKey == k.VirtualKey; });
    ASSERT_NE(it, down.end()) << k.VirtualKey;
    EXPECT_EQ(it->Keypad, k.Keypad) << k.VirtualKey;
    XTestFakeKeyEvent(x_, code, False, CurrentTime);
    XSync(x_, False);
    EXPECT_FALSE(held(k.VirtualKey)) << k.VirtualKey;
  }
}

// A window that lacks a function tells the window manager which ones it has, and which parts
// of the frame go with them (_MOTIF_WM_HINTS: flags, functions, decorations); one that has them
// all leaves the manager its defaults.
TEST_F(GtkWindow, AWindowWithoutSomeFunctionsNamesTheOnesItHas) {
  const struct {
    bool Resizable;
    bool Minimizable;
    bool Closable;
    std::vector<long> Hints;  // empty: no such property
  } cases[] = {
      {true, true, true, {}},
      {false, false, false, {3, 4, 10}},         // move; border and title
      {true, false, true, {3, 54, 94}},          // and resize, maximize, close; their frame parts
      {false, true, false, {3, 12, 42}},         // move and minimize
  };
  TWindowId id = kWindow;
  for (const auto& c : cases) {
    TWindowTraits traits = Traits(Bounds(100, 100, 80, 60));
    traits.Title = "functions " + std::to_string(id);
    traits.Resizable = c.Resizable;
    traits.Minimizable = c.Minimizable;
    traits.Closable = c.Closable;
    backend_->CreateWindow(id, traits);
    backend_->Sync();
    const Window window = TopLevelNamed(traits.Title);
    ASSERT_NE(window, 0u) << traits.Title;
    std::vector<long> hints = Property(window, "_MOTIF_WM_HINTS");
    if (hints.size() > 3) hints.resize(3);
    EXPECT_EQ(hints, c.Hints) << traits.Title;
    ++id;
  }
}

TEST_F(GtkWindow, AWaitEndsByItsTimeoutOrAWakeAndNeverEarly) {
  using Clock = std::chrono::steady_clock;
  Settle();
  auto start = Clock::now();
  backend_->WaitForEvents(30);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(30));

  // Woken from another thread once it sleeps, a wait without a timeout returns.
  const pid_t waiting = ::gettid();
  bool slept = false;
  std::thread waker([&] {
    slept = WaitUntilThreadSleeps(waiting);
    backend_->Wake();
  });
  backend_->WaitForEvents(-1);
  waker.join();
  EXPECT_TRUE(slept);

  // A wake that came before the wait is not lost.
  backend_->Wake();
  backend_->WaitForEvents(-1);
}

TEST_F(GtkWindow, AnExceptionThrownByTheProgramComesOutOfTheBackend) {
  backend_->CreateWindow(kWindow, Traits(Bounds(10, 10, 50, 50)));
  backend_->SetVisible(kWindow, true, true);
  Settle();
  host_.ThrowOnConfigured = true;
  EXPECT_THROW(backend_->SetState(kWindow, TWindowMode::Maximized), std::runtime_error);
  // Carried once: the next calls go on.
  host_.ThrowOnConfigured = false;
  backend_->SetState(kWindow, TWindowMode::Normal);
  EXPECT_EQ(host_.Configs.back().State, TWindowMode::Normal);
  Settle();
}

// The backend draws every window itself: opening the display (the X server offers OpenGL) and
// showing a window load no OpenGL library.
TEST_F(GtkWindow, OpenGlIsNeverLoaded) {
  TSurface surface(60, 40, kGreen);
  backend_->CreateWindow(kWindow, Traits(Bounds(30, 30, 60, 40)));
  backend_->SetVisible(kWindow, true, true);
  backend_->Present(kWindow, surface.Pixels(), Bounds(0, 0, 60, 40));
  SettleUntil([&] { return Screen(40, 40) == kGreen; });
  EXPECT_EQ(Screen(40, 40), kGreen);
  std::ifstream maps("/proc/self/maps");
  std::stringstream text;
  text << maps.rdbuf();
  for (const char* library : {"/libGL.so", "/libGLX.so", "/libEGL.so", "_dri.so"})
    EXPECT_EQ(text.str().find(library), std::string::npos) << library;
}
}  // namespace
