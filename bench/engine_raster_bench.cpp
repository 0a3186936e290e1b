// The PCX and TGA readers beside ImageMagick reading the same files: LoadPcx and LoadTga of a
// 6000 x 4000 24-bit photograph-like picture, both run-length coded, from memory into a bitmap
// already of its size, and `convert FILE null:` on the file, alternately in one loop. ImageMagick
// runs as a program: its start-up, measured on a 1 x 1 file of the same format, is taken off its
// time before the ratio, so "ratio" is our fastest read over ImageMagick's fastest decode.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/PeerComparison.h"
#include "bench/UnfailingRun.h"
#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Mask.h"
#include "engine/formats/pcx/PcxReader.h"
#include "engine/formats/pcx/PcxWriter.h"
#include "engine/formats/tga/TgaReader.h"
#include "engine/formats/tga/TgaWriter.h"
#include "engine/metadata/IOParams.h"
#include "platform/rtl/Files.h"

namespace {

constexpr int Width = 6000, Height = 4000;

// Smooth shading with a little noise, and flat areas where runs pay.
void Paint(TMXORVBitmap& Picture, int W, int H) {
  Picture.SetMemoryThreshold(Int64(1) << 40);
  Picture.Allocate(W, H, ie24RGB);
  std::uint32_t noise = 12345;
  for (int y = 0; y < H; ++y) {
    Byte* row = Picture.Scanline(y);
    for (int x = 0; x < W; ++x)
      for (int c = 0; c < 3; ++c) {
        noise = noise * 1103515245u + 12345u;
        const bool flat = (x / 500 + y / 400) % 3 == 0;
        row[3 * x + c] = flat ? Byte(40 * c + 30) : Byte((x * (c + 1) / 24 + y / 16 + (noise >> 30)) & 0xFF);
      }
  }
}

enum class TFormat { Pcx, Tga };

struct TBenchFile {
  std::vector<Byte> Bytes;
  std::string Path, TinyPath;  // the file, and a 1 x 1 one of the format for ImageMagick's start-up
};

std::vector<Byte> Write(TFormat Format, TMXORVBitmap& Picture) {
  TIOParamsVals params(nullptr);
  params.PcxEncoding = 1;
  params.TgaCompressed = true;
  TMemoryStream out;
  RunOrAbort([&](TMXORVProgressRec& progress) {
    if (Format == TFormat::Pcx)
      SavePcx(out, Picture, params, progress);
    else
      SaveTga(out, Picture, params, progress, nullptr);
  });
  return std::vector<Byte>(out.Memory(), out.Memory() + out.Size());
}

std::string Save(const std::vector<Byte>& Bytes, const std::string& Name) {
  const std::string path = GetTempDir() + "/" + Name;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
  return path;
}

// Both formats' files, written once and removed when the program ends.
struct TBenchFiles {
  std::array<TBenchFile, 2> Files;
  TBenchFiles() {
    InitializeEngine();
    TMXORVBitmap picture, tiny;
    Paint(picture, Width, Height);
    Paint(tiny, 1, 1);
    const char* extensions[2] = {"pcx", "tga"};
    for (std::size_t i = 0; i < 2; ++i) {
      const TFormat format = i == 0 ? TFormat::Pcx : TFormat::Tga;
      Files[i].Bytes = Write(format, picture);
      Files[i].Path = Save(Files[i].Bytes, std::string("pixolen-bench.") + extensions[i]);
      Files[i].TinyPath = Save(Write(format, tiny), std::string("pixolen-bench-tiny.") + extensions[i]);
    }
  }
  ~TBenchFiles() {
    for (const TBenchFile& f : Files) {
      std::remove(f.Path.c_str());
      std::remove(f.TinyPath.c_str());
    }
  }
};

const TBenchFile& File(TFormat Format) {
  static const TBenchFiles files;
  return files.Files[Format == TFormat::Pcx ? 0 : 1];
}

// Reads the file into Bitmap; aborts on a failure, which a benchmark must not time.
void Load(TFormat Format, TMXORVBitmap& Bitmap) {
  const std::vector<Byte>& bytes = File(Format).Bytes;
  TMXORVMemStream stream(bytes.data(), Int64(bytes.size()));
  TIOParamsVals params(nullptr);
  RunOrAbort([&](TMXORVProgressRec& progress) {
    std::unique_ptr<TMXORVMask> mask;
    if (Format == TFormat::Pcx)
      LoadPcx(stream, Bitmap, params, progress, false, stream.Size());
    else
      LoadTga(stream, Bitmap, params, progress, false, mask);
  });
  if (Bitmap.Width() != Width) std::abort();
}

void Magick(const std::string& Path) {
  if (std::system(("convert '" + Path + "' null: 2>/dev/null").c_str()) != 0) std::abort();
}

void LoadBesideImageMagick(benchmark::State& State, TFormat Format) {
  const TBenchFile& file = File(Format);
  TMXORVBitmap bitmap;
  bitmap.SetMemoryThreshold(Int64(1) << 40);
  bitmap.Allocate(Width, Height, ie24RGB);
  double startup = 1e300;
  for (int i = 0; i < 3; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    Magick(file.TinyPath);
    startup = std::min(startup, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  CompareWithPeer(State, "magick_ms", [&] { Load(Format, bitmap); }, [&] { Magick(file.Path); });
  State.counters["magick_startup_ms"] = startup;
  State.counters["ratio"] = State.counters["engine_ms"] / (State.counters["magick_ms"] - startup);
  State.counters["file_MB"] = double(file.Bytes.size()) / 1e6;
}

void BM_LoadPcx(benchmark::State& State) { LoadBesideImageMagick(State, TFormat::Pcx); }
void BM_LoadTgaRunLength(benchmark::State& State) { LoadBesideImageMagick(State, TFormat::Tga); }

}  // namespace

BENCHMARK(BM_LoadPcx)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadTgaRunLength)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
