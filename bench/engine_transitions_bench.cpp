// One frame of every transition effect at 1920 x 1080 and at 3840 x 2160, drawn over the
// previous frame as the player draws it, beside a memcpy of the frame's bytes at each size.
// Random Points and Random Boxes draw the picks of one 60 Hz tick of a one-second transition
// around the middle.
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
struct TFrameSize {
  int Width, Height;
};
constexpr TFrameSize Sizes[] = {{1920, 1080}, {3840, 2160}};

// Each row gets only its first Width * 3 bytes, so the rows are taken to be 24-bit. Each byte is
// the top byte of the next linear congruential step, so one seed gives the same picture every
// time.
void FillNoise(TBitmap& b, std::uint32_t seed) {
  for (int y = 0; y < b.Height(); ++y) {
    Byte* row = b.ScanLine(y);
    for (int i = 0; i < b.Width() * 3; ++i) row[i] = Byte((seed = seed * 1103515245 + 12345) >> 24);
  }
}

// A borderless headless form filled by one view, with the transition player drawing into that
// view. Its from and to frames hold noise from seeds 1 and 2.
struct TTransitionBench {
  THeadlessBackend backend;
  std::unique_ptr<TControlsSession> session;
  TForm* form = nullptr;
  TMxOrvkCoretampilvcl* view = nullptr;
  std::unique_ptr<TMXORVTransitionEffects> player;

  explicit TTransitionBench(TFrameSize Size) {
    InitializeEngine();
    session = std::make_unique<TControlsSession>(backend);
    form = NewForm<TForm>(Application);
    form->SetBorderStyle(fbsNone);
    form->SetBounds(0, 0, Size.Width, Size.Height);
    view = new TMxOrvkCoretampilvcl(form);
    view->SetParent(form);
    view->SetBorderStyle(bsNone);
    view->SetBounds(0, 0, Size.Width, Size.Height);
    form->Show();
    player = std::make_unique<TMXORVTransitionEffects>(view);
    player->SetSize(Size.Width, Size.Height);
    FillNoise(*player->FromBitmap(), 1);
    FillNoise(*player->ToBitmap(), 2);
  }
  // The player is built on the view, and the view has the form as its owner and is not deleted
  // here, so the player goes first, then the form, and the session last.
  ~TTransitionBench() {
    player.reset();
    delete form;
    session.reset();
  }
};

void BM_Memcpy_Frame(benchmark::State& state, TFrameSize Size) {
  // a holds ones and b starts zeroed; at 1920 x 1080 each copy moves 1920 * 1080 * 3 = 6,220,800
  // bytes.
  std::vector<Byte> a(std::size_t(Size.Width) * Size.Height * 3, 1), b(a.size());
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(a.size()));
}
void BM_Frame(benchmark::State& state, TFrameSize Size, TransitionEffectCode code) {
  TTransitionBench b(Size);
  TMXORVTransitionEffects& p = *b.player;
  p.SetEffectCode(code);
  // Start, the fixed seed and frame 0 all stay outside the timing.
  p.Start(false);
  SetRandSeed(1);
  p.DrawFrame(0);
  const bool random = code == 25 || code == 26;
  for (auto _ : state) {
    // For the two random effects the player is restarted and frame 495 drawn untimed each time, so
    // the timed frame 512 always follows 495; otherwise each iteration after the first would time
    // 512 drawn over 512.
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

double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Each frame and memcpy three times; the fastest of the three counts.
void Settle(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMicrosecond)->MinTime(0.1)->Repetitions(3)->ComputeStatistics("min", Fastest)->ReportAggregatesOnly();
}

// Runs at static initialisation, before BENCHMARK_MAIN reads its flags. Codes run from 1 to
// TransitionEffectCount inclusive, and spaces in the table's names become underscores so each name
// stays one token for filters.
const bool registered = [] {
  for (const TFrameSize s : Sizes) {
    const std::string size = std::to_string(s.Width) + "x" + std::to_string(s.Height);
    Settle(benchmark::RegisterBenchmark(("BM_Memcpy_Frame/" + size).c_str(), BM_Memcpy_Frame, s));
    for (int code = 1; code <= TransitionEffectCount; ++code) {
      std::string name = "BM_Frame/" + size + "/" + std::to_string(code) + "_" +
                         std::string(TransitionEffectTable[code].Name);
      std::replace(name.begin(), name.end(), ' ', '_');
      Settle(benchmark::RegisterBenchmark(name.c_str(), BM_Frame, s, TransitionEffectCode(code)));
    }
  }
  return true;
}();
}  // namespace

BENCHMARK_MAIN();
