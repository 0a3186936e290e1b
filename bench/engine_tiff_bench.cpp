// LoadTiff of a 6000 x 4000 RGB LZW file held in memory, into a bitmap already allocated at its
// size, beside a bare libtiff read of the same strips (TIFFReadEncodedStrip into one buffer, over
// the same bytes), alternately in one loop; "ratio" is LoadTiff's fastest time over libtiff's.
// What LoadTiff adds is the turn of each row into the bitmap's order.
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/PeerComparison.h"
#include "bench/UnfailingRun.h"
#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Mask.h"
#include "engine/formats/tiff/TiffReader.h"
#include "engine/metadata/IOParams.h"

namespace {

constexpr int Width = 6000, Height = 4000;

// libtiff over a block of memory: written into a vector, or read from one.
struct TMemory {
  std::vector<Byte> Bytes;
  toff_t Position = 0;
};
tmsize_t ReadMemory(thandle_t H, void* Buffer, tmsize_t Count) {
  auto* m = static_cast<TMemory*>(H);
  const tmsize_t n = std::clamp<tmsize_t>(tmsize_t(m->Bytes.size()) - tmsize_t(m->Position), 0, Count);
  std::memcpy(Buffer, m->Bytes.data() + m->Position, std::size_t(n));
  m->Position += toff_t(n);
  return n;
}
tmsize_t WriteMemory(thandle_t H, void* Buffer, tmsize_t Count) {
  auto* m = static_cast<TMemory*>(H);
  if (m->Position + toff_t(Count) > m->Bytes.size()) m->Bytes.resize(m->Position + toff_t(Count));
  std::memcpy(m->Bytes.data() + m->Position, Buffer, std::size_t(Count));
  m->Position += toff_t(Count);
  return Count;
}
toff_t SeekMemory(thandle_t H, toff_t Offset, int Whence) {
  auto* m = static_cast<TMemory*>(H);
  m->Position = Whence == SEEK_SET ? Offset : Whence == SEEK_CUR ? m->Position + Offset : m->Bytes.size() + Offset;
  return m->Position;
}
int CloseMemory(thandle_t) { return 0; }
toff_t SizeMemory(thandle_t H) { return static_cast<TMemory*>(H)->Bytes.size(); }
int MapNothing(thandle_t, void**, toff_t*) { return 0; }
void UnmapNothing(thandle_t, void*, toff_t) {}

TIFF* OpenMemory(TMemory& M, const char* Mode) {
  return TIFFClientOpen("", Mode, &M, ReadMemory, WriteMemory, SeekMemory, CloseMemory, SizeMemory, MapNothing,
                        UnmapNothing);
}

// A photograph-like picture: smooth gradients with a little noise, as LZW meets them.
const std::vector<Byte>& TiffFile() {
  static const std::vector<Byte> file = [] {
    TMemory m;
    TIFF* tiff = OpenMemory(m, "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, std::uint32_t(Width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, std::uint32_t(Height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    std::vector<Byte> row(std::size_t(Width) * 3);
    std::uint32_t noise = 12345;
    for (int y = 0; y < Height; ++y) {
      for (std::size_t i = 0; i < row.size(); ++i) {
        noise = noise * 1664525 + 1013904223;
        row[i] = Byte((i / 3 * 255 / Width + y * 255 / Height * (i % 3) + (noise >> 30)) & 0xFF);
      }
      if (TIFFWriteScanline(tiff, row.data(), std::uint32_t(y), 0) < 0) std::abort();
    }
    TIFFClose(tiff);
    return m.Bytes;
  }();
  return file;
}

void LoadTiffRgbLzw(benchmark::State& State) {
  const std::vector<Byte>& file = TiffFile();
  TMXORVBitmap bitmap;
  bitmap.SetMemoryThreshold(Int64(1) << 40);
  bitmap.Allocate(Width, Height, ie24RGB);
  TMemory peer{file};
  std::vector<Byte> strips(std::size_t(Width) * 3 * Height);
  CompareWithPeer(
      State, "libtiff_ms",
      [&] {
        TMXORVMemStream stream(file.data(), Int64(file.size()));
        TIOParamsVals params(nullptr);
        RunOrAbort([&](TMXORVProgressRec& progress) {
          std::unique_ptr<TMXORVMask> mask;
          LoadTiff(stream, &bitmap, params, progress, mask);
        });
        if (bitmap.Width() != Width) std::abort();
      },
      [&] {
        peer.Position = 0;
        TIFF* tiff = OpenMemory(peer, "rm");
        if (!tiff) std::abort();
        tmsize_t at = 0;
        for (tstrip_t s = 0; s < TIFFNumberOfStrips(tiff); ++s) {
          const tmsize_t got = TIFFReadEncodedStrip(tiff, s, strips.data() + at, tmsize_t(strips.size()) - at);
          if (got < 0) std::abort();
          at += got;
        }
        TIFFClose(tiff);
        benchmark::DoNotOptimize(strips.data());
      });
}

}  // namespace

BENCHMARK(LoadTiffRgbLzw)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_MAIN();
