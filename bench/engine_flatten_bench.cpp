// Flattening a document's layers as a PSD save makes its merged image (FlattenLayers): a
// 4000 x 3000 picture under four 3000 x 2250 layers, beside cairo compositing the same layers
// with the same operators on ARGB32 image surfaces, alternately in one loop ("ratio" of the
// fastest times):
//   opaque normal layers (CAIRO_OPERATOR_OVER)            <= 1.0 x cairo
//   half-transparent layers, normal, multiply, screen and
//   overlay (OVER, MULTIPLY, SCREEN, OVERLAY)              <= 2.0 x cairo
// Cairo copies the picture into its surface (SOURCE) and lays each layer over it as a rectangle
// at the layer's place. Also the peak resident memory of a save (the flatten and the PSD writer
// into a file) above what the process held before, against the merged image it makes: at most
// 16 MB more.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/PeerComparison.h"
#include "bench/ProcessMemory.h"
#include "bench/UnfailingRun.h"
#include "engine/base/Memory.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Layer.h"
#include "engine/EngineStartup.h"
#include "engine/formats/psd/PsdWriter.h"
#include "engine/metadata/IOParams.h"
#include "engine/render/LayerFlatten.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"

namespace {

constexpr Integer DocWidth = 4000, DocHeight = 3000, LayerWidth = 3000, LayerHeight = 2250;
// The four layers overlap in the middle of the picture.
constexpr Integer LayerX[4] = {0, 1000, 0, 1000}, LayerY[4] = {0, 0, 750, 750};

struct TLayerSet {
  std::vector<std::unique_ptr<TMXORVLayer>> Layers;  // the picture first
  TFlatLayers List;
  std::vector<cairo_surface_t*> Surfaces;  // the same pixels premultiplied, the picture first
  std::vector<cairo_operator_t> Operators;
  ~TLayerSet() {
    for (cairo_surface_t* s : Surfaces) cairo_surface_destroy(s);
  }
};

// A layer of noise colours; Alpha gives each pixel's alpha, or none for no alpha channel.
std::unique_ptr<TMXORVLayer> NoiseLayer(Integer Width, Integer Height, std::uint32_t Seed,
                                        Byte (*Alpha)(Integer X, Integer Y)) {
  auto bitmap = std::make_unique<TMXORVBitmap>(Width, Height, ie24RGB);
  for (Integer y = 0; y < Height; ++y) {
    Byte* row = bitmap->Scanline(y);
    for (Integer i = 0; i < bitmap->RowLen(); ++i) {
      Seed = Seed * 1103515245 + 12345;
      row[i] = Byte(Seed >> 16);
    }
  }
  if (Alpha) {
    TMXORVBitmap& alpha = *bitmap->GetAlphaChannel();
    for (Integer y = 0; y < Height; ++y) {
      Byte* a = alpha.Scanline(y);
      for (Integer x = 0; x < Width; ++x) a[x] = Alpha(x, y);
    }
    alpha.SetAlphaFull(false);
  }
  return std::make_unique<TMXORVLayer>(nullptr, std::move(bitmap));
}

// The layer's pixels as a premultiplied ARGB32 surface.
cairo_surface_t* SurfaceOf(TMXORVBitmap& Bitmap) {
  const Integer w = Bitmap.Width(), h = Bitmap.Height();
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  TMXORVBitmap* alpha = Bitmap.HasAlphaChannel() ? Bitmap.AlphaChannel() : nullptr;
  for (Integer y = 0; y < h; ++y) {
    const Byte* p = Bitmap.Scanline(y);
    const Byte* a = alpha ? alpha->Scanline(y) : nullptr;
    auto* out = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
    for (Integer x = 0; x < w; ++x, p += 3) {
      const unsigned v = a ? a[x] : 255;
      const auto pre = [v](Byte c) { return std::uint32_t((c * v + 127) / 255); };
      out[x] = std::uint32_t(v) << 24 | pre(p[2]) << 16 | pre(p[1]) << 8 | pre(p[0]);
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

Byte Opaque(Integer, Integer) { return 255; }
// Between 64 and 191, changing along every row.
Byte HalfTransparent(Integer X, Integer Y) { return Byte(64 + (X + Y) % 128); }

// The picture and four layers; opaque ones are all normal (with an alpha channel of 255s, as a
// document's layers have), half-transparent ones normal, multiply, screen and overlay.
std::unique_ptr<TLayerSet> MakeLayers(bool Blended) {
  InitializeEngine();
  // Memory, not temporary files, whatever this machine has free: the flatten is measured.
  DefaultMemoryThreshold = Int64(1) << 40;
  auto set = std::make_unique<TLayerSet>();
  set->Layers.push_back(NoiseLayer(DocWidth, DocHeight, 1, nullptr));
  set->Operators.push_back(CAIRO_OPERATOR_SOURCE);
  const TMXORVRenderOperation operations[4] = {0, 4, 11, 14};
  const cairo_operator_t operators[4] = {CAIRO_OPERATOR_OVER, CAIRO_OPERATOR_MULTIPLY, CAIRO_OPERATOR_SCREEN,
                                         CAIRO_OPERATOR_OVERLAY};
  for (int i = 0; i < 4; ++i) {
    auto layer = NoiseLayer(LayerWidth, LayerHeight, std::uint32_t(2 + i), Blended ? HalfTransparent : Opaque);
    layer->PosX = LayerX[i];
    layer->PosY = LayerY[i];
    layer->Operation = Blended ? operations[i] : 0;
    set->Operators.push_back(Blended ? operators[i] : CAIRO_OPERATOR_OVER);
    set->Layers.push_back(std::move(layer));
  }
  for (auto& l : set->Layers) {
    set->List.push_back(l.get());
    set->Surfaces.push_back(SurfaceOf(*l->Bitmap()));
  }
  return set;
}

const TLayerSet& Layers(bool Blended) {
  static const std::unique_ptr<TLayerSet> opaque = MakeLayers(false), blended = MakeLayers(true);
  return Blended ? *blended : *opaque;
}

// A save as the IO component makes it: the merged image flattened, then the document written
// (the layers and the merged image) into a file. Peak resident memory above what the process
// held before (the kernel's high-water mark reset first), beside the merged image's bytes.
void SavePeakMemory(benchmark::State& State, bool Blended) {
  const TLayerSet& set = Layers(Blended);
  const std::string file = GetTempDir() + "/pixolen-bench-flatten-" + std::to_string(getpid()) + ".psd";
  for (auto _ : State) {
    ResetPeakMemory();
    const long before = StatusKB("VmRSS");
    {
      TMXORVBitmap merged;
      FlattenLayers(set.List, merged);
      State.counters["flatten_peak_over_start_MB"] = double(StatusKB("VmHWM") - before) / 1024;
      Int64 bytes = Int64(merged.RowLen()) * merged.Height();
      if (merged.HasAlphaChannel()) bytes += Int64(merged.AlphaChannel()->RowLen()) * merged.Height();
      State.counters["merged_MB"] = double(bytes) / 1048576;
      TFileStream out(file, fmCreate);
      TIOParamsVals params(nullptr);
      RunOrAbort([&](TMXORVProgressRec& progress) {
        SavePsd(out, params, progress, merged, set.List);
      });
      State.counters["peak_over_start_MB"] = double(StatusKB("VmHWM") - before) / 1024;
    }
  }
  DeleteFile(file);
}

void BM_FlattenSave_PeakMemory_Opaque(benchmark::State& State) { SavePeakMemory(State, false); }
BENCHMARK(BM_FlattenSave_PeakMemory_Opaque)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FlattenSave_PeakMemory_Blended(benchmark::State& State) { SavePeakMemory(State, true); }
BENCHMARK(BM_FlattenSave_PeakMemory_Blended)->Unit(benchmark::kMillisecond)->Iterations(1);

void CairoCompose(const TLayerSet& Set, cairo_surface_t* Target) {
  cairo_t* cr = cairo_create(Target);
  for (std::size_t i = 0; i < Set.Surfaces.size(); ++i) {
    const TMXORVLayer& l = *Set.Layers[i];
    cairo_set_operator(cr, Set.Operators[i]);
    cairo_set_source_surface(cr, Set.Surfaces[i], l.PosX, l.PosY);
    cairo_rectangle(cr, l.PosX, l.PosY, l.Bitmap()->Width(), l.Bitmap()->Height());
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(Target);
}

void Flatten(benchmark::State& State, bool Blended) {
  const TLayerSet& set = Layers(Blended);
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, DocWidth, DocHeight);
  TMXORVBitmap merged;
  CompareWithPeer(
      State, "cairo_ms",
      [&] {
        FlattenLayers(set.List, merged);
        benchmark::DoNotOptimize(merged.Scanline(0));
      },
      [&] {
        CairoCompose(set, target);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(target));
      });
  cairo_surface_destroy(target);
}

void BM_Flatten_OpaqueNormal(benchmark::State& State) { Flatten(State, false); }
BENCHMARK(BM_Flatten_OpaqueNormal)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Flatten_HalfTransparentBlended(benchmark::State& State) { Flatten(State, true); }
BENCHMARK(BM_Flatten_HalfTransparentBlended)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
