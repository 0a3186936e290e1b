// The framed kit's painting costs: a gradient bar of the main window's size
// in each kind of direction, and a framed panel's frame.
#include <benchmark/benchmark.h>

#include "kits/framed/common/FramePainters.h"
#include "kits/framed/common/FrameTypes.h"
#include "kits/framed/painting/Gradient.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

namespace {
void Gradient(benchmark::State& state, TGradientDirection direction, int width, int height) {
  TBitmap target(width, height, pf32bit);
  TCanvas* c = target.Canvas();
  for (auto _ : state) {
    PaintGradientRect(c, Rect(0, 0, width, height), direction, 0x8B8B8B, clBlack, 1);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * width * height);
}

// The bottom bar of a full-width window, and a large panel.
void BM_GradientBar(benchmark::State& s) { Gradient(s, gdHorizontalEnd, 1920, 51); }
void BM_GradientVertical(benchmark::State& s) { Gradient(s, gdVerticalEnd, 1920, 51); }
void BM_GradientBox(benchmark::State& s) { Gradient(s, gdSquareBox, 800, 600); }
void BM_GradientDiagonal(benchmark::State& s) { Gradient(s, gdDiagonalUp, 800, 600); }

void BM_ControlFrame(benchmark::State& state) {
  TBitmap target(400, 300, pf32bit);
  TCanvas* c = target.Canvas();
  TControlFrame f;
  f.Outer = fsRaised;
  f.Inner = fsLowered;
  f.BorderWidth = 2;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PaintControlFrame(c, Rect(0, 0, 400, 300), f));
  }
}
}  // namespace

BENCHMARK(BM_GradientBar);
BENCHMARK(BM_GradientVertical);
BENCHMARK(BM_GradientBox);
BENCHMARK(BM_GradientDiagonal);
BENCHMARK(BM_ControlFrame);
BENCHMARK_MAIN();
