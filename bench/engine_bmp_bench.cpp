// The BMP reader beside memcpy: LoadBmp of a 6000 x 4000 24-bit file held in memory into a
// bitmap already allocated at its size, and a memcpy of the same pixels, alternately in one
// loop so that both meet the same machine; "ratio" is LoadBmp's fastest time over memcpy's:
//   LoadBmp <= 2 x memcpy of its pixels
// The BMP writer is measured the same way against memcpy, for the record.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/PeerComparison.h"
#include "bench/UnfailingRun.h"
#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Mask.h"
#include "engine/formats/bmp/BmpReader.h"
#include "engine/formats/bmp/BmpWriter.h"
#include "engine/metadata/IOParams.h"

namespace {

constexpr int Width = 6000, Height = 4000;
constexpr std::size_t Stride = std::size_t(Width) * 3;  // a multiple of 4: rows need no padding

// A photograph-like picture as a bottom-up 24-bit BMP file.
const std::vector<Byte>& BmpFile() {
  static const std::vector<Byte> file = [] {
    std::vector<Byte> f(54 + Stride * Height);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
      for (int i = 0; i < 4; ++i) f[at + std::size_t(i)] = Byte(v >> (8 * i));
    };
    f[0] = 'B';
    f[1] = 'M';
    put32(2, std::uint32_t(f.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, Width);
    put32(22, Height);
    f[26] = 1;
    f[28] = 24;
    std::uint32_t noise = 12345;
    for (std::size_t i = 54; i < f.size(); ++i) {
      noise = noise * 1664525 + 1013904223;
      f[i] = Byte((i / 3 % Width * 255 / Width + (noise >> 29)) & 0xFF);
    }
    return f;
  }();
  return file;
}

// Reads the file into Bitmap; aborts on a failure, which a benchmark must not time.
void Load(const std::vector<Byte>& File, TMXORVBitmap& Bitmap) {
  TMXORVMemStream stream(File.data(), Int64(File.size()));
  TIOParamsVals params(nullptr);
  RunOrAbort([&](TMXORVProgressRec& progress) {
    std::unique_ptr<TMXORVMask> mask;
    LoadBmp(stream, Bitmap, params, progress, true, mask);
  });
  if (Bitmap.Width() != Width) std::abort();
}

void LoadBmp24(benchmark::State& State) {
  const std::vector<Byte>& file = BmpFile();
  TMXORVBitmap bitmap;
  bitmap.SetMemoryThreshold(Int64(1) << 40);
  bitmap.Allocate(Width, Height, ie24RGB);
  std::vector<Byte> copy(Stride * Height);
  CompareWithPeer(
      State, "memcpy_ms", [&] { Load(file, bitmap); },
      [&] {
        std::memcpy(copy.data(), file.data() + 54, copy.size());
        benchmark::DoNotOptimize(copy.data());
      });
}

void SaveBmp24(benchmark::State& State) {
  const std::vector<Byte>& file = BmpFile();
  TMXORVBitmap bitmap;
  bitmap.SetMemoryThreshold(Int64(1) << 40);
  Load(file, bitmap);
  TMemoryStream out;
  out.SetSize(Int64(file.size()));
  std::vector<Byte> copy(Stride * Height);
  CompareWithPeer(
      State, "memcpy_ms",
      [&] {
        out.SetPosition(0);
        TIOParamsVals params(nullptr);
        RunOrAbort([&](TMXORVProgressRec& progress) {
          SaveBmp(out, bitmap, params, progress, false);
        });
      },
      [&] {
        std::memcpy(copy.data(), file.data() + 54, copy.size());
        benchmark::DoNotOptimize(copy.data());
      });
}

}  // namespace

BENCHMARK(LoadBmp24)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(SaveBmp24)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_MAIN();
