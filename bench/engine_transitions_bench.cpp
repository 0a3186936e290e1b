// One frame of every transition effect at 1920 x 1080, drawn over the previous frame as the
// player draws it, beside a memcpy of the frame's bytes. Random Points and Random Boxes draw
// the picks of one 60 Hz tick of a one-second transition around the middle.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/bitmap/Layer.h"
#include "engine/EngineStartup.h"
#include "engine/transitions/TransitionEffects.h"
#include "engine/view/View.h"
#include "engine/view/ViewTypes.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/controls/Application.h"
#include "platform/controls/Form.h"
#include "platform/rtl/Random.h"

namespace {
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

void FillNoise(TBitmap& b, std::uint32_t seed) {
  for (int y = 0; y < kHeight; ++y) {
    Byte* row = b.ScanLine(y);
    for (int i = 0; i < kWidth * 3; ++i) row[i] = Byte((seed = seed * 1103515245 + 12345) >> 24);
  }
}

struct TTransitionBench {
  THeadlessBackend backend;
  std::unique_ptr<TControlsSession> session;
  TForm* form = nullptr;
  TMxOrvkCoretampilvcl* view = nullptr;
  std::unique_ptr<TMXORVTransitionEffects> player;

  TTransitionBench() {
    InitializeEngine();
    session = std::make_unique<TControlsSession>(backend);
    form = NewForm<TForm>(Application);
    form->SetBorderStyle(fbsNone);
    form->SetBounds(0, 0, kWidth, kHeight);
    view = new TMxOrvkCoretampilvcl(form);
    view->SetParent(form);
    view->SetBorderStyle(bsNone);
    view->SetBounds(0, 0, kWidth, kHeight);
    form->Show();
    player = std::make_unique<TMXORVTransitionEffects>(view);
    player->SetSize(kWidth, kHeight);
    FillNoise(*player->FromBitmap(), 1);
    FillNoise(*player->ToBitmap(), 2);
  }
  ~TTransitionBench() {
    player.reset();
    delete form;
    session.reset();
  }
};

void BM_Memcpy_Frame(benchmark::State& state) {
  std::vector<Byte> a(std::size_t(kWidth) * kHeight * 3, 1), b(a.size());
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(a.size()));
}
BENCHMARK(BM_Memcpy_Frame)->Unit(benchmark::kMicrosecond);

void BM_Frame(benchmark::State& state, TransitionEffectCode code) {
  TTransitionBench b;
  TMXORVTransitionEffects& p = *b.player;
  p.SetEffectCode(code);
  p.Start(false);
  SetRandSeed(1);
  p.DrawFrame(0);
  const bool random = code == 25 || code == 26;
  for (auto _ : state) {
    if (random) {
      state.PauseTiming();
      p.Start(false);
      p.DrawFrame(495);
      state.ResumeTiming();
    }
    p.DrawFrame(512);
    benchmark::ClobberMemory();
  }
  p.Stop();
}

const bool registered = [] {
  for (int code = 1; code <= TransitionEffectCount; ++code) {
    std::string name = "BM_Frame/" + std::to_string(code) + "_" + std::string(TransitionEffectTable[code].Name);
    std::replace(name.begin(), name.end(), ' ', '_');
    benchmark::RegisterBenchmark(name.c_str(), BM_Frame, TransitionEffectCode(code))->Unit(benchmark::kMicrosecond);
  }
  return true;
}();
}  // namespace

BENCHMARK_MAIN();
