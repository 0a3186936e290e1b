// The renderer and the resamplers, each beside the peer it is measured against in the same run:
// a 6000 x 4000 picture fitted into 1920 x 1080 without a filter against cairo's nearest
// scaling of the same pixels and with rfFastLinear against cairo's bilinear one (five repeats
// each, beside a plain read of every byte of the picture, the least the averaging needs); a
// grey picture (as an alpha channel is) of the same size reduced to the same size with
// rfFastLinear against cairo's bilinear scaling of an A8 surface; the picture at 100 % (a
// 1920 x 1080 window of it) against a memcpy of the visible bytes; and a 4000 x 3000 picture
// reduced to 1000 x 750 with rfLanczos3 against Pillow's resize(..., LANCZOS).
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <immintrin.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/EngineStartup.h"
#include "engine/pixels/Resample.h"

namespace {

constexpr Integer PictureWidth = 6000, PictureHeight = 4000;
constexpr Integer ViewWidth = 1920, ViewHeight = 1080;
// Fitted: 27 % of the picture, centred across.
constexpr Integer FitWidth = 1620, FitHeight = 1080, FitLeft = (ViewWidth - FitWidth) / 2;

double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

std::unique_ptr<TMXORVBitmap> NoiseBitmap(Integer Width, Integer Height, TMXORVPixelFormat Format = ie24RGB) {
  InitializeEngine();
  auto b = std::make_unique<TMXORVBitmap>();
  b->SetLocation(ieMemory);
  b->SetMemoryThreshold(Int64(1) << 40);
  b->Allocate(Width, Height, Format);
  std::uint32_t seed = 12345;
  for (Integer y = 0; y < Height; ++y) {
    Byte* row = b->Scanline(y);
    for (Integer i = 0; i < b->RowLen(); ++i) {
      seed = seed * 1103515245 + 12345;
      row[i] = Byte(seed >> 16);
    }
  }
  return b;
}

TMXORVBitmap& Picture() {
  static std::unique_ptr<TMXORVBitmap> b = NoiseBitmap(PictureWidth, PictureHeight);
  return *b;
}

TMXORVBitmap& GreyPicture() {
  static std::unique_ptr<TMXORVBitmap> b = NoiseBitmap(PictureWidth, PictureHeight, ie8g);
  return *b;
}

TMXORVBitmap& View() {
  static std::unique_ptr<TMXORVBitmap> b = NoiseBitmap(ViewWidth, ViewHeight);
  return *b;
}

// The view's repaint: the tables of the last call are handed back and used again.
void RenderFitted(benchmark::State& state, TResampleFilter Filter) {
  TMXORVBitmap& picture = Picture();
  TMXORVBitmap& view = View();
  TRenderRowTable rows;
  TRenderMap xMap, yMap;
  for (auto _ : state) {
    picture.RenderToBitmapEx(view, rows, xMap, yMap, nullptr, FitLeft, 0, FitWidth, FitHeight, 0, 0, PictureWidth,
                             PictureHeight, true, false, 255, Filter, false, 0);
    benchmark::ClobberMemory();
  }
}

void BM_Render_Fitted_NoFilter(benchmark::State& state) { RenderFitted(state, rfNone); }
BENCHMARK(BM_Render_Fitted_NoFilter)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

void BM_Render_Fitted_FastLinear(benchmark::State& state) { RenderFitted(state, rfFastLinear); }
BENCHMARK(BM_Render_Fitted_FastLinear)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Fastest);

// Pixels for cairo (Format's rows of the picture's width), drawn into the same place of a
// 1920 x 1080 surface.
void CairoFitted(benchmark::State& state, cairo_filter_t filter, cairo_format_t format, unsigned char* pixels) {
  const int viewStride = cairo_format_stride_for_width(format, ViewWidth);
  std::vector<unsigned char> view(std::size_t(viewStride) * ViewHeight);
  cairo_surface_t* src = cairo_image_surface_create_for_data(pixels, format, PictureWidth, PictureHeight,
                                                             cairo_format_stride_for_width(format, PictureWidth));
  cairo_surface_t* dst = cairo_image_surface_create_for_data(view.data(), format, ViewWidth, ViewHeight, viewStride);
  for (auto _ : state) {
    cairo_t* cr = cairo_create(dst);
    cairo_rectangle(cr, FitLeft, 0, FitWidth, FitHeight);
    cairo_clip(cr);
    cairo_translate(cr, FitLeft, 0);
    cairo_scale(cr, double(FitWidth) / PictureWidth, double(FitHeight) / PictureHeight);
    cairo_set_source_surface(cr, src, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), filter);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(dst);
    benchmark::DoNotOptimize(view.data());
  }
  cairo_surface_destroy(src);
  cairo_surface_destroy(dst);
}

// The picture's pixels as 32-bit rows.
unsigned char* CairoPixels() {
  static std::vector<std::uint32_t> pixels = [] {
    TMXORVBitmap& picture = Picture();
    std::vector<std::uint32_t> p(std::size_t(PictureWidth) * PictureHeight);
    for (Integer y = 0; y < PictureHeight; ++y) {
      const Byte* s = picture.Scanline(y);
      for (Integer x = 0; x < PictureWidth; ++x, s += 3)
        p[std::size_t(y) * PictureWidth + std::size_t(x)] = std::uint32_t(s[0]) | s[1] << 8 | s[2] << 16;
    }
    return p;
  }();
  return reinterpret_cast<unsigned char*>(pixels.data());
}

void BM_Cairo_Fitted_FilterNearest(benchmark::State& state) {
  CairoFitted(state, CAIRO_FILTER_NEAREST, CAIRO_FORMAT_RGB24, CairoPixels());
}
BENCHMARK(BM_Cairo_Fitted_FilterNearest)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

