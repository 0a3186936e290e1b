// Presenting a full-HD frame through the GTK backend, beside what one copy of
// the frame costs: in memory, into the X server through the protocol
// (XPutImage) and through shared memory (XShmPutImage, where the client's
// copy is already done and only the server copies). Every X case waits until
// the server has carried the frame out. The last case waits 1 ms through the
// backend, the timers' resolution.
//
// Needs an X display; bench/run.sh starts a private Xvfb when there is none.
#include <benchmark/benchmark.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/backend/gtk/GtkBackend.h"
#include "platform/graphics/Bitmap.h"
// After our headers: Xlib's macros (None, Bool, Status) would break their names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace {
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

void Fill(TBitmap& b) {
  std::uint32_t seed = 12345;
  for (int y = 0; y < b.Height(); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(b.ScanLine(y));
    for (int x = 0; x < b.Width(); ++x) row[x] = seed = seed * 1103515245 + 12345;
  }
}

void BM_Memcpy_1920x1080_32bit(benchmark::State& state) {
  TBitmap src(kWidth, kHeight, pf32bit);
  Fill(src);
  std::vector<std::uint32_t> dst(std::size_t(kWidth) * kHeight);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.Bits(), dst.size() * 4);
    benchmark::DoNotOptimize(dst.data());
  }
}
BENCHMARK(BM_Memcpy_1920x1080_32bit)->Unit(benchmark::kMillisecond);

// A plain X window of the frame's size on a connection of its own.
struct TXWindow {
  Display* X = XOpenDisplay(nullptr);
  Window W = 0;
  GC Gc = nullptr;
  TXWindow() {
    if (!X) return;
    W = XCreateSimpleWindow(X, DefaultRootWindow(X), 0, 0, kWidth, kHeight, 0, 0, 0);
    XMapWindow(X, W);
    Gc = XCreateGC(X, W, 0, nullptr);
    XSync(X, False);
  }
  ~TXWindow() {
    if (!X) return;
    XFreeGC(X, Gc);
    XDestroyWindow(X, W);
    XCloseDisplay(X);
  }
};

void BM_XPutImage_1920x1080(benchmark::State& state) {
  TXWindow w;
  if (!w.X) {
    state.SkipWithError("no X display");
    return;
  }
  TBitmap frame(kWidth, kHeight, pf32bit);
  Fill(frame);
  XImage* image = XCreateImage(w.X, DefaultVisual(w.X, DefaultScreen(w.X)), 24, ZPixmap, 0,
                               reinterpret_cast<char*>(frame.Bits()), kWidth, kHeight, 32, kWidth * 4);
  for (auto _ : state) {
    XPutImage(w.X, w.W, w.Gc, image, 0, 0, 0, 0, kWidth, kHeight);
    XSync(w.X, False);
  }
  image->data = nullptr;  // the bitmap's
  XDestroyImage(image);
}
BENCHMARK(BM_XPutImage_1920x1080)->Unit(benchmark::kMillisecond);

void BM_XShmPutImage_1920x1080(benchmark::State& state) {
  TXWindow w;
  if (!w.X || !XShmQueryExtension(w.X)) {
    state.SkipWithError("no X display with shared memory");
    return;
  }
  XShmSegmentInfo shm{};
  XImage* image =
      XShmCreateImage(w.X, DefaultVisual(w.X, DefaultScreen(w.X)), 24, ZPixmap, nullptr, &shm, kWidth, kHeight);
  shm.shmid = shmget(IPC_PRIVATE, std::size_t(image->bytes_per_line) * kHeight, IPC_CREAT | 0600);
  shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
  shm.readOnly = False;
  XShmAttach(w.X, &shm);
  XSync(w.X, False);
  shmctl(shm.shmid, IPC_RMID, nullptr);
  TBitmap frame(kWidth, kHeight, pf32bit);
  Fill(frame);
  std::memcpy(image->data, frame.Bits(), std::size_t(kWidth) * kHeight * 4);
  for (auto _ : state) {
    XShmPutImage(w.X, w.W, w.Gc, image, 0, 0, 0, 0, kWidth, kHeight, False);
    XSync(w.X, False);
  }
  XShmDetach(w.X, &shm);
  image->data = nullptr;
  XDestroyImage(image);
  shmdt(shm.shmaddr);
}
BENCHMARK(BM_XShmPutImage_1920x1080)->Unit(benchmark::kMillisecond);

// A backend with one shown window of the frame's size, or none without a display.
std::unique_ptr<TGtkBackend> ShownBackend() {
  std::unique_ptr<TGtkBackend> backend;
  try {
    backend = std::make_unique<TGtkBackend>();
  } catch (...) {
    return nullptr;
  }
  TWindowTraits traits;
  traits.Bounds = Rect(0, 0, kWidth, kHeight);
  traits.Decorated = false;
  backend->CreateWindow(1, traits);
  backend->SetVisible(1, true, false);
  backend->Sync();
  backend->PollEvents();
  return backend;
}

void BM_GtkPresent_1920x1080(benchmark::State& state) {
  std::unique_ptr<TGtkBackend> backend = ShownBackend();
  if (!backend) {
    state.SkipWithError("no X display");
    return;
  }
  TBitmap frame(kWidth, kHeight, pf32bit);
  Fill(frame);
  // As the layer hands it over: the bitmap's rows bottom-up.
  TPixels pixels;
  pixels.Bits = frame.ScanLine(0);
  pixels.Width = kWidth;
  pixels.Height = kHeight;
  pixels.Stride = -std::ptrdiff_t(frame.RowBytes());
  for (auto _ : state) {
    backend->Present(1, pixels, Rect(0, 0, kWidth, kHeight));
    backend->Sync();
  }
  backend->DestroyWindow(1);
}
BENCHMARK(BM_GtkPresent_1920x1080)->Unit(benchmark::kMillisecond);

void BM_GtkWait_1ms(benchmark::State& state) {
  std::unique_ptr<TGtkBackend> backend = ShownBackend();
  if (!backend) {
    state.SkipWithError("no X display");
    return;
  }
  for (auto _ : state) backend->WaitForEvents(1);
  backend->DestroyWindow(1);
}
BENCHMARK(BM_GtkWait_1ms)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

BENCHMARK_MAIN();
