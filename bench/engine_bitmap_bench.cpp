// Row access of the engine bitmap: a pass over every row of a bitmap in memory against one
// memcpy of the same bytes, and a sequential pass over a file-backed bitmap against read()
// of its temporary file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/EngineStartup.h"

namespace {

constexpr Integer MemoryWidth = 6000, MemoryHeight = 4000;
constexpr Integer FileWidth = 10000, FileHeight = 10000;  // 100 megapixels

// Held until the program ends, when the file-backed one removes its temporary file.
TMXORVBitmap& MemoryBitmap() {
  static std::unique_ptr<TMXORVBitmap> b = [] {
    InitializeEngine();
    auto bitmap = std::make_unique<TMXORVBitmap>();
    bitmap->SetLocation(ieMemory);
    bitmap->SetMemoryThreshold(Int64(1) << 40);
    bitmap->Allocate(MemoryWidth, MemoryHeight, ie24RGB);
    bitmap->Fill(RGB(1, 2, 3));
    return bitmap;
  }();
  return *b;
}

TMXORVBitmap& FileBitmap() {
  static std::unique_ptr<TMXORVBitmap> b = [] {
    InitializeEngine();
    auto bitmap = std::make_unique<TMXORVBitmap>();
    bitmap->SetMemoryThreshold(0);
    bitmap->Allocate(FileWidth, FileHeight, ie24RGB);
    bitmap->Fill(RGB(4, 5, 6));
    bitmap->ReleaseAllRows();
    return bitmap;
  }();
  return *b;
}

Int64 Bytes(TMXORVBitmap& b) { return Int64(b.RowLen()) * b.Height(); }

// The fastest of the repetitions, the figure least disturbed by other work on the machine.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void BM_MemcpyOfTheBytes(benchmark::State& state) {
  TMXORVBitmap& b = MemoryBitmap();
  std::vector<Byte> out(std::size_t(Bytes(b)), 1);
  const Byte* block = b.Scanline(b.Height() - 1);
  for (auto _ : state) {
    std::memcpy(out.data(), block, out.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * Bytes(b));
}
BENCHMARK(BM_MemcpyOfTheBytes)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// The control for the row passes: the same block copied in row-sized pieces without the
// bitmap. A single large memcpy streams past the caches, row-sized ones do not.
void BM_MemcpyInRowPieces(benchmark::State& state) {
  TMXORVBitmap& b = MemoryBitmap();
  std::vector<Byte> out(std::size_t(Bytes(b)), 1);
  const std::size_t rowLen = std::size_t(b.RowLen());
  const Byte* block = b.Scanline(b.Height() - 1);
  for (auto _ : state) {
    for (std::size_t offset = 0; offset < out.size(); offset += rowLen)
      std::memcpy(out.data() + offset, block + offset, rowLen);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * Bytes(b));
}
BENCHMARK(BM_MemcpyInRowPieces)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

void BM_ScanlinePassInMemory(benchmark::State& state) {
  TMXORVBitmap& b = MemoryBitmap();
  std::vector<Byte> out(std::size_t(Bytes(b)), 1);
  const std::size_t rowLen = std::size_t(b.RowLen());
  for (auto _ : state) {
    Byte* p = out.data();
    for (Integer y = 0; y < b.Height(); ++y, p += rowLen) std::memcpy(p, b.Scanline(y), rowLen);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * Bytes(b));
}
BENCHMARK(BM_ScanlinePassInMemory)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// A row loop as the engine writes them: each row read into one working row.
void BM_ScanlinePassIntoOneRow(benchmark::State& state) {
  TMXORVBitmap& b = MemoryBitmap();
  std::vector<Byte> row(std::size_t(b.RowLen()), 1);
  for (auto _ : state) {
    for (Integer y = 0; y < b.Height(); ++y) std::memcpy(row.data(), b.Scanline(y), row.size());
    benchmark::DoNotOptimize(row.data());
  }
  state.SetBytesProcessed(state.iterations() * Bytes(b));
}
BENCHMARK(BM_ScanlinePassIntoOneRow)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// The same through the abstract interface's virtual call.
void BM_VirtualScanlinePassInMemory(benchmark::State& state) {
  TMXORVBaseBitmap& b = MemoryBitmap();
  const Integer height = b.GetHeight();
  const std::size_t rowLen = std::size_t(b.GetRowLen());
  std::vector<Byte> out(rowLen * std::size_t(height), 1);
  for (auto _ : state) {
    Byte* p = out.data();
    for (Integer y = 0; y < height; ++y, p += rowLen) std::memcpy(p, b.GetScanline(y), rowLen);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * Int64(rowLen) * height);
}
BENCHMARK(BM_VirtualScanlinePassInMemory)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// A sequential pass reading every row of the file-backed bitmap into one row buffer.
void ScanFile(benchmark::State& state, Byte accessMode) {
  TMXORVBitmap& b = FileBitmap();
  std::vector<Byte> row(std::size_t(b.RowLen()));
  TAccessModeScope mode(b, accessMode);
  for (auto _ : state) {
    for (Integer y = 0; y < b.Height(); ++y) std::memcpy(row.data(), b.GetScanline(y), row.size());
    b.ReleaseAllRows();
    benchmark::DoNotOptimize(row.data());
  }
  state.SetBytesProcessed(state.iterations() * Bytes(b));
}

void BM_FilePassReadOnly(benchmark::State& state) { ScanFile(state, AccessRead); }
BENCHMARK(BM_FilePassReadOnly)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// The default access mode writes every row back when the next one is paged in.
void BM_FilePassReadWrite(benchmark::State& state) { ScanFile(state, AccessRead | AccessWrite); }
BENCHMARK(BM_FilePassReadWrite)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// read() of the same temporary file from the page cache, in row-sized and 1 MB pieces.
void BM_ReadOfTheTemporaryFile(benchmark::State& state) {
  TMXORVBitmap& b = FileBitmap();
  const std::size_t chunk = state.range(0) == 0 ? std::size_t(b.RowLen()) : std::size_t(state.range(0));
  std::vector<Byte> buffer(chunk);
  // The file has no name: it is opened anew through the bitmap's own handle.
  const std::string path = "/proc/self/fd/" + std::to_string(b.FileBuffer().Stream()->Handle());
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    state.SkipWithError("cannot open the temporary file");
    return;
  }
  for (auto _ : state) {
    ::lseek(fd, 0, SEEK_SET);
    while (::read(fd, buffer.data(), chunk) > 0) benchmark::DoNotOptimize(buffer.data());
  }
  ::close(fd);
  state.SetBytesProcessed(state.iterations() * Bytes(b));
}
BENCHMARK(BM_ReadOfTheTemporaryFile)->Arg(0)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

}  // namespace

BENCHMARK_MAIN();
