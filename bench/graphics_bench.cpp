// Blits, stretches and clipped fills of the canvas, each beside the peer it is
// measured against in the same run: memcpy for a 1:1 copy, cairo's nearest and
// good filters for stretches, an unclipped fill for a fill through a region.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstring>
#include <vector>

#include "platform/graphics/Gdi.h"

namespace {

// Fills every byte of each row, padding included, from one linear congruential sequence that
// restarts at 12345 on every call, so every source filled here holds the same bytes.
void Noise(TBitmap& b) {
  std::uint32_t seed = 12345;
  for (int y = 0; y < b.Height(); ++y) {
    Byte* row = b.ScanLine(y);
    for (int i = 0; i < b.RowBytes(); ++i) {
      seed = seed * 1103515245 + 12345;
      row[i] = Byte(seed >> 16);
    }
  }
}

void BM_BitBlt_1920x1080_24bit(benchmark::State& state) {
  TBitmap src(1920, 1080, pf24bit), dst(1920, 1080, pf24bit);
  Noise(src);
  for (auto _ : state) {
    BitBlt(dst.Canvas(), 0, 0, 1920, 1080, src.Canvas(), 0, 0, SRCCOPY);
    benchmark::DoNotOptimize(dst.Bits());
  }
}
BENCHMARK(BM_BitBlt_1920x1080_24bit)->Unit(benchmark::kMillisecond);

void BM_Memcpy_1920x1080_24bit(benchmark::State& state) {
  TBitmap src(1920, 1080, pf24bit), dst(1920, 1080, pf24bit);
  Noise(src);
  // One memcpy over RowBytes * 1080 takes the rows to lie back to back from Bits(); it is the
  // floor the BitBlt above is set against.
  const std::size_t bytes = std::size_t(src.RowBytes()) * 1080;
  for (auto _ : state) {
    std::memcpy(dst.Bits(), src.Bits(), bytes);
    benchmark::DoNotOptimize(dst.Bits());
  }
}
BENCHMARK(BM_Memcpy_1920x1080_24bit)->Unit(benchmark::kMillisecond);

// One pair shared by all four stretches: 6000 x 4000 down to 1920 x 1280 is 0.32 on both axes, so
// the aspect ratio is kept.
struct TStretchFixture {
  TBitmap src{6000, 4000, pf32bit};
  TBitmap dst{1920, 1280, pf32bit};
  TStretchFixture() { Noise(src); }
};

TStretchFixture& Fixture() {
  static TStretchFixture f;
  return f;
}

void StretchWith(benchmark::State& state, int mode) {
  TStretchFixture& f = Fixture();
  // The mode stays on the shared target's canvas, so each stretch case sets its own before its
  // loop.
  SetStretchBltMode(f.dst.Canvas(), mode);
  for (auto _ : state) {
    StretchBlt(f.dst.Canvas(), 0, 0, 1920, 1280, f.src.Canvas(), 0, 0, 6000, 4000, SRCCOPY);
    benchmark::DoNotOptimize(f.dst.Bits());
  }
}

void BM_StretchBlt_ColorOnColor(benchmark::State& state) { StretchWith(state, COLORONCOLOR); }
BENCHMARK(BM_StretchBlt_ColorOnColor)->Unit(benchmark::kMillisecond);

void BM_StretchBlt_Halftone(benchmark::State& state) { StretchWith(state, HALFTONE); }
BENCHMARK(BM_StretchBlt_Halftone)->Unit(benchmark::kMillisecond);

void CairoStretch(benchmark::State& state, cairo_filter_t filter) {
  TStretchFixture& f = Fixture();
  // The same pixels: 32-bit rows (cairo's rows run top-down, which changes nothing for the cost).
  cairo_surface_t* src = cairo_image_surface_create_for_data(f.src.Bits(), CAIRO_FORMAT_RGB24, 6000, 4000,
                                                             f.src.RowBytes());
  // Both surfaces wrap the bitmaps' own pixel memory without a copy, and RGB24 ignores each
  // pixel's fourth byte.
  cairo_surface_t* dst = cairo_image_surface_create_for_data(f.dst.Bits(), CAIRO_FORMAT_RGB24, 1920, 1280,
                                                             f.dst.RowBytes());
  for (auto _ : state) {
    // A context is made and destroyed in each iteration, so its setup is timed with the paint; the
    // scale maps 6000 source columns onto 1920.
    cairo_t* cr = cairo_create(dst);
    cairo_scale(cr, 1920.0 / 6000.0, 1280.0 / 4000.0);
    cairo_set_source_surface(cr, src, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), filter);
    // SOURCE replaces target pixels instead of blending over them, as SRCCOPY does.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(dst);
    benchmark::DoNotOptimize(f.dst.Bits());
  }
  cairo_surface_destroy(src);
  cairo_surface_destroy(dst);
}

void BM_Cairo_FilterNearest(benchmark::State& state) { CairoStretch(state, CAIRO_FILTER_NEAREST); }
BENCHMARK(BM_Cairo_FilterNearest)->Unit(benchmark::kMillisecond);

void BM_Cairo_FilterGood(benchmark::State& state) { CairoStretch(state, CAIRO_FILTER_GOOD); }
BENCHMARK(BM_Cairo_FilterGood)->Unit(benchmark::kMillisecond);

// A clip of a few hundred rectangles: bars of a transition, 5 pixels high, growing across the frame.
TRegion Bars() {
  TRegion r;
  // 108 steps of 10 rows: a left bar on the first 5 rows (i = 20 ends at 960 + 6 * 100 = 1560), a
  // right bar on the next 5 (i = 20 starts at 1720), and a 40 x 10 block stepping right by i whose
  // XOR toggles coverage where it crosses them.
  for (int i = 0; i < 1080; i += 10) {
    CombineRgn(r, r, CreateRectRgn(0, i, 960 + (i % 7) * 100, i + 5), RGN_OR);
    CombineRgn(r, r, CreateRectRgn(1920 - (i % 5) * 150 - 200, i + 5, 1920, i + 10), RGN_OR);
    CombineRgn(r, r, CreateRectRgn(100 + i, i, 140 + i, i + 10), RGN_XOR);
  }
  return r;
}

void BM_FillRect_ClipOfManyRectangles(benchmark::State& state) {
  TBitmap b(1920, 1080, pf32bit);
  TRegion clip = Bars();
  SelectClipRgn(b.Canvas(), &clip);
  b.Canvas()->Brush()->SetColor(clRed);
  // How many rectangles the clip breaks into, reported beside the time.
  state.counters["rectangles"] = double(clip.Rects().size());
  for (auto _ : state) {
    b.Canvas()->FillRect(Rect(0, 0, 1920, 1080));
    benchmark::DoNotOptimize(b.Bits());
  }
}
BENCHMARK(BM_FillRect_ClipOfManyRectangles)->Unit(benchmark::kMillisecond);

// The same fill without a clip, the baseline for the clipped fill above.
void BM_FillRect_Unclipped(benchmark::State& state) {
  TBitmap b(1920, 1080, pf32bit);
  b.Canvas()->Brush()->SetColor(clRed);
  for (auto _ : state) {
    b.Canvas()->FillRect(Rect(0, 0, 1920, 1080));
    benchmark::DoNotOptimize(b.Bits());
  }
}
BENCHMARK(BM_FillRect_Unclipped)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
