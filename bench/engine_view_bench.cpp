// A full paint of the view through its painting path: the compositor renders the back buffer
// and the paint copies it to the window's surface. A 6000 x 4000 picture fitted into a
// 1920 x 1080 view, and shown at 100 % while it is scrolled; a plain copy of the visible
// 24-bit bytes stands beside them.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Layer.h"
#include "engine/EngineStartup.h"
#include "engine/view/View.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/controls/Application.h"
#include "platform/controls/Form.h"

namespace {
constexpr int kViewWidth = 1920;
constexpr int kViewHeight = 1080;
constexpr int kImageWidth = 6000;
constexpr int kImageHeight = 4000;

struct TViewBench {
  THeadlessBackend backend;
  std::unique_ptr<TControlsSession> session;
  TForm* form = nullptr;
  TMxOrvkCoretampilvcl* view = nullptr;

  TViewBench() {
    InitializeEngine();
    session = std::make_unique<TControlsSession>(backend);
    form = NewForm<TForm>(Application);
    form->SetBorderStyle(fbsNone);
    form->SetBounds(0, 0, kViewWidth, kViewHeight);
    view = new TMxOrvkCoretampilvcl(form);
    view->SetParent(form);
    view->SetBorderStyle(bsNone);
    view->SetScrollBars(ssNone);
    view->SetBounds(0, 0, kViewWidth, kViewHeight);
    form->Show();
    TMXORVBitmap& b = *view->GetEngineBitmap();
    b.Allocate(kImageWidth, kImageHeight, ie24RGB);
    std::uint32_t seed = 12345;
    for (int y = 0; y < kImageHeight; ++y) {
      Byte* row = b.GetScanline(y);
      for (int i = 0; i < kImageWidth * 3; ++i) row[i] = Byte((seed = seed * 1103515245 + 12345) >> 24);
    }
    view->Update();
    Application->ProcessMessages();
  }
  ~TViewBench() {
    delete form;
    session.reset();
  }
};

void BM_ViewPaint_Fitted_6000x4000_into_1920x1080(benchmark::State& state) {
  TViewBench b;
  b.view->FitToClient();
  Application->ProcessMessages();
  for (auto _ : state) {
    b.view->Update();  // lays out and marks the back buffer dirty
    b.view->TWinControl::Update();  // paints what is invalid now
  }
}
BENCHMARK(BM_ViewPaint_Fitted_6000x4000_into_1920x1080)->Unit(benchmark::kMillisecond);

void BM_ViewPaint_ActualSize_Scroll_1920x1080(benchmark::State& state) {
  TViewBench b;
  b.view->SetZoomPercent(100);
  Application->ProcessMessages();
  int step = 0;
  for (auto _ : state) {
    // Each origin change renders and paints at once.
    b.view->SetViewOrigin(1000 + (step & 1) * 37, 800 + (step & 1) * 23);
    ++step;
  }
}
BENCHMARK(BM_ViewPaint_ActualSize_Scroll_1920x1080)->Unit(benchmark::kMillisecond);

void BM_ViewZoomStep_6000x4000(benchmark::State& state) {
  TViewBench b;
  b.view->FitToClient();
  Application->ProcessMessages();
  const double fit = b.view->Zoom();
  int step = 0;
  for (auto _ : state) b.view->SetZoomPercent(fit * (1 + 0.08 * ((step++ % 5) + 1)));
}
BENCHMARK(BM_ViewZoomStep_6000x4000)->Unit(benchmark::kMillisecond);

void BM_Memcpy_VisibleBytes_1920x1080_24bit(benchmark::State& state) {
  std::vector<Byte> src(std::size_t(kImageWidth) * 3 * kViewHeight), dst(std::size_t(kViewWidth) * 3 * kViewHeight);
  for (auto _ : state) {
    for (int y = 0; y < kViewHeight; ++y)
      std::memcpy(dst.data() + std::size_t(y) * kViewWidth * 3, src.data() + std::size_t(y) * kImageWidth * 3 + 3000,
                  std::size_t(kViewWidth) * 3);
    benchmark::DoNotOptimize(dst.data());
  }
}
BENCHMARK(BM_Memcpy_VisibleBytes_1920x1080_24bit)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
