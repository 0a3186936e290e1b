// The PNG graphic class's codec and blended drawing, each beside libpng's
// simplified API on the same picture in the same run.
#include <benchmark/benchmark.h>
#include <png.h>

#include <string>
#include <vector>

#include "kits/png/graphic/Chunk.h"
#include "kits/png/graphic/ChunkList.h"
#include "kits/png/graphic/ImageChunks.h"
#include "kits/png/graphic/PngCodec.h"
#include "kits/png/graphic/PngGraphic.h"
#include "platform/graphics/Canvas.h"

namespace {

// Side of the square test picture; every raw RGBA buffer here is kSize * kSize * 4 bytes, 4 MiB.
constexpr int kSize = 1024;

// A smooth RGBA picture with a little noise, as photographs and artwork have.
std::vector<png_byte> Picture() {
  std::vector<png_byte> rgba(std::size_t(kSize) * kSize * 4);
  // Fixed seed: each call yields the same picture, so TMXPNGObj and libpng cases work on identical
  // bytes.
  std::uint32_t seed = 12345;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      seed = seed * 1103515245 + 12345;
      png_byte* p = &rgba[(std::size_t(y) * kSize + x) * 4];
      // Red climbs with x plus the seed's top four bits as noise (0..15) and wraps past 255: at x
      // = 1023 with noise 15, 255 + 15 becomes 14.
      p[0] = png_byte(x / 4 + (seed >> 28));
      p[1] = png_byte(y / 4);
      p[2] = png_byte((x + y) / 8);
      // Left half opaque; the right half's alpha runs y / 4, so row 100 gives 25 and blending has
      // real work.
      p[3] = png_byte(x < 512 ? 255 : y / 4);
    }
  }
  return rgba;
}

std::string LibpngFile(int interlace) {
  std::vector<png_byte> rgba = Picture();
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kSize;
  image.height = kSize;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // The first pass with a null buffer only reports the needed size into size; the second writes,
  // and the resize keeps the bytes actually written.
  png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
  std::string bytes(size, '\0');
  png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr);
  bytes.resize(size);
  if (interlace == 0) return bytes;
  TMXPNGObj obj;
  TStringStream in(bytes);
  obj.LoadFromStream(in);
  // Method 1 is Adam7 in the PNG standard, so Arg(1) decodes the same picture interlaced.
  obj.SetInterlaceMethod(1);
  TStringStream out;
  obj.SaveToStream(out);
  return out.DataString();
}

void BM_Decode_1024_RGBA_TMXPNGObj(benchmark::State& state) {
  // The file is built before the loop, so only stream setup and decoding are timed.
  const std::string file = LibpngFile(int(state.range(0)));
  for (auto _ : state) {
    TStringStream stream(file);
    TMXPNGObj image;
    image.LoadFromStream(stream);
    benchmark::DoNotOptimize(image.RowPointer(0));
  }
}
BENCHMARK(BM_Decode_1024_RGBA_TMXPNGObj)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Decode_1024_RGBA_libpng(benchmark::State& state) {
  const std::string file = LibpngFile(int(state.range(0)));
  std::vector<png_byte> rgba(std::size_t(kSize) * kSize * 4);
  for (auto _ : state) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, file.data(), file.size());
    // The output format is set between begin and finish; libpng converts the stored RGBA to BGRA
    // while reading.
    image.format = PNG_FORMAT_BGRA;
    png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr);
    benchmark::DoNotOptimize(rgba.data());
  }
}
BENCHMARK(BM_Decode_1024_RGBA_libpng)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Encode_1024_RGBA_TMXPNGObj(benchmark::State& state) {
  TMXPNGObj image;
  TStringStream in(LibpngFile(0));
  image.LoadFromStream(in);
  image.SetDeflateLevel(6);
  for (auto _ : state) {
    TStringStream out;
    image.SaveToStream(out);
    benchmark::DoNotOptimize(out.Size());
  }
}
BENCHMARK(BM_Encode_1024_RGBA_TMXPNGObj)->Unit(benchmark::kMillisecond);

void BM_Encode_1024_RGBA_libpng(benchmark::State& state) {
  std::vector<png_byte> rgba = Picture();
  // Allocated once with 5 bytes per pixel, more than the raw 4, so each pass writes without
  // allocating; size is reset each pass because the call overwrites it with the bytes written.
  std::vector<png_byte> out(std::size_t(kSize) * kSize * 5);
  for (auto _ : state) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kSize;
    image.height = kSize;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = out.size();
    png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr);
    benchmark::DoNotOptimize(size);
  }
}
BENCHMARK(BM_Encode_1024_RGBA_libpng)->Unit(benchmark::kMillisecond);

void BM_DrawBlended_1024_RGBA(benchmark::State& state) {
  TMXPNGObj image;
  TStringStream in(LibpngFile(0));
  image.LoadFromStream(in);
  TBitmap target(kSize, kSize, pf32bit);
  for (auto _ : state) {
    target.Canvas()->Draw(0, 0, &image);
    benchmark::DoNotOptimize(target.Bits());
  }
}
BENCHMARK(BM_DrawBlended_1024_RGBA)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
