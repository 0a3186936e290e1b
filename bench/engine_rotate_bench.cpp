// Rotation: a quarter turn of a 6000 x 4000 ie24RGB picture beside a memcpy of its bytes, and a
// 30-degree antialiased rotation of a 4000 x 3000 one (bicubic sampling and three shears)
// beside Pillow's rotate(30, BICUBIC, expand=True) on the same pixels.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include "engine/base/Memory.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/EngineStartup.h"
#include "engine/pixels/Rotation.h"
#include "engine/processing/Processing.h"

namespace {

double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

std::unique_ptr<TMXORVBitmap> NoiseBitmap(Integer Width, Integer Height) {
  InitializeEngine();
  // Memory, not temporary files, whatever this machine has free: the kernels are measured.
  DefaultMemoryThreshold = Int64(1) << 40;
  auto b = std::make_unique<TMXORVBitmap>(Width, Height, ie24RGB);
  std::uint32_t seed = 1;
  for (Integer y = 0; y < Height; ++y) {
    Byte* row = b->Scanline(y);
    for (Integer i = 0; i < b->RowLen(); ++i) {
      seed = seed * 1103515245 + 12345;
      row[i] = Byte(seed >> 16);
    }
  }
  return b;
}

TMXORVBitmap& Large() {
  static std::unique_ptr<TMXORVBitmap> b = NoiseBitmap(6000, 4000);
  return *b;
}

TMXORVBitmap& Medium() {
  static std::unique_ptr<TMXORVBitmap> b = NoiseBitmap(4000, 3000);
  return *b;
}

// Into another bitmap's storage, allocated as the turn's target is (the same kind of pages) and
// already in use, as the turn's is.
void BM_Memcpy_6000x4000_24(benchmark::State& state) {
  TMXORVBitmap& src = Large();
  const std::size_t bytes = std::size_t(src.RowLen()) * std::size_t(src.Height());
  TMXORVBitmap target(src.Width(), src.Height(), ie24RGB);
  Byte* out = target.Scanline(target.Height() - 1);
  std::memcpy(out, src.Scanline(src.Height() - 1), bytes);
  for (auto _ : state) {
    std::memcpy(out, src.Scanline(src.Height() - 1), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * Int64(bytes));
}
BENCHMARK(BM_Memcpy_6000x4000_24)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Fastest);

// Into a target whose pages are already in use, as the memcpy's are.
void BM_QuarterTurn_6000x4000_24(benchmark::State& state) {
  TMXORVBitmap& src = Large();
  TMXORVBitmap target(src.Height(), src.Width(), ie24RGB);
  // First touches of fresh pages cost more than the turn on some machines: not measured here.
  RotateRGB90CW(src, target);
  for (auto _ : state) {
    RotateRGB90CW(src, target);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * Int64(src.RowLen()) * src.Height());
  state.counters["in_memory"] = src.Location() == ieMemory && target.Location() == ieMemory;
}
BENCHMARK(BM_QuarterTurn_6000x4000_24)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Fastest);

// The component turns its bitmap in place (new storage each time), without an undo copy and as
// the program calls it: AutoUndo on, UndoLimit 1 (the copy before the turn goes to a file).
void ComponentRotate90(benchmark::State& state, bool Undo) {
  TMXORVBitmap& large = Large();
  TMXORVBitmap picture;
  picture.Assign(&large);
  TMxOrvkCoreprosedur proc(nullptr);
  proc.SetAutoUndo(Undo);
  proc.SetUndoLimit(1);
  proc.SetAttachedBitmap(&picture);
  for (auto _ : state) {
    proc.Rotate(90);
    benchmark::ClobberMemory();
  }
}
void BM_ComponentRotate90_6000x4000_24(benchmark::State& state) { ComponentRotate90(state, false); }
BENCHMARK(BM_ComponentRotate90_6000x4000_24)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Fastest);
void BM_ComponentRotate90Undo_6000x4000_24(benchmark::State& state) { ComponentRotate90(state, true); }
BENCHMARK(BM_ComponentRotate90Undo_6000x4000_24)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Fastest);

void FreeRotation(benchmark::State& state, bool Sampled) {
  Medium();
  TMXORVBitmap picture;
  for (auto _ : state) {
    state.PauseTiming();
    picture.Assign(&Medium());
    state.ResumeTiming();
    if (Sampled)
      RotateBitmapSampled(picture, 0, 2, 30, nullptr, nullptr);
    else
      RotateBitmap(picture, true, nullptr, 30, TRGB{}, nullptr);
    benchmark::ClobberMemory();
  }
}
void BM_Rotate30_Bicubic_4000x3000(benchmark::State& state) { FreeRotation(state, true); }
BENCHMARK(BM_Rotate30_Bicubic_4000x3000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ComputeStatistics("min", Fastest);
void BM_Rotate30_Shears_4000x3000(benchmark::State& state) { FreeRotation(state, false); }
BENCHMARK(BM_Rotate30_Shears_4000x3000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ComputeStatistics("min", Fastest);

// Pillow on the same pixels, timed by itself; the fastest of three runs counts.
void BM_Pillow_Rotate30_Bicubic_4000x3000(benchmark::State& state) {
  TMXORVBitmap& picture = Medium();
  char folder[] = "/tmp/pixolen-bench-XXXXXX";
  if (!::mkdtemp(folder)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string dir = folder, raw = dir + "/pixels.bgr", script = dir + "/rotate.py", out = dir + "/s.txt";
  {
    std::ofstream f(raw, std::ios::binary);
    for (Integer y = 0; y < picture.Height(); ++y)
      f.write(reinterpret_cast<const char*>(picture.Scanline(y)), std::streamsize(picture.Width()) * 3);
  }
  std::ofstream(script) << "import sys, time\nfrom PIL import Image\n"
                        << "im = Image.frombytes('RGB', (" << picture.Width() << ", " << picture.Height()
                        << "), open(sys.argv[1], 'rb').read(), 'raw', 'BGR')\nbest = 1e9\n"
                        << "for _ in range(3):\n"
                        << "    t = time.perf_counter()\n"
                        << "    im.rotate(30, Image.BICUBIC, expand=True)\n"
                        << "    best = min(best, time.perf_counter() - t)\n"
                        << "print(best)\n";
  for (auto _ : state) {
    const std::string cmd = "/usr/bin/python3 " + script + " " + raw + " > " + out;
    double seconds = 0;
    if (std::system(cmd.c_str()) != 0 || !(std::ifstream(out) >> seconds)) {
      state.SkipWithError("python3 with Pillow failed");
      break;
    }
    state.SetIterationTime(seconds);
  }
  std::remove(raw.c_str());
  std::remove(script.c_str());
  std::remove(out.c_str());
  ::rmdir(folder);
}
BENCHMARK(BM_Pillow_Rotate30_Bicubic_4000x3000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
