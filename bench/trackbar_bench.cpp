// Painting the JPEG dialog's quality slider trbQj (203 x 52, ticks every 5,
// the label above) over its program range 10 .. 100 and over 0 .. 2^31 - 1 in
// the same run. The wide range draws its ticks per pixel of the track rather
// than per value, so it should cost about what the short one does (at most 2x).
// A repaint paints the dialog behind the transparent slider, the slider, and
// presents them.
#include <benchmark/benchmark.h>

#include <climits>

#include "kits/office/trackbar/TrackBar.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/controls/Application.h"
#include "platform/controls/WindowSystem.h"
#include "tests/kits/office/ProgramSliders.h"

namespace {
void BM_PaintQualitySlider(benchmark::State& state) {
  THeadlessBackend backend;
  TControlsSession session(backend);
  TQualitySlider q = BuildQualitySlider();
  if (state.range(0) != 0) {
    q.Slider->SetMin(0);
    q.Slider->SetMax(INT_MAX);
    q.Slider->SetPosition(INT_MAX / 100 * 85);
  }
  WindowSystem().Pump();
  for (auto _ : state) {
    q.Slider->Invalidate();
    WindowSystem().Pump();
  }
  state.SetLabel(state.range(0) != 0 ? "0 .. 2^31 - 1" : "10 .. 100");
}
BENCHMARK(BM_PaintQualitySlider)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
