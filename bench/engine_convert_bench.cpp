// Pixel-format conversion and colour reduction over 6000 x 4000 pictures: ie24RGB to ie8g and
// back and ieCMYK to ie24RGB, each beside a memcpy of the source bytes; the reduction of a
// photograph-like picture to 256 colours beside ImageMagick's `convert -colors 256 +dither`
// on the same pixels, with ImageMagick's bare read of the file as its own control.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/EngineStartup.h"
#include "platform/imaging/Quantizer.h"

namespace {

constexpr Integer Width = 6000, Height = 4000;

// The "min" statistic over a benchmark's repetitions. The vector is never empty here, since every
// benchmark registered below asks for three or five repetitions.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

std::unique_ptr<TMXORVBitmap> NewBitmap(TMXORVPixelFormat f) {
  InitializeEngine();
  auto b = std::make_unique<TMXORVBitmap>();
  // A threshold of 1 << 40 bytes, together with ieMemory, keeps the pixels in memory whatever the
  // machine has free, so no file paging enters the timings.
  b->SetMemoryThreshold(Int64(1) << 40);
  b->SetLocation(ieMemory);
  b->Allocate(Width, Height, f);
  return b;
}

// Smooth gradients with a soft highlight and a little texture, as a photograph has.
TMXORVBitmap& Photograph() {
  // Built on the first call and shared by every benchmark and by the PPM file, so all of them work
  // on the same pixels.
  static std::unique_ptr<TMXORVBitmap> b = [] {
    auto p = NewBitmap(ie24RGB);
    for (Integer y = 0; y < Height; ++y) {
      Byte* row = p->Scanline(y);
      for (Integer x = 0; x < Width; ++x, row += 3) {
        const double u = double(x) / Width, v = double(y) / Height;
        // The highlight peaks at 1 at u = 0.6, v = 0.4 and falls off smoothly. The grain is
        // (x*7919 + y*104729) % 7 - 3, in -3..3; at x = 0, y = 0 it is -3.
        const double glow = std::exp(-((u - 0.6) * (u - 0.6) + (v - 0.4) * (v - 0.4)) * 8);
        const int grain = int((x * 7919 + y * 104729) % 7) - 3;
        // Index 2 is red and index 0 blue, as the PPM writer's swap shows. At x = 0, y = 0: glow =
        // exp(-4.16) ≈ 0.016, so red = 40 + 0.94 - 3 ≈ 37.9, stored as 37.
        row[2] = Byte(std::clamp(40 + 180 * u + 60 * glow + grain, 0.0, 255.0));
        row[1] = Byte(std::clamp(90 + 100 * v * (1 - u) + 80 * glow - grain, 0.0, 255.0));
        row[0] = Byte(std::clamp(200 - 150 * v + 50 * glow * u + grain, 0.0, 255.0));
      }
    }
    return p;
  }();
  return *b;
}

// The gray and CMYK pictures are converted from the photograph once, on first use. Any format
// other than ie8g lands in the second slot; callers pass only ie8g and ieCMYK.
TMXORVBitmap& In(TMXORVPixelFormat f) {
  static std::unique_ptr<TMXORVBitmap> gray, cmyk;
  auto& slot = f == ie8g ? gray : cmyk;
  if (!slot) {
    slot = NewBitmap(f);
    slot->ConvertFrom(Photograph());
  }
  return *slot;
}

Int64 Bytes(TMXORVBitmap& b) { return Int64(b.RowLen()) * b.Height(); }

void MemcpyOf(benchmark::State& state, TMXORVBitmap& source) {
  // Filled with 1s so that its pages are touched before the timed copies.
  std::vector<Byte> out(std::size_t(Bytes(source)), 1);
  // The last row's pointer is taken as the start of the block. The copy then covers RowLen *
  // Height bytes upward from there, which relies on the rows lying bottom-up in one contiguous
  // block.
  const Byte* block = source.Scanline(source.Height() - 1);
  for (auto _ : state) {
    std::memcpy(out.data(), block, out.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * Bytes(source));
}

// The conversion pass into a target whose pages are already in use, as the memcpy's are.
void Convert(benchmark::State& state, TMXORVBitmap& source, TMXORVPixelFormat to) {
  auto target = NewBitmap(to);
  target->Fill(0);
  for (auto _ : state) {
    target->ConvertFrom(source);
    benchmark::ClobberMemory();
  }
  // Counted from the source's bytes, so the rate reads directly against MemcpyOf on the same
  // source.
  state.SetBytesProcessed(state.iterations() * Bytes(source));
}

void BM_Memcpy24BitSource(benchmark::State& s) { MemcpyOf(s, Photograph()); }
void BM_Convert24To8g(benchmark::State& s) { Convert(s, Photograph(), ie8g); }
void BM_Memcpy8gSource(benchmark::State& s) { MemcpyOf(s, In(ie8g)); }
void BM_Convert8gTo24(benchmark::State& s) { Convert(s, In(ie8g), ie24RGB); }
void BM_MemcpyCMYKSource(benchmark::State& s) { MemcpyOf(s, In(ieCMYK)); }
void BM_ConvertCMYKTo24(benchmark::State& s) { Convert(s, In(ieCMYK), ie24RGB); }

// The whole SetPixelFormat, for the record: fresh storage each time, its first touch included.
void BM_SetPixelFormat24To8gAndBack(benchmark::State& state) {
  auto b = NewBitmap(ie24RGB);
  b->AssignImage(Photograph());
  for (auto _ : state) {
    // Converting back to ie24RGB makes every iteration start from the same 24-bit bitmap.
    b->SetPixelFormat(ie8g);
    b->SetPixelFormat(ie24RGB);
  }
}

void BM_Reduce24To256Colours(benchmark::State& state) {
  auto target = NewBitmap(ie8p);
  target->Fill(0);
  // With an ie8p target and 256 colours, ConvertFrom performs the palette reduction that is
  // compared with ImageMagick's -colors 256.
  target->SetQuantizeColors(256);
  for (auto _ : state) {
    target->ConvertFrom(Photograph());
    benchmark::ClobberMemory();
  }
}

// The picture as a binary PPM file for ImageMagick, written once.
const std::string& PpmFile() {
  static const std::string name = [] {
    // An unset or empty TMPDIR falls back to /tmp.
    const char* dir = std::getenv("TMPDIR");
    std::string n = std::string(dir && *dir ? dir : "/tmp") + "/pixolen_convert_bench.ppm";
    std::FILE* f = std::fopen(n.c_str(), "wb");
    std::fprintf(f, "P6\n%d %d\n255\n", Width, Height);
    std::vector<Byte> row(std::size_t(Width) * 3);
    TMXORVBitmap& p = Photograph();
    for (Integer y = 0; y < Height; ++y) {
      const Byte* s = p.Scanline(y);
      // The bitmap keeps blue first and the PPM wants red first, so each pixel's first and third
      // bytes are swapped.
      for (Integer x = 0; x < Width; ++x) row[3 * x] = s[3 * x + 2], row[3 * x + 1] = s[3 * x + 1], row[3 * x + 2] = s[3 * x];
      std::fwrite(row.data(), 1, row.size(), f);
    }
    std::fclose(f);
    // Registered inside the initializer. By exit time PpmFile() returns the name already built, so
    // the file is removed once the benchmarks end.
    std::atexit([] { std::remove(PpmFile().c_str()); });
    return n;
  }();
  return name;
}

void RunImageMagick(benchmark::State& state, const std::string& options) {
  // The output goes to null:, so nothing is written. The run with empty options times the read
  // alone, as the control for the reduction.
  const std::string command = "convert " + PpmFile() + " " + options + " null: 2>/dev/null";
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // A nonzero status, including a missing convert, stops the benchmark with an error instead of
    // timing it.
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("ImageMagick's convert is not there or failed");
      break;
    }
    // The work runs in a child process, so the wall time around it is reported as the iteration's
    // manual time.
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

void BM_ImageMagickColors256NoDither(benchmark::State& s) { RunImageMagick(s, "-colors 256 +dither"); }
void BM_ImageMagickReadOnly(benchmark::State& s) { RunImageMagick(s, ""); }

}  // namespace

BENCHMARK(BM_Memcpy24BitSource)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_Convert24To8g)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_Memcpy8gSource)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_Convert8gTo24)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_MemcpyCMYKSource)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_ConvertCMYKTo24)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_SetPixelFormat24To8gAndBack)->Unit(benchmark::kMillisecond)->Repetitions(3)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_Reduce24To256Colours)->Unit(benchmark::kMillisecond)->Repetitions(3)->ComputeStatistics("min", Fastest);
// Each repetition is one run of convert; the minimum of three is kept.
BENCHMARK(BM_ImageMagickColors256NoDither)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_ImageMagickReadOnly)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3)->ComputeStatistics("min", Fastest);

BENCHMARK_MAIN();