void BM_Cairo_Fitted_FilterBilinear(benchmark::State& state) {
  CairoFitted(state, CAIRO_FILTER_BILINEAR, CAIRO_FORMAT_RGB24, CairoPixels());
}
BENCHMARK(BM_Cairo_Fitted_FilterBilinear)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Fastest);

// One channel: the grey picture reduced as the renderer reduces an alpha channel, beside
// cairo's bilinear scaling of the same bytes as an A8 surface.
void BM_Resample_Fitted_FastLinear_Grey(benchmark::State& state) {
  TMXORVBitmap& grey = GreyPicture();
  TMXORVBitmap target(FitWidth, FitHeight, ie8g);
  for (auto _ : state) {
    ResampleFastLinearGray8(grey, target, nullptr, TMXORVProgressEvent());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Resample_Fitted_FastLinear_Grey)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Fastest);

void BM_Cairo_Fitted_Grey_FilterBilinear(benchmark::State& state) {
  static std::vector<unsigned char> bytes = [] {
    TMXORVBitmap& grey = GreyPicture();
    std::vector<unsigned char> b(std::size_t(PictureWidth) * PictureHeight);
    for (Integer y = 0; y < PictureHeight; ++y)
      std::memcpy(&b[std::size_t(y) * PictureWidth], grey.Scanline(y), std::size_t(PictureWidth));
    return b;
  }();
  CairoFitted(state, CAIRO_FILTER_BILINEAR, CAIRO_FORMAT_A8, bytes.data());
}
BENCHMARK(BM_Cairo_Fitted_Grey_FilterBilinear)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Fastest);

// The floor of the fast-linear reduction, which averages every source pixel: reading each byte
// of the picture once (the bilinear filter above reads two source rows per target row only).
__attribute__((target("avx2"))) void BM_Read_Picture(benchmark::State& state) {
  TMXORVBitmap& picture = Picture();
  const Integer whole = picture.RowLen() / 32 * 32;
  for (auto _ : state) {
    __m256i x = _mm256_setzero_si256();
    for (Integer y = 0; y < PictureHeight; ++y) {
      const Byte* row = picture.Scanline(y);
      for (Integer i = 0; i < whole; i += 32)
        x = _mm256_xor_si256(x, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i)));
    }
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_Read_Picture)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Fastest);

// 100 % after a scroll: the window at (2000, 1500) of the picture fills the view.
constexpr Integer ScrollX = 2000, ScrollY = 1500;

void BM_Render_100Percent(benchmark::State& state) {
  TMXORVBitmap& picture = Picture();
  TMXORVBitmap& view = View();
  TRenderRowTable rows;
  TRenderMap xMap, yMap;
  for (auto _ : state) {
    picture.RenderToBitmapEx(view, rows, xMap, yMap, nullptr, 0, 0, ViewWidth, ViewHeight, ScrollX, ScrollY, ViewWidth,
                             ViewHeight, true, false, 255, rfNone, false, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Render_100Percent)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

void BM_Memcpy_VisibleBytes(benchmark::State& state) {
  TMXORVBitmap& picture = Picture();
  TMXORVBitmap& view = View();
  const std::size_t bytes = std::size_t(ViewWidth) * 3;
  for (auto _ : state) {
    for (Integer y = 0; y < ViewHeight; ++y)
      std::memcpy(view.Scanline(y), picture.Scanline(ScrollY + y) + std::size_t(ScrollX) * 3, bytes);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Memcpy_VisibleBytes)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

constexpr Integer LanczosWidth = 4000, LanczosHeight = 3000, LanczosTargetWidth = 1000, LanczosTargetHeight = 750;

TMXORVBitmap& LanczosPicture() {
  static std::unique_ptr<TMXORVBitmap> b = NoiseBitmap(LanczosWidth, LanczosHeight);
  return *b;
}

void BM_Resample_Lanczos3(benchmark::State& state) {
  TMXORVBitmap& picture = LanczosPicture();
  TMXORVBitmap target(LanczosTargetWidth, LanczosTargetHeight, ie24RGB);
  for (auto _ : state) {
    Resample24(picture, target, rfLanczos3, nullptr, TMXORVProgressEvent());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Resample_Lanczos3)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// Pillow on the same pixels, timed by itself over as many runs; the fastest counts.
void BM_Pillow_Lanczos(benchmark::State& state) {
  TMXORVBitmap& picture = LanczosPicture();
  char folder[] = "/tmp/pixolen-bench-XXXXXX";
  if (!::mkdtemp(folder)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string dir = folder, raw = dir + "/pixels.bgr", script = dir + "/resize.py", out = dir + "/ms.txt";
  {
    std::ofstream f(raw, std::ios::binary);
    for (Integer y = 0; y < LanczosHeight; ++y)
      f.write(reinterpret_cast<const char*>(picture.Scanline(y)), std::streamsize(LanczosWidth) * 3);
  }
  std::ofstream(script) << "import sys, time\nfrom PIL import Image\n"
                        << "data = open(sys.argv[1], 'rb').read()\n"
                        << "im = Image.frombytes('RGB', (" << LanczosWidth << ", " << LanczosHeight
                        << "), data, 'raw', 'BGR')\nbest = 1e9\n"
                        << "for _ in range(int(sys.argv[2])):\n"
                        << "    t = time.perf_counter()\n"
                        << "    im.resize((" << LanczosTargetWidth << ", " << LanczosTargetHeight << "), Image.LANCZOS)\n"
                        << "    best = min(best, time.perf_counter() - t)\n"
                        << "print(best)\n";
  for (auto _ : state) {
    const std::string cmd = "/usr/bin/python3 " + script + " " + raw + " 10 > " + out;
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
BENCHMARK(BM_Pillow_Lanczos)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
