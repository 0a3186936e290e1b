// Presenting a full-HD frame through the headless backend, beside a plain copy
// of the same bytes: the backend's Present should cost one copy and no more.
// The last case runs the whole loop turn (invalidate, paint with nothing to
// draw, present) to show what the layer adds around it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/controls/Application.h"
#include "platform/controls/CustomControl.h"
#include "platform/controls/Form.h"
#include "platform/controls/WindowSystem.h"
#include "platform/graphics/Bitmap.h"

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

void BM_HeadlessPresent_1920x1080(benchmark::State& state) {
  THeadlessBackend backend;
  TWindowTraits traits;
  traits.Bounds = Rect(0, 0, kWidth, kHeight);
  backend.CreateWindow(1, traits);
  TBitmap surface(kWidth, kHeight, pf32bit);
  Fill(surface);
  // As the layer hands it over: the bitmap's rows bottom-up.
  TPixels pixels;
  pixels.Bits = surface.ScanLine(0);
  pixels.Width = kWidth;
  pixels.Height = kHeight;
  pixels.Stride = -std::ptrdiff_t(surface.RowBytes());
  for (auto _ : state) {
    backend.Present(1, pixels, Rect(0, 0, kWidth, kHeight));
    benchmark::DoNotOptimize(backend.Window(1)->Pixels.data());
  }
}
BENCHMARK(BM_HeadlessPresent_1920x1080)->Unit(benchmark::kMillisecond);

// A control that covers the form and draws nothing, not even its background.
class TBlank : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;

 protected:
  void WndProc(TMessage& message) override {
    if (message.Msg == WM_ERASEBKGND) {
      message.Result = 1;
      return;
    }
    TCustomControl::WndProc(message);
  }
};

void BM_InvalidatePaintPresent_1920x1080(benchmark::State& state) {
  THeadlessBackend backend;
  TControlsSession session(backend);
  auto* form = NewForm<TForm>(Application);
  form->SetBorderStyle(fbsNone);
  form->SetBounds(0, 0, kWidth, kHeight);
  auto* blank = new TBlank(form);
  blank->SetParent(form);
  blank->SetAlign(alClient);
  form->Show();
  WindowSystem().Pump();
  for (auto _ : state) {
    blank->Invalidate();
    WindowSystem().Pump();
  }
  state.counters["presents"] = double(backend.PresentCount());
}
BENCHMARK(BM_InvalidatePaintPresent_1920x1080)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
