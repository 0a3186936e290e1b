// Decoding the merged image of a 6000 x 4000 RGB 8-bit PackBits PSD, made here by a small
// builder: in this process, and as whole processes on the same file in the same run, pxdecode
// beside ImageMagick's `convert FILE[0] ppm:/dev/null` and Pillow's Image.open(FILE).load(),
// with pxdecode's peak resident memory against the bitmap the IO component's load holds. The
// whole-process runs also open a file whose PackBits data hardly compress, as ImageMagick writes
// a scaled-up plasma (its merged image and one layer, 104 MB). Also psd-tools' topil() and the
// peak memory of one decode in this process against the bitmap plus the largest channel's
// compressed bytes.
// Writing the same picture as a PSD (its one layer and the merged image, both PackBits) beside a
// memcpy of its pixels in the same loop ("ratio" of the fastest times), and ImageMagick's
// `convert FILE.ppm -compress RLE OUT.psd` writing it.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/ProcessMemory.h"
#include "bench/UnfailingRun.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Layer.h"
#include "engine/EngineStartup.h"
#include "engine/formats/psd/PsdReader.h"
#include "engine/formats/psd/PsdWriter.h"
#include "engine/io/CoreMK.h"
#include "platform/rtl/Files.h"

extern char** environ;

namespace {

constexpr int Width = 6000, Height = 4000;
constexpr double PixelMB = double(Width) * Height * 3 / 1e6;

struct TBenchFile {
  std::string Path;
  std::size_t LargestChannel = 0;
};

// Runs a program with its output into Out (or thrown away); the seconds it took.
double Run(const std::vector<std::string>& Args, std::string* Out) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (Out)
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<char*> argv;
  for (const auto& a : Args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  char buf[256];
  ssize_t n;
  while ((n = read(pipeFds[0], buf, sizeof buf)) > 0)
    if (Out) Out->append(buf, std::size_t(n));
  close(pipeFds[0]);
  int status = 0;
  if (rc == 0) waitpid(pid, &status, 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return rc == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// A name of this process's own: other runs of the benchmark may be writing theirs.
std::string TempPsdPath(const std::string& Name) {
  return GetTempDir() + "/pixolen-bench-" + Name + "-" + std::to_string(getpid()) + ".psd";
}

void Put16(std::vector<Byte>& B, unsigned V) {
  B.push_back(Byte(V >> 8));
  B.push_back(Byte(V));
}
void Put32(std::vector<Byte>& B, std::uint32_t V) {
  Put16(B, V >> 16);
  Put16(B, V & 0xFFFF);
}

// PackBits of one row: runs of three or more, literals otherwise.
void PackRow(const Byte* Row, int Length, std::vector<Byte>& Out) {
  int i = 0;
  while (i < Length) {
    int run = 1;
    while (i + run < Length && run < 128 && Row[i + run] == Row[i]) ++run;
    if (run >= 3) {
      Out.push_back(Byte(257 - run));
      Out.push_back(Row[i]);
      i += run;
      continue;
    }
    int lit = 0;
    while (i + lit < Length && lit < 128 &&
           !(i + lit + 2 < Length && Row[i + lit] == Row[i + lit + 1] && Row[i + lit] == Row[i + lit + 2]))
      ++lit;
    Out.push_back(Byte(lit - 1));
    Out.insert(Out.end(), Row + i, Row + i + lit);
    i += lit;
  }
}

// A photograph-like picture: smooth shading, flat areas and a little noise.
TBenchFile MakeFile() {
  std::vector<std::vector<Byte>> packed(3 * Height);
  std::vector<Byte> row(Width);
  std::uint32_t noise = 12345;
  TBenchFile f;
  for (int c = 0; c < 3; ++c) {
    std::size_t channel = 0;
    for (int y = 0; y < Height; ++y) {
      for (int x = 0; x < Width; ++x) {
        noise = noise * 1103515245u + 12345u;
        const bool flat = (x / 500 + y / 400) % 3 == 0;
        row[std::size_t(x)] = flat ? Byte(40 * c + 30) : Byte((x * (c + 1) / 24 + y / 16 + (noise >> 29)) & 0xFF);
      }
      PackRow(row.data(), Width, packed[std::size_t(c * Height + y)]);
      channel += packed[std::size_t(c * Height + y)].size();
    }
    f.LargestChannel = std::max(f.LargestChannel, channel);
  }
  std::vector<Byte> out = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0};
  Put16(out, 3);
  Put32(out, Height);
  Put32(out, Width);
  Put16(out, 8);
  Put16(out, 3);
  Put32(out, 0);  // colour-mode data
  Put32(out, 0);  // resources
  Put32(out, 0);  // layers
  Put16(out, 1);
  for (const auto& r : packed) Put16(out, unsigned(r.size()));
  for (const auto& r : packed) out.insert(out.end(), r.begin(), r.end());
  f.Path = TempPsdPath("built");
  std::ofstream(f.Path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
  return f;
}

// ImageMagick's plasma scaled up, whose PackBits data hardly compress: its merged image and one
// layer. The seed comes first, so that every run has the same plasma.
TBenchFile MakePlasmaFile() {
  TBenchFile f;
  f.Path = TempPsdPath("plasma");
  if (Run({"convert", "-seed", "7", "-size", "600x400", "plasma:fractal", "-resize", "6000x4000", "-depth", "8",
           "-compress", "RLE", f.Path},
          nullptr) < 0)
    f.Path.clear();
  return f;
}

struct TBenchFileOwner {
  TBenchFile File;
  ~TBenchFileOwner() {
    if (!File.Path.empty()) std::remove(File.Path.c_str());
  }
};

const TBenchFile& File() {
  static const TBenchFileOwner f{MakeFile()};
  return f.File;
}

const TBenchFile& PlasmaFile() {
  static const TBenchFileOwner f{MakePlasmaFile()};
  return f.File;
}

void Decode(TMXORVBitmap& Bitmap) {
  TFileStream stream(File().Path, fmOpenRead | fmShareDenyWrite);
  TIOParamsVals params(nullptr);
  TPsdLayerList layers;
  RunOrAbort([&](TMXORVProgressRec& progress) {
    LoadPsd(stream, &Bitmap, params, &layers, false, progress);
  });
  if (Bitmap.Width() != Width) std::abort();
}

void Report(benchmark::State& State, double Seconds) {
  if (Seconds < 0) {
    State.SkipWithError("the peer program failed");
    return;
  }
  State.SetIterationTime(Seconds);
}

void BM_LoadPsd(benchmark::State& State) {
  InitializeEngine();
  File();
  for (auto _ : State) {
    TMXORVBitmap bitmap;
    Decode(bitmap);
    benchmark::DoNotOptimize(bitmap.Scanline(0));
  }
  State.counters["pixel_MB/s"] = benchmark::Counter(PixelMB, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LoadPsd)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same decode into a bitmap that already has the size, as when one view shows one image
// after another: only the decode itself, without the first touch of fresh pages.
void BM_LoadPsdIntoReadyBitmap(benchmark::State& State) {
  InitializeEngine();
  TMXORVBitmap bitmap;
  Decode(bitmap);
  for (auto _ : State) Decode(bitmap);
  State.counters["pixel_MB/s"] = benchmark::Counter(PixelMB, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LoadPsdIntoReadyBitmap)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ImageMagickConvert(benchmark::State& State) {
  File();
  for (auto _ : State) Report(State, Run({"convert", File().Path + "[0]", "ppm:-"}, nullptr));
  State.counters["pixel_MB/s"] = benchmark::Counter(PixelMB, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ImageMagickConvert)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Whole processes, each started afresh, so that start-up, reading the file and the first touch
// of the picture's memory all count; the fastest of five. Each runs on the built file and on
// ImageMagick's.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

using TFileOf = const TBenchFile& (*)();

// The path of the file, or none after telling the benchmark that it could not be made.
const std::string* PathFor(benchmark::State& State, TFileOf FileOf) {
  const std::string& path = FileOf().Path;
  if (!path.empty()) return &path;
  State.SkipWithError("ImageMagick did not make the file");
  return nullptr;
}

// The peak resident memory of one more pxdecode run, in megabytes, as /usr/bin/time sees it: a
// child of this process would inherit this process's memory figure until it starts the program.
double PxdecodePeakMB(const std::string& Path) {
  const std::string out = Path + ".rss";
  double kb = -1;
  if (Run({"/usr/bin/time", "-f", "%M", "-o", out, PIXOLEN_PXDECODE, Path}, nullptr) >= 0) std::ifstream(out) >> kb;
  std::remove(out.c_str());
  return kb / 1024;
}

// What the IO component's load of the file holds, in megabytes: the pixels and the alpha channel
// (which a one-layer document gets from its layer).
double LoadedBitmapMB(const std::string& Path) {
  InitializeEngine();
  TMxOrvkCoreMK io(nullptr);
  io.LoadFromFile(Path);
  TMXORVBitmap& bitmap = *io.Bitmap();
  Int64 bytes = Int64(bitmap.RowLen()) * bitmap.Height();
  if (TMXORVBitmap* alpha = bitmap.AlphaChannel()) bytes += Int64(alpha->RowLen()) * alpha->Height();
  return double(bytes) / 1048576;
}

void BM_PsdProcess_pxdecode(benchmark::State& State, TFileOf FileOf) {
  const std::string* path = PathFor(State, FileOf);
  if (!path) return;
  for (auto _ : State) Report(State, Run({PIXOLEN_PXDECODE, *path}, nullptr));
  State.counters["peak_rss_MB"] = PxdecodePeakMB(*path);
  State.counters["bitmap_MB"] = LoadedBitmapMB(*path);
}

void BM_PsdProcess_ImageMagick(benchmark::State& State, TFileOf FileOf) {
  const std::string* path = PathFor(State, FileOf);
  if (!path) return;
  for (auto _ : State) Report(State, Run({"convert", *path + "[0]", "ppm:/dev/null"}, nullptr));
}

void BM_PsdProcess_Pillow(benchmark::State& State, TFileOf FileOf) {
  const std::string* path = PathFor(State, FileOf);
  if (!path) return;
  const std::string script = "import sys\nfrom PIL import Image\nImage.open(sys.argv[1]).load()\n";
  for (auto _ : State) Report(State, Run({"/usr/bin/python3", "-c", script, *path}, nullptr));
}

void ProcessRuns(benchmark::internal::Benchmark* B) {
  B->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5)->ComputeStatistics("min", Fastest);
}
BENCHMARK_CAPTURE(BM_PsdProcess_pxdecode, compressible, File)->Apply(ProcessRuns);
BENCHMARK_CAPTURE(BM_PsdProcess_ImageMagick, compressible, File)->Apply(ProcessRuns);
BENCHMARK_CAPTURE(BM_PsdProcess_Pillow, compressible, File)->Apply(ProcessRuns);
BENCHMARK_CAPTURE(BM_PsdProcess_pxdecode, incompressible, PlasmaFile)->Apply(ProcessRuns);
BENCHMARK_CAPTURE(BM_PsdProcess_ImageMagick, incompressible, PlasmaFile)->Apply(ProcessRuns);
BENCHMARK_CAPTURE(BM_PsdProcess_Pillow, incompressible, PlasmaFile)->Apply(ProcessRuns);

// psd-tools timed inside the interpreter, so its start-up does not count.
void BM_PsdToolsTopil(benchmark::State& State) {
  File();
  const std::string script =
      "import sys, time\nfrom psd_tools import PSDImage\nt = time.perf_counter()\n"
      "PSDImage.open(sys.argv[1]).topil()\nprint(time.perf_counter() - t)\n";
  for (auto _ : State) {
    std::string out;
    const double total = Run({"/usr/bin/python3", "-c", script, File().Path}, &out);
    Report(State, total < 0 ? total : std::atof(out.c_str()));
  }
  State.counters["pixel_MB/s"] = benchmark::Counter(PixelMB, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PsdToolsTopil)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The file's picture as an engine bitmap, and as a PPM file for ImageMagick.
TMXORVBitmap& Picture() {
  static const std::unique_ptr<TMXORVBitmap> picture = [] {
    InitializeEngine();
    auto b = std::make_unique<TMXORVBitmap>();
    b->SetMemoryThreshold(Int64(1) << 40);
    Decode(*b);
    return b;
  }();
  return *picture;
}

const std::string& PpmPath() {
  static const std::string path = [] {
    const std::string p = GetTempDir() + "/pixolen-bench.ppm";
    std::ofstream out(p, std::ios::binary);
    out << "P6 " << Width << " " << Height << " 255\n";
    std::vector<char> row(std::size_t(Width) * 3);
    for (int y = 0; y < Height; ++y) {
      const Byte* s = Picture().Scanline(y);
      for (int x = 0; x < Width; ++x) {
        row[std::size_t(x) * 3] = char(s[3 * x + 2]);
        row[std::size_t(x) * 3 + 1] = char(s[3 * x + 1]);
        row[std::size_t(x) * 3 + 2] = char(s[3 * x]);
      }
      out.write(row.data(), std::streamsize(row.size()));
    }
    return p;
  }();
  return path;
}

void BM_SavePsd(benchmark::State& State) {
  TMXORVBitmap& picture = Picture();
  TMemoryStream out;
  out.SetSize(Int64(Width) * Height * 8);
  std::vector<Byte> copy(std::size_t(picture.RowLen()) * Height);
  double save = 1e300, memcopy = 1e300;
  for (auto _ : State) {
    const auto t0 = std::chrono::steady_clock::now();
    std::memcpy(copy.data(), picture.Scanline(Height - 1), copy.size());
    benchmark::DoNotOptimize(copy.data());
    const auto t1 = std::chrono::steady_clock::now();
    out.SetPosition(0);
    TIOParamsVals params(nullptr);
    RunOrAbort([&](TMXORVProgressRec& progress) {
      SavePsd(out, params, progress, picture, {});
    });
    const auto t2 = std::chrono::steady_clock::now();
    memcopy = std::min(memcopy, std::chrono::duration<double, std::milli>(t1 - t0).count());
    save = std::min(save, std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  State.counters["save_ms"] = save;
  State.counters["memcpy_ms"] = memcopy;
  State.counters["ratio"] = save / memcopy;
  State.counters["file_MB"] = double(out.Position()) / 1e6;
}
BENCHMARK(BM_SavePsd)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_ImageMagickWritePsd(benchmark::State& State) {
  const std::string target = GetTempDir() + "/pixolen-bench-im.psd";
  PpmPath();
  for (auto _ : State) Report(State, Run({"convert", PpmPath(), "-compress", "RLE", target}, nullptr));
  DeleteFile(target);
  State.counters["pixel_MB/s"] = benchmark::Counter(PixelMB, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ImageMagickWritePsd)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Peak resident memory of one decode above what the process held before it (the kernel's
// high-water mark reset first), against the bitmap and the largest channel's packed bytes.
void BM_PsdDecodePeakMemory(benchmark::State& State) {
  InitializeEngine();
  File();
  for (auto _ : State) {
    ResetPeakMemory();
    const long before = StatusKB("VmRSS");
    {
      TMXORVBitmap bitmap;
      Decode(bitmap);
      State.counters["peak_over_start_MB"] = double(StatusKB("VmHWM") - before) / 1024;
      State.counters["bitmap_MB"] = double(Int64(bitmap.RowLen()) * bitmap.Height()) / 1048576;
    }
  }
  State.counters["largest_channel_MB"] = double(File().LargestChannel) / 1048576;
}
BENCHMARK(BM_PsdDecodePeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
